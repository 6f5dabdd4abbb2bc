#include "app/firststart.h"
#include "app/processvalues.h"
#include "platform/busycursor.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(applicationTitle());
    // Ties the windows to the menu entry and its icon on the desktop.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quorlex.velamark"));
    app.setWindowIcon(QIcon::fromTheme(QStringLiteral("org.quorlex.velamark"), QIcon(QStringLiteral(":/icons/velamark.svg"))));
    initProcessValues();
    provideFirstStartSamples();
    setBusyHooks([] { QApplication::setOverrideCursor(Qt::WaitCursor); },
                 [] { QApplication::restoreOverrideCursor(); });
    QMainWindow window;
    window.setWindowTitle(applicationTitle());
    window.setCentralWidget(new QLabel(applicationTitle()));
    window.resize(800, 600);
    window.show();
    return app.exec();
}
