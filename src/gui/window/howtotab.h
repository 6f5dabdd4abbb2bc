#pragma once

#include <QObject>

class QComboBox;
class QTextBrowser;
class QUrl;
class TOptions;

// The "How to" tab: the list of how-to pages by title and the page view.
// Choosing an entry shows its page; following a link to another listed page
// chooses that page's entry, so list and view stay in step.
class THowToTab : public QObject {
    Q_OBJECT
public:
    THowToTab(QComboBox* list, QTextBrowser* page, TOptions& options);

    // Lists the pages of folder anew (created when missing), or the one entry
    // saying there are none.
    void rebuild(const QString& folder);
    // Shows the entry the settings name (the first when they name none).
    void showChosen();

    QComboBox* list() const { return m_list; }
    QTextBrowser* page() const { return m_page; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show(int index);
    void navigated(const QUrl& url);
    // The pages are written for a browser window; in the narrow pane their
    // pictures shrink to the width there is, keeping their proportions.
    void fitPictures();

    int m_fittedWidth = -1;

    QComboBox* m_list;
    QTextBrowser* m_page;
    TOptions& m_options;
};
