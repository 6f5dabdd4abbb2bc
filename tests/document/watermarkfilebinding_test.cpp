/*
 * Checks how a view binds its watermark file. A path with no file behind it is created as an empty
 * document whose root is named wmk.xml. An existing XML file with another root is refused with an
 * error message, and the binding stays empty. After that refusal, unbinding while the stack holds
 * a modified watermark must leave the refused file byte for byte as it was.
 */
#include "document/watermarkview.h"
#include "platform/xmldocument.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(WatermarkFileBinding, BindingCreatesAMissingFileAndNeverOverwritesARejectedOne)
{
    QTemporaryDir dir;
    TWatermarkView view;
    const QString fresh = dir.filePath(QStringLiteral("Watermark file.xml"));
    // The path does not exist yet, so binding it must write a new document there.
    ASSERT_TRUE(view.file().setWatermarkFile(fresh));
    TXmlDocument created;
    ASSERT_TRUE(created.loadFromFile(fresh));
    EXPECT_EQ(created.root()->name(), QStringLiteral("wmk.xml"));
    EXPECT_EQ(created.root()->nodeCount(), 0);

    const QString foreign = dir.filePath(QStringLiteral("settings.xml"));
    QFile file(foreign);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\"?><settings><a>1</a></settings>");
    file.close();
    QString error;
    // The root here is settings rather than wmk.xml, so the bind fails and fills the error text.
    EXPECT_FALSE(view.file().setWatermarkFile(foreign, &error));
    EXPECT_EQ(error, QStringLiteral("The specified xml file is not a valid watermark file"));
    EXPECT_TRUE(view.file().watermarkFile().isEmpty());
    // Unsaved work is put in the stack so that the unbind below has something it could write; the
    // byte comparison then proves none of it went into the refused file.
    view.stack().newBlankWatermark();
    view.stack().markModified(true);
    view.file().setWatermarkFile(QString());
    QFile check(foreign);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray("<?xml version=\"1.0\"?><settings><a>1</a></settings>"));
}

} // namespace
