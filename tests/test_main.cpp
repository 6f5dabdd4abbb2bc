#include <QGuiApplication>
#include <QLocale>
#include <gtest/gtest.h>

// Every test runs under a GUI application on the offscreen platform: fonts,
// images and painters need one, a display does not.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
