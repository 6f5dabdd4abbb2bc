#pragma once

#include <QStyledItemDelegate>

// Draws a list entry as its picture in a fixed box on the left and its text's
// lines beside it: the first line bold, the others in the dimmer text colour,
// each cut with an ellipsis where the entry is too narrow.
class TCaptionLinesDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TCaptionLinesDelegate(const QSize& pictureBox, int lines, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QSize m_box;
    int m_lines;
};
