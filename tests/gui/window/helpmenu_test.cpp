/*
 * Tests the Help menu: its layout, the version check against a local web server, the offer of a
 * newer version, and opening the manual. TReleaseServer listens on a loopback port and answers
 * each complete HTTP request with its body, recording what it received; releaseDescription builds
 * the XML the check reads and closedAddress gives a port nothing listens on. The fixture builds a
 * THelpMenu on a bare widget with callbacks that count settings saves and program ends, and
 * replaces the static THelpMenu::urlOpener with one that records URLs instead of opening them. The
 * last test runs the full main window to see that settings are written when the offer is taken.
 */
#include "app/options.h"
#include "app/processvalues.h"
#include "app/settingsfile.h"
#include "app/versionchecker.h"
#include "gui/commands/commandtable.h"
#include "gui/window/frmmain.h"
#include "gui/window/helpmenu.h"
#include "gui/window/helpwindow.h"
#include "gui/window/windowsettings.h"
#include "guitestsupport.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextBrowser>
#include <QTextDocument>
#include <QWidgetAction>
#include <gtest/gtest.h>

namespace {

// A web server on a free local port that answers every request with body,
// and keeps the requests it saw.
class TReleaseServer : public QObject {
public:
    // Sent as the response body to every request; tests set it before starting a check.
    QByteArray body;
    // Each entry holds one request's header block, collected up to the blank line.
    QByteArrayList requests;

    TReleaseServer()
    {
        // With no port given, listen lets the system pick a free one, which address() reads back
        // through serverPort.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* socket = m_server.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                // Data can arrive in pieces, so it is gathered per socket until the blank line
                // that ends the headers; a request body is not waited for.
                m_pending[socket] += socket->readAll();
                if (!m_pending[socket].contains("\r\n\r\n"))
                    return;
                // take removes the socket's buffer along with recording it, so the hash never
                // keeps a finished request.
                requests << m_pending.take(socket);
                // Content-Length taken from body.size() and Connection: close tell the client
                // where the reply ends; disconnecting after writing ends the exchange.
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\nContent-Length: "
                              + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                socket->disconnectFromHost();
            });
            // Each socket deletes itself on disconnect; those still open are children of m_server
            // and go with it.
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        });
    }
    // EqualVersionMakesNoOfferAndShowsTheChanges checks that the request line asks for this
    // /pad.xml path.
    QString address() const { return QStringLiteral("http://127.0.0.1:%1/pad.xml").arg(m_server.serverPort()); }

private:
    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_pending;
};

// The change info holds two lines, which the menu lists as two entries, "  - Sharper text" first.
QByteArray releaseDescription(const char* version)
{
    return QByteArray("<?xml version=\"1.0\"?><XML_DIZ_INFO><Program_Info><Program_Version>") + version
           + "</Program_Version><Program_Change_Info>Sharper text\nMore frames</Program_Change_Info></Program_Info>"
             "</XML_DIZ_INFO>";
}

// An address nothing listens on.
QString closedAddress()
{
    // Listening and closing again gives a port that was free a moment ago, so a connection there
    // is expected to be refused.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1/pad.xml").arg(port);
}

class HelpMenuTest : public ::testing::Test {
protected:
    // Members are built in declaration order: m_window, m_commands, m_options and m_menu exist
    // before m_help takes them, and m_server is built before the constructor body reads its
    // address.
    HelpMenuTest()
        : m_commands(&m_window)
        , m_menu(QStringLiteral("Help"), &m_window)
        , m_help(&m_menu, m_commands, m_options, &m_window, {[this] { ++m_saves; }, [this] { ++m_ends; }})
    {
        // Records each URL and reports success, so no browser or viewer is launched during the
        // tests.
        THelpMenu::urlOpener() = [this](const QUrl& url) {
            m_opened << url;
            return true;
        };
        m_options.setValue(TOptionName::versionCheckAddress, m_server.address());
    }
    ~HelpMenuTest() override
    {
        // urlOpener is static and the fixture's opener captures this, so it is replaced before the
        // fixture is destroyed, with one that opens nothing.
        THelpMenu::urlOpener() = [](const QUrl&) { return true; };
    }
    // Starts a check and waits for its end.
    void checkAndWait(int kind)
    {
        // In these tests kind 0 acts as the automatic check, whose offer has a box to switch
        // checks off, and 1 as a check asked for.
        ASSERT_TRUE(m_help.check(kind));
        ASSERT_TRUE(waitUntil([&] { return !m_help.checker().running(); }));
        // Lets the menu handle the finished reply's queued signals before the test reads its
        // state.
        QApplication::processEvents();
    }
    QString checkCaption() { return m_commands[TCommand::_hlpCheckNewVersion]->text(); }
    QListWidget* changes() { return m_menu.findChild<QListWidget*>(QStringLiteral("_hlpChanges")); }
    // The changes list sits in a QWidgetAction, and what counts is that action's visibility, so
    // the action holding the list is looked up.
    bool changesShown()
    {
        for (QAction* action : m_menu.actions())
            if (auto* widget = qobject_cast<QWidgetAction*>(action); widget && widget->defaultWidget() == changes())
                return action->isVisible();
        return false;
    }

