#pragma once

#include <QObject>
#include <QString>

class QLabel;
class QPushButton;
class QSize;
class QStatusBar;
class TProgressBar;

// The window's status line: what the window is doing or showing, the photo's
// input and output sizes, the Cancel button while something runs, and the
// progress bar.
class TStatusLine : public QObject {
    Q_OBJECT
public:
    explicit TStatusLine(QStatusBar* bar);

    // The status text's label (_stText), which a batch writes to as well.
    QLabel* statusText() const { return m_statusText; }
    TProgressBar* progressBar() const { return m_progressBar; }
    QPushButton* cancelButton() const { return m_cancelButton; }

    void showText(const QString& text);
    // The photo in the view: its place in the input list, and what damage reading it found.
    void showPhoto(const QString& path, int row, int count, const QString& damage);
    void showSizes(const QSize& input, const QSize& output);
    void showOutputSize(const QSize& output);
    // No photo: no text and no sizes.
    void clear();
    // Cancel is there while the window is busy; it keeps the busy state it stands for.
    void showBusyState(int state);

private:
    QLabel* m_statusText = nullptr;
    QLabel* m_inputSize = nullptr;
    QLabel* m_outputSize = nullptr;
    QPushButton* m_cancelButton = nullptr;
    TProgressBar* m_progressBar = nullptr;
};
