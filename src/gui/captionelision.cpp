#include "gui/captionelision.h"

#include <QFontMetrics>
#include <QStringList>

namespace {

// No font fits this many characters into the allowed width, so the text
// beyond is never shown: it is not laid out either.
constexpr int kMeasuredCharacters = kMaxCaptionCharacters * 8;

} // namespace

QString elidedCaption(const QString& text, const QFontMetrics& metrics)
{
    const int width = metrics.averageCharWidth() * kMaxCaptionCharacters;
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = metrics.elidedText(line.left(kMeasuredCharacters), Qt::ElideRight, width, Qt::TextShowMnemonic);
    return lines.join(QLatin1Char('\n'));
}