    QWidget m_window;
    TCommands m_commands;
    TOptions m_options;
    QMenu m_menu;
    THelpMenu m_help;
    TReleaseServer m_server;
    QList<QUrl> m_opened;
    int m_saves = 0;
    int m_ends = 0;
};

} // namespace

TEST_F(HelpMenuTest, MenuHoldsLabelCheckChangesContentAndWebSiteInOrder)
{
    const QList<QAction*> actions = m_menu.actions();
    // Six actions: the label's widget action, a separator, the check command, an entry at index 3
    // left unchecked, the manual and the web site.
    ASSERT_EQ(actions.size(), 6);
    EXPECT_NE(qobject_cast<QWidgetAction*>(actions.at(0)), nullptr);
    EXPECT_TRUE(actions.at(1)->isSeparator());
    EXPECT_EQ(actions.at(2), m_commands[TCommand::_hlpCheckNewVersion]);
    EXPECT_EQ(actions.at(4), m_commands[TCommand::hlpContent]);
    EXPECT_EQ(actions.at(5), m_commands[TCommand::_hlpWebsite]);
    // The label's text is read after update, which fills it in.
    m_help.update();
    const QString label = m_menu.findChild<QLabel*>(QStringLiteral("_hlpLabel"))->text();
    EXPECT_TRUE(label.startsWith(QStringLiteral("You are running version " VM_VERSION " built at ")))
        << label.toStdString();
    EXPECT_TRUE(THelpMenu::buildTime().isValid());
    EXPECT_EQ(m_commands[TCommand::_hlpWebsite]->text(), QStringLiteral("Visit velamark.example.org"));
    EXPECT_EQ(checkCaption(), QStringLiteral("Check new version"));
    EXPECT_FALSE(changesShown());
    // Triggering goes through urlOpener, so the site's address is recorded rather than opened.
    m_commands[TCommand::_hlpWebsite]->trigger();
    EXPECT_EQ(m_opened, QList<QUrl>{QUrl(QStringLiteral("https://velamark.example.org/"))});
}

TEST_F(HelpMenuTest, EqualVersionMakesNoOfferAndShowsTheChanges)
{
    // A remote version equal to VM_VERSION gives no offer: the caption names the version and the
    // two change lines are listed.
    m_server.body = releaseDescription(VM_VERSION);
    checkAndWait(1);
    ASSERT_EQ(m_server.requests.size(), 1);
    EXPECT_TRUE(m_server.requests.first().startsWith("GET /pad.xml HTTP/1.1\r\n"));
    // Lowercased before comparing, since HTTP header names don't depend on letter case.
    EXPECT_TRUE(m_server.requests.first().toLower().contains("\r\naccept: */*\r\n"));
    EXPECT_EQ(m_help.state().remoteVersion(), QStringLiteral(VM_VERSION));
    m_help.update();
    EXPECT_EQ(checkCaption(), QStringLiteral("Current version: " VM_VERSION));
    EXPECT_TRUE(changesShown());
    ASSERT_EQ(changes()->count(), 2);
    EXPECT_EQ(changes()->item(0)->text(), QStringLiteral("  - Sharper text"));
    EXPECT_EQ(m_ends, 0);
}

TEST_F(HelpMenuTest, ElementsInOtherLetterCaseAreRead)
{
    // Element names match in any letter case, and the root element's name isn't checked: here it
    // is "pad".
    m_server.body = "<pad><PROGRAM_INFO><program_version>" VM_VERSION "</program_version>"
                    "<PROGRAM_CHANGE_INFO>Only change</PROGRAM_CHANGE_INFO></PROGRAM_INFO></pad>";
    checkAndWait(1);
    m_help.update();
    EXPECT_EQ(checkCaption(), QStringLiteral("Current version: " VM_VERSION));
    ASSERT_EQ(changes()->count(), 1);
    EXPECT_EQ(changes()->item(0)->text(), QStringLiteral("  - Only change"));
}

