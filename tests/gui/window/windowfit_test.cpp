/*
 * Shows the main window in every shipped language file at two screen sizes and checks its layout.
 * Every properties control must lie inside the page once its section is unfolded. No caption,
 * button or list on the Output tab may be clipped or run past the pane, for any of nine output
 * formats. Each parameter pair builds a fresh window, applies the language, returns the window to
 * its normal state so the resize is honoured, and lets layouts settle before the checks run.
 */
#include "app/options.h"
#include "gui/languages/languageapplier.h"
#include "gui/properties/panelsection.h"
#include "gui/properties/propertiespanel.h"
#include "gui/window/frmmain.h"
#include "guitestsupport.h"
#include "i18n/languagefile.h"
#include "platform/xmldocument.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The shipped language folder is reached relative to the fixtures folder named by VM_FIXTURES_DIR.
const QString shippedFolder = QString::fromUtf8(VM_FIXTURES_DIR "/../../data/Languages");

// The two screens the window must fit: a small laptop's and a common desktop's.
const QSize screens[] = {{1366, 768}, {1600, 1000}};

// Eight rounds of posted layout requests plus event processing let relayouts that trigger further
// relayouts finish; a single round can leave geometry stale.
void settle()
{
    for (int round = 0; round < 8; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

// Maps the widget's origin into the ancestor's coordinates and keeps the widget's own size, so
// widgets at different depths compare in one frame.
QRect rectIn(const QWidget* widget, const QWidget* ancestor)
{
    return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

QString describe(const QWidget* widget)
{
    const QString name =
        widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className()) : widget->objectName();
    // Relies on the widget having a parent widget, which holds for every control checked here.
    return name + QStringLiteral(" in ") + widget->parentWidget()->objectName();
}

// The width a combo box needs to show its longest line whole.
int widthForLongestLine(const QComboBox* combo)
{
    int text = 0;
    for (int i = 0; i < combo->count(); ++i)
        text = std::max(text, combo->fontMetrics().horizontalAdvance(combo->itemText(i)));
    // sizeFromContents adds the style's frame, arrow and padding to the widest item text, giving
    // the width the combo box needs.
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    return combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(text, 0), combo).width();
}

class WindowFitTest : public ::testing::TestWithParam<std::tuple<QString, QSize>> {
protected:
    WindowFitTest()
    {
        TXmlDocument language;
        EXPECT_TRUE(language.loadFromFile(QDir(shippedFolder).filePath(std::get<0>(GetParam()))));
        applyLanguage(language, &window, true);
        window.show();
        // A resize takes effect only in the normal state; a maximised window would keep the
        // screen's size.
        window.setWindowState(Qt::WindowNoState);
        window.resize(std::get<1>(GetParam()));
        settle();
    }
    TWindowFixtureFolders folders;
    // Declared after folders, so the folders are made first and destroyed last.
    TFrmMain window{QStringList()};
};

// Each section shows whole once unfolded (the folded ones by their button
// in view): no control lies beyond the page or the window.
TEST_P(WindowFitTest, EveryPropertiesControlIsInView)
{
    auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("tcTop"));
    tabs->setCurrentIndex(0);
    settle();
    // Intersecting with window.rect() clips the page to what the window actually shows, so
    // anything below the window's edge counts as out of view.
    const QRect page = rectIn(tabs->currentWidget(), &window) & window.rect();
    const QList<TPanelSection*> sections = window.propertiesPanel()->findChildren<TPanelSection*>();
    // Seven sections are expected; a changed count fails here, before any fitting check runs.
    ASSERT_EQ(sections.size(), 7);
    int checked = 0;
    for (TPanelSection* section : sections) {
        if (section->isFolded()) {
            // The unfold button is found by a name made of an underscore, the section's object
            // name and "Unfold". For example, a section named "Size" would have "_SizeUnfold".
            auto* unfold =
                section->findChild<QToolButton*>(QLatin1Char('_') + section->objectName() + QStringLiteral("Unfold"));
            ASSERT_NE(unfold, nullptr);
            // The button must itself be in view before it is clicked, or a user could not reach
            // it.
            EXPECT_TRUE(page.contains(rectIn(unfold, &window))) << describe(unfold).toStdString();
            unfold->click();
            settle();
        }
        ASSERT_FALSE(section->isFolded()) << section->objectName().toStdString();
        for (QWidget* control : section->findChildren<QWidget*>())
            if (control->isVisibleTo(&window)) {
                ++checked;
                EXPECT_TRUE(page.contains(rectIn(control, &window)))
                    << describe(control).toStdString() << " at " << rectIn(control, &window).x() << ","
                    << rectIn(control, &window).y() << " outside " << page.width() << "x" << page.height();
            }
    }
    // More than 50 visible controls must have been checked, so a hidden or empty panel cannot
    // pass.
    EXPECT_GT(checked, 50);
}

