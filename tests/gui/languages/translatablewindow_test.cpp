#include "gui/input/frmfolders.h"
#include "gui/languages/frmresource.h"
#include "gui/languages/languageapplier.h"
#include "gui/languages/translatablewindow.h"
#include "gui/window/frmmain.h"
#include "guitestsupport.h"
#include "i18n/languagestate.h"
#include "platform/xmldocument.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QSet>
#include <gtest/gtest.h>

namespace {

const QString shippedFolder = QString::fromUtf8(VM_FIXTURES_DIR "/../../data/Languages");

QString sectionOf(const QWidget* window)
{
    return dynamic_cast<const TTranslatableWindow&>(*window).languageSection();
}

// A section names the window in every language file ever written: a window
// renamed or added must keep to the elements the shipped neutral file holds.
TEST(TranslatableWindowTest, EveryWindowsSectionIsAnElementOfTheShippedNeutralFile)
{
    TWindowFixtureFolders folders;
    TFrmMain window({});
    TFrmFolders browse;
    const QSet<QString> sections{sectionOf(&window), sectionOf(window.frmResource()), sectionOf(&browse)};

    TXmlDocument neutral;
    ASSERT_TRUE(neutral.loadFromFile(QDir(shippedFolder).filePath(QStringLiteral("Default.lan.xml"))));
    QSet<QString> elements;
    for (int i = 0; i < neutral.root()->nodeCount(); ++i)
        elements.insert(neutral.root()->nodes(i)->name());
    elements.remove(QStringLiteral("General"));
    EXPECT_EQ(sections, elements);
    EXPECT_EQ(sections, (QSet<QString>{"TFrmMain", "TFrmResource", "TFrmFolders"}));
}

} // namespace

// Named like the program's windows, but without a section of its own.
class TFrmUntranslated : public QDialog {
    Q_OBJECT
};

namespace {

// Shown dialogs are found by their section, not by their class name.
TEST(TranslatableWindowTest, ShownDialogIsTranslatedOnlyWhenItHasASection)
{
    TXmlDocument language;
    ASSERT_TRUE(language.loadFromBytes("<R><TFrmFolders><Caption>Ordner</Caption></TFrmFolders>"
                                       "<TFrmUntranslated><Caption>Fremd</Caption></TFrmUntranslated></R>"));
    setCurrentLanguageDocument(&language);
    TLanguageShowFilter filter;
    qApp->installEventFilter(&filter);

    TFrmFolders browse;
    browse.show();
    EXPECT_EQ(browse.windowTitle(), "Ordner");
    TFrmUntranslated other;
    other.setWindowTitle(QStringLiteral("Own"));
    other.show();
    EXPECT_EQ(other.windowTitle(), "Own");

    qApp->removeEventFilter(&filter);
    setCurrentLanguageDocument(nullptr);
}

} // namespace

#include "translatablewindow_test.moc"
