#pragma once

#include <QFrame>

class QGridLayout;
class QLabel;
class QToolButton;
class TCommands;
class TWatermark;

// What a change of a control writes back to the selected watermark: its
// look, its placement (anchor and margins), or its place (the location a free
// watermark was moved to, written only when typed, since the mouse and every
// redraw move it too).
enum TApplyFlag { afLook = 1, afPlacement = 2, afBoth = afLook | afPlacement, afPlace = 4 };

// One titled section of the Properties page ("General", "Font" ...): a grid of
// controls above its heading. A section shows a watermark's values and writes
// its own controls' values back; the panel decides when. Where the page is
// short of room the panel folds sections: the controls hide behind one
// button over the heading, and that button asks for them back.
class TPanelSection : public QFrame {
    Q_OBJECT
public:
    TPanelSection(const QString& name, const QString& title, TCommands& commands, QWidget* parent);

    // Shows the watermark's values; called with the panel's refreshing flag set.
    virtual void refresh(const TWatermark& watermark) = 0;
    // Writes the look properties this section edits through the setters.
    virtual void applyLook(TWatermark&) {}
    // Writes the placement properties this section edits.
    virtual void applyPlacement(TWatermark&) {}
    // Moves a free watermark to the place this section shows.
    virtual void applyPlace(TWatermark&) {}
    // Bold maroon captions of the colour submenus whose fill paints; null resets them.
    virtual void highlight(const TWatermark*) {}

    void setFolded(bool folded);
    bool isFolded() const;
    // The width the section takes folded, or with its controls shown.
    int widthWhen(bool folded) const;

signals:
    // A control was changed by the user; flags tell which group to write.
    void edited(int flags);
    // The folded section's button was pressed.
    void unfoldRequested();

protected:
    QGridLayout* grid() const { return m_grid; }
    TCommands& commands() const { return m_commands; }

private:
    TCommands& m_commands;
    QWidget* m_body;
    QGridLayout* m_grid;
    QToolButton* m_unfold;
    QLabel* m_heading;
};
