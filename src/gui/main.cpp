#include "app/firststart.h"
#include "app/processvalues.h"
#include "platform/busycursor.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(applicationTitle());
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
