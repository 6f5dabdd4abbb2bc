#pragma once

#include <tiffio.h>

#include <memory>

struct TOutputMetadata;

// The photo's metadata as a TIFF output carries it, written by libtiff into
// the file being made rather than by rewriting the finished file: a rewrite
// would drop pages and add a thumbnail directory other readers reject.
// EXIF and GPS go into their own directories, the describing text tags
// (description, make, model, date, artist, copyright) onto the first page,
// IPTC and XMP as their blocks. Tags libtiff does not know are left out.
class TTiffMetadata {
public:
    explicit TTiffMetadata(const TOutputMetadata& metadata);
    ~TTiffMetadata();
    TTiffMetadata(const TTiffMetadata&) = delete;
    TTiffMetadata& operator=(const TTiffMetadata&) = delete;

    // Writes the EXIF and GPS directories; before the first page is begun.
    bool writeDirectories(TIFF* tiff);
    // Sets the first page's tags, with the links to the directories written.
    bool setPageTags(TIFF* tiff) const;

private:
    struct TData;
    std::unique_ptr<TData> d;
};
