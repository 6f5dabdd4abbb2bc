/*
 * Runs every event delivery inside a try block, so an exception from any handler is shown and the
 * event loop carries on. runProgram sets the program's name, version, icon, process values and
 * busy-cursor hooks, then passes the arguments to an instance already running, if one exists, and
 * exits. Otherwise it builds the main window, sends later instances' arguments and all caught
 * errors to it, and enters the event loop.
 */
#include "gui/window/application.h"

#include "app/firststart.h"
#include "app/processvalues.h"
#include "gui/dialogs/messagedialog.h"
#include "gui/window/frmmain.h"
#include "platform/busycursor.h"
#include "platform/singleinstance.h"

#include <QIcon>
#include <QTimer>

#include <exception>

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        // The exception text is decoded as local 8-bit.
        handleException(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        handleException(QStringLiteral("An unexpected error occurred."));
    }
    // After a caught exception the event counts as not handled.
    return false;
}

void TApplication::handleException(const QString& text)
{
    // An error raised while its message is shown must not stack boxes.
    if (m_handling)
        return;
    m_handling = true;
    if (m_handler)
        m_handler(text);
    else
        showMessageDialog(text, mtError, mbOK, mrOk, activeWindow());
    m_handling = false;
}

int runProgram(int argc, char** argv)
{
    TApplication app(argc, argv);
    app.setApplicationName(applicationTitle());
    app.setApplicationVersion(QStringLiteral(VM_VERSION));
    // Ties the windows to the menu entry and its icon on the desktop.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quorlex.velamark"));
    app.setWindowIcon(
        QIcon::fromTheme(QStringLiteral("org.quorlex.velamark"), QIcon(QStringLiteral(":/icons/velamark.svg"))));
    initProcessValues();
    setBusyHooks([] { QApplication::setOverrideCursor(Qt::WaitCursor); },
                 [] { QApplication::restoreOverrideCursor(); });
    const QStringList arguments = app.arguments().mid(1);

    TSingleInstance instance;
    // True means a running instance took the arguments, so this process ends before any window is
    // built.
    if (instance.handOver(arguments))
        return 0;

    provideFirstStartSamples();
    TFrmMain window(arguments);
    // The window is declared after app and destroyed before it; errors during its construction
    // still go to the default message box.
    app.setExceptionHandler([&window](const QString& text) { window.showException(text); });
    QObject::connect(&instance, &TSingleInstance::argumentsReceived, &window, &TFrmMain::takeArguments);
    // A hidden start leaves the window unshown until takeArguments shows it.
    if (!window.hiddenStart())
        window.show();
    return app.exec();
}
