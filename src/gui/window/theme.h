#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

// The window's looks, by position in the Theme menu: the desktop's own (the
// style and palette the application started with) and a dark one, whose
// neutral grey panels let a photo's colours read true. Applying one changes
// the application's style and palette, so every widget repaints at once.
class TTheme {
public:
    enum class TKind { desktop = 0, dark = 1 };
    static constexpr int count = 2;

    // Takes the desktop's look the first time any theme object is made,
    // before a theme was applied.
    TTheme();

    void apply(TKind kind) const;
    const QPalette& desktopPalette() const;
    static QPalette darkPalette();

private:
    struct TLook {
        QString styleName;
        QPalette palette;
    };
    static const TLook& desktopLook();
};

// A text colour that warns and stays readable on the palette's window colour.
QColor warningTextColor(const QPalette& palette);
// The bold caption colour of a control that marks something as in use.
QColor markedTextColor(const QPalette& palette);
