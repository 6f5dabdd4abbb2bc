/*
 * Checks how window settings are read from an XML file, and what happens when that file cannot be
 * parsed. readWindowSettings fills a TOptions from a good file. It reports an absent file as
 * Absent. It moves an unreadable file aside under a dated name, or keeps it where it is when that
 * move fails. Each case checks the outcome's kind and whether settings may be written later. It
 * also checks the set-aside path, the bytes left on disk and the text built by
 * unreadableSettingsMessage. Each test has its own temporary folder, and the same fixed day goes
 * into every call, so the set-aside names can be predicted.
 */
#include "app/unreadablesettings.h"

#include "app/options.h"
#include "testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The day handed to every call; the set-aside names in this file carry it, so aside() and the
// expected names in SetAsideName must agree with it.
const QDate today(2026, 12, 13);

// Wraps entries in the XML declaration and a General root with CRLF line ends, the shape of a
// settings file.
QByteArray settingsXml(const QByteArray& entries)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<General>\r\n" + entries + "</General>\r\n";
}

// Both entries differ from the defaults (quality 42 against the default 85), so a test can tell
// whether anything was taken from the file.
const QByteArray goodEntries = "  <oJPEGQuality.Value>42</oJPEGQuality.Value>\r\n"
                               "  <renTemplate.Text>holiday-###</renTemplate.Text>\r\n";

// Nested entity declarations: a0 is two characters and each of a1 to a9 names the one before ten
// times, so expanding a9 would give 10^9 copies of a0; the expected reason shows the parser turns
// down the document type declaration instead of expanding it.
QByteArray entityBomb()
{
    QByteArray dtd = "<!ENTITY a0 \"ha\">";
    for (int i = 1; i < 10; ++i)
        dtd += QStringLiteral("<!ENTITY a%1 \"%2\">").arg(i).arg(QStringLiteral("&a%1;").arg(i - 1).repeated(10)).toUtf8();
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE General [" + dtd + "]>\n<General><renTemplate.Text>&a9;</renTemplate.Text></General>\n";
}

// 4096 bytes of a fixed repeating pattern that is not XML text, for the binary row.
QByteArray binary()
{
    QByteArray bytes;
    for (int i = 0; i < 4096; ++i)
        bytes.append(char((i * 7919) & 0xFF));
    return bytes;
}

// Each test gets a fresh temporary folder, so set-aside files left by one test never change
// another test's numbering.
class UnreadableSettingsTest : public ::testing::Test {
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("watermark.ini.xml")); }
    // The dated name readWindowSettings is expected to choose beside path(); suffix adds the -2,
    // -3 numbering used when that name is already taken.
    QString aside(const QString& suffix = QString()) const
    {
        return path() + QStringLiteral(".unreadable-2026-12-13") + suffix;
    }
    QTemporaryDir m_dir;
};

} // namespace

// setAsideName takes a predicate that says whether a candidate exists. The plain dated name comes
// first, then -2, -3 and so on. With the plain name and -2 taken the answer is -3, and when every
// candidate counts as taken it returns an empty string.
TEST(SetAsideName, DatedAndNumberedWhileTaken)
{
    const QString base = QStringLiteral("/s/watermark.ini.xml.unreadable-2026-12-13");
    EXPECT_EQ(setAsideName(QStringLiteral("/s/watermark.ini.xml"), today, [](const QString&) { return false; }), base);
    const QSet<QString> taken = {base, base + QStringLiteral("-2")};
    EXPECT_EQ(setAsideName(QStringLiteral("/s/watermark.ini.xml"), today, [&](const QString& p) { return taken.contains(p); }),
              base + QStringLiteral("-3"));
    EXPECT_EQ(setAsideName(QStringLiteral("/s/watermark.ini.xml"), today, [](const QString&) { return true; }), "");
}