TEST_F(HelpMenuTest, AutomaticOfferWithTheBoxTickedSwitchesTheCheckOffAndSavesIt)
{
    // A newer version from the automatic check brings the offer; answered No with its box ticked,
    // checkNewVersion goes off and is saved once, with nothing opened or ended.
    m_server.body = releaseDescription("999.0.10");
    QString offer;
    answerNextDialog(QStringLiteral("No"), &offer, true);
    checkAndWait(0);
    EXPECT_TRUE(offer.contains(QStringLiteral("A new version 999.0.10 is available.")));
    EXPECT_TRUE(offer.contains(QStringLiteral("  - More frames\n")));
    EXPECT_FALSE(m_options.boolValue(TOptionName::checkNewVersion));
    EXPECT_EQ(m_saves, 1);
    EXPECT_EQ(m_ends, 0);
    EXPECT_TRUE(m_opened.isEmpty());
}

TEST_F(HelpMenuTest, YesOpensTheDownloadPageAndEndsTheProgramTheNormalWay)
{
    // Yes opens the download page through urlOpener and calls the end callback once.
    m_server.body = releaseDescription("999.0");
    answerNextDialog(QStringLiteral("Yes"));
    checkAndWait(1);
    EXPECT_EQ(m_opened, QList<QUrl>{QUrl(QStringLiteral("https://velamark.example.org/download/"))});
    EXPECT_EQ(m_ends, 1);
    EXPECT_TRUE(m_options.boolValue(TOptionName::checkNewVersion)) << "a check asked for has no box to tick";
}

TEST_F(HelpMenuTest, ReplyThatIsNotXmlShowsTheErrorLine)
{
    // A reply that isn't the expected XML leaves the caption at its default and lists a single
    // line starting with the error text.
    m_server.body = "<html><body>Please log in to the proxy<br></body>";
    checkAndWait(1);
    m_help.update();
    EXPECT_EQ(checkCaption(), QStringLiteral("Check new version"));
    EXPECT_TRUE(changesShown());
    ASSERT_EQ(changes()->count(), 1);
    EXPECT_TRUE(changes()->item(0)->text().startsWith(QStringLiteral("- Version check error.")));
}

TEST_F(HelpMenuTest, NoServerNoAddressAndASecondRequestChangeNothing)
{
    // No request starts for an empty address or a scheme other than the web's.
    m_options.setValue(TOptionName::versionCheckAddress, QString());
    EXPECT_FALSE(m_help.check(1)) << "no address, no request";
    m_options.setValue(TOptionName::versionCheckAddress, QStringLiteral("file:///etc/passwd"));
    EXPECT_FALSE(m_help.check(1)) << "only web addresses are fetched";
    m_options.setValue(TOptionName::versionCheckAddress, closedAddress());
    ASSERT_TRUE(m_help.check(1));
    // Asked while the first check still runs; the wait below then confirms that one ends.
    EXPECT_FALSE(m_help.check(1)) << "one request at a time";
    ASSERT_TRUE(waitUntil([&] { return !m_help.checker().running(); }));
    m_help.update();
    EXPECT_EQ(checkCaption(), QStringLiteral("Check new version"));
    EXPECT_FALSE(changesShown());
    // A refused connection ends with no error state, no changes listed and no end called.
    EXPECT_FALSE(m_help.state().error());
    EXPECT_EQ(m_ends, 0);
}

TEST_F(HelpMenuTest, SwitchingTheOptionOnStartsACheck)
{
    m_options.setValue(TOptionName::checkNewVersion, false);
    m_server.body = releaseDescription(VM_VERSION);
    QAction* option = m_commands[TCommand::opCheckNewVersion];
    // Triggering the unchecked option checks it, which starts a check at once, seen running before
    // any wait.
    option->setChecked(false);
    option->trigger();
    ASSERT_TRUE(m_help.checker().running());
    ASSERT_TRUE(waitUntil([&] { return !m_help.checker().running(); }));
    EXPECT_EQ(m_server.requests.size(), 1);
}

TEST_F(HelpMenuTest, ContentOpensTheManualBesideTheProgram)
{
    TWindowFixtureFolders folders;
    writeBytes(programFolder() + QStringLiteral("manual/index.html"), "<title>Manual</title>");
    m_commands[TCommand::hlpContent]->trigger();
    // A present manual goes to urlOpener; after it is removed, triggering shows a message naming
    // the path.
    EXPECT_EQ(m_opened, QList<QUrl>{QUrl::fromLocalFile(programFolder() + QStringLiteral("manual/index.html"))});
    QFile::remove(programFolder() + QStringLiteral("manual/index.html"));
    QString message;
    answerNextDialog(QStringLiteral("OK"), &message);
    m_commands[TCommand::hlpContent]->trigger();
    EXPECT_TRUE(message.contains(QStringLiteral("manual/index.html could not be opened"))) << message.toStdString();
}

