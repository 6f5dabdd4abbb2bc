#pragma once

#include "imaging/propertyitem.h"
#include "metadata/varvalue.h"

#include <QList>
#include <QString>

// Sub-groups of the EXIF group of the attribute document.
enum TExifGroup : int {
    egCamera = 0,
    egImage = 1,
    egPictureTakenCondition = 2,
    egGPS = 3,
};

// One catalogued metadata value: an empty name means the tag is not catalogued.
struct TExifRec {
    QString name;
    int tag = 0;
    TVarValue value;
    int group = egCamera;
    // A rational whose denominator is 0: the value holds the numerator alone.
    bool zeroDenominator = false;
};

struct TExifCatalogueEntry {
    int tag;
    const char* name;
    TExifGroup group;
};

// The 70 catalogued tags in ascending tag order. GPS tags use their own
// numbering (0 to 26), which no TIFF or EXIF tag of the list shares.
const QList<TExifCatalogueEntry>& exifCatalogue();
const TExifCatalogueEntry* findExifCatalogueEntry(int tag);

// "Camera", "Image", "PictureTakenCondition", "GPS".
QString exifGroupName(int group);

// The catalogue record of an item with its decoded value; the name is empty
// when the tag is not catalogued.
TExifRec catalogueLookup(const TPropertyItem& item);
