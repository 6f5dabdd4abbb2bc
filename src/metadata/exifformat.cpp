#include "metadata/exifformat.h"

#include "i18n/stringresource.h"

#include <QLocale>

#include <cmath>
#include <initializer_list>

QString formatFixed(double value, int decimals)
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', decimals);
}

namespace {

enum : int {
    tagGPSStatus = 9,
    tagGPSMeasureMode = 10,
    tagOrientation = 274,
    tagDateTime = 306,
    tagYCbCrPositioning = 531,
    tagExposureTime = 33434,
    tagFNumber = 33437,
    tagExposureProgram = 34850,
    tagDateTimeOriginal = 36867,
    tagDateTimeDigitized = 36868,
    tagShutterSpeed = 37377,
    tagAperture = 37378,
    tagExposureBias = 37380,
    tagMaxAperture = 37381,
    tagMeteringMode = 37383,
    tagLightSource = 37384,
    tagFlash = 37385,
    tagColorSpace = 40961,
    tagFocalPlaneResolutionUnit = 41488,
    tagSensingMethod = 41495,
    tagFileSource = 41728,
    tagSceneType = 41729,
};

bool integerOf(const TVarValue& value, qint64* out)
{
    if (!value.isNumber())
        return false;
    if (value.isFloat()) {
        const double d = value.value.toDouble();
        if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 9e15)
            return false;
        *out = qint64(d);
        return true;
    }
    bool ok = false;
    *out = value.value.toLongLong(&ok);
    return ok;
}

bool realOf(const TVarValue& value, double* out)
{
    if (!value.isNumber())
        return false;
    bool ok = false;
    *out = value.value.toDouble(&ok);
    return ok && std::isfinite(*out);
}

TVarValue text(const QString& s)
{
    return TVarValue::wideText(s);
}

// The translated text of prefix + code when the code is one of the table's.
bool codedText(const TVarValue& value, const char* prefix, std::initializer_list<int> codes, QString* out)
{
    qint64 code = 0;
    if (!integerOf(value, &code))
        return false;
    for (int c : codes) {
        if (c == code) {
            *out = lookupString(QLatin1String(prefix) + QString::number(c));
            return true;
        }
    }
    return false;
}

// Seconds with one decimal, a whole number without its ".0".
QString secondsText(double seconds)
{
    QString s = formatFixed(seconds, 1);
    const QString zeroDecimal = QLocale().decimalPoint() + QLatin1Char('0');
    if (s.endsWith(zeroDecimal))
        s.chop(zeroDecimal.size());
    return s;
}

// A time in seconds in photographic notation: "1/250" for short times, the
// seconds themselves (one decimal at most) from about half a second on, where
// "1/N" would round to 1/1 or 1/0.
QString exposureTimeText(double seconds)
{
    const double reciprocal = 1.0 / seconds;
    if (seconds > 0 && reciprocal >= 1.5)
        return QLatin1String("1/") + formatFixed(reciprocal, 0);
    return secondsText(seconds);
}

// The shutter speed, an APEX value v for a time of 2^-v seconds, as exiftool
// shows it: "1/N" below a quarter of a second, else the seconds. A value that
// is no ratio (a zero denominator) or beyond +-100, which no camera writes
// (Canon writes -2147483648 for "none"), is a time of 0.
QString shutterSpeedText(const TExifRec& rec, double apex, bool numeric)
{
    const bool valid = numeric && !rec.zeroDenominator && std::fabs(apex) < 100;
    const double seconds = valid ? std::exp2(-apex) : 0;
    if (seconds > 0 && seconds < 0.25001)
        return QLatin1String("1/") + formatFixed(std::floor(0.5 + 1 / seconds), 0);
    return secondsText(seconds);
}

// An aperture, an APEX value v for an f-number of 2^(v/2), as "F" with one
// decimal. As in exiftool, a zero denominator over anything but 0
// and an f-number beyond the range of a double are infinite.
QString apertureText(const TExifRec& rec, double apex)
{
    const double fNumber = rec.zeroDenominator && apex != 0 ? HUGE_VAL : std::exp2(apex / 2);
    if (!std::isfinite(fNumber))
        return QStringLiteral("Inf");
    return QLatin1Char('F') + formatFixed(fNumber, 1);
}

} // namespace

QDateTime parseExifDate(const QString& text)
{
    auto field = [&text](int position, int length, int fallback) {
        bool ok = false;
        const int v = text.mid(position - 1, length).toInt(&ok);
        return ok ? v : fallback;
    };
    int year = field(1, 4, 1900);
    int month = field(6, 2, 1);
    int day = field(9, 2, 1);
    const int hour = field(12, 2, 0);
    const int minute = field(15, 2, 0);
    const int second = field(18, 2, 0);
    if (year <= 1900)
        year = 1900;
    if (month < 1)
        month = 1;
    if (day < 1)
        day = 1;
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time);
}

