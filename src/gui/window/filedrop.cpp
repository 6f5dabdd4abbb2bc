/*
 * Acts as an event filter on its target, takes drags of local files that the accepts callback
 * allows, and passes dropped paths to take; being parented to the target, it goes away with it.
 */
#include "gui/window/filedrop.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

TFileDrop::TFileDrop(QWidget* target, Accepts accepts, Take take)
    : QObject(target)
    , m_accepts(std::move(accepts))
    , m_take(std::move(take))
{
    target->setAcceptDrops(true);
    target->installEventFilter(this);
}

QStringList TFileDrop::localPaths(const QMimeData* data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths << url.toLocalFile();
    return paths;
}

bool TFileDrop::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QObject::eventFilter(watched, event);
    auto* drag = static_cast<QDropEvent*>(event);
    const QStringList paths = localPaths(drag->mimeData());
    // accepts is asked again on every enter, move and drop. Returning true even when ignoring
    // keeps these events from the widget itself.
    if (paths.isEmpty() || !m_accepts(paths)) {
        drag->ignore();
        return true;
    }
    // Every drop is taken as a copy, whatever action the source offered.
    drag->setDropAction(Qt::CopyAction);
    drag->accept();
    if (type == QEvent::Drop)
        m_take(paths);
    return true;
}
