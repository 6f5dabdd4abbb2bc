/*
 * Tests how a start finds a running instance and hands it its arguments over a local socket, and
 * how that socket's path is built. A TSingleInstance that finds nobody listening returns false
 * from handOver and starts listening. One that connects sends its arguments and gets true, and the
 * listener emits argumentsReceived. Socket paths join a runtime folder, the program name, the user
 * id and the display, and choosePrivateRuntimeFolder only accepts a folder owned by the user and
 * closed to others. TEnvironment sets environment variables per test and restores them.
 */
#include "platform/singleinstance.h"

#include "platform/instancename.h"
#include "platform/runtimefolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>
#include <gtest/gtest.h>

#include <optional>
#include <sys/stat.h>

namespace {

// Spins the event loop in 10 ms steps until the condition holds or the timeout passes. The
// listening instance only accepts and reads a connection while this loop runs.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 15000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QTest::qWait(10);
    }
    return true;
}

class SingleInstanceTest : public ::testing::Test {
protected:
    // The default name is a fresh UUID evaluated on each call, so every socket lives alone in the
    // test's temporary folder.
    QString socketPath(const QString& name = QUuid::createUuid().toString(QUuid::WithoutBraces)) const
    {
        return m_folder.filePath(name);
    }
    // A later start in another thread: it blocks while it waits, and the
    // running instance answers from this thread's event loop.
    static QFuture<bool> startLater(const QString& path, const QStringList& arguments)
    {
        // Path and arguments are captured by value because the lambda runs on a pool thread,
        // possibly after this function has returned.
        return QtConcurrent::run([path, arguments] {
            TSingleInstance later(path);
            return later.handOver(arguments);
        });
    }
    QTemporaryDir m_folder;
};

// Sets environment variables for one test and puts the old values back.
class TEnvironment {
public:
    // Only the value from before the first change is saved, so repeated set calls on one name
    // still restore the original. A null QString unsets the variable, while an empty non-null one
    // would set it to empty.
    void set(const char* name, const QString& value)
    {
        if (!m_saved.contains(name))
            m_saved.insert(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value.toLocal8Bit());
    }
    ~TEnvironment()
    {
        for (auto it = m_saved.begin(); it != m_saved.end(); ++it) {
            if (it.value())
                qputenv(it.key().constData(), *it.value());
            else
                qunsetenv(it.key().constData());
        }
    }

private:
    // nullopt marks a variable that was unset before, which is different from one that was set to
    // an empty value.
    QHash<QByteArray, std::optional<QByteArray>> m_saved;
};

// mkpath creates the folder with its parents, and chmod then forces the exact mode whatever the
// umask leaves.
QString makeFolder(const QString& path, mode_t mode)
{
    EXPECT_TRUE(QDir().mkpath(path));
    EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
    return path;
}

} // namespace

TEST_F(SingleInstanceTest, ArgumentsAreLimitedToTenOf300Characters)
{
    QStringList many;
    // Twelve arguments of 400 characters each: limitArguments keeps ten of them and cuts each to
    // 300 characters.
    for (int i = 0; i < 12; ++i)
        many << QString(400, QLatin1Char('a' + i));
    const QStringList limited = TSingleInstance::limitArguments(many);
    ASSERT_EQ(limited.size(), 10);
    for (const QString& argument : limited)
        EXPECT_EQ(argument.size(), 300);
}

TEST_F(SingleInstanceTest, FirstListensAndALaterOneHandsOverAndEnds)
{
    const QString path = socketPath();
    TSingleInstance first(path);
    // Nobody is listening on a fresh path, so handOver returns false and this instance becomes the
    // listener.
    EXPECT_FALSE(first.handOver({}));
    EXPECT_TRUE(first.listening());
    QStringList received;
    QObject::connect(&first, &TSingleInstance::argumentsReceived, [&](const QStringList& a) { received = a; });
    QFuture<bool> second = startLater(path, {QStringLiteral("/s"), QStringLiteral("/photos")});
    // The later start blocks in its own thread. Waiting for both its result and the signal keeps
    // this thread's event loop turning, so it can accept the connection.
    ASSERT_TRUE(waitUntil([&] { return second.isFinished() && !received.isEmpty(); }));
    EXPECT_TRUE(second.result());
    EXPECT_EQ(received, QStringList({QStringLiteral("/s"), QStringLiteral("/photos")}));
}

