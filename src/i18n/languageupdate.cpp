/*
 * Regenerates the neutral language file from the windows' current texts and rewrites every
 * language file of the folder to match. Each window goes through writeWindow, and each entry's
 * text comes from mergedText, which compares the current text with the old neutral file and, for a
 * language, falls back to that file's own translation. All documents are built in memory first and
 * saved afterwards, the neutral one last.
 */
#include "i18n/languageupdate.h"

#include "i18n/languagefile.h"
#include "platform/xmldocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>
#include <vector>

namespace {

const QString neutralLanguage = QStringLiteral("Neutral");

// Where one document's texts come from: the old neutral window element (O)
// and, for a language file, that file's own window element.
struct TMergeSources {
    // This is null when there is no old neutral file or the file lacks this window; every entry
    // then takes its current text.
    const TXmlNode* oldNeutral = nullptr;
    const TXmlNode* translation = nullptr;
    // This is true while building the neutral document, which never takes a translation.
    bool neutral = true;
};

const TXmlNode* childNode(const TXmlNode* window, const QString& name, const QString& child)
{
    const TXmlNode* node = window ? window->nodeByName(name) : nullptr;
    // With no child name this returns the entry element itself; with one it returns that element's
    // child, such as "L0" below "oFormat.Items".
    return node && !child.isEmpty() ? node->nodeByName(child) : node;
}

// The text one entry gets, or nothing when it is not written.
std::optional<QString> mergedText(const TMergeSources& s, const QString& compiled, const QString& name,
                                  const QString& child = QString())
{
    // Example: with current "Save", old neutral "Save" and translation "Speichern", the result is
    // "Speichern"; with current "Save as", the result is "Save as" and the translation is dropped.
    // An empty list line is skipped only when an old neutral element exists.
    if (!s.oldNeutral)
        return compiled;
    if (compiled.isEmpty() && !child.isEmpty())
        return std::nullopt;
    const TXmlNode* old = childNode(s.oldNeutral, name, child);
    const QString oldText = old ? old->value() : QString();
    // A changed text, or any text in the neutral document, takes the current value; only an
    // unchanged text falls through to the translation.
    if (compiled != oldText || s.neutral)
        return compiled;
    const TXmlNode* own = childNode(s.translation, name, child);
    // An empty translation counts as none, so the current text is written.
    return own && !own->value().isEmpty() ? own->value() : compiled;
}

void writeWindow(TXmlNode& root, const TWindowTexts& window, const TMergeSources& sources)
{
    TXmlNode* element = root.nodeNew(window.section);
    if (window.hasCaption)
        if (const auto text = mergedText(sources, window.caption, QStringLiteral("Caption")))
            element->writeString(QStringLiteral("Caption"), *text);
    for (const TTextEntry& entry : window.entries) {
        if (entry.kind == TTextEntry::Text) {
            if (const auto text = mergedText(sources, entry.text, entry.name))
                element->nodeNew(entry.name)->setValue(*text);
            continue;
        }
        TXmlNode* list = nullptr;
        for (const auto& [child, compiled] : entry.children) {
            const auto text = mergedText(sources, compiled, entry.name, child);
            if (!text)
                continue;
            // The list element is created at its first written child, so a list whose lines are
            // all skipped leaves no element.
            if (!list)
                list = element->nodeNew(entry.name);
            list->nodeNew(child)->setValue(*text);
        }
    }
}

void writeWindows(TXmlNode& root, const QList<TWindowTexts>& windows, const TXmlDocument* oldNeutral,
                  const TXmlDocument* language)
{
    for (const TWindowTexts& window : windows) {
        TMergeSources sources;
        sources.oldNeutral = oldNeutral ? findWindowElement(*oldNeutral, window.section) : nullptr;
        sources.translation = language ? findWindowElement(*language, window.section) : nullptr;
        sources.neutral = language == nullptr;
        writeWindow(root, window, sources);
    }
}

TLanguageGeneral stamped(TLanguageGeneral general, const TLanguageUpdateContext& context)
{
    // general is taken by value, so the caller's copy keeps its own date, product and version.
    general.date = context.today;
    general.productName = context.productName;
    general.fileVersion = context.fileVersion;
    return general;
}

std::unique_ptr<TXmlDocument> loaded(const QString& path, QString* error)
{
    auto document = std::make_unique<TXmlDocument>();
    if (!document->loadFromFile(path, error))
        return nullptr;
    return document;
}

} // namespace

