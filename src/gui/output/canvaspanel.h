#pragma once

#include <QWidget>

class QSpinBox;
class QToolButton;
class TColorPalette;
class TCommands;
class TFillPalette;
class TOptions;

// The canvas around the output photo: the four margins with "Lock change"
// and "Reset canvas", and the Canvas menu with the 4 x 4 fill palette, the
// begin and end colour palettes and "Drop shadow". Every control reads and
// writes its option; the output panel hands the options to the view.
class TCanvasPanel : public QWidget {
    Q_OBJECT
public:
    TCanvasPanel(TCommands& commands, TOptions& options, QWidget* parent = nullptr);

    QSpinBox* margin(int side) const { return m_margins[side]; }
    TFillPalette* fillPalette() const { return m_fill; }
    TColorPalette* beginColor() const { return m_begin; }
    TColorPalette* endColor() const { return m_end; }
    // Enables what a batch or scan must not change.
    void setFree(bool free);

signals:
    // "Reset canvas": the margins are 0 and the view must take the canvas again.
    void canvasReset();

private:
    QWidget* buildMargins();
    QToolButton* buildCanvasButton();
    void marginEdited(int side, int value);
    void optionChanged(const QString& name);
    void showFill();

    TCommands& m_commands;
    TOptions& m_options;
    QSpinBox* m_margins[4] = {};
    TFillPalette* m_fill = nullptr;
    TColorPalette* m_begin = nullptr;
    TColorPalette* m_end = nullptr;
    QToolButton* m_canvasButton = nullptr;
};
