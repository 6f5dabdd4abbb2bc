/*
 * Fills the Help menu with a label showing the running version and build time, the version check
 * command with the latest release's change lines below it, the manual and the web site. update
 * refreshes captions and lines each time the menu opens. check asks the TVersionChecker for the
 * check address; its reply reaches takeReply, which feeds m_state and may lead to offer asking
 * whether to download. Kind 0 is the automatic check and kind 1 the one the user asked for. Every
 * address and the manual open through the one shared urlOpener.
 */
#include "gui/window/helpmenu.h"

#include "app/messageformat.h"
#include "app/options.h"
#include "app/processvalues.h"
#include "app/versionchecker.h"
#include "gui/commands/commandtable.h"
#include "gui/dialogs/messagedialog.h"
#include "gui/window/helpwindow.h"
#include "gui/window/localopen.h"
#include "i18n/stringresource.h"

#include <QAction>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QScrollBar>
#include <QWidgetAction>

namespace {

QString localVersion()
{
    // The version text is the macro given when the program is built.
    return QStringLiteral(VM_VERSION);
}

// An action caption shows "&" as a mnemonic unless doubled.
QString caption(QString text)
{
    // For example "Tom & Jerry" becomes "Tom && Jerry", which the menu shows with a single "&".
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QUrl webAddress(const QString& text)
{
    const QUrl url = QUrl::fromUserInput(text.trimmed());
    const QString scheme = url.scheme().toLower();
    // Any other scheme gives an empty URL, which every caller reads as no address.
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ? url : QUrl();
}

} // namespace

std::function<bool(const QUrl&)>& THelpMenu::urlOpener()
{
    // The static is made once; it is returned by reference, so assigning to it replaces the opener
    // for every later call.
    static std::function<bool(const QUrl&)> opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return opener;
}

QDateTime THelpMenu::buildTime()
{
    // __DATE__ pads a one-digit day with a blank: "Dec  3 2026".
    const QString stamp = QStringLiteral(__DATE__ " " __TIME__).simplified();
    // The C locale makes the English month abbreviation parse whatever the user's language; if
    // parsing fails the result is an invalid QDateTime.
    return QLocale::c().toDateTime(stamp, QStringLiteral("MMM d yyyy HH:mm:ss"));
}

THelpMenu::THelpMenu(QMenu* menu, TCommands& commands, TOptions& options, QWidget* window, THooks hooks)
    : QObject(menu)
    , m_menu(menu)
    , m_commands(commands)
    , m_options(options)
    , m_window(window)
    , m_hooks(std::move(hooks))
    , m_checker(new TVersionChecker(this))
{
    m_label = new QLabel(menu);
    m_label->setObjectName(QStringLiteral("_hlpLabel"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setContentsMargins(8, 4, 8, 4);
    // A QWidgetAction lets the label and the change list sit in the menu as items.
    auto* labelAction = new QWidgetAction(menu);
    labelAction->setDefaultWidget(m_label);

    m_changes = new QListWidget(menu);
    m_changes->setObjectName(QStringLiteral("_hlpChanges"));
    m_changes->setFrameShape(QFrame::NoFrame);
    m_changes->setFocusPolicy(Qt::NoFocus);
    m_changes->setSelectionMode(QAbstractItemView::NoSelection);
    m_changes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_changes->setStyleSheet(QStringLiteral("QListWidget { background: transparent; padding-left: 20px; }"));
    m_changesAction = new QWidgetAction(menu);
    m_changesAction->setDefaultWidget(m_changes);

    // The menu keeps only what is added here, in this order, with the change lines just below the
    // check command.
    menu->clear();
    menu->addAction(labelAction);
    menu->addSeparator();
    menu->addAction(commands[TCommand::_hlpCheckNewVersion]);
    menu->addAction(m_changesAction);
    menu->addAction(commands[TCommand::hlpContent]);
    menu->addAction(commands[TCommand::_hlpWebsite]);

    connect(menu, &QMenu::aboutToShow, this, &THelpMenu::update);
    connect(m_checker, &TVersionChecker::replyReceived, this, &THelpMenu::takeReply);
    connect(commands[TCommand::_hlpCheckNewVersion], &QAction::triggered, this, [this] { check(1); });
    // Switching the option on starts an automatic check at once; switching it off starts nothing.
    connect(commands[TCommand::opCheckNewVersion], &QAction::triggered, this, [this](bool on) {
        if (on)
            check(0);
    });
    connect(commands[TCommand::hlpContent], &QAction::triggered, this, &THelpMenu::openManual);
    connect(commands[TCommand::_hlpWebsite], &QAction::triggered, this, [this] {
        const QUrl home = webAddress(m_options.textValue(TOptionName::homePageAddress));
        if (!home.isEmpty())
            urlOpener()(home);
    });
    // Called once here so the captions are right before the menu first opens.
    update();
}

void THelpMenu::checkAtStart()
{
    if (m_options.boolValue(TOptionName::checkNewVersion))
        check(0);
}

bool THelpMenu::check(int kind)
{
    const QUrl address = webAddress(m_options.textValue(TOptionName::versionCheckAddress));
    // No request is made when the address is empty or not http or https; otherwise the checker's
    // answer is returned.
    return !address.isEmpty() && m_checker->request(address, kind);
}

void THelpMenu::update()
{
    m_label->setText(formatMessage(lookupString(QStringLiteral("rsYouAreRunning")),
                                   {localVersion(), QLocale().toString(buildTime(), QLocale::ShortFormat)}));
    const QUrl home = webAddress(m_options.textValue(TOptionName::homePageAddress));
    QAction* website = m_commands[TCommand::_hlpWebsite];
    // The caption names the host when there is one, else the whole address; an empty address gives
    // an empty caption, and the command is hidden below.
    website->setText(caption(formatMessage(lookupString(QStringLiteral("rsVisitHome")),
                                           {home.host().isEmpty() ? home.toDisplayString() : home.host()})));
    website->setVisible(!home.isEmpty());

    const QStringList& lines = m_state.changeLines();
    QAction* checkCommand = m_commands[TCommand::_hlpCheckNewVersion];
    // The remote version appears in the caption only when change lines exist and the state holds
    // no error.
    const bool showsVersion = !lines.isEmpty() && !m_state.error();
    checkCommand->setText(caption(
        showsVersion ? formatMessage(lookupString(QStringLiteral("rsCurrentVersion")), {m_state.remoteVersion()})
                     : lookupString(QStringLiteral("rsCheckNewVersion"))));
    m_changesAction->setVisible(!lines.isEmpty());
    m_changes->clear();
    m_changes->addItems(lines);
    const QFontMetrics metrics(m_changes->font());
    int width = 0;
    for (const QString& line : lines)
        width = qMax(width, metrics.horizontalAdvance(line) + 20);
    // Rows are capped, so 25 lines show 20 rows and scrolls is true, which adds the scroll bar's
    // width; with no lines the height is 4 and the list is hidden anyway.
    const int rows = int(qMin<qsizetype>(lines.size(), MaxVisibleChanges));
    const int rowHeight = lines.isEmpty() ? 0 : m_changes->sizeHintForRow(0);
    const bool scrolls = lines.size() > MaxVisibleChanges;
    m_changes->setFixedSize(width + 8 + (scrolls ? m_changes->verticalScrollBar()->sizeHint().width() : 0),
                            rows * rowHeight + 4);
}

void THelpMenu::takeReply(const QByteArray& body, int kind)
{
    // The state decides whether the reply is worth an offer.
    if (m_state.takeReply(body, localVersion()))
        offer(kind);
}

void THelpMenu::offer(int kind)
{
    // Switched off while the automatic check ran: the user asked for no more offers.
    if (kind == 0 && !m_options.boolValue(TOptionName::checkNewVersion))
        return;
    const QString text = m_state.offerText(applicationTitle(), localVersion());
    int answer = mrNo;
    // Only the automatic check offers "do not ask again"; ticking it switches the check off and
    // writes the settings at once.
    if (kind == 0) {
        bool doNotAsk = false;
        answer = showMessageDialogOnce(text, mtConfirmation, mbYes | mbNo, mrYes, doNotAsk, m_window);
        if (doNotAsk) {
            m_options.setValue(TOptionName::checkNewVersion, false);
            if (m_hooks.saveSettings)
                m_hooks.saveSettings();
        }
    } else {
        answer = showMessageDialog(text, mtConfirmation, mbYes | mbNo, mrYes, m_window);
    }
    // Any answer but yes ends here with nothing opened.
    if (answer != mrYes)
        return;
    const QUrl download = webAddress(m_options.textValue(TOptionName::downloadPageAddress));
    if (!download.isEmpty())
        urlOpener()(download);
    // The settings of this run are written on the way out.
    if (m_hooks.endProgram)
        m_hooks.endProgram();
}

void THelpMenu::openManual()
{
    const QString manual = programFolder() + QStringLiteral("manual/index.html");
    // Each of the three outcomes of opening the local file is handled.
    switch (openLocalPath(manual, urlOpener())) {
    case TLocalOpen::Opened:
        return;
    case TLocalOpen::NoProgram:
        // Nothing on this desktop shows HTML: the program shows its manual itself.
        if (!m_helpWindow)
            m_helpWindow = new THelpWindow([](const QUrl& url) { return urlOpener()(url); }, m_window);
        m_helpWindow->showPage(manual);
        return;
    case TLocalOpen::Missing:
        showMessageDialog(
            formatMessage(lookupString(QStringLiteral("rsManualMissing")), {QDir::toNativeSeparators(manual)}), mtError,
            mbOK, mrOk, m_window);
        return;
    }
}
