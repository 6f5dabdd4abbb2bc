/*
 * Checks every language file in the shipped folder against the running windows. For the main
 * window, its resource form and the folder browser, it harvests the English texts, applies the
 * language, harvests again, and expects each entry the file changes to show the file's word. It
 * also checks message lookups and the hints of the panel lists, and that the folder holds the
 * neutral, German and French files. The test parameter is a bare file name joined to the shipped
 * folder, and TearDown resets the string resource and the application title that applying a
 * language changes.
 */
#include "app/processvalues.h"
#include "gui/input/frmfolders.h"
#include "gui/languages/componenttexts.h"
#include "gui/languages/fieldhint.h"
#include "gui/languages/frmresource.h"
#include "gui/languages/languageapplier.h"
#include "gui/languages/translatablewindow.h"
#include "gui/window/frmmain.h"
#include "guitestsupport.h"
#include "i18n/languagefile.h"
#include "i18n/stringresource.h"
#include "platform/xmldocument.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

// Two levels above the fixtures folder, then data/Languages.
const QString shippedFolder = QString::fromUtf8(VM_FIXTURES_DIR "/../../data/Languages");

// entry name + child -> text, the form both a window and a file are compared in.
QHash<QString, QString> flatten(const TWindowTexts& texts)
{
    // Entry keys are case-folded, so "lbOMetadata.Caption" becomes "lbometadata.caption" and line
    // "L0" of "oMetadata.Items" becomes "ometadata.items/l0"; the window caption alone keeps the
    // key "Caption".
    QHash<QString, QString> flat;
    if (texts.hasCaption)
        flat.insert(QStringLiteral("Caption"), texts.caption);
    for (const TTextEntry& entry : texts.entries) {
        if (entry.kind == TTextEntry::Text)
            flat.insert(entry.name.toCaseFolded(), entry.text);
        for (const auto& [child, text] : entry.children)
            flat.insert((entry.name + QLatin1Char('/') + child).toCaseFolded(), text);
    }
    return flat;
}

// A key with a slash names an element of the window and then its child; anything missing,
// including a null window, gives an empty text, which callers read as "not translated".
QString fileText(const TXmlNode* window, const QString& key)
{
    const QStringList parts = key.split(QLatin1Char('/'));
    const TXmlNode* node = window ? window->nodeByName(parts[0]) : nullptr;
    if (node && parts.size() > 1)
        node = node->nodeByName(parts[1]);
    return node ? node->value() : QString();
}

class ShippedLanguagesTest : public ::testing::TestWithParam<QString> {
protected:
    TWindowFixtureFolders folders;
    void TearDown() override
    {
        // Restores the built-in messages and the title, so one file's texts do not carry into the
        // next parameter's test.
        TStringResource::instance().resetToDefaults();
        setApplicationTitle(productName());
    }
};

// Every text a shipped language translates shows translated once the
// language is applied: nothing stays English where the file has its word.
TEST_P(ShippedLanguagesTest, AppliedLanguageLeavesNoTranslatedTextInEnglish)
{
    TXmlDocument language;
    ASSERT_TRUE(language.loadFromFile(QDir(shippedFolder).filePath(GetParam())));
    TFrmMain window({QStringLiteral("/updatelanguage")});
    TFrmFolders browse;
    struct Target {
        QWidget* widget;
        bool main;
    };
    // Only the main window is harvested and translated with the main flag set.
    const QList<Target> targets = {{window.frmResource(), false}, {&window, true}, {&browse, false}};

    int translated = 0;
    for (const Target& target : targets) {
        const QHash<QString, QString> english = flatten(harvestWindowTexts(target.widget, target.main));
        applyLanguage(language, target.widget, target.main);
        const QHash<QString, QString> shown = flatten(harvestWindowTexts(target.widget, target.main));
        // The reference cast throws if a target is not a translatable window, which fails the test
        // instead of reading a wrong section.
        const QString section = dynamic_cast<const TTranslatableWindow&>(*target.widget).languageSection();
        const TXmlNode* element = findWindowElement(language, section);
        ASSERT_NE(element, nullptr) << section.toStdString();
        for (auto it = english.begin(); it != english.end(); ++it) {
            const QString translation = fileText(element, it.key());
            // Entries the file leaves empty or leaves equal to the English are not counted as
            // translations.
            if (translation.isEmpty() || translation == it.value())
                continue;
            ++translated;
            EXPECT_EQ(shown.value(it.key()), translation)
                << it.key().toStdString() << " of " << GetParam().toStdString();
        }
    }
    // Messages live in the TFrmResource element under "StringResource.Resource/" and their key,
    // and must come back from lookupString once the language is applied.
    for (const auto& [key, english] : TStringResource::defaultTexts()) {
        const QString translation = fileText(findWindowElement(language, QStringLiteral("TFrmResource")),
                                             QStringLiteral("StringResource.Resource/") + key);
        if (!translation.isEmpty() && translation != english) {
            EXPECT_EQ(lookupString(key), translation) << key.toStdString();
        }
    }
    // A high floor catches a file or key form that silently matches almost nothing, since such a
    // run would pass every check above.
    EXPECT_GT(translated, 300) << "the shipped file translates the windows and the messages";
}

