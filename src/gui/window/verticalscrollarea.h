#pragma once

#include <QScrollArea>

// A pane's settings that scroll up and down only: the area is never narrower
// than what they need, and follows when that changes (a language with longer
// captions, a row shown), so nothing is cut at the right.
class TVerticalScrollArea : public QScrollArea {
    Q_OBJECT
public:
    TVerticalScrollArea(QWidget* content, QWidget* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitWidth();
};
