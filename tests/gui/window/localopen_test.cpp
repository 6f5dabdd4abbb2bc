#include "gui/window/localopen.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Only a path that is not there is called missing; one that is there and that
// no program takes is told apart, so the window can show it another way.
TEST(LocalOpen, MissingOnlyWhenThePathIsNotThere)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("index.html"));
    QFile(file).open(QIODevice::WriteOnly);
    const struct {
        QString path;
        bool opens;
        TLocalOpen expected;
        bool asked;
    } cases[] = {
        {file, true, TLocalOpen::Opened, true},
        {file, false, TLocalOpen::NoProgram, true},
        {dir.path(), false, TLocalOpen::NoProgram, true},
        {dir.filePath(QStringLiteral("gone.html")), true, TLocalOpen::Missing, false},
        {QString(), true, TLocalOpen::Missing, false},
    };
    for (const auto& c : cases) {
        QList<QUrl> asked;
        const TLocalOpen result = openLocalPath(c.path, [&](const QUrl& url) {
            asked << url;
            return c.opens;
        });
        EXPECT_EQ(result, c.expected) << c.path.toStdString();
        EXPECT_EQ(asked, c.asked ? QList<QUrl>{QUrl::fromLocalFile(c.path)} : QList<QUrl>{}) << c.path.toStdString();
    }
}
