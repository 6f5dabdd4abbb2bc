#pragma once

#include <QTextBrowser>

// The how-to page view. The pages' style sheet is written for a white browser
// window; here its colours are replaced by the palette's, so a page reads in
// every theme, and a change of theme shows the page again in the new colours.
class THowToPageView : public QTextBrowser {
    Q_OBJECT
public:
    explicit THowToPageView(QWidget* parent = nullptr);

    QVariant loadResource(int type, const QUrl& name) override;
    // The rules laid over the pages' own style sheet, from palette.
    static QString paletteStyleSheet(const QPalette& palette);

protected:
    void changeEvent(QEvent* event) override;
};
