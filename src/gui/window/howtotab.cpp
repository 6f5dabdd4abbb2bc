/*
 * Runs the how-to tab: a combo box listing the pages of a folder, a text browser showing the
 * chosen one, and the howTo option holding the chosen index. rebuild fills the list, showChosen
 * opens the stored page, and each navigation syncs the combo box and option through navigated.
 * Pictures are shrunk to the viewport width on every page load and width change; their natural
 * size is kept on the image format, so each fit scales from the original rather than from the last
 * fit.
 */
#include "gui/window/howtotab.h"

#include "app/howtolist.h"
#include "app/options.h"
#include "i18n/stringresource.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QImage>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

THowToTab::THowToTab(QComboBox* list, QTextBrowser* page, TOptions& options)
    : QObject(list)
    , m_list(list)
    , m_page(page)
    , m_options(options)
{
    m_list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // A minimum of 12 characters keeps the combo box from growing to the longest title.
    m_list->setMinimumContentsLength(12);
    // Pages on the web open in the browser; the view shows only local pages.
    m_page->setOpenLinks(false);
    connect(m_list, &QComboBox::activated, this, &THowToTab::show);
    connect(m_page, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        if (url.isLocalFile() || url.isRelative())
            m_page->setSource(m_page->source().resolved(url));
        else
            QDesktopServices::openUrl(url);
    });
    connect(m_page, &QTextBrowser::sourceChanged, this, &THowToTab::navigated);
    m_page->viewport()->installEventFilter(this);
}

bool THowToTab::eventFilter(QObject* watched, QEvent* event)
{
    // Only a change of width refits; a resize that keeps the width leaves the pictures alone.
    if (watched == m_page->viewport() && event->type() == QEvent::Resize
        && m_page->viewport()->width() != m_fittedWidth)
        fitPictures();
    return QObject::eventFilter(watched, event);
}

void THowToTab::fitPictures()
{
    m_fittedWidth = m_page->viewport()->width();
    QTextDocument* document = m_page->document();
    // The page's own margins (16 pixels a side) and the document's.
    const qreal room = qMax<qreal>(40, m_fittedWidth - 2 * document->documentMargin() - 40);
    // User properties keep the natural size on the format itself, so it survives every later fit.
    constexpr int naturalWidth = QTextFormat::UserProperty;
    constexpr int naturalHeight = QTextFormat::UserProperty + 1;
    QList<QPair<int, QTextImageFormat>> pictures;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextImageFormat picture = fragment.charFormat().toImageFormat();
            if (!picture.isValid())
                continue;
            if (!picture.hasProperty(naturalWidth)) {
                QSizeF size(picture.width(), picture.height());
                // Without width and height attributes the size is taken from the loaded image; a
                // picture whose size is still unknown is skipped.
                if (size.width() <= 0 || size.height() <= 0)
                    size =
                        document->resource(QTextDocument::ImageResource, QUrl(picture.name())).value<QImage>().size();
                if (size.width() <= 0 || size.height() <= 0)
                    continue;
                picture.setProperty(naturalWidth, size.width());
                picture.setProperty(naturalHeight, size.height());
            }
            // Pictures are only shrunk: a natural width of 1104 in 552 of room gives 0.5, and the
            // height is halved too.
            const qreal scale = qMin<qreal>(1, room / picture.doubleProperty(naturalWidth));
            picture.setWidth(picture.doubleProperty(naturalWidth) * scale);
            picture.setHeight(picture.doubleProperty(naturalHeight) * scale);
            pictures.append({fragment.position(), picture});
        }
    }
    // Formats change after the walk, so that no fragment changes under it.
    QTextCursor cursor(document);
    for (const auto& [position, picture] : pictures) {
        cursor.setPosition(position);
        // Each picture takes one character, so selecting one position covers it.
        cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
        cursor.setCharFormat(picture);
    }
}

void THowToTab::rebuild(const QString& folder)
{
    // The folder is made first so that an empty folder still gives a list, with the placeholder
    // below.
    QDir().mkpath(folder);
    m_list->clear();
    for (const THowTo& page : buildHowToList(folder))
        m_list->addItem(page.title, QFileInfo(page.path).absoluteFilePath());
    // The placeholder has no path as its data, so showing it clears the page.
    if (m_list->count() == 0)
        m_list->addItem(lookupString(QStringLiteral("rsNoHowTos")));
}

void THowToTab::showChosen()
{
    const int chosen = m_options.integerValue(TOptionName::howTo);
    // A stored index outside the list falls back to the first entry.
    const int index = chosen >= 0 && chosen < m_list->count() ? chosen : 0;
    m_list->setCurrentIndex(index);
    show(index);
}

void THowToTab::show(int index)
{
    // The index is stored even for the placeholder.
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
    fitPictures();
    const QString path = QFileInfo(url.toLocalFile()).absoluteFilePath();
    for (int index = 0; index < m_list->count(); ++index) {
        // Paths match case-insensitively; a page that is not in the list leaves the combo box and
        // option unchanged.
        if (m_list->itemData(index).toString().compare(path, Qt::CaseInsensitive) == 0) {
            m_list->setCurrentIndex(index);
            m_options.setValue(TOptionName::howTo, index);
            return;
        }
    }
}