TEST_F(UnreadableSettingsTest, AnUnreadableFileIsMovedAsideUnchangedAndNamedWithItsReason)
{
    const QByteArray good = settingsXml(goodEntries);
    const struct {
        const char* name;
        QByteArray bytes;
        // Only a fragment is matched, since the full text comes from the XML parser; the truncated
        // and binary rows match just the Line prefix of its position.
        const char* reason; // part of the parser's reason
    } rows[] = {
        {"stray ampersand", settingsXml(goodEntries + "  <renDuplicate.Text>a & b</renDuplicate.Text>\r\n"), "Line 5, column 25"},
        {"truncated", good.left(good.size() - 12), "Line"},
        {"binary", binary(), "Line"},
        {"entity bomb", entityBomb(), "Document type declarations are not accepted"},
        {"empty", QByteArray(), "Premature end of document"},
    };
    // Every row reuses the same path, and its aside file is removed at the end of the loop, so
    // each row expects the unnumbered dated name.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(writeBytes(path(), row.bytes));
        TOptions options;
        // A preset given before the read, standing for a command-line value, must survive a failed
        // read.
        options.setValue(TOptionName::destFolder, QStringLiteral("/from/command/line"));
        const TSettingsFileOutcome outcome = readWindowSettings(path(), options, {}, today);
        EXPECT_EQ(outcome.kind, TSettingsFileOutcome::SetAside);
        // Moving the file aside frees the original name, so writing settings at exit is allowed.
        EXPECT_TRUE(outcome.mayWriteSettings());
        EXPECT_EQ(outcome.keptAs, aside());
        EXPECT_FALSE(QFileInfo::exists(path())) << "the name is free for the settings written at exit";
        EXPECT_EQ(readBytes(aside()), row.bytes) << "kept byte for byte";
        EXPECT_TRUE(outcome.reason.contains(QString::fromLatin1(row.reason))) << outcome.reason.toStdString();
        EXPECT_FALSE(outcome.reason.contains(path())) << "the message names the file once";
        // The stray ampersand and truncated rows hold quality 42 before the error; 85 shows that
        // not even the entries before the failure were applied.
        EXPECT_EQ(options.numberValue(TOptionName::jpegQuality), 85.0) << "nothing of it is taken";
        EXPECT_EQ(options.textValue(TOptionName::destFolder), "/from/command/line") << "presets stay";

        const QString message = unreadableSettingsMessage(outcome);
        // The trailing space checks that the original path, in native separators, stands as its
        // own word in the message.
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(path()) + QLatin1Char(' '))) << message.toStdString();
        EXPECT_TRUE(message.contains(outcome.reason)) << message.toStdString();
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(aside()))) << message.toStdString();
        // ASSERT, so a leftover aside file cannot push the next row onto a numbered name.
        ASSERT_TRUE(QFile::remove(aside()));
    }
}

TEST_F(UnreadableSettingsTest, ANameTakenTodayGetsTheNextNumberAndTheOthersStay)
{
    // The first two candidates are taken and hold other content, so the move must go to -3 and
    // leave both untouched.
    ASSERT_TRUE(writeBytes(aside(), "first"));
    ASSERT_TRUE(writeBytes(aside(QStringLiteral("-2")), "second"));
    // A lone ampersand is enough to make the file unreadable.
    ASSERT_TRUE(writeBytes(path(), "<General>&</General>"));
    TOptions options;
    const TSettingsFileOutcome outcome = readWindowSettings(path(), options, {}, today);
    EXPECT_EQ(outcome.keptAs, aside(QStringLiteral("-3")));
    EXPECT_EQ(readBytes(aside(QStringLiteral("-3"))), "<General>&</General>");
    EXPECT_EQ(readBytes(aside()), "first");
    EXPECT_EQ(readBytes(aside(QStringLiteral("-2"))), "second");
}

TEST_F(UnreadableSettingsTest, AGoodFileIsReadAndLeftAlone)
{
    const QByteArray good = settingsXml(goodEntries);
    ASSERT_TRUE(writeBytes(path(), good));
    TOptions options;
    const TSettingsFileOutcome outcome = readWindowSettings(path(), options, {}, today);
    EXPECT_EQ(outcome.kind, TSettingsFileOutcome::Read);
    EXPECT_EQ(options.numberValue(TOptionName::jpegQuality), 42.0);
    EXPECT_EQ(options.textValue(TOptionName::renTemplate), "holiday-###");
    EXPECT_EQ(readBytes(path()), good);
    // The folder must hold only the original file: reading a good file neither copies it nor backs
    // it up.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("watermark.ini.xml")});
    EXPECT_EQ(unreadableSettingsMessage(outcome), "");
}

TEST_F(UnreadableSettingsTest, NoFileMeansDefaultsWithoutAWord)
{
    TOptions options;
    const TSettingsFileOutcome outcome = readWindowSettings(path(), options, {}, today);
    EXPECT_EQ(outcome.kind, TSettingsFileOutcome::Absent);
    EXPECT_TRUE(outcome.mayWriteSettings());
    EXPECT_EQ(unreadableSettingsMessage(outcome), "");
    // Reading an absent file creates nothing in the folder.
    EXPECT_TRUE(QDir(m_dir.path()).isEmpty());
}

// When even the move fails, the file keeps its place and the window must not
// write over it at exit.
TEST_F(UnreadableSettingsTest, AFileThatCannotBeMovedIsKeptAndNotToBeOverwritten)
{
    // A name so long that the dated one beside it exceeds the file system's limit.
    const QString longPath = m_dir.filePath(QString(240, QLatin1Char('s')));
    ASSERT_TRUE(writeBytes(longPath, "<General>&</General>"));
    TOptions options;
    const TSettingsFileOutcome outcome = readWindowSettings(longPath, options, {}, today);
    EXPECT_EQ(outcome.kind, TSettingsFileOutcome::Kept);
    EXPECT_FALSE(outcome.mayWriteSettings());
    // Kept carries the move's error text; the message must show the path, the parse reason and
    // that error together.
    EXPECT_FALSE(outcome.moveError.isEmpty());
    EXPECT_EQ(readBytes(longPath), "<General>&</General>");
    const QString message = unreadableSettingsMessage(outcome);
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(longPath))) << message.toStdString();
    EXPECT_TRUE(message.contains(outcome.reason)) << message.toStdString();
    EXPECT_TRUE(message.contains(outcome.moveError)) << message.toStdString();
}
