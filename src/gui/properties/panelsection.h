#pragma once

#include <QFrame>

class QGridLayout;
class TCommands;
class TWatermark;

// What a change of a control writes back to the selected watermark: its
// look, its placement (anchor and margins), or its place (the location a free
// watermark was moved to, written only when typed, since the mouse and every
// redraw move it too).
enum TApplyFlag { afLook = 1, afPlacement = 2, afBoth = afLook | afPlacement, afPlace = 4 };

// One titled section of the Properties page ("General", "Font" ...): a grid of
// controls above its heading. A section shows a watermark's values and writes
// its own controls' values back; the panel decides when.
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

signals:
    // A control was changed by the user; flags tell which group to write.
    void edited(int flags);

protected:
    QGridLayout* grid() const { return m_grid; }
    TCommands& commands() const { return m_commands; }

private:
    TCommands& m_commands;
    QGridLayout* m_grid;
};
