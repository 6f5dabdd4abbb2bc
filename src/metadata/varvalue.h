#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

// Type codes of a metadata or attribute value, as written in the VarType
// attribute of the attribute document.
enum TVarType : int {
    vtEmpty = 0,
    vtSmallint = 2,
    vtInteger = 3,
    vtSingle = 4,
    vtDouble = 5,
    vtDate = 7,
    vtOleStr = 8, // wide text
    vtShortInt = 16,
    vtByte = 17,
    vtWord = 18,
    vtLongWord = 19,
    vtInt64 = 20,
    vtString = 256, // narrow text
};

// A typed value: the code says how the value is meant, the variant holds it
// (qint64/quint64 for the integer codes, double for 4 and 5, QDateTime for 7,
// QString for the text codes).
struct TVarValue {
    int varType = vtEmpty;
    QVariant value;

    bool isEmpty() const { return varType == vtEmpty; }
    bool isNumber() const;
    bool isFloat() const { return varType == vtSingle || varType == vtDouble; }
    bool isText() const { return varType == vtOleStr || varType == vtString; }

    static TVarValue integer(qint64 v, int type = vtInteger) { return {type, QVariant::fromValue(v)}; }
    static TVarValue unsignedInteger(quint64 v, int type = vtLongWord) { return {type, QVariant::fromValue(v)}; }
    static TVarValue real(double v) { return {vtDouble, QVariant::fromValue(v)}; }
    static TVarValue date(const QDateTime& v) { return {vtDate, QVariant::fromValue(v)}; }
    static TVarValue wideText(const QString& v) { return {vtOleStr, QVariant::fromValue(v)}; }
    static TVarValue narrowText(const QString& v) { return {vtString, QVariant::fromValue(v)}; }
};

// The element text of a value in the attribute document: integers in decimal,
// reals as the XML files write them (six significant digits), dates as
// "yyyy-mm-ddThh:nn:ss.zzzZ" when they have a time of day (else "yyyy-mm-dd"),
// texts as they are.
QString varValueText(const TVarValue& value);

// Reads back an element text written for a date; invalid when it is not one.
QDateTime parseVarDateText(const QString& text);
