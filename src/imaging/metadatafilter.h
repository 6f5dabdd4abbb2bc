#pragma once

#include "imaging/metadatascope.h"

struct TExivMetadata;

// Leaves in the photo's metadata only what the scope lets an output say.
// NoLocation drops the GPS directory and its link, the XMP and IPTC place
// fields, and the maker note, whose place fields (some cameras keep GPS or
// home-town entries there) cannot be told apart from the rest. CopyrightOnly
// keeps the creator, rights, credit and contact fields and the EXIF
// orientation, nothing else: no thumbnail, no camera or date tags. Call it
// under a TExivLock.
void filterMetadata(TExivMetadata& metadata, TMetadataScope scope);
