/*
 * Lays colour rules taken from the widget's palette over each style sheet the browser loads, and
 * reloads the shown page when the palette changes, so the page takes the new colours.
 * paletteStyleSheet builds the rules, loadResource appends them, changeEvent triggers the reload.
 */
#include "gui/window/howtopageview.h"

#include <QEvent>
#include <QPalette>

namespace {

QString css(const QColor& color)
{
    return color.name(QColor::HexRgb);
}

// A colour between a and b: amount 0 is a, 1 is b.
QColor mixed(const QColor& a, const QColor& b, double amount)
{
    // Each channel moves linearly; amount 0.5 between black and white gives a mid grey.
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * amount),
                            float(a.greenF() + (b.greenF() - a.greenF()) * amount),
                            float(a.blueF() + (b.blueF() - a.blueF()) * amount));
}

} // namespace

THowToPageView::THowToPageView(QWidget* parent)
    : QTextBrowser(parent)
{}

QString THowToPageView::paletteStyleSheet(const QPalette& p)
{
    const QColor base = p.color(QPalette::Base);
    const QColor text = p.color(QPalette::Text);
    const QColor box = p.color(QPalette::AlternateBase);
    const QColor line = p.color(QPalette::Mid);
    // Tips get the base colour tinted 18 percent towards a warm yellow.
    const QColor tip = mixed(base, QColor(240, 200, 80), 0.18);
    return QStringLiteral("\nbody { color: %1; background-color: %2; }\n"
                          "h1, h2, a { color: %3; }\n"
                          "h3 { color: %1; }\n"
                          "code, pre, kbd, th, .nav { background-color: %4; }\n"
                          "pre, th, td, .nav { border-color: %5; }\n"
                          ".tip { background-color: %6; border-color: %7; }\n"
                          ".caption { color: %8; }\n")
        .arg(css(text), css(base), css(p.color(QPalette::Link)), css(box), css(line), css(tip),
             css(mixed(tip, text, 0.3)), css(mixed(text, base, 0.35)));
}

QVariant THowToPageView::loadResource(int type, const QUrl& name)
{
    QVariant resource = QTextBrowser::loadResource(type, name);
    if (type != QTextDocument::StyleSheetResource)
        return resource;
    // The loaded sheet may come as bytes or as text, so both are turned into a string.
    const QString own =
        resource.typeId() == QMetaType::QByteArray ? QString::fromUtf8(resource.toByteArray()) : resource.toString();
    // Appended after the page's own rules, these win where both have the same specificity.
    return own + paletteStyleSheet(palette());
}

void THowToPageView::changeEvent(QEvent* event)
{
    QTextBrowser::changeEvent(event);
    // Without a source there is no page to reload.
    if (event->type() == QEvent::PaletteChange && !source().isEmpty())
        reload();
}