TVarValue formatExifValue(const TExifRec& rec)
{
    const TVarValue& v = rec.value;
    QString s;
    switch (rec.tag) {
    case tagOrientation:
        if (codedText(v, "rsOrientation_", {1, 2, 3, 4, 5, 6, 7, 8}, &s))
            return text(s);
        return TVarValue::integer(0);
    case tagYCbCrPositioning:
        // Uncatalogued codes keep their own number.
        if (codedText(v, "rsYCbCrPositioning_", {1, 2}, &s))
            return text(s);
        return v;
    case tagColorSpace:
        if (codedText(v, "rsColorSpace_", {1, 65535}, &s))
            return text(s);
        return v;
    case tagExposureProgram:
        if (codedText(v, "rsExposureProgram_", {0, 1, 2, 3, 4, 5, 6, 7, 8}, &s))
            return text(s);
        return text(lookupString(QStringLiteral("rsExposureProgram_0")));
    case tagMeteringMode:
        if (codedText(v, "rsMeteringMode_", {0, 1, 2, 3, 4, 5, 6, 255}, &s))
            return text(s);
        return text(lookupString(QStringLiteral("rsMeteringMode_0")));
    case tagLightSource:
        if (codedText(v, "rsLightSource_",
                      {0, 1, 2, 3, 4, 9, 10, 11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 22, 23, 24, 255}, &s))
            return text(s);
        return text(lookupString(QStringLiteral("rsLightSource_0")));
    case tagFlash:
        if (codedText(v, "rsFlash_",
                      {0, 1, 5, 7, 9, 13, 15, 16, 24, 25, 29, 31, 32, 65, 69, 71, 73, 77, 79, 89, 93, 95}, &s))
            return text(s);
        return text(QString());
    case tagSensingMethod:
        if (codedText(v, "rsSensingMethod_", {1, 2, 3, 4, 5, 7, 8}, &s))
            return text(s);
        return text(QString());
    case tagFileSource:
        return text(lookupString(QStringLiteral("rsFileSource_3")));
    case tagSceneType:
        return text(lookupString(QStringLiteral("rsSceneType_1")));
    case tagGPSStatus: {
        const QString status = v.isText() ? v.value.toString().trimmed() : QString();
        if (status.compare(QLatin1String("A"), Qt::CaseInsensitive) == 0)
            return text(lookupString(QStringLiteral("rsGPSStatus_A")));
        if (status.compare(QLatin1String("V"), Qt::CaseInsensitive) == 0)
            return text(lookupString(QStringLiteral("rsGPSStatus_V")));
        return text(QString());
    }
    case tagGPSMeasureMode: {
        bool ok = false;
        int mode = v.value.toString().trimmed().toInt(&ok);
        if (!ok)
            mode = 2;
        if (mode == 2 || mode == 3)
            return text(lookupString(QStringLiteral("rsGPSMeasureMode_") + QString::number(mode)));
        return text(QString());
    }
    case tagFocalPlaneResolutionUnit:
        if (codedText(v, "rsResolutionUnit_", {2, 3}, &s))
            return text(s);
        return text(QString());
    case tagDateTime:
    case tagDateTimeOriginal:
    case tagDateTimeDigitized: {
        const QString raw = v.value.toString();
        const QDateTime date = parseExifDate(raw);
        // A date that cannot exist keeps its text, so that it is still shown
        // and date macros and the rename date fall back as for a missing date.
        if (!date.isValid())
            return text(raw.trimmed());
        return TVarValue::date(date);
    }
    default:
        break;
    }

    double real = 0;
    const bool numeric = realOf(v, &real);
    switch (rec.tag) {
    case tagExposureTime:
        if (numeric && real != 0)
            return text(exposureTimeText(real));
        break;
    case tagShutterSpeed:
        return text(shutterSpeedText(rec, real, numeric));
    case tagFNumber:
        if (numeric)
            return text(QLatin1Char('F') + formatFixed(real, 1));
        break;
    case tagAperture:
    case tagMaxAperture:
        if (numeric)
            return text(apertureText(rec, real));
        break;
    case tagExposureBias:
        if (numeric)
            return text(formatFixed(real, 2) + QLatin1String(" eV"));
        break;
    default:
        break;
    }
    if (v.isFloat() && numeric)
        return text(formatFixed(real, 2));
    return v;
}
