#pragma once

#include <QLayout>
#include <QList>

// Lays its items out side by side, each at its size hint, and starts a new
// row where the next one would not fit: a row of sections wider than the
// window wraps instead of needing a sideways scroll bar. Its height follows
// its width (heightForWidth), so whoever holds it grows by a row as it wraps.
class TFlowLayout : public QLayout {
public:
    explicit TFlowLayout(QWidget* parent = nullptr);
    ~TFlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the items in rect (only measures when place is false); returns the height used.
    int doLayout(const QRect& rect, bool place) const;

    QList<QLayoutItem*> m_items;
};
