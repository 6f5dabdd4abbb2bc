/*
 * Keeps the program's settings as one value per entry of a fixed description table, with typed
 * conversion to and from settings-file text. Table order is file order, and a table index is also
 * the index into m_values. setValue coerces and range-checks each value by its kind and emits
 * changed only on a real change. setFromText parses text first and reports why it refused it, and
 * toText writes the forms it reads. Defaults come from the table or, for entries without one, are
 * computed from the system when defaultValue is called.
 */
#include "app/options.h"

#include "app/languageid.h"
#include "app/mywatermarksfolder.h"
#include "platform/xmlvalues.h"

#include <QStandardPaths>

#include <cmath>

namespace {

TOptionDescription boolean(const char* name, bool value)
{
    return {QLatin1String(name), okBoolean, value};
}

// A minimum and maximum that are both 0 mean no range. setValue and setFromText check a range only
// when the two bounds differ.
TOptionDescription integer(const char* name, int value, int minimum = 0, int maximum = 0)
{
    return {QLatin1String(name), okInteger, value, double(minimum), double(maximum)};
}

TOptionDescription number(const char* name, double value, double minimum, double maximum)
{
    return {QLatin1String(name), okNumber, value, minimum, maximum};
}

TOptionDescription text(const char* name, const QString& value)
{
    return {QLatin1String(name), okText, value};
}

TOptionDescription color(const char* name, TColor32 value)
{
    return {QLatin1String(name), okColor, value};
}

QString defaultInputFolder()
{
    // Uses the pictures folder, then the documents folder, and is empty when the system names
    // neither.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return folder;
}

}

const QList<TOptionDescription>& TOptions::descriptions()
{
    // The table is built once, on the first call, and the static is shared by every TOptions
    // object.
    static const QList<TOptionDescription> table = [] {
        QList<TOptionDescription> t;
        // One entry a line, in file order.
        // clang-format off
        t << boolean("opFitImage.Checked", true)
          << boolean("opMultiFrameSupport.Checked", true)
          << boolean("opLogBatchActivities.Checked", true)
          << boolean("opCheckNewVersion.Checked", true)
          << number("mvDelta.Value", 5, 1, 100)
          << boolean("inRecursive.Checked", false)
          << boolean("inLandscape.Checked", false)
          << boolean("inSquare.Checked", false)
          << boolean("inPortrait.Checked", false)
          << boolean("lanAutoSelect.Checked", true)
          << text("_oImageSize.Text", QStringLiteral("100%"))
          << integer("outInterpolation.ItemIndex", 4, 0, 6)
          << text("DestFolder", QString())
          << number("oJPEGQuality.Value", 85, 1, 100)
          << boolean("oCrop.Checked", false)
          << boolean("oLockChange.Checked", false)
          << number("oCropRatio.Value", 1.33, 0, 100)
          << integer("_inFileType.ItemIndex", 0)
          << TOptionDescription{QStringLiteral("CurLanguageID"), okInteger, QVariant()}
          << TOptionDescription{QStringLiteral("MyWatermarks"), okText, QVariant()}
          << text("WatermarkFile", QStringLiteral("Watermark file.xml"))
          << text("FrameFile", QString())
          << integer("Theme", 1)
          << text("renTemplate.Text", QStringLiteral("###"))
          << text("renDuplicate.Text", QStringLiteral("_#"))
          << number("renStart.Value", 1, 0, 65535)
          << number("renIncrement.Value", 1, 1, 65535)
          << boolean("renWebSafe.Checked", true)
          << integer("renNameCase.ItemIndex", 0, 0, 2)
          << integer("renExtCase.ItemIndex", 0, 0, 2)
          << number("oJPEGFileSize.Value", 100, 1, 1000000)
          << boolean("oLargeOnly.Checked", true)
          << boolean("oMaintainAspectRatio.Checked", true)
          << boolean("oKeepLongSide.Checked", true)
          << integer("oFormat.ItemIndex", 0, 0, 8)
          << boolean("oTiffCompression.Checked", false)
          << integer("_oTiffColor.ItemIndex", 4, 0, 4)
          << number("CanvasLeft.Value", 0, 0, 1000)
          << number("CanvasTop.Value", 0, 0, 1000)
          << number("CanvasRight.Value", 0, 0, 1000)
          << number("CanvasBottom.Value", 0, 0, 1000)
          << boolean("oDropShadow.Checked", false)
          << integer("CanvasFill.SelectedCell.X", -1)
          << integer("CanvasFill.SelectedCell.Y", 0)
          << color("CanvasBeginColor.Color", 0xFFFF0000)
          << color("CanvasEndColor.Color", 0xFF0000FF)
          << boolean("frRandom.Checked", false)
          << boolean("frNone.Checked", true)
          << TOptionDescription{QStringLiteral("LastInputFolder"), okFolder, QVariant()};
        // Only its written flag is cleared. setValue, toText and setFromText here handle it like
        // any other entry.
        TOptionDescription howTo = integer("_cbHowTos.ItemIndex", 0);
        howTo.written = false;
        t << howTo;
        // Added after the original entries so that every older index stays.
        t << boolean("oKeepJPEGQuality.Checked", false);
        // Where the release description, the maker's home page and its
        // download page are. No address, no request: a fresh install asks
        // the network nothing until the description's address is set.
        t << text("VersionCheckAddress", QString())
          << text("HomePageAddress", QStringLiteral("https://velamark.example.org/"))
          << text("DownloadPageAddress", QStringLiteral("https://velamark.example.org/download/"));
        // The web's formats and what an output may say about the photo.
        t << number("oWebPQuality.Value", 80, 1, 100)
          << boolean("oWebPLossless.Checked", false)
          << number("oAvifQuality.Value", 60, 1, 100)
          << number("oAvifSpeed.Value", 6, 0, 9)
          << number("oJxlQuality.Value", 90, 1, 100)
          << number("oJxlEffort.Value", 7, 1, 9)
          << boolean("oJxlLosslessJpeg.Checked", true)
          << integer("oMetadata.ItemIndex", 0, 0, 2);
        // The destinations batches wrote into, most recent first, a folder a line.
        t << text("RecentDestinations", QString());
        // clang-format on
        return t;
    }();
    return table;
}