TEST_F(SingleInstanceTest, NobodyListeningMakesThisTheRunningInstance)
{
    TSingleInstance only(socketPath());
    EXPECT_FALSE(only.handOver({QStringLiteral("/h")}));
    EXPECT_TRUE(only.listening());
}

TEST_F(SingleInstanceTest, WithoutASocketPathEveryStartRunsOnItsOwn)
{
    // An empty path turns the mechanism off: there is no hand-over and no listening.
    TSingleInstance alone{QString()};
    EXPECT_FALSE(alone.handOver({QStringLiteral("/h")}));
    EXPECT_FALSE(alone.listening());
}

// Counts how deep the delivery of socket activity is (a connection's
// readyRead and disconnected run inside it) by delivering it itself.
class TSocketActivityDepth : public QObject {
public:
    // Installed on the application, the filter sees every event first. It delivers SockAct events
    // itself, raising depth while the receiver handles them, so code run from socket activity sees
    // a depth above zero.
    TSocketActivityDepth() { QCoreApplication::instance()->installEventFilter(this); }
    int depth = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::SockAct)
            return false;
        ++depth;
        // The event is delivered here and then consumed by returning true, so the receiver does
        // not get it a second time.
        watched->event(event);
        --depth;
        return true;
    }
};

// The receiver of a hand-over may show a modal dialog. Its event loop sees
// the later start end and deletes that connection's socket; the hand-over
// must not be running inside that socket's signals then, or it returns into
// freed memory.
TEST_F(SingleInstanceTest, AReceiverRunningAnEventLoopOutlivesTheConnection)
{
    const QString path = socketPath();
    TSingleInstance first(path);
    ASSERT_FALSE(first.handOver({}));
    TSocketActivityDepth socketActivity;
    QStringList received;
    // -1 means the signal never arrived. 0 means it was emitted outside any socket activity
    // delivery.
    int depthWhenReceived = -1;
    bool loopEnded = false;
    QObject::connect(&first, &TSingleInstance::argumentsReceived, [&](const QStringList& arguments) {
        received = arguments;
        depthWhenReceived = socketActivity.depth;
        // Like a message box: runs until the connection is gone and deleted.
        QEventLoop dialog;
        QTimer close;
        close.setInterval(10);
        QObject::connect(&close, &QTimer::timeout, [&] {
            // The test counts the connection as deleted once first has no QLocalSocket children
            // left, and only then lets the loop end.
            if (first.findChildren<QLocalSocket*>().isEmpty())
                dialog.quit();
        });
        close.start();
        dialog.exec();
        loopEnded = true;
    });
    QFuture<bool> later = startLater(path, {QStringLiteral("/w"), QStringLiteral("broken.xml")});
    ASSERT_TRUE(waitUntil([&] { return later.isFinished() && loopEnded; }));
    EXPECT_TRUE(later.result());
    EXPECT_EQ(received, QStringList({QStringLiteral("/w"), QStringLiteral("broken.xml")}));
    EXPECT_EQ(depthWhenReceived, 0) << "handled from the event loop, not inside the socket's signals";
    EXPECT_TRUE(first.listening());
}

