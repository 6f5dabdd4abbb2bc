#include "gui/languages/captionelision.h"

#include <QFontMetrics>
#include <QStringList>

namespace {

// No font fits eight times the limit into the allowed width, so the text
// beyond is never shown: it is not laid out either.
constexpr int kMeasuredPerAllowed = 8;

} // namespace

QString elidedCaption(const QString& text, const QFontMetrics& metrics, int maxCharacters)
{
    const int width = metrics.averageCharWidth() * maxCharacters;
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = metrics.elidedText(line.left(maxCharacters * kMeasuredPerAllowed), Qt::ElideRight, width,
                                  Qt::TextShowMnemonic);
    return lines.join(QLatin1Char('\n'));
}
