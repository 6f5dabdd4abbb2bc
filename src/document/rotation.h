#pragma once

// Output rotation or flip of the view, applied after the EXIF orientation.
enum TRotation : int {
    tr0 = 0,
    tr90 = 1,
    tr180 = 2,
    tr270 = 3,
    trFlipH = 4,
    trFlipV = 5,
};
