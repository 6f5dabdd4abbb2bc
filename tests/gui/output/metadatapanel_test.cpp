/*
 * Tests the Metadata list of the output window. Its index is the metadataScope option and the
 * view's TMetadataScope, and the link holds both ways. The list starts from the settings file. Its
 * three lines are harvested as "oMetadata.Items" entries, so a language file changes them only
 * when it carries them.
 */
#include "document/watermarkview.h"
#include "gui/languages/languageapplier.h"
#include "outputwindowfixture.h"
#include "platform/xmldocument.h"

#include <QLabel>

namespace {

const QStringList kEntries = {QStringLiteral("Keep all metadata"), QStringLiteral("Remove location"),
                              QStringLiteral("Copyright and contact only")};

QStringList entries(const QComboBox& box)
{
    QStringList texts;
    for (int i = 0; i < box.count(); ++i)
        texts << box.itemText(i);
    return texts;
}

} // namespace

TEST_F(OutputWindowTest, MetadataListSetsTheEntryAndTheViewsScope)
{
    auto window = start();
    auto* box = child<QComboBox>(*window, "oMetadata");
    EXPECT_EQ(entries(*box), kEntries);
    EXPECT_EQ(child<QLabel>(*window, "lbOMetadata")->text(), QStringLiteral("Metadata"));
    EXPECT_EQ(child<QLabel>(*window, "lbOMetadata")->buddy(), box);
    EXPECT_EQ(box->currentIndex(), 0) << "every field is kept, as before the list";
    // Walking 2, 1, 0 means each choice moves the box off its current index, so every step is a
    // real change.
    for (int index : {2, 1, 0}) {
        choose(box, index);
        EXPECT_EQ(window->options().integerValue(TOptionName::metadataScope), index);
        EXPECT_EQ(window->view().options().metadataScope(), TMetadataScope(index));
    }
    // Setting the option from outside moves the box too.
    window->options().setValue(TOptionName::metadataScope, 2);
    EXPECT_EQ(box->currentIndex(), 2);
    EXPECT_EQ(window->view().options().metadataScope(), TMetadataScope::CopyrightOnly);
}

TEST_F(OutputWindowTest, MetadataListStartsFromTheSettingsFile)
{
    // The callback edits the options before the window reads them, as a settings file would.
    auto window = start([](TOptions& options) { options.setValue(TOptionName::metadataScope, 1); });
    EXPECT_EQ(child<QComboBox>(*window, "oMetadata")->currentIndex(), 1);
    EXPECT_EQ(window->view().options().metadataScope(), TMetadataScope::NoLocation);
}

// The list's texts are the language file's, as every list's: a file that
// knows them translates them, one written before the list leaves them English.
TEST_F(OutputWindowTest, MetadataListTextsComeFromTheLanguageFile)
{
    auto window = start();
    const TWindowTexts texts = harvestWindowTexts(window.get(), true);
    QStringList harvested;
    for (const TTextEntry& entry : texts.entries)
        if (entry.name == QLatin1String("oMetadata.Items"))
            for (const auto& line : entry.children)
                harvested << line.first + QLatin1Char('=') + line.second;
    // Lines are keyed L0, L1 and L2 by their index in the list.
    EXPECT_EQ(harvested, (QStringList{QStringLiteral("L0=Keep all metadata"), QStringLiteral("L1=Remove location"),
                                      QStringLiteral("L2=Copyright and contact only")}));

    TXmlDocument older;
    // This file predates the list: it has a window element but no oMetadata entries.
    ASSERT_TRUE(older.loadFromBytes(("<Language><TFrmMain><lbFormat.Caption>Format</lbFormat.Caption>"
                                     "</TFrmMain></Language>")));
    applyLanguage(older, window.get(), true);
    EXPECT_EQ(entries(*child<QComboBox>(*window, "oMetadata")), kEntries);

    TXmlDocument german;
    ASSERT_TRUE(german.loadFromBytes(
        ("<Language><TFrmMain><lbOMetadata.Caption>Metadaten</lbOMetadata.Caption><oMetadata.Items>"
         "<L0>Alle behalten</L0><L1>Ort entfernen</L1><L2>Nur Urheber</L2></oMetadata.Items></TFrmMain></Language>")));
    applyLanguage(german, window.get(), true);
    EXPECT_EQ(
        entries(*child<QComboBox>(*window, "oMetadata")),
        (QStringList{QStringLiteral("Alle behalten"), QStringLiteral("Ort entfernen"), QStringLiteral("Nur Urheber")}));
    EXPECT_EQ(child<QLabel>(*window, "lbOMetadata")->text(), QStringLiteral("Metadaten"));
}
