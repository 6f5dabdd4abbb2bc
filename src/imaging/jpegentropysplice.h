#pragma once

#include "imaging/jpegscanwalk.h"

#include <QByteArray>

#include <vector>

// A block whose coefficients (natural order) replace the photo's.
struct TJpegReplacedBlock {
    TJpegScanGeometry::TBlock block;
    const JCOEF* coefficients = nullptr; // outlives the splice
};

// The photo with some of its blocks replaced, without decoding the rest: the
// entropy-coded data of the blocks in between is copied bit for bit, and
// restart intervals with no replaced block byte for byte. Only the replaced
// blocks are coded anew, and the DC difference of the block after each (its
// component's next), as their DC predictions changed. The header keeps what
// reading the picture needs and the JFIF and Adobe markers, no metadata.
// False when a code the photo's tables lack is needed (tables made for the
// photo's own blocks), or the header is not made of marker segments alone.
bool spliceJpegScan(const TJpegScanWalk& walk, const std::vector<TJpegReplacedBlock>& replaced, QByteArray& out);
