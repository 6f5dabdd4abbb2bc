#include "gui/window/theme.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

TTheme::TTheme()
{
    desktopLook();
}

const TTheme::TLook& TTheme::desktopLook()
{
    static const TLook look{QApplication::style()->name(), QApplication::palette()};
    return look;
}

const QPalette& TTheme::desktopPalette() const
{
    return desktopLook().palette;
}

void TTheme::apply(TKind kind) const
{
    const bool dark = kind == TKind::dark;
    const QString style = dark ? QStringLiteral("Fusion") : desktopLook().styleName;
    if (QApplication::style()->name().compare(style, Qt::CaseInsensitive) != 0)
        if (QStyle* made = QStyleFactory::create(style))
            QApplication::setStyle(made);
    QApplication::setPalette(dark ? darkPalette() : desktopLook().palette);
    // A widget with a style sheet keeps the palette it was polished in: it is
    // polished again, so that it and its children take the new one.
    for (QWidget* widget : QApplication::allWidgets())
        if (!widget->styleSheet().isEmpty())
            widget->setStyleSheet(widget->styleSheet());
}

QPalette TTheme::darkPalette()
{
    // Neutral greys only: a tinted frame would shift how the photo's colours look.
    const QColor window(53, 53, 53);
    const QColor base(36, 36, 36);
    const QColor text(230, 230, 230);
    const QColor dimText(128, 128, 128);
    const QColor highlight(42, 130, 218);

    QPalette p;
    // clang-format off
    const QList<QPair<QPalette::ColorRole, QColor>> roles = {
        {QPalette::Window, window},           {QPalette::WindowText, text},
        {QPalette::Base, base},               {QPalette::AlternateBase, QColor(45, 45, 45)},
        {QPalette::ToolTipBase, QColor(25, 25, 25)}, {QPalette::ToolTipText, text},
        {QPalette::PlaceholderText, QColor(140, 140, 140)},
        {QPalette::Text, text},               {QPalette::Button, QColor(60, 60, 60)},
        {QPalette::ButtonText, text},         {QPalette::BrightText, QColor(255, 90, 90)},
        {QPalette::Light, QColor(85, 85, 85)}, {QPalette::Midlight, QColor(70, 70, 70)},
        {QPalette::Mid, QColor(45, 45, 45)},  {QPalette::Dark, QColor(32, 32, 32)},
        {QPalette::Shadow, QColor(15, 15, 15)},
        {QPalette::Highlight, highlight},     {QPalette::HighlightedText, Qt::white},
        {QPalette::Link, QColor(100, 170, 240)}, {QPalette::LinkVisited, QColor(170, 140, 230)},
    };
    // clang-format on
    for (const auto& [role, color] : roles)
        p.setColor(QPalette::All, role, color);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, dimText);
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(80, 80, 80));
    p.setColor(QPalette::Disabled, QPalette::HighlightedText, dimText);
    p.setColor(QPalette::Disabled, QPalette::Base, window);
    p.setColor(QPalette::Disabled, QPalette::Button, QColor(50, 50, 50));
    p.setColor(QPalette::Disabled, QPalette::PlaceholderText, QColor(100, 100, 100));
    p.setColor(QPalette::Inactive, QPalette::Highlight, QColor(70, 100, 135));
    return p;
}

namespace {

bool isDark(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightness() < 128;
}

} // namespace

QColor warningTextColor(const QPalette& palette)
{
    return isDark(palette) ? QColor(255, 150, 90) : QColor(190, 40, 20);
}

QColor markedTextColor(const QPalette& palette)
{
    return isDark(palette) ? QColor(255, 170, 120) : QColor(128, 0, 0);
}
