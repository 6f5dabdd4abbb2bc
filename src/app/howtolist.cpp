/*
 * Lists the how-to pages of a folder by reading each page whole and taking its title text.
 */
#include "app/howtolist.h"

#include "platform/findfiles.h"
#include "platform/naturalorder.h"

#include <QFile>

QString howToTitle(const QString& pageText)
{
    const qsizetype open = pageText.indexOf(QLatin1String("<title>"), 0, Qt::CaseInsensitive);
    const qsizetype close = pageText.indexOf(QLatin1String("</title>"), 0, Qt::CaseInsensitive);
    if (open < 0 || close < 0 || close < open)
        return {};
    // Skips the seven characters of the opening tag: for "<title> Tips </title>" at 0, start is 7
    // and the trimmed text is "Tips".
    const qsizetype start = open + int(sizeof("<title>") - 1);
    return pageText.mid(start, close - start).trimmed();
}

QList<THowTo> buildHowToList(const QString& folder)
{
    QStringList pages = findFiles(folder, QStringLiteral(".html;"), false);
    // Sorted before reading, so dropping untitled pages keeps the others in natural order.
    sortPathsNaturally(pages);
    QList<THowTo> list;
    for (const QString& path : pages) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString title = howToTitle(QString::fromUtf8(file.readAll()));
        if (!title.isEmpty())
            list.append({title, path});
    }
    return list;
}
