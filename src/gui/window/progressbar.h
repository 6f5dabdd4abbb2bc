#pragma once

#include <QString>
#include <QWidget>

// The three texts drawn inside the bar during a batch.
struct TProgressCaptionParts {
    QString left;   // elapsed time
    QString centre; // percentage
    QString right;  // remaining time; empty when the caption has none
};

// "e|r" at position of maximum: e left, the percentage centred, r right when it differs from e.
TProgressCaptionParts splitProgressCaption(const QString& caption, int position, int maximum);

// The status bar's progress bar (_pBar): during a batch a fill with the
// three-part caption, otherwise no fill and a plain caption (the folder).
class TProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit TProgressBar(QWidget* parent = nullptr);

    void setBatchMode(bool running);
    bool batchMode() const { return m_batch; }
    void setMaximum(int maximum);
    int maximum() const { return m_maximum; }
    void setPosition(int position);
    int position() const { return m_position; }
    void setCaption(const QString& caption);
    QString caption() const { return m_caption; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_batch = false;
    int m_maximum = 100;
    int m_position = 0;
    QString m_caption;
};
