#pragma once

// How much of the photo's metadata an output carries: all of it, all but
// where the photo was taken, or only who made it and who holds its rights.
// The values are the positions of the Output tab's "Metadata" list.
enum class TMetadataScope { All, NoLocation, CopyrightOnly };
