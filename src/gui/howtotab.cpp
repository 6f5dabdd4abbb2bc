/*
 * Fills a combo box with the how-to pages found in a folder and shows the chosen page in a text
 * browser, storing the chosen index in the options under howTo. Picking an entry loads its file.
 * Following a local link loads it into the browser, and navigated then moves the combo box to the
 * matching entry.
 */
#include "gui/howtotab.h"

#include "app/howtolist.h"
#include "app/options.h"
#include "i18n/stringresource.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>

THowToTab::THowToTab(QComboBox* list, QTextBrowser* page, TOptions& options)
    : QObject(list), m_list(list), m_page(page), m_options(options)
{
    m_list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_list->setMinimumContentsLength(12);
    // Pages on the web open in the browser; the view shows only local pages.
    m_page->setOpenLinks(false);
    connect(m_list, &QComboBox::activated, this, &THowToTab::show);
    connect(m_page, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        // Relative links are resolved against the current page, so the browser keeps showing local
        // files.
        if (url.isLocalFile() || url.isRelative())
            m_page->setSource(m_page->source().resolved(url));
        else
            QDesktopServices::openUrl(url);
    });
    connect(m_page, &QTextBrowser::sourceChanged, this, &THowToTab::navigated);
}

void THowToTab::rebuild(const QString& folder)
{
    // Makes sure the folder exists before it is listed.
    QDir().mkpath(folder);
    m_list->clear();
    for (const THowTo& page : buildHowToList(folder))
        m_list->addItem(page.title, QFileInfo(page.path).absoluteFilePath());
    if (m_list->count() == 0)
        m_list->addItem(lookupString(QStringLiteral("rsNoHowTos")));
}

void THowToTab::showChosen()
{
    const int chosen = m_options.integerValue(TOptionName::howTo);
    // A stored index out of range, for example 5 with 3 entries, falls back to the first entry.
    const int index = chosen >= 0 && chosen < m_list->count() ? chosen : 0;
    m_list->setCurrentIndex(index);
    show(index);
}

void THowToTab::show(int index)
{
    m_options.setValue(TOptionName::howTo, index);
    const QString path = m_list->itemData(index).toString();
    if (path.isEmpty()) {
        m_page->clear();
        return;
    }
    m_page->setSource(QUrl::fromLocalFile(path));
}

void THowToTab::navigated(const QUrl& url)
{
    const QString path = QFileInfo(url.toLocalFile()).absoluteFilePath();
    for (int index = 0; index < m_list->count(); ++index) {
        // The comparison ignores letter case. A page matching no entry leaves the combo box and
        // the option unchanged.
        if (m_list->itemData(index).toString().compare(path, Qt::CaseInsensitive) == 0) {
            m_list->setCurrentIndex(index);
            m_options.setValue(TOptionName::howTo, index);
            return;
        }
    }
}
