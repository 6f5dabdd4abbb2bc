#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QCheckBox;
class QPushButton;
class QWidget;

// Icon and sound of a message box.
enum TMessageType { mtWarning = 0, mtError = 1, mtInformation = 2, mtConfirmation = 3, mtNone = 4 };

// Buttons in their fixed order; a button set is a combination of these bits.
enum TMessageButton : int {
    mbYes = 1 << 0,
    mbNo = 1 << 1,
    mbOK = 1 << 2,
    mbCancel = 1 << 3,
    mbAbort = 1 << 4,
    mbRetry = 1 << 5,
    mbIgnore = 1 << 6, // captioned "Rename"
    mbAll = 1 << 7,
    mbNoToAll = 1 << 8,
    mbYesToAll = 1 << 9,
    mbHelp = 1 << 10,
};

// What a message box returns: the modal result of the button pressed.
enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
    mrNoToAll = 9,
    mrYesToAll = 10,
};

// The buttons' common width and places in a client area of the given width.
struct TButtonLayout {
    int width = 0;
    int gap = 0;
    int left = 0;
    int widen = 0; // how much the box grows to hold them
};

// All buttons as wide as the widest caption (single-line width + 16) but no
// narrower than the first button, centred with the gap the platform left
// between the first two; a box too narrow grows by twice the overflow plus 16
// and the row then starts at 8.
TButtonLayout layoutMessageButtons(int firstButtonWidth, const QList<int>& captionWidths, int gap, int clientWidth);

// A message box whose button captions come from the current language.
class TMessageDialog : public QDialog {
    Q_OBJECT
public:
    TMessageDialog(const QString& message, TMessageType type, int buttons, int defaultResult, bool withCheckBox,
                   QWidget* parent = nullptr);

    const QList<QPushButton*>& buttons() const { return m_buttons; }
    // The "Do not ask this question again" box; null without it.
    QCheckBox* checkBox() const { return m_checkBox; }

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void relayoutButtons();

    QWidget* m_buttonRow = nullptr;
    QList<QPushButton*> m_buttons;
    QCheckBox* m_checkBox = nullptr;
    int m_escapeResult = mrCancel;
    bool m_laidOut = false;
};

// Shows the box modally; the modal result of the button pressed.
int showMessageDialog(const QString& message, TMessageType type, int buttons, int defaultResult,
                      QWidget* parent = nullptr);
// With doNotAsk set, the default result at once and nothing shown; otherwise
// the box with the check box, whose state goes back into doNotAsk.
int showMessageDialogOnce(const QString& message, TMessageType type, int buttons, int defaultResult, bool& doNotAsk,
                          QWidget* parent = nullptr);
// A line of text asked for; false (text unchanged) unless closed by OK.
bool inputText(const QString& caption, const QString& prompt, QString& text, QWidget* parent = nullptr);
bool inputTextDefault(const QString& caption, const QString& prompt, const QString& defaultText, QString& text,
                      QWidget* parent = nullptr);
