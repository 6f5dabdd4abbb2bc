#pragma once

#include <QGuiApplication>

// The offscreen application that fonts, painters and the clipboard need,
// made once on the first input.
inline QGuiApplication& fuzzApplication()
{
    static int argc = 1;
    static char name[] = "fuzzer";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    return *app;
}
