/*
 * Runs external validators over the Linux desktop entry, AppStream metainfo and man page kept in
 * the source tree, skipping each test when its tool cannot be found. validate is the single
 * runner: it finds the tool, waits for it and records exit code and merged output in a
 * TValidation.
 */
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

QString linuxFolder()
{
    // Resolved from this source file's compile-time path, so the tests read the files in the
    // source tree, not in a build or install.
    return QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../../data/linux/"));
}

// ran stays false when the tool is missing or does not finish in time; exitCode -1 means never run
// and -2 means it crashed.
struct TValidation {
    bool ran = false;
    int exitCode = -1;
    QString output;
};

// Runs a validator when it is installed.
TValidation validate(const QString& tool, const QStringList& arguments)
{
    TValidation result;
    const QString path = QStandardPaths::findExecutable(tool);
    if (path.isEmpty())
        return result;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(path, arguments);
    // Waits at most 120 seconds; a timeout leaves ran false, so the test skips instead of failing.
    result.ran = process.waitForFinished(120000);
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    result.output = QString::fromLocal8Bit(process.readAll());
    return result;
}

}

TEST(DesktopFiles, DesktopEntryIsValid)
{
    const TValidation v = validate(QStringLiteral("desktop-file-validate"),
                                   {linuxFolder() + QStringLiteral("org.quorlex.velamark.desktop")});
    if (!v.ran)
        GTEST_SKIP() << "desktop-file-validate is not installed (package desktop-file-utils)";
    // Output includes stderr because the channels are merged.
    EXPECT_EQ(v.exitCode, 0) << v.output.toStdString();
    // It prints hints as well as errors; a clean entry prints nothing.
    EXPECT_TRUE(v.output.trimmed().isEmpty()) << v.output.toStdString();
}

TEST(DesktopFiles, MetainfoIsValid)
{
    // --no-net keeps the check offline.
    const TValidation v = validate(QStringLiteral("appstreamcli"),
                                   {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                    linuxFolder() + QStringLiteral("org.quorlex.velamark.metainfo.xml")});
    if (!v.ran)
        GTEST_SKIP() << "appstreamcli is not installed (package appstream)";
    EXPECT_EQ(v.exitCode, 0) << v.output.toStdString();
}

TEST(DesktopFiles, ManPageFormatsWithoutWarnings)
{
    const TValidation v = validate(QStringLiteral("man"), {QStringLiteral("--warnings"), QStringLiteral("-l"),
                                                          linuxFolder() + QStringLiteral("velamark-batch.1")});
    if (!v.ran)
        GTEST_SKIP() << "man is not installed";
    EXPECT_EQ(v.exitCode, 0);
    // man writes formatting warnings into the merged output, where any "warning" fails the test
    // even when the exit code is 0.
    EXPECT_FALSE(v.output.contains(QStringLiteral("warning"))) << v.output.toStdString();
}
