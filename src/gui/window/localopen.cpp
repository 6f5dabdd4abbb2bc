#include "gui/window/localopen.h"

#include <QFileInfo>

TLocalOpen openLocalPath(const QString& path, const std::function<bool(const QUrl&)>& opener)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return TLocalOpen::Missing;
    return opener(QUrl::fromLocalFile(path)) ? TLocalOpen::Opened : TLocalOpen::NoProgram;
}