// With no program registered for HTML, the manual is there all the same: the
// program shows it itself, pictures and links working; only a missing file
// is called missing.
TEST_F(HelpMenuTest, ManualNoProgramOpensShowsItInTheHelpWindow)
{
    TWindowFixtureFolders folders;
    const QString manual = programFolder() + QStringLiteral("manual/index.html");
    writeBytes(manual, "<html><head><title>The manual</title></head><body><h1>Contents</h1>"
                       "<a href=\"batch.html\">Batch</a><img src=\"dot.png\"></body></html>");
    writeBytes(programFolder() + QStringLiteral("manual/batch.html"),
               "<html><head><title>Batch</title></head><body><h1>Batch runs</h1></body></html>");
    QImage dot(7, 5, QImage::Format_RGB32);
    dot.fill(Qt::red);
    dot.save(programFolder() + QStringLiteral("manual/dot.png"));
    // Returning false tells the menu no program took the file, so it shows the page in its own
    // help window.
    THelpMenu::urlOpener() = [this](const QUrl& url) {
        m_opened << url;
        return false;
    };
    // Answers the one message this test is to see, the missing file's at the end.
    QString message;
    answerNextDialog(QStringLiteral("OK"), &message);
    m_commands[TCommand::hlpContent]->trigger();
    EXPECT_EQ(m_opened, QList<QUrl>{QUrl::fromLocalFile(manual)}) << "the desktop was asked first";
    ASSERT_NE(m_help.helpWindow(), nullptr);
    QTextBrowser* page = m_help.helpWindow()->browser();
    EXPECT_TRUE(m_help.helpWindow()->isVisible());
    EXPECT_EQ(page->source(), QUrl::fromLocalFile(manual));
    EXPECT_EQ(m_help.helpWindow()->windowTitle(), QStringLiteral("The manual"));
    // The picture is looked up by the page's relative name and resolved against the page's folder.
    const QImage picture =
        page->document()->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("dot.png"))).value<QImage>();
    EXPECT_EQ(picture.size(), QSize(7, 5)) << "pictures beside the page are found";
    // Emitting anchorClicked acts as a click: a relative link loads beside the current page, a web
    // link goes to urlOpener.
    emit page->anchorClicked(QUrl(QStringLiteral("batch.html")));
    EXPECT_EQ(page->source(), QUrl::fromLocalFile(programFolder() + QStringLiteral("manual/batch.html")));
    EXPECT_TRUE(page->toPlainText().contains(QStringLiteral("Batch runs")));
    emit page->anchorClicked(QUrl(QStringLiteral("https://example.org/")));
    EXPECT_EQ(m_opened.last(), QUrl(QStringLiteral("https://example.org/"))) << "the web goes to the browser";
    // Lets a pending dialog run, so an unexpected message would reach message before it is
    // checked.
    QApplication::processEvents();
    EXPECT_TRUE(message.isEmpty()) << "nothing is called missing: " << message.toStdString();

    QFile::remove(manual);
    m_opened.clear();
    m_commands[TCommand::hlpContent]->trigger();
    EXPECT_TRUE(m_opened.isEmpty()) << "a missing file is not handed on";
    EXPECT_TRUE(message.contains(QStringLiteral("the file is missing"))) << message.toStdString();
}

// The settings of the run are written when the offer is taken.
TEST(HelpMenuWindow, YesSavesTheSettingsBeforeTheProgramEnds)
{
    TWindowFixtureFolders folders;
    TReleaseServer server;
    server.body = releaseDescription("999.0");
    THelpMenu::urlOpener() = [](const QUrl&) { return true; };
    TOptions options;
    options.setValue(TOptionName::lastInputFolder, folders.photoFolder());
    options.setValue(TOptionName::versionCheckAddress, server.address());
    // Off, so only the check started by this test runs.
    options.setValue(TOptionName::checkNewVersion, false);
    ASSERT_TRUE(saveSettings(settingsFilePath(), options));
    TFrmMain window({});
    window.show();
    ASSERT_TRUE(waitUntil([&] { return window.settings().settingsLoads() > 0; }));
    // Changed after the load, so only a save during the run can put 42 in the file.
    window.options().setValue(TOptionName::jpegQuality, 42); // a setting changed during the run
    answerNextDialog(QStringLiteral("Yes"));
    ASSERT_TRUE(window.helpMenu()->check(1));
    // The window hides as the program ends; the settings file is read back afterwards.
    ASSERT_TRUE(waitUntil([&] { return !window.isVisible(); }));
    TOptions saved;
    ASSERT_TRUE(loadSettings(settingsFilePath(), saved));
    EXPECT_EQ(saved.numberValue(TOptionName::jpegQuality), 42);
}
