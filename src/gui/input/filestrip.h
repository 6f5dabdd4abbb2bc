#pragma once

#include <QListView>
#include <QStyledItemDelegate>

class TInputList;

// One entry of the film strip: the thumbnail (or a "Loading..." placeholder
// until it arrives), a check box over its top-left corner and the name below.
class TFileStripDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // Where the check box sits in an entry's rectangle.
    static QRect checkRect(const QRect& item);
    static QImage placeholder(const QPalette& palette, const QFont& font);
};

// The input list as a horizontal film strip (elvFiles). Its selection is
// mirrored into the list model, whose current entry the window shows; the
// entries it shows are told to the list, whose thumbnails are made for
// those first.
class TFileStrip : public QListView {
    Q_OBJECT
public:
    explicit TFileStrip(QWidget* parent = nullptr);

    void setInputList(TInputList* list);
    // Selects exactly this row (and scrolls to it).
    void selectRow(int row);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void mirrorSelection();
    void reportVisibleRows();

    TInputList* m_list = nullptr;
    bool m_mirroring = false;
};
