#pragma once

#include <QDialog>
#include <QUrl>

#include <functional>

class QTextBrowser;

// The manual inside the program, for a desktop where no program is
// registered to show HTML: the page with its pictures, relative links
// followed in the window, addresses on the web handed to the opener.
class THelpWindow : public QDialog {
    Q_OBJECT
public:
    THelpWindow(std::function<bool(const QUrl&)> opener, QWidget* parent = nullptr);

    // Shows the page of that file and brings the window to the front.
    void showPage(const QString& path);
    QTextBrowser* browser() const { return m_browser; }

private:
    void follow(const QUrl& link);

    std::function<bool(const QUrl&)> m_opener;
    QTextBrowser* m_browser;
};
