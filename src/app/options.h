#pragma once

#include "platform/color.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

// The kinds of option values, each with its text form in the settings file.
enum TOptionKind {
    okBoolean, // "True" / "False"; read by the first letter (T, Y / F, N)
    okInteger, // decimal; list positions and plain numbers
    okNumber,  // spin-box value: up to six significant digits, "," read as "."
    okColor,   // "$00BBGGRR"; held as opaque ARGB
    okText,    // the text itself
    okFolder,  // a folder path, stored as a length-prefixed binary value
};

// One option: its settings element name, kind, default and range. Ranges
// apply to numbers (clamped, as the spin box would) and to integers (a list
// position outside the list keeps the value it had).
struct TOptionDescription {
    QString name;
    TOptionKind kind;
    QVariant defaultValue; // invalid for the defaults computed at run time
    double minimum = 0;
    double maximum = 0;    // minimum == maximum: no range
    bool written = true;   // false for entries read but never written
};

// Element names the code refers to by name.
namespace TOptionName {
inline const QString fitImage = QStringLiteral("opFitImage.Checked");
inline const QString multiFrameSupport = QStringLiteral("opMultiFrameSupport.Checked");
inline const QString logBatch = QStringLiteral("opLogBatchActivities.Checked");
inline const QString checkNewVersion = QStringLiteral("opCheckNewVersion.Checked");
inline const QString moveDelta = QStringLiteral("mvDelta.Value");
inline const QString recursive = QStringLiteral("inRecursive.Checked");
inline const QString landscape = QStringLiteral("inLandscape.Checked");
inline const QString square = QStringLiteral("inSquare.Checked");
inline const QString portrait = QStringLiteral("inPortrait.Checked");
inline const QString languageAutoSelect = QStringLiteral("lanAutoSelect.Checked");
inline const QString imageSize = QStringLiteral("_oImageSize.Text");
inline const QString interpolation = QStringLiteral("outInterpolation.ItemIndex");
inline const QString destFolder = QStringLiteral("DestFolder");
inline const QString jpegQuality = QStringLiteral("oJPEGQuality.Value");
inline const QString crop = QStringLiteral("oCrop.Checked");
inline const QString lockChange = QStringLiteral("oLockChange.Checked");
inline const QString cropRatio = QStringLiteral("oCropRatio.Value");
inline const QString fileType = QStringLiteral("_inFileType.ItemIndex");
inline const QString languageId = QStringLiteral("CurLanguageID");
inline const QString myWatermarks = QStringLiteral("MyWatermarks");
inline const QString watermarkFile = QStringLiteral("WatermarkFile");
inline const QString frameFile = QStringLiteral("FrameFile");
inline const QString theme = QStringLiteral("Theme");
inline const QString renTemplate = QStringLiteral("renTemplate.Text");
inline const QString renDuplicate = QStringLiteral("renDuplicate.Text");
inline const QString renStart = QStringLiteral("renStart.Value");
inline const QString renIncrement = QStringLiteral("renIncrement.Value");
inline const QString renWebSafe = QStringLiteral("renWebSafe.Checked");
inline const QString renNameCase = QStringLiteral("renNameCase.ItemIndex");
inline const QString renExtCase = QStringLiteral("renExtCase.ItemIndex");
inline const QString jpegFileSize = QStringLiteral("oJPEGFileSize.Value");
inline const QString keepJpegQuality = QStringLiteral("oKeepJPEGQuality.Checked");
inline const QString largeOnly = QStringLiteral("oLargeOnly.Checked");
inline const QString maintainAspectRatio = QStringLiteral("oMaintainAspectRatio.Checked");
inline const QString keepLongSide = QStringLiteral("oKeepLongSide.Checked");
inline const QString format = QStringLiteral("oFormat.ItemIndex");
inline const QString tiffCompression = QStringLiteral("oTiffCompression.Checked");
inline const QString tiffColor = QStringLiteral("_oTiffColor.ItemIndex");
inline const QString canvasLeft = QStringLiteral("CanvasLeft.Value");
inline const QString canvasTop = QStringLiteral("CanvasTop.Value");
inline const QString canvasRight = QStringLiteral("CanvasRight.Value");
inline const QString canvasBottom = QStringLiteral("CanvasBottom.Value");
inline const QString dropShadow = QStringLiteral("oDropShadow.Checked");
inline const QString canvasFillX = QStringLiteral("CanvasFill.SelectedCell.X");
inline const QString canvasFillY = QStringLiteral("CanvasFill.SelectedCell.Y");
inline const QString canvasBeginColor = QStringLiteral("CanvasBeginColor.Color");
inline const QString canvasEndColor = QStringLiteral("CanvasEndColor.Color");
inline const QString frameRandom = QStringLiteral("frRandom.Checked");
inline const QString frameNone = QStringLiteral("frNone.Checked");
inline const QString lastInputFolder = QStringLiteral("LastInputFolder");
inline const QString howTo = QStringLiteral("_cbHowTos.ItemIndex");
inline const QString versionCheckAddress = QStringLiteral("VersionCheckAddress");
inline const QString homePageAddress = QStringLiteral("HomePageAddress");
inline const QString downloadPageAddress = QStringLiteral("DownloadPageAddress");
inline const QString webpQuality = QStringLiteral("oWebPQuality.Value");
inline const QString webpLossless = QStringLiteral("oWebPLossless.Checked");
inline const QString avifQuality = QStringLiteral("oAvifQuality.Value");
inline const QString avifSpeed = QStringLiteral("oAvifSpeed.Value");
inline const QString jxlQuality = QStringLiteral("oJxlQuality.Value");
inline const QString jxlEffort = QStringLiteral("oJxlEffort.Value");
inline const QString jxlLosslessJpeg = QStringLiteral("oJxlLosslessJpeg.Checked");
inline const QString metadataScope = QStringLiteral("oMetadata.ItemIndex");
inline const QString recentDestinations = QStringLiteral("RecentDestinations");
}

