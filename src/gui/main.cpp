#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Velamark Ruruzazidave"));
    QMainWindow window;
    window.setWindowTitle(app.applicationName());
    window.setCentralWidget(new QLabel(app.applicationName()));
    window.resize(800, 600);
    window.show();
    return app.exec();
}
