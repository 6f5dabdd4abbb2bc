/*
 * Keeps the Languages menu's radio items in step with the language files of the user's and the
 * program's folders, and owns the language document in use. buildLanguageMenu rebuilds the items
 * from readLanguageFileList, then calls languageClick. languageClick loads the chosen item's file
 * and publishes it as the current language document. It applies that document to the translator
 * and main windows and stores the item's tag as the current language identifier. Each item's data
 * map carries that tag and the file path. updateLanguageFiles harvests the texts of every window,
 * building on-demand dialogs just for it, and passes them to the i18n update.
 */
#include "gui/languages/languagemenu.h"

#include "app/languageid.h"
#include "app/localelist.h"
#include "app/messageformat.h"
#include "app/processvalues.h"
#include "gui/dialogs/messagedialog.h"
#include "gui/languages/captionelision.h"
#include "gui/languages/languageapplier.h"
#include "i18n/languagefile.h"
#include "i18n/languagelist.h"
#include "i18n/languagestate.h"
#include "i18n/languageupdate.h"
#include "i18n/stringresource.h"
#include "platform/busycursor.h"
#include "platform/xmldocument.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

namespace {

// The item's language file; its status tip shows the path.
QString itemFile(const QAction* item)
{
    // Reads the "file" key that setItemData stored in the item's map.
    return item->data().toMap().value(QStringLiteral("file")).toString();
}

quint32 itemTag(const QAction* item)
{
    return item->data().toMap().value(QStringLiteral("tag")).toUInt();
}

// The name a language item shows: the file's own, or, where the file names
// none (the item would read as a bare number), the system's name for its
// identifier, else the file's name.
QString languageName(const TLanguageFileEntry& entry)
{
    if (!entry.language.trimmed().isEmpty())
        return entry.language;
    // For example, an entry with no language name, an identifier the system cannot name, and path
    // "de.lan.xml" has complete base name "de.lan", so it shows as "de".
    const QString system = languageDisplayName(entry.languageId);
    if (!system.isEmpty())
        return system;
    QString file = QFileInfo(entry.path).completeBaseName();
    if (file.endsWith(QLatin1String(".lan"), Qt::CaseInsensitive))
        file.chop(4);
    return file;
}

void setItemData(QAction* item, quint32 tag, const QString& file)
{
    item->setData(QVariantMap{{QStringLiteral("tag"), tag}, {QStringLiteral("file"), file}});
    item->setStatusTip(QDir::toNativeSeparators(file));
}

} // namespace

TLanguageMenu::TLanguageMenu(QMenu* menu, QAction* update, QAction* autoSelect, TWindows windows, const QString& folder,
                             const QString& userFolder, QObject* parent)
    : QObject(parent)
    , m_menu(menu)
    , m_update(update)
    , m_autoSelect(autoSelect)
    , m_windows(std::move(windows))
    , m_folder(folder)
    , m_userFolder(userFolder)
    , m_group(new QActionGroup(this))
{
    menu->addSeparator();
    m_default = menu->addAction(QStringLiteral("Default language (Neutral English)"));
    m_default->setObjectName(QStringLiteral("mDefaultLanguage"));
    m_default->setCheckable(true);
    m_group->addAction(m_default);
    // The default item carries tag 0 and the neutral file. Its tip stays empty until
    // buildLanguageMenu fills it with the folder's native path.
    setItemData(m_default, 0, QDir(folder).filePath(neutralLanguageFileName));
    m_default->setStatusTip(QString());
    connect(m_default, &QAction::triggered, this, [this] { languageClick(m_default); });
    connect(autoSelect, &QAction::triggered, this, &TLanguageMenu::autoSelectTriggered);
    connect(update, &QAction::triggered, this, [this] {
        QString error;
        if (!updateLanguageFiles(&error))
            showMessageDialog(error, mtError, mbOK, mrOk, m_windows.main);
    });
}

TLanguageMenu::~TLanguageMenu()
{
    // Clears the global pointer while it still refers to this menu's document, so it never points
    // at the document the unique_ptr is about to destroy.
    if (currentLanguageDocument() == m_document.get())
        setCurrentLanguageDocument(nullptr);
}

QList<QAction*> TLanguageMenu::languageItems() const
{
    QList<QAction*> items = m_group->actions();
    items.removeOne(m_default);
    return items;
}

