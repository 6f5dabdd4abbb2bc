/*
 * Checks the rename panel of the Output tab, using the fixture's window on the photo a1.jpg. The
 * example label shows the photo's new name for the current template, counter start and case
 * settings. The Insert menu puts macros into the template at the caret. Words that the panel reads
 * as date codes turn the example into a warning. The Rename command must be switched on before the
 * template box is enabled and the example is filled in.
 */
#include "document/imagefile.h"
#include "document/watermarkview.h"
#include "gui/output/renamepanel.h"
#include "metadata/attributedocument.h"
#include "metadata/insertmacros.h"
#include "outputwindowfixture.h"
#include "platform/xmlnode.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

TEST_F(OutputWindowTest, ExampleFollowsTheTemplateAndItsOptions)
{
    auto window = start();
    QLabel* example = child<QLabel>(*window, "_renExample");
    auto* templateEdit = child<QLineEdit>(*window, "renTemplate");
    EXPECT_TRUE(example->text().isEmpty()) << "blank until Rename is on";
    EXPECT_FALSE(templateEdit->isEnabled());
    // updateCommands runs the idle pass that enables the template box once Rename is on.
    action(*window, TCommand::renRename)->trigger();
    window->updateCommands();
    EXPECT_TRUE(templateEdit->isEnabled());
    EXPECT_EQ(example->text(), QStringLiteral("001.jpg"));

    const struct {
        const char* templateText;
        int start;
        int nameCase;
        int extensionCase;
        const char* expected;
    } cases[] = {
        {"###", 7, 0, 0, "007.jpg"},
        {"*", 1, 0, 0, "a1.jpg"},
        {"\"photo\" *", 1, 2, 0, "PHOTO_A1.jpg"},
        {"\"photo\" *", 1, 2, 2, "PHOTO_A1.JPG"},
        {"\"a:b\"_##", 3, 0, 2, "a_b_03.JPG"},
        {"", 1, 1, 0, "a1.jpg"},
    };
    // In these cases, ### is a counter padded to three digits from the start value and * is the
    // old name. Quoted text is kept as written, except that a colon becomes an underscore. Name
    // case 2 upper-cases the name and turns its space into an underscore. Extension case 2
    // upper-cases the extension.
    for (const auto& c : cases) {
        templateEdit->setText(QString::fromLatin1(c.templateText));
        // QLineEdit::setText does not emit textEdited, so the signal the panel listens for is
        // emitted here.
        emit templateEdit->textEdited(templateEdit->text());
        child<QSpinBox>(*window, "renStart")->setValue(c.start);
        choose(child<QComboBox>(*window, "renNameCase"), c.nameCase);
        choose(child<QComboBox>(*window, "renExtCase"), c.extensionCase);
        EXPECT_EQ(example->text(), QString::fromLatin1(c.expected)) << c.templateText;
    }
    // The stored options hold the last case's values: extension case 0 and an empty template.
    EXPECT_EQ(window->options().integerValue(TOptionName::renExtCase), 0);
    EXPECT_EQ(window->options().textValue(TOptionName::renTemplate), QString());
    // The new name is also written to the image file's attribute document as the File variable
    // NewFileName, with a folder in front of a1.jpg.
    const TXmlNode* newName = findAttributeVariable(*window->view().renderer().imageFile()->attributeDocument(),
                                                    QStringLiteral("File"), QStringLiteral("NewFileName"));
    ASSERT_NE(newName, nullptr);
    EXPECT_TRUE(newName->value().endsWith(QStringLiteral("/a1.jpg"))) << newName->value().toStdString();
}

TEST_F(OutputWindowTest, InsertMenuPutsTheMacroInQuotesAtTheCaret)
{
    auto window = start();
    action(*window, TCommand::renRename)->trigger();
    auto* templateEdit = child<QLineEdit>(*window, "renTemplate");
    // The caret is placed between - and _ so that the inserted macro must land in the middle.
    templateEdit->setText(QStringLiteral("-_"));
    templateEdit->setCursorPosition(1);
    QMenu* files = child<QToolButton>(*window, "popInsert")->menu()->findChild<QMenu*>(QStringLiteral("_slFile"));
    ASSERT_NE(files, nullptr);
    QAction* width = nullptr;
    for (QAction* entry : files->actions())
        if (entry->text() == QStringLiteral("Width"))
            width = entry;
    ASSERT_NE(width, nullptr);
    width->trigger();
    // The Width entry is expected to insert the text built from entry 11 of the file macro table,
    // wrapped in double quotes.
    const QString macro = macroText(QStringLiteral("FILE"), fileMacroTable().entries.at(11));
    EXPECT_EQ(templateEdit->text(), QStringLiteral("-\"%1\"_").arg(macro));
    EXPECT_EQ(window->options().textValue(TOptionName::renTemplate), templateEdit->text());
    // The example fills the macro in with the photo's width, 400.
    EXPECT_EQ(child<QLabel>(*window, "_renExample")->text(), QStringLiteral("-400_.jpg"));
}

TEST_F(OutputWindowTest, ExampleWarnsWhenWordsAreReadAsDateCodes)
{
    auto window = start();
    QLabel* example = child<QLabel>(*window, "_renExample");
    auto* templateEdit = child<QLineEdit>(*window, "renTemplate");
    action(*window, TCommand::renRename)->trigger();
    const QColor plain = example->palette().color(QPalette::WindowText);
    // Unquoted words such as holiday and IMG are read as date codes and warn. The same word in
    // quotes does not warn, and neither does a real date pattern.
    for (const auto& [templateText, warns] :
         {std::pair{"holiday_###", true}, {"\"holiday\"_###", false}, {"yyyy-mm-dd_###", false}, {"IMG_###", true}}) {
        templateEdit->setText(QString::fromLatin1(templateText));
        emit templateEdit->textEdited(templateEdit->text());
        // The warning shows both as a changed text colour and as a tool tip.
        EXPECT_EQ(example->palette().color(QPalette::WindowText) != plain, warns) << templateText;
        EXPECT_EQ(!example->toolTip().isEmpty(), warns) << templateText;
    }
}