TEST(InstanceName, ByProgramUserAndDisplayEachPartSafe)
{
    // The first argument is used when it is non-empty, otherwise the second. With neither, the
    // display is empty.
    EXPECT_EQ(displayFromEnvironment(QStringLiteral("wayland-0"), QStringLiteral(":0")), "wayland-0");
    EXPECT_EQ(displayFromEnvironment(QString(), QStringLiteral(":0")), ":0");
    EXPECT_EQ(displayFromEnvironment(QString(), QString()), "");

    // Characters such as ':' and '/' become '_' plus two hex digits. '_' is escaped as well, so
    // "_3a0" becomes "_5f3a0" and cannot clash with the escaped ":0". A display of exactly ".." is
    // escaped in full, and an empty display adds no suffix.
    const struct {
        const char* display;
        const char* path;
    } rows[] = {
        {":0", "/run/user/1000/velamark-1000-_3a0"},
        {":0.1", "/run/user/1000/velamark-1000-_3a0.1"},
        {"localhost:10.0", "/run/user/1000/velamark-1000-localhost_3a10.0"},
        {"wayland-1", "/run/user/1000/velamark-1000-wayland-1"},
        {"_3a0", "/run/user/1000/velamark-1000-_5f3a0"},
        {"../x", "/run/user/1000/velamark-1000-.._2fx"},
        {"..", "/run/user/1000/velamark-1000-_2e_2e"},
        {"", "/run/user/1000/velamark-1000"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(instanceSocketPath(QStringLiteral("/run/user/1000"), QStringLiteral("velamark"), 1000,
                                     QString::fromUtf8(row.display)),
                  QString::fromUtf8(row.path))
            << row.display;
    // The user id is part of the path, so two users on the same display get distinct sockets.
    EXPECT_NE(instanceSocketPath(QStringLiteral("/f"), QStringLiteral("velamark"), 1000, QStringLiteral(":0")),
              instanceSocketPath(QStringLiteral("/f"), QStringLiteral("velamark"), 1001, QStringLiteral(":0")));

    // A display given as a long path is hashed: the socket path stays short, and distinct.
    const QString longDisplay = QStringLiteral("/run/user/1000/") + QString(200, QLatin1Char('w'));
    // The long display is replaced by 'h' and a 32-character hash, so the length is fixed, and
    // adding one character to the display changes the hash.
    const QString hashed = instanceSocketPath(QStringLiteral("/f"), QStringLiteral("velamark"), 1000, longDisplay);
    EXPECT_TRUE(hashed.startsWith(QStringLiteral("/f/velamark-1000-h"))) << hashed.toStdString();
    EXPECT_EQ(hashed.size(), QStringLiteral("/f/velamark-1000-h").size() + 32);
    EXPECT_NE(hashed, instanceSocketPath(QStringLiteral("/f"), QStringLiteral("velamark"), 1000, longDisplay + QLatin1Char('x')));
}

TEST(RuntimeFolder, OnlyAFolderOfOursClosedToOthersIsUsed)
{
    QTemporaryDir root;
    const uint me = currentUserId();
    const QString good = makeFolder(root.filePath(QStringLiteral("good")), 0700);
    const QString open = makeFolder(root.filePath(QStringLiteral("open")), 0755);
    const QString groupOnly = makeFolder(root.filePath(QStringLiteral("group")), 0710);
    const QString link = root.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(good, link));
    const QString file = root.filePath(QStringLiteral("file"));
    QFile(file).open(QIODevice::WriteOnly);

    // Only a real folder owned by the given user with mode 0700 is taken. Every other candidate
    // leads to a fallback folder inside the temporary folder, created with mode 0700.
    const struct {
        const char* name;
        QString xdg;
        uint uid;
        QString expected; // empty: the fallback is taken
    } rows[] = {
        {"private runtime folder", good, me, good},
        {"open to others", open, me, {}},
        {"open to the group", groupOnly, me, {}},
        {"symbolic link to a good folder", link, me, {}},
        {"a file", file, me, {}},
        {"missing", root.filePath(QStringLiteral("missing")), me, {}},
        {"unset", QString(), me, {}},
        {"relative", QStringLiteral("good"), me, {}},
    };
    for (const auto& row : rows) {
        QTemporaryDir temporary;
        QString reason;
        // The options are the runtime folder, the temporary folder and the user id. A fresh
        // temporary folder per row means each fallback is created anew.
        const QString chosen = choosePrivateRuntimeFolder({row.xdg, temporary.path(), row.uid}, &reason);
        const QString fallback = temporary.path() + QStringLiteral("/velamark-%1").arg(me);
        EXPECT_EQ(chosen, row.expected.isEmpty() ? fallback : row.expected) << row.name << reason.toStdString();
        if (row.expected.isEmpty()) {
            struct stat info {};
            // lstat looks at the fallback entry itself, so a symbolic link there would show as a
            // link and not as its target's mode.
            ASSERT_EQ(::lstat(QFile::encodeName(fallback).constData(), &info), 0) << row.name;
            EXPECT_EQ(info.st_mode & 07777, 0700u) << row.name;
        }
    }
}

TEST(RuntimeFolder, AFallbackSomebodyElseCouldUseIsRefusedNotRepaired)
{
    const uint me = currentUserId();
    QTemporaryDir temporary;
    const QString fallback = temporary.path() + QStringLiteral("/velamark-%1").arg(me);
    // An existing fallback open to everyone is refused with an empty result and a reason naming
    // it, and its mode is left unchanged.
    makeFolder(fallback, 0777);
    QString reason;
    EXPECT_EQ(choosePrivateRuntimeFolder({QString(), temporary.path(), me}, &reason), "");
    EXPECT_TRUE(reason.contains(fallback)) << reason.toStdString();
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(fallback).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0777u) << "left as it was";

    // A folder of another user (here: one that is not ours by uid) is refused.
    QTemporaryDir other;
    // The folder is really owned by the current user, but the uid passed is me + 1, so the owner
    // check fails.
    const QString theirs = makeFolder(other.filePath(QStringLiteral("velamark-%1").arg(me + 1)), 0700);
    EXPECT_EQ(choosePrivateRuntimeFolder({theirs, other.path(), me + 1}, &reason), "");
    EXPECT_TRUE(reason.contains(QStringLiteral("belongs to user"))) << reason.toStdString();

    // A symbolic link in the fallback's place, even to a good folder, is refused.
    QTemporaryDir planted;
    const QString target = makeFolder(planted.filePath(QStringLiteral("target")), 0700);
    // The fallback name is a symbolic link to a folder that would pass the checks on its own.
    ASSERT_TRUE(QFile::link(target, planted.filePath(QStringLiteral("velamark-%1").arg(me))));
    EXPECT_EQ(choosePrivateRuntimeFolder({QString(), planted.path(), me}, &reason), "");
    EXPECT_TRUE(reason.contains(QStringLiteral("symbolic link"))) << reason.toStdString();
}