std::unique_ptr<TXmlDocument> buildNeutralDocument(const QList<TWindowTexts>& windows, const TXmlDocument* oldNeutral,
                                                   const TLanguageUpdateContext& context)
{
    // The root is named after the product with spaces as "_"; the identifier stays 0.
    auto document = std::make_unique<TXmlDocument>(languageRootName(context.productName));
    TLanguageGeneral general;
    general.language = neutralLanguage;
    general.translator = QStringLiteral("Place your name here");
    general.email = QStringLiteral("Place your email here");
    general.title = context.title;
    writeLanguageGeneral(*document->root(), stamped(general, context));
    writeWindows(*document->root(), windows, oldNeutral, nullptr);
    return document;
}

std::unique_ptr<TXmlDocument> mergeLanguageDocument(const QList<TWindowTexts>& windows, const TXmlDocument* oldNeutral,
                                                    const TXmlDocument& language, const TLanguageUpdateContext& context)
{
    const TXmlNode* own = language.root()->nodeByName(QStringLiteral("General"));
    // A file without "General" reads every field as empty and the identifier as 0.
    const auto read = [own](const char* name) { return own ? own->readString(QString::fromLatin1(name)) : QString(); };
    TLanguageGeneral general;
    general.language = read("Language");
    general.languageId = own ? own->readInteger(QStringLiteral("LanguageID"), 0) : 0;
    general.translator = read("Translator");
    general.email = read("Email");
    const TXmlNode* oldGeneral = oldNeutral ? oldNeutral->root()->nodeByName(QStringLiteral("General")) : nullptr;
    const QString oldTitle = oldGeneral ? oldGeneral->readString(QStringLiteral("Title")) : QString();
    // The title follows the application only when it has changed since the old neutral file;
    // otherwise the language keeps its translated title. Without an old neutral file the old title
    // is empty, so the current title is used unless it is empty too.
    general.title = oldTitle != context.title ? context.title : read("Title");

    auto document = std::make_unique<TXmlDocument>(language.root()->name());
    writeLanguageGeneral(*document->root(), stamped(general, context));
    writeWindows(*document->root(), windows, oldNeutral, &language);
    return document;
}

bool updateLanguageFiles(const QString& folder, const QList<TWindowTexts>& windows,
                         const TLanguageUpdateContext& context, QString* error)
{
    const QString neutralPath = QDir(folder).filePath(neutralLanguageFileName);
    std::unique_ptr<TXmlDocument> oldNeutral;
    if (QFileInfo::exists(neutralPath)) {
        // When this is null, every language file is merged without an old neutral file, so every
        // entry takes its current text and the translations are replaced.
        oldNeutral = loaded(neutralPath, nullptr);
        if (!oldNeutral)
            QFile::remove(neutralPath);
    } else if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("The folder %1 cannot be created.").arg(QDir::toNativeSeparators(folder));
        return false;
    }

    // Paths and built documents are kept together so that nothing is saved until every language
    // file has been read and merged.
    std::vector<std::pair<QString, std::unique_ptr<TXmlDocument>>> merged;
    for (const QString& path : languageFiles(folder)) {
        QString why;
        const auto language = loaded(path, &why);
        if (!language) {
            if (error)
                *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), why);
            return false;
        }
        merged.emplace_back(path, mergeLanguageDocument(windows, oldNeutral.get(), *language, context));
    }
    // The neutral document is saved last, so if a language file cannot be saved, the neutral file
    // is not rewritten.
    merged.emplace_back(neutralPath, buildNeutralDocument(windows, oldNeutral.get(), context));
    for (const auto& [path, document] : merged) {
        QString why;
        // A failed save stops the loop; files saved before it stay in their new form.
        if (!document->saveToFile(path, &why)) {
            if (error)
                *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), why);
            return false;
        }
    }
    return true;
}