// The search is linear and ignores case, so "DESTFOLDER" finds "DestFolder". An unknown name gives
// -1, which each caller turns into an empty or failing result.
int TOptions::indexOf(const QString& name)
{
    const QList<TOptionDescription>& table = descriptions();
    for (int i = 0; i < table.size(); ++i)
        if (table.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant TOptions::defaultValue(const QString& name)
{
    const int i = indexOf(name);
    if (i < 0)
        return {};
    const TOptionDescription& d = descriptions().at(i);
    // An invalid QVariant in the table marks a default computed at call time: the system language
    // identifier, the default watermark folder or the input folder. Two calls can therefore return
    // different defaults if the system changes between them.
    if (d.defaultValue.isValid())
        return d.defaultValue;
    if (d.name == TOptionName::languageId)
        return int(systemLanguageId());
    if (d.name == TOptionName::myWatermarks)
        return defaultMyWatermarksFolder();
    if (d.name == TOptionName::lastInputFolder)
        return defaultInputFolder();
    return {};
}

TOptions::TOptions(QObject* parent)
    : QObject(parent)
{
    // m_values is filled in table order, so its index i always belongs to description i.
    for (const TOptionDescription& d : descriptions())
        m_values << defaultValue(d.name);
}

QVariant TOptions::value(const QString& name) const
{
    const int i = indexOf(name);
    return i < 0 ? QVariant() : m_values.at(i);
}

bool TOptions::setValue(const QString& name, const QVariant& value)
{
    const int i = indexOf(name);
    if (i < 0)
        return false;
    const TOptionDescription& d = descriptions().at(i);
    QVariant stored;
    bool ok = true;
    switch (d.kind) {
    case okBoolean:
        // A boolean accepts any value, converted through toBool.
        stored = value.toBool();
        break;
    case okInteger: {
        const int v = value.toInt(&ok);
        // An integer outside its range is refused, not clamped. outInterpolation.ItemIndex set to
        // 7 returns false and keeps the old value.
        if (ok && d.minimum != d.maximum && (v < d.minimum || v > d.maximum))
            ok = false;
        stored = v;
        break;
    }
    case okNumber: {
        // A number is clamped instead of refused, so mvDelta.Value set to 250 is stored as 100. A
        // value that is not a finite number is refused.
        double v = value.toDouble(&ok);
        if (ok && !std::isfinite(v))
            ok = false;
        if (d.minimum != d.maximum)
            v = qBound(d.minimum, v, d.maximum);
        stored = v;
        break;
    }
    case okColor:
        // Alpha is forced to opaque and only the low 24 bits are kept, so 0x12345678 is stored as
        // 0xFF345678.
        stored = uint(0xFF000000u | (value.toUInt(&ok) & 0xFFFFFFu));
        break;
    case okText:
    case okFolder:
        stored = value.toString();
        break;
    }
    if (!ok)
        return false;
    // An unchanged value still succeeds but emits nothing, so listeners hear only of real changes.
    if (m_values.at(i) == stored)
        return true;
    m_values[i] = stored;
    emit changed(d.name);
    return true;
}

void TOptions::resetToDefaults()
{
    // This goes through setValue, so changed is emitted for each entry that differed from its
    // default.
    for (const TOptionDescription& d : descriptions())
        setValue(d.name, defaultValue(d.name));
}

QString TOptions::colorToText(TColor32 argb)
{
    // Writes "$" and eight upper-case hex digits in blue-green-red order with a zero high byte.
    // Opaque red 0xFFFF0000 gives "$000000FF".
    const quint32 bgr = quint32(blueOf(argb)) << 16 | quint32(greenOf(argb)) << 8 | quint32(redOf(argb));
    return QStringLiteral("$%1").arg(bgr, 8, 16, QLatin1Char('0')).toUpper();
}

bool TOptions::colorFromText(const QString& text, TColor32* argb)
{
    const QString t = text.trimmed();
    bool ok = false;
    qint64 value = 0;
    // A leading "$" means hexadecimal, anything else decimal. Values from INT_MIN to 0xFFFFFFFF
    // are accepted, so both signed and unsigned writings of a colour are read.
    if (t.startsWith(QLatin1Char('$')))
        value = t.mid(1).toLongLong(&ok, 16);
    else
        value = t.toLongLong(&ok, 10);
    if (!ok || value < INT_MIN || value > 0xFFFFFFFFll)
        return false;
    // The low byte is red, the next green and the next blue. "$00FF8000" gives red 0, green 0x80,
    // blue 0xFF and alpha 255.
    const quint32 bgr = quint32(value);
    // The system colours and "none" of older files (high byte set) have no
    // RGB value of their own; their low three bytes are taken.
    *argb = makeColor32(255, int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
    return true;
}

QString TOptions::toText(const QString& name) const
{
    const int i = indexOf(name);
    if (i < 0)
        return {};
    const QVariant& v = m_values.at(i);
    // Each kind is written in the form setFromText accepts.
    switch (descriptions().at(i).kind) {
    case okBoolean:
        return formatXmlBool(v.toBool());
    case okInteger:
        return QString::number(v.toInt());
    case okNumber:
        return formatXmlFloat(v.toDouble());
    case okColor:
        return colorToText(TColor32(v.toUInt()));
    case okText:
    case okFolder:
        return v.toString();
    }
    return {};
}

bool TOptions::setFromText(const QString& name, const QString& text, QString* error, QString* clamped)
{
    const int i = indexOf(name);
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (i < 0)
        return fail(QStringLiteral("unknown setting \"%1\"").arg(name));
    const TOptionDescription& d = descriptions().at(i);
    const QString wrong = QStringLiteral("\"%1\" is not a valid value for %2").arg(text, d.name);
    switch (d.kind) {
    case okBoolean: {
        // Two different defaults tell a readable text from one that only fell back.
        const bool a = parseXmlBool(text, false);
        if (a != parseXmlBool(text, true))
            return fail(wrong);
        return setValue(d.name, a);
    }
    case okInteger: {
        // As with booleans, the text is parsed with defaults 0 and 1. Different results mean the
        // text was not read, so it is refused.
        const int a = parseXmlInteger(text, 0);
        if (a != parseXmlInteger(text, 1))
            return fail(wrong);
        // An integer out of range is refused here too, matching setValue.
        if (d.minimum != d.maximum && (a < d.minimum || a > d.maximum))
            return fail(wrong);
        return setValue(d.name, a);
    }
    case okNumber: {
        const double a = parseXmlFloat(text, 0);
        if (a != parseXmlFloat(text, 1))
            return fail(wrong);
        // A number out of range is not refused. The note states the value that will be used, and
        // setValue then clamps it, so oJPEGQuality.Value "150" stores 100. The note is written
        // only when clamped is given.
        if (clamped && d.minimum != d.maximum && (a < d.minimum || a > d.maximum))
            *clamped = QStringLiteral("%1=%2 is outside %3 to %4; %5 is used")
                           .arg(d.name, text, formatXmlFloat(d.minimum), formatXmlFloat(d.maximum),
                                formatXmlFloat(qBound(d.minimum, a, d.maximum)));
        return setValue(d.name, a);
    }
    case okColor: {
        TColor32 argb = 0;
        if (!colorFromText(text, &argb))
            return fail(wrong);
        // setValue forces alpha to opaque again, so the stored colour is the same whichever path
        // set it.
        return setValue(d.name, uint(argb));
    }
    case okText:
    case okFolder:
        // Any text is accepted for text and folder settings, including an empty one.
        return setValue(d.name, text);
    }
    // Reached only for a kind that none of the cases above handles.
    return fail(wrong);
}