TEST_F(SingleInstanceTest, HandsOverWithinTheSameDisplayOnly)
{
    TEnvironment environment;
    // With WAYLAND_DISPLAY cleared, sessionSocketPath joins the runtime folder, the program's file
    // name, the user id and DISPLAY.
    environment.set("XDG_RUNTIME_DIR", m_folder.path());
    environment.set("WAYLAND_DISPLAY", QString());
    environment.set("DISPLAY", QStringLiteral(":5"));
    const QString onFive = TSingleInstance::sessionSocketPath();
    EXPECT_EQ(onFive, instanceSocketPath(m_folder.path(), QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
                                         currentUserId(), QStringLiteral(":5")));
    TSingleInstance running(onFive);
    ASSERT_FALSE(running.handOver({}));
    ASSERT_TRUE(running.listening());
    QStringList received;
    QObject::connect(&running, &TSingleInstance::argumentsReceived, [&](const QStringList& a) { received = a; });

    environment.set("DISPLAY", QStringLiteral(":6"));
    const QString onSix = TSingleInstance::sessionSocketPath();
    EXPECT_NE(onSix, onFive);
    TSingleInstance otherDisplay(onSix);
    // Display :6 gives a different path, so this start finds nobody and listens on its own.
    EXPECT_FALSE(otherDisplay.handOver({QStringLiteral("/s"), QStringLiteral("/elsewhere")}));
    EXPECT_TRUE(otherDisplay.listening()) << "a start on another display runs on its own";

    // Setting WAYLAND_DISPLAY changes the path even though DISPLAY stays :6.
    environment.set("WAYLAND_DISPLAY", QStringLiteral("wayland-5"));
    EXPECT_NE(TSingleInstance::sessionSocketPath(), onFive) << "a Wayland session is told apart by its own display";

    // The later start is given the :5 path directly, so it reaches the instance that is listening
    // there.
    QFuture<bool> sameDisplay = startLater(onFive, {QStringLiteral("/s"), QStringLiteral("/here")});
    ASSERT_TRUE(waitUntil([&] { return sameDisplay.isFinished() && !received.isEmpty(); }));
    EXPECT_TRUE(sameDisplay.result());
    EXPECT_EQ(received, QStringList({QStringLiteral("/s"), QStringLiteral("/here")}));
}

TEST_F(SingleInstanceTest, WithoutAPrivateFolderThereIsNoSocket)
{
    TEnvironment environment;
    QTemporaryDir open;
    // The runtime folder and TMPDIR point at the same folder open to all, and the fallback inside
    // it is 0777 too. No folder qualifies, so sessionSocketPath is empty, which, as tested above,
    // means no hand-over and no listening.
    makeFolder(open.path(), 0777);
    environment.set("XDG_RUNTIME_DIR", open.path());
    environment.set("TMPDIR", open.path());
    makeFolder(open.filePath(QStringLiteral("velamark-%1").arg(currentUserId())), 0777);
    EXPECT_EQ(TSingleInstance::sessionSocketPath(), "");
}
