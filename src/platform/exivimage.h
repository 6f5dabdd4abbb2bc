#pragma once

#include <QByteArray>
#include <exiv2/exiv2.hpp>

// The encoded file opened with Exiv2 and its metadata read, under the
// TExivLock the caller holds; null when Exiv2 does not know the format.
// Throws what Exiv2 throws. A read that meets an XMP packet tells the lock
// (TExivLock::noteXmpRead), so every read of metadata goes through here.
Exiv2::Image::AutoPtr readExivImage(const QByteArray& bytes);
