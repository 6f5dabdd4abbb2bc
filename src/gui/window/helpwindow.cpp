/*
 * Shows manual pages in a dialog with a text browser and takes over its link handling: local and
 * relative links load in the same browser, every other link goes to the opener given at
 * construction.
 */
#include "gui/window/helpwindow.h"

#include <QTextBrowser>
#include <QVBoxLayout>

THelpWindow::THelpWindow(std::function<bool(const QUrl&)> opener, QWidget* parent)
    : QDialog(parent)
    , m_opener(std::move(opener))
{
    setObjectName(QStringLiteral("_HelpWindow"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("_HelpPage"));
    // With links not opened by the browser itself, every click reaches follow.
    m_browser->setOpenLinks(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(900, 700);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &THelpWindow::follow);
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] { setWindowTitle(m_browser->documentTitle()); });
}

void THelpWindow::showPage(const QString& path)
{
    m_browser->setSource(QUrl::fromLocalFile(path));
    show();
    raise();
    activateWindow();
}

void THelpWindow::follow(const QUrl& link)
{
    if (link.isLocalFile() || link.isRelative())
        m_browser->setSource(m_browser->source().resolved(link));
    else
        m_opener(link);
}