// Every caption, check box and list of the Output tab shows whole, for
// every output format's settings: none cut by the caption limit, none
// narrower than its text, none beyond the pane's right edge.
TEST_P(WindowFitTest, NoOutputCaptionIsCut)
{
    auto* scroll = window.findChild<QScrollArea*>(QStringLiteral("sbOutput"));
    window.findChild<QTabWidget*>(QStringLiteral("tcLeft"))->setCurrentWidget(scroll);
    int checked = 0;
    // Formats 0 through 8 give nine values, and each one changes which settings the Output tab
    // shows.
    for (int format = 0; format <= 8; ++format) {
        window.options().setValue(TOptionName::format, format);
        settle();
        const int right = scroll->viewport()->width();
        for (QWidget* widget : scroll->widget()->findChildren<QWidget*>()) {
            // Unnamed widgets and Qt's internal "qt_" widgets are skipped, leaving only the form's
            // own named controls.
            if (!widget->isVisibleTo(&window) || widget->objectName().isEmpty()
                || widget->objectName().startsWith(QLatin1String("qt_")))
                continue;
            ++checked;
            const std::string what = describe(widget).toStdString();
            // The _fullCaption property must be empty for every widget.
            EXPECT_TRUE(widget->property("_fullCaption").toString().isEmpty()) << what;
            EXPECT_LE(rectIn(widget, scroll->viewport()).right(), right) << what;
            auto* label = qobject_cast<QLabel*>(widget);
            // Word-wrapped labels may be narrower than their one-line size hint, so only
            // non-wrapping labels and buttons are held to it.
            if ((label && !label->wordWrap()) || qobject_cast<QAbstractButton*>(widget))
                EXPECT_GE(widget->width(), widget->sizeHint().width()) << what;
            if (auto* combo = qobject_cast<QComboBox*>(widget))
                EXPECT_GE(combo->width(), widthForLongestLine(combo)) << what;
        }
    }
    // Requires more than 9 × 25 = 225 widgets checked across the nine formats, about 25 per
    // format.
    EXPECT_GT(checked, 9 * 25);
}

// The neutral file too: English must fit as well.
QStringList shippedFiles()
{
    // The neutral file comes first, ahead of the files languageFiles finds in the shipped folder.
    QStringList names = {neutralLanguageFileName};
    for (const QString& path : languageFiles(shippedFolder))
        names << QFileInfo(path).fileName();
    return names;
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, WindowFitTest, ::testing::Combine(::testing::ValuesIn(shippedFiles()), ::testing::ValuesIn(screens)),
    [](const auto& test) {
        const QSize screen = std::get<1>(test.param);
        // A test name is the file name up to its first space or dot, then the screen size. For
        // example, "German (Germany).lan.xml" at 1366x768 gives German_1366x768.
        return std::get<0>(test.param).section(QRegularExpression(QStringLiteral("[ .]")), 0, 0).toStdString() + "_"
               + std::to_string(screen.width()) + "x" + std::to_string(screen.height());
    });

} // namespace
