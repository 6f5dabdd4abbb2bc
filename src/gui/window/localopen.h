#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// What became of handing a local file or folder to the desktop.
enum class TLocalOpen {
    Opened,    // a program took it
    Missing,   // nothing of that path exists
    NoProgram, // it exists, but no program is registered to open it
};

// Hands path to opener (the desktop's handler for its type) when it exists.
TLocalOpen openLocalPath(const QString& path, const std::function<bool(const QUrl&)>& opener);
