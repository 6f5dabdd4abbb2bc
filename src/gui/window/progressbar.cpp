#include "gui/window/progressbar.h"

#include <QPainter>
#include <QStyleOptionProgressBar>

TProgressCaptionParts splitProgressCaption(const QString& caption, int position, int maximum)
{
    TProgressCaptionParts parts;
    const int bar = caption.indexOf(QLatin1Char('|'));
    parts.left = bar < 0 ? caption : caption.left(bar);
    const QString right = bar < 0 ? QString() : caption.mid(bar + 1);
    if (right != parts.left)
        parts.right = right;
    parts.centre = QString::number(maximum > 0 ? qint64(position) * 100 / maximum : 0) + QLatin1Char('%');
    return parts;
}

TProgressBar::TProgressBar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("_pBar"));
    setMinimumWidth(160);
}

void TProgressBar::setBatchMode(bool running)
{
    m_batch = running;
    update();
}

void TProgressBar::setMaximum(int maximum)
{
    m_maximum = maximum;
    update();
}

void TProgressBar::setPosition(int position)
{
    m_position = position;
    update();
}

void TProgressBar::setCaption(const QString& caption)
{
    m_caption = caption;
    setToolTip(caption);
    update();
}

QSize TProgressBar::sizeHint() const
{
    return {300, fontMetrics().height() + 6};
}

void TProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = rect().adjusted(0, 0, -1, -1);
    painter.setPen(palette().color(QPalette::Mid));
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawRect(area);
    const QRect inner = rect().adjusted(2, 0, -2, 0);
    painter.setPen(palette().color(QPalette::Text));
    if (!m_batch) {
        painter.drawText(inner, Qt::AlignVCenter | Qt::AlignLeft,
                         fontMetrics().elidedText(m_caption, Qt::ElideMiddle, inner.width()));
        return;
    }
    if (m_maximum > 0) {
        const int fill = int(qint64(area.width() - 1) * std::min(m_position, m_maximum) / m_maximum);
        QColor highlight = palette().color(QPalette::Highlight);
        highlight.setAlpha(110);
        painter.fillRect(QRect(area.left() + 1, area.top() + 1, fill, area.height() - 1), highlight);
    }
    const TProgressCaptionParts parts = splitProgressCaption(m_caption, m_position, m_maximum);
    painter.drawText(inner, Qt::AlignVCenter | Qt::AlignLeft, parts.left);
    painter.drawText(inner, Qt::AlignCenter, parts.centre);
    if (!parts.right.isEmpty())
        painter.drawText(inner, Qt::AlignVCenter | Qt::AlignRight, parts.right);
}