// Output formats of "oFormat.ItemIndex".
// The first four formats come first for good: a stored index keeps its
// meaning. The web's formats and GIF follow.
enum TOutputFormat {
    ofAsIs = 0,
    ofJpeg = 1,
    ofTiff = 2,
    ofPng = 3,
    ofBmp = 4,
    ofWebp = 5,
    ofAvif = 6,
    ofJxl = 7,
    ofGif = 8
};

// The options of the main window in one place, UI-free: the window's
// controls bind to them (and write back through setValue), the settings file
// reads and writes them, and the batch command reads them. Every option is
// described once in descriptions(); names are matched ignoring case.
class TOptions : public QObject {
    Q_OBJECT
public:
    explicit TOptions(QObject* parent = nullptr);

    // The 49 settings entries in file order, then the entries that are only read.
    static const QList<TOptionDescription>& descriptions();
    // Position in descriptions(), -1 for an unknown name.
    static int indexOf(const QString& name);
    // The default of an option (run-time defaults computed now).
    static QVariant defaultValue(const QString& name);

    QVariant value(const QString& name) const;
    bool boolValue(const QString& name) const { return value(name).toBool(); }
    int integerValue(const QString& name) const { return value(name).toInt(); }
    double numberValue(const QString& name) const { return value(name).toDouble(); }
    QString textValue(const QString& name) const { return value(name).toString(); }
    TColor32 colorValue(const QString& name) const { return TColor32(value(name).toUInt()); }

    // Stores the value converted to the option's kind (numbers clamped to
    // their range); does nothing for an equal value or an unknown name.
    // False for an unknown name or a value that does not fit the kind.
    bool setValue(const QString& name, const QVariant& value);
    void resetToDefaults();

    // The settings-file text of an option.
    QString toText(const QString& name) const;
    // Reads a settings-file text by the option's read rule. False (value
    // unchanged) when the text has no valid form for the option or the name
    // is unknown; *error then says which. A number outside its range is
    // clamped, and *clamped then says so.
    bool setFromText(const QString& name, const QString& text, QString* error = nullptr, QString* clamped = nullptr);

    // Colour conversions of the settings file: "$00BBGGRR" <-> opaque ARGB.
    static QString colorToText(TColor32 argb);
    static bool colorFromText(const QString& text, TColor32* argb);

signals:
    void changed(const QString& name);

private:
    QList<QVariant> m_values;
};