void TLanguageMenu::buildLanguageMenu()
{
    // While "Update languages" is visible the windows must keep their compiled texts, so no
    // language is loaded.
    if (m_update->isVisible())
        return;
    m_default->setStatusTip(QDir::toNativeSeparators(QDir(m_folder).filePath(neutralLanguageFileName)));
    for (QAction* item : languageItems()) {
        // Only the language items are removed and deleted; the default item and m_group stay.
        m_menu->removeAction(item);
        delete item;
    }
    QAction* chosen = nullptr;
    // The user folder is listed first.
    const TLanguageFileList list = readLanguageFileList({m_userFolder, m_folder});
    for (const TLanguageFileEntry& entry : list.entries) {
        // A long name is cut so the menu stays on the screen; the tip holds it whole.
        const QString language = languageName(entry);
        const QString name = elidedCaption(language, m_menu->fontMetrics());
        // The tab puts the identifier in the menu's shortcut column.
        QAction* item = m_menu->addAction(QStringLiteral("%1\t%2").arg(name).arg(entry.languageId));
        if (name != language) {
            item->setToolTip(language);
            m_menu->setToolTipsVisible(true);
        }
        item->setCheckable(true);
        m_group->addAction(item);
        setItemData(item, entry.languageId, entry.path);
        connect(item, &QAction::triggered, this, [this, item] { languageClick(item); });
        // If several entries share the current identifier, the last one wins.
        if (entry.languageId == currentLanguageId())
            chosen = item;
    }
    // Read before languageClick, which overwrites the current identifier with the chosen item's
    // tag. An unmatched non-zero identifier is then reported as missing; zero never is.
    const quint32 wanted = currentLanguageId();
    languageClick(chosen ? chosen : m_default);
    reportUnreadable(list.problems, chosen || wanted == 0 ? 0 : wanted);
}

void TLanguageMenu::reportUnreadable(const QList<TLanguageFileProblem>& problems, quint32 missingLanguageId)
{
    QStringList lines;
    for (const TLanguageFileProblem& problem : problems) {
        // Path and reason together form the key, so the same problem is shown once, while a new
        // reason for the same file is shown again.
        const QString key = problem.path + QLatin1Char('\n') + problem.reason;
        if (m_reported.contains(key))
            continue;
        m_reported.insert(key);
        lines << formatMessage(lookupString(QStringLiteral("rsLanguageFileUnreadable")),
                               {QDir::toNativeSeparators(problem.path), problem.reason});
    }
    if (lines.isEmpty())
        return;
    lines << lookupString(QStringLiteral("rsLanguageFilesLeftOut"));
    if (missingLanguageId != 0) {
        const QString name = languageDisplayName(missingLanguageId);
        const QString number = QString::number(missingLanguageId);
        // Shows the system's name with the number, such as "name, 1031", or the bare number when
        // the system has no name for it.
        lines << formatMessage(lookupString(QStringLiteral("rsLanguageNotAvailable")),
                               {name.isEmpty() ? number : name + QStringLiteral(", ") + number});
    }
    showMessageDialog(lines.join(QLatin1Char('\n')), mtWarning, mbOK, mrOk, m_windows.main);
}

void TLanguageMenu::languageClick(QAction* item)
{
    // Clears the global pointer before reset for the same reason as the destructor.
    if (currentLanguageDocument() == m_document.get())
        setCurrentLanguageDocument(nullptr);
    m_document.reset();
    const QString file = itemFile(item);
    // A missing file gives no document. A file that fails to load shows the error and also leaves
    // m_document null.
    if (QFileInfo::exists(file)) {
        auto document = std::make_unique<TXmlDocument>();
        QString error;
        if (document->loadFromFile(file, &error))
            m_document = std::move(document);
        else
            showMessageDialog(
                formatMessage(lookupString(QStringLiteral("rsLanguageFileUnreadable")),
                              {QDir::toNativeSeparators(file), TXmlDocument::errorWithoutFileName(error, file)}),
                mtError, mbOK, mrOk, m_windows.main);
    }
    item->setChecked(true);
    // Without a document no window is touched, yet the item is still checked and its tag still
    // becomes the current identifier.
    if (m_document) {
        setCurrentLanguageDocument(m_document.get());
        if (m_windows.translator)
            applyLanguage(*m_document, m_windows.translator, false);
        if (m_windows.main)
            applyLanguage(*m_document, m_windows.main, true);
        emit languageApplied();
    }
    setCurrentLanguageId(itemTag(item));
    // Auto select stays checked only while the chosen language is the system's.
    m_autoSelect->setChecked(itemTag(item) == systemLanguageId());
}

void TLanguageMenu::autoSelectTriggered(bool checked)
{
    // Unchecking keeps the current language. With no item for the system's language nothing
    // changes, though the action stays checked.
    if (!checked)
        return;
    for (QAction* item : languageItems())
        if (itemTag(item) == systemLanguageId()) {
            languageClick(item);
            return;
        }
}

bool TLanguageMenu::updateLanguageFiles(QString* error)
{
    beginBusy();
    QList<TWindowTexts> windows;
    if (m_windows.main)
        windows.append(harvestWindowTexts(m_windows.main, true));
    if (m_windows.translator)
        windows.append(harvestWindowTexts(m_windows.translator, false));
    for (const auto& make : m_windows.onDemand) {
        // Each on-demand window lives only for this iteration and is destroyed by its unique_ptr
        // once harvested.
        const std::unique_ptr<QWidget> window = make();
        windows.append(harvestWindowTexts(window.get(), false));
    }
    // The update is stamped with the application title, product name, build version and today's
    // date.
    const TLanguageUpdateContext context{applicationTitle(), productName(), QStringLiteral(VM_VERSION),
                                         QDate::currentDate()};
    const bool ok = ::updateLanguageFiles(m_folder, windows, context, error);
    // endBusy runs whether the update succeeded or not, keeping it paired with beginBusy.
    endBusy();
    return ok;
}