// The panel's lists of numbers and fonts: their hints are language texts,
// their lines are not. Every shipped language translates the hints, also of
// a list in a menu that has not opened yet.
// The name of the caption whose buddy the field is.
QString captionOf(const QWidget* window, const QWidget* field)
{
    // The first label whose buddy is the field gives its name; an unlabelled field gets an empty
    // name.
    for (const QLabel* label : window->findChildren<QLabel*>())
        if (label->buddy() == field)
            return label->objectName();
    return {};
}

TEST_P(ShippedLanguagesTest, PanelListsTranslateTheirHintsButNotTheirLines)
{
    const QStringList lists = {
        QStringLiteral("fmtFontName"),    QStringLiteral("fmtFontSize"),   QStringLiteral("fontOpacity"),
        QStringLiteral("outlineOpacity"), QStringLiteral("borderOpacity"), QStringLiteral("fillOpacity"),
        QStringLiteral("wmRelativeSize"), QStringLiteral("wmOpacity"),     QStringLiteral("wmAngle")};
    TXmlDocument language;
    ASSERT_TRUE(language.loadFromFile(QDir(shippedFolder).filePath(GetParam())));
    const TXmlNode* element = findWindowElement(language, QStringLiteral("TFrmMain"));
    ASSERT_NE(element, nullptr);
    // Started without arguments, unlike the window in the test above.
    TFrmMain window({});
    const QHash<QString, QString> english = flatten(harvestWindowTexts(&window, true));
    applyLanguage(language, &window, true);
    QHash<QString, QWidget*> shown;
    // qobject_cast yields null for a component that is not a widget, which the assertion below
    // reports by name.
    for (QObject* component : windowComponents(&window))
        if (lists.contains(component->objectName()))
            shown.insert(component->objectName(), qobject_cast<QWidget*>(component));
    for (const QString& name : lists) {
        ASSERT_TRUE(shown.value(name)) << name.toStdString();
        // A list with a caption shows the caption's hint, translated once with the caption.
        const QString owner = showsCaptionHint(shown.value(name)) ? captionOf(&window, shown.value(name)) : name;
        const QString hint = english.value((owner + QStringLiteral(".Hint")).toCaseFolded());
        EXPECT_FALSE(hint.isEmpty()) << name.toStdString();
        // The first line of a list must not be harvested at all, so list lines are never offered
        // for translation.
        EXPECT_FALSE(english.contains((name + QStringLiteral(".Items/L0")).toCaseFolded())) << name.toStdString();
        const QString translation = fileText(element, owner + QStringLiteral(".Hint"));
        EXPECT_FALSE(translation.isEmpty()) << name.toStdString();
        // The hint has to be translated, not just copied over from the English.
        EXPECT_NE(translation, hint) << name.toStdString();
        EXPECT_EQ(shown.value(name)->toolTip(), translation) << name.toStdString();
    }
}

// Only file names are kept, so they read well as test parameters and are joined to the folder
// again in each test.
QStringList shippedFiles()
{
    QStringList names;
    for (const QString& path : languageFiles(shippedFolder))
        names << QFileInfo(path).fileName();
    return names;
}

// A test is named by the text before the first space, so "German (Germany).lan.xml" runs as
// "German".
INSTANTIATE_TEST_SUITE_P(Shipped, ShippedLanguagesTest, ::testing::ValuesIn(shippedFiles()),
                         [](const auto& test) { return test.param.section(QLatin1Char(' '), 0, 0).toStdString(); });

TEST(ShippedLanguagesFolderTest, HoldsTheNeutralFileGermanAndFrench)
{
    const QStringList names = shippedFiles();
    EXPECT_TRUE(names.contains(QStringLiteral("German (Germany).lan.xml")));
    EXPECT_TRUE(names.contains(QStringLiteral("French (France).lan.xml")));
    EXPECT_TRUE(QFileInfo::exists(QDir(shippedFolder).filePath(neutralLanguageFileName)));
}

} // namespace
