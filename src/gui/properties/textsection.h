#pragma once

#include "gui/properties/panelsection.h"

class QPlainTextEdit;
class TInsertMenu;
class TSymbolPalette;

// The text box of a text watermark (pMemo with Memo), its Insert menu, the
// symbol palette and the two alignments.
class TTextSection : public TPanelSection {
    Q_OBJECT
public:
    TTextSection(TCommands& commands, QWidget* parent);

    void refresh(const TWatermark& watermark) override;
    void applyLook(TWatermark& watermark) override;

    QPlainTextEdit* textBox() const { return m_textBox; }
    TInsertMenu* insertMenu() const { return m_insert; }
    TSymbolPalette* symbols() const { return m_symbols; }
    void clearText();
    // The box's text with its lines joined by CR LF, as format strings keep them.
    QString formatString() const;
    // Replaces the selection at the caret, as typing would.
    void insertAtCaret(const QString& text);
    // True while the box has the keyboard focus, also while a menu opened from it is up.
    bool textBoxFocused() const { return m_textBoxFocused; }

signals:
    // The user changed the text.
    void textEdited();
    // The symbol palette is about to open.
    void symbolsOpening();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPlainTextEdit* m_textBox;
    TInsertMenu* m_insert;
    TSymbolPalette* m_symbols;
    bool m_textBoxFocused = false;
};
