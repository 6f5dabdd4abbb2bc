/*
 * Shows one locale in a menu as a custom-drawn entry. TLanguageItem is the QWidgetAction the menu
 * holds, and createWidget gives each menu showing it its own TLanguageItemWidget. That widget
 * reads the item's language, system flag and exists flag each time it paints. setExists repaints
 * every widget already created, so the "exists" marker follows the file state. A left click that
 * starts and ends on the entry closes the enclosing menu, then triggers the action.
 */
#include "gui/languages/languageitem.h"

#include "i18n/stringresource.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionMenuItem>
#include <QWidget>

namespace {

// The fixed width of every entry in pixels; the height follows the font, with 8 pixels of padding.
constexpr int itemWidth = 400;
constexpr int textInset = 4;

class TLanguageItemWidget : public QWidget {
public:
    TLanguageItemWidget(TLanguageItem* item, QWidget* parent)
        : QWidget(parent)
        , m_item(item)
    {
        setMouseTracking(true);
        setAttribute(Qt::WA_Hover);
        setToolTip(item->language().name);
    }

    QSize sizeHint() const override { return {itemWidth, fontMetrics().height() + 8}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The highlight is drawn only while the entry is hovered and enabled. A disabled entry
        // paints its text with the Disabled colour group.
        const bool hot = underMouse() && isEnabled();
        const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
        if (hot)
            painter.fillRect(rect(), palette().color(group, QPalette::Highlight));
        painter.setPen(palette().color(group, hot ? QPalette::HighlightedText : QPalette::Text));
        const QRect text = rect().adjusted(textInset, 0, -textInset, 0);
        QFont font = painter.font();
        // Bold applies to the name only and is reset before the identifier is drawn.
        font.setBold(m_item->systemLanguage());
        painter.setFont(font);
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, m_item->language().name);
        font.setBold(false);
        painter.setFont(font);
        painter.drawText(text, Qt::AlignRight | Qt::AlignVCenter, QString::number(m_item->language().languageId));
        if (m_item->exists())
            painter.drawText(text, Qt::AlignHCenter | Qt::AlignVCenter, lookupString(QStringLiteral("rsExists")));
    }

    // Only a click that began on the item counts: the release of the click
    // that opened the menu must not choose the entry under the pointer.
    void mousePressEvent(QMouseEvent* event) override { m_pressed = event->button() == Qt::LeftButton; }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const bool clicked = m_pressed;
        m_pressed = false;
        if (!clicked || event->button() != Qt::LeftButton || !isEnabled()
            || !rect().contains(event->position().toPoint()))
            return;
        // Walks up to the nearest QMenu ancestor and closes it, so the menu is gone before the
        // triggered action's handler runs.
        for (QWidget* w = parentWidget(); w; w = w->parentWidget())
            if (auto* menu = qobject_cast<QMenu*>(w)) {
                menu->close();
                break;
            }
        m_item->trigger();
    }

    // Hover changes the highlight, so entering or leaving the entry forces a repaint.
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }

private:
    TLanguageItem* m_item;
    bool m_pressed = false;
};

} // namespace

TLanguageItem::TLanguageItem(const TLanguage& language, bool systemLanguage, QObject* parent)
    : QWidgetAction(parent)
    , m_language(language)
    , m_system(systemLanguage)
{
    setText(language.name);
    setStatusTip(language.name);
}

void TLanguageItem::setExists(bool exists)
{
    // An unchanged flag skips repainting the created widgets.
    if (exists == m_exists)
        return;
    m_exists = exists;
    for (QWidget* widget : createdWidgets())
        widget->update();
}

QWidget* TLanguageItem::createWidget(QWidget* parent)
{
    return new TLanguageItemWidget(this, parent);
}
