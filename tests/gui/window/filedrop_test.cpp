/*
 * Tests TFileDrop. The static localPaths keeps only the local-file URLs of a drag, in the order
 * they were dragged. A TFileDrop attached to a widget first offers those paths to an accept
 * callback and passes them to a take callback only when they are accepted. Remote URLs reach
 * neither callback, and a drag with no local path is never offered.
 */
#include "gui/window/filedrop.h"
#include "guitestsupport.h"

#include <QMimeData>
#include <QWidget>
#include <gtest/gtest.h>

TEST(FileDrop, OnlyLocalPathsCountInTheOrderDragged)
{
    QMimeData data;
    // A local folder counts like a file, while the https and smb URLs are left out.
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/photos/b 2.jpg")),
                  QUrl(QStringLiteral("https://example.org/a.jpg")), QUrl::fromLocalFile(QStringLiteral("/photos")),
                  QUrl(QStringLiteral("smb://server/share/c.jpg"))});
    EXPECT_EQ(TFileDrop::localPaths(&data),
              (QStringList{QStringLiteral("/photos/b 2.jpg"), QStringLiteral("/photos")}));
    QMimeData text;
    text.setText(QStringLiteral("/photos/a.jpg"));
    EXPECT_TRUE(TFileDrop::localPaths(&text).isEmpty()) << "plain text is no file";
    // A null mime data pointer gives an empty list rather than a failure.
    EXPECT_TRUE(TFileDrop::localPaths(nullptr).isEmpty());
}

TEST(FileDrop, TheWidgetTakesWhatItAcceptsAndNothingRemote)
{
    QWidget widget;
    widget.resize(100, 80);
    QStringList offered;
    QList<QStringList> taken;
    // The widget is the parent of the TFileDrop, so it is deleted with the widget.
    new TFileDrop(
        &widget,
        [&](const QStringList& paths) {
            offered = paths;
            // Accepts only when the first offered path ends in .png.
            return paths.first().endsWith(QStringLiteral(".png"));
        },
        [&](const QStringList& paths) { taken << paths; });
    EXPECT_TRUE(widget.acceptDrops());

    const QUrl logo = QUrl::fromLocalFile(QStringLiteral("/pictures/logo.png"));
    const QUrl remote(QStringLiteral("https://example.org/logo.png"));
    EXPECT_TRUE(dropUrls(&widget, {remote, logo}));
    EXPECT_EQ(taken, QList<QStringList>{{QStringLiteral("/pictures/logo.png")}}) << "the remote address is left out";

    taken.clear();
    offered.clear();
    // With no local path, the accept callback is never called and the drop is refused.
    EXPECT_FALSE(dropUrls(&widget, {remote}));
    EXPECT_TRUE(offered.isEmpty()) << "a drag of nothing local is not even offered";
    // A local path that the callback rejects is offered but never taken.
    EXPECT_FALSE(dropUrls(&widget, {QUrl::fromLocalFile(QStringLiteral("/notes.txt"))}));
    EXPECT_EQ(offered, QStringList{QStringLiteral("/notes.txt")});
    EXPECT_TRUE(taken.isEmpty());
}
