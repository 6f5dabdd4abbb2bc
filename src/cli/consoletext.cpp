#include "cli/consoletext.h"

#include <QByteArray>

void writeText(FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

void printError(const QString& message)
{
    writeText(stderr, QStringLiteral("velamark-batch: ") + message + QLatin1Char('\n'));
}
