#pragma once

#include "imaging/propertyitem.h"
#include "metadata/varvalue.h"

#include <QByteArray>

// The user comment, whose value is always read as an undefined-type block.
constexpr quint32 kUserCommentTag = 37510;

// The typed value of a metadata item (the first value of a multi-valued one):
// bytes as upper-case hexadecimal text, ASCII up to its first zero, numbers,
// rationals as doubles (the numerator alone when the denominator is 0), and
// undefined blocks as text after an "ASCII" or "UNICODE" header. An unknown
// type, or a value too short for its type, gives an empty value.
TVarValue decodePropertyValue(const TPropertyItem& item);
TVarValue decodePropertyValue(quint32 tag, quint16 type, const QByteArray& bytes);

// True for a rational item whose first denominator is 0, which has no ratio.
bool hasZeroDenominator(const TPropertyItem& item);

// The value bytes (little-endian numbers) of an item of the given type
// holding the value: hexadecimal text for bytes, narrow text without a
// terminating zero, 16- or 32-bit numbers, rationals as value x 100000 over
// 100000, and undefined blocks with an "UNICODE " header for wide text or an
// "ASCII   " header otherwise. An unknown type gives no bytes.
QByteArray encodePropertyValue(quint16 type, const TVarValue& value);
