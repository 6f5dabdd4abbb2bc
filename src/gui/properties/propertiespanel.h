#pragma once

#include "gui/commands/panelrules.h"
#include "gui/properties/panelsection.h"
#include "watermark/model/watermark.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

class TBackgroundSection;
class TBorderSection;
class TCommands;
class TFlowLayout;
class TFontSection;
class TGeneralSection;
class TMoveSection;
class TPositionSection;
class TTextSection;
class TWatermarkView;

// The Properties page (tsProperties): controls that mirror the selected
// watermark of the view. Selecting a watermark, or changing it anywhere else
// (the mouse, the keys, a paste, undo), fills them without writing back;
// changing one writes its group (look or placement) through the
// watermark's setters. With nothing selected the page keeps what it showed
// last, and a new watermark takes that look.
class TPropertiesPanel : public QWidget {
    Q_OBJECT
public:
    TPropertiesPanel(TWatermarkView& view, TCommands& commands, QWidget* parent = nullptr);

    // Fills the controls from the selected watermark (the view's selection event).
    void refreshPanel();
    // Writes the controls' values to the selected watermark: afLook, afPlacement
    // or both (0), or afPlace.
    void applyPanel(int flags);
    bool refreshing() const { return m_refreshing; }

    // The commands carried out here.
    void addTextWatermark(const QString& text = QString());
    void addImageWatermark(const QString& fileName);
    void replaceImage(const QString& fileName);
    void moveSelected(int dx, int dy);
    // A macro of the Insert menu: at the caret of the text box when it has the
    // focus, else as the text of a new text watermark.
    void insertMacro(const QString& macro);

    // The enabled states of the page for the idle facts of the window.
    void updateEnabled(const TIdleFacts& facts);
    TPanelFacts panelFacts(const TIdleFacts& facts) const;
    bool textBoxFocused() const;

    TTextSection* textSection() const { return m_text; }
    TGeneralSection* generalSection() const { return m_general; }
    TFontSection* fontSection() const { return m_font; }
    TBorderSection* borderSection() const { return m_border; }
    TBackgroundSection* backgroundSection() const { return m_background; }
    TPositionSection* positionSection() const { return m_position; }
    TMoveSection* moveSection() const { return m_move; }

signals:
    // "Replace image" needs a file from the user; the window asks for it.
    void replaceImageRequested();
    // The sections need another height at the page's new width (they wrap
    // into more or fewer rows); whoever sizes the page follows.
    void wrapChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

protected:
    // The marked captions take the new theme's colour.
    void changeEvent(QEvent* event) override;

private:
    void connectCommands();
    void watermarkChanged();
    // Only where the selected watermark lies (after a drag, or a redraw that placed it).
    void refreshPlace();
    // The watermark and the values the controls now show.
    void remember(const TWatermark* watermark);
    void nameControls(QObject* root);
    void textBoxEdited();
    void marginUnitSwitched(bool relative);
    void highlight(const TWatermark* watermark);
    void applyStates(const TPanelStates& states);
    // Folds as few sections as the page's width needs.
    void fitWidth();

    TWatermarkView& m_view;
    TCommands& m_commands;
    TTextSection* m_text;
    TGeneralSection* m_general;
    TPositionSection* m_position;
    TFontSection* m_font;
    TBorderSection* m_border;
    TBackgroundSection* m_background;
    TMoveSection* m_move;
    QList<TPanelSection*> m_sections;
    TFlowLayout* m_flow;
    // The section the user unfolded last: the others fold before it.
    TPanelSection* m_keptOpen = nullptr;
    QHash<QString, QPointer<QObject>> m_named;
    TIdleFacts m_lastFacts;
    const TWatermark* m_shownWatermark = nullptr;
    TWatermarkProperties m_shownProperties;
    bool m_refreshing = false;
    // Set while the panel writes to the watermark: those changes need no refresh.
    bool m_writing = false;
    bool m_selectionEventsHeld = false;
};
