#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class QMimeData;
class QWidget;

// Lets a widget take files dropped from a file manager (text/uri-list).
// Only local files and folders count; remote addresses are left out, and a
// drag holding none is not taken. accepts decides from the paths whether the
// widget takes the drag at all; take receives the paths of a drop, in the
// order dragged. The widget's own drop handling never sees file drags.
class TFileDrop : public QObject {
    Q_OBJECT
public:
    using Accepts = std::function<bool(const QStringList& paths)>;
    using Take = std::function<void(const QStringList& paths)>;

    // target: the widget that receives the drag events (a scroll area's viewport).
    TFileDrop(QWidget* target, Accepts accepts, Take take);

    // The local paths among the data's URLs, in order.
    static QStringList localPaths(const QMimeData* data);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Accepts m_accepts;
    Take m_take;
};
