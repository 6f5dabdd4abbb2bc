/*
 * Builds the rename controls and keeps them, the stored rename options and a live example name in
 * step. Edits write to TOptions, and its changed signal returns through optionChanged, which
 * refreshes the matching control and recomputes the example with templateChanged. templateChanged
 * runs only with a photo loaded and Rename checked. It builds the name from the template and the
 * photo's attributes, shows it, flags template words read as date codes, stores it as the photo's
 * new file name and redraws the watermarks. Loading a photo or toggling Rename also recomputes it.
 */
#include "gui/output/renamepanel.h"

#include "app/messageformat.h"
#include "app/options.h"
#include "document/imagefile.h"
#include "document/watermarkview.h"
#include "gui/commands/actioncheckbox.h"
#include "gui/commands/commandtable.h"
#include "gui/properties/fieldcaption.h"
#include "gui/properties/insertmenu.h"
#include "gui/window/theme.h"
#include "i18n/stringresource.h"
#include "metadata/renametemplate.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The chosen index is stored as the case option and later cast straight to TNameCase, so this
// order decides the case each stored value means.
const QStringList caseEntries = {QStringLiteral("As is"), QStringLiteral("Lower"), QStringLiteral("Upper")};

// Shown word-wrapped and disabled below the example, as fixed text.
const char* const guide =
    "Use # to specify positions used by numeric emulator, * to insert the original file name, one or more y, m, d, h, "
    "n, s to format date time. Quoted strings are not formated. Illegal characters will be replaced by _.";

// The prefix comes from the string resource with ": " appended. The upper limit is 65535 for every
// box, and the minimum differs: 0 for the start and 1 for the increment.
QSpinBox* numberBox(const QString& name, const QString& prefixKey, int minimum, QWidget* parent)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(name);
    spin->setPrefix(lookupString(prefixKey) + QStringLiteral(": "));
    spin->setRange(minimum, 65535);
    return spin;
}

} // namespace

// The initial optionChanged calls fill the controls from the stored options. renWebSafe is left
// out because its check box is bound to its command. Each call also runs templateChanged, which
// does nothing until a photo is loaded.
TRenamePanel::TRenamePanel(TCommands& commands, TOptions& options, TWatermarkView& view, QWidget* parent)
    : QWidget(parent)
    , m_commands(commands)
    , m_options(options)
    , m_view(view)
{
    setObjectName(QStringLiteral("pnRename"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* toggles = new QHBoxLayout;
    toggles->addWidget(new TActionCheckBox(commands[TCommand::renRename], this));
    auto* webSafe = new TActionCheckBox(commands[TCommand::renWebSafe], this);
    toggles->addWidget(webSafe);
    toggles->addStretch(1);
    layout->addLayout(toggles);
    layout->addWidget(buildTemplateRow());
    layout->addWidget(buildNumbers());

    auto* exampleRow = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("Example"), this);
    caption->setObjectName(QStringLiteral("lbExample"));
    m_example = new QLabel(this);
    m_example->setObjectName(QStringLiteral("_renExample"));
    m_example->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long name must not widen the pane past its edge, cutting the guide below.
    m_example->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QFont bold = m_example->font();
    bold.setBold(true);
    m_example->setFont(bold);
    exampleRow->addWidget(caption);
    exampleRow->addWidget(m_example, 1);
    layout->addLayout(exampleRow);
    auto* guideLabel = new QLabel(QString::fromLatin1(guide), this);
    guideLabel->setObjectName(QStringLiteral("renGuide"));
    guideLabel->setWordWrap(true);
    guideLabel->setEnabled(false);
    layout->addWidget(guideLabel);
    // This list can be filled only after the build functions have created the widgets; before that
    // every pointer is null. The Rename and web safe check boxes are not in it, so updateEnabled
    // never disables them.
    m_followRename = {m_template, m_insert, m_start, m_increment, m_duplicate, m_nameCase, m_extCase};

    connect(&options, &TOptions::changed, this, &TRenamePanel::optionChanged);
    for (const QString& name : {TOptionName::renTemplate, TOptionName::renDuplicate, TOptionName::renStart,
                                TOptionName::renIncrement, TOptionName::renNameCase, TOptionName::renExtCase})
        optionChanged(name);
    // Switching Rename on or off, or loading another photo, recomputes the example without any
    // option changing.
    connect(commands[TCommand::renRename], &QAction::toggled, this, &TRenamePanel::templateChanged);
    connect(&view.renderer(), &TOutputRenderer::imageLoaded, this, &TRenamePanel::templateChanged);
}

QWidget* TRenamePanel::buildTemplateRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_template = new QLineEdit(row);
    m_template->setObjectName(QStringLiteral("renTemplate"));
    m_insert = new QToolButton(row);
    m_insert->setObjectName(QStringLiteral("popInsert"));
    m_insert->setText(QStringLiteral("Insert"));
    m_insert->setPopupMode(QToolButton::InstantPopup);
    // Clicking the button must leave the caret where the user typed.
    m_insert->setFocusPolicy(Qt::NoFocus);
    // The menu is parented to the button. A chosen macro goes to insertMacro at the template's
    // caret, which stays there because the button takes no focus.
    auto* menu = new TInsertMenu(m_insert);
    menu->setObjectName(QStringLiteral("popInsertMenu"));
    connect(menu, &TInsertMenu::macroChosen, this, &TRenamePanel::insertMacro);
    m_insert->setMenu(menu);
    layout->addWidget(m_template, 1);
    layout->addWidget(m_insert);
    // textEdited fires only on user edits, not on setText, so writing the stored template back in
    // optionChanged does not echo into the options.
    connect(m_template, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_options.setValue(TOptionName::renTemplate, text); });
    return row;
}

QWidget* TRenamePanel::buildNumbers()
{
    auto* box = new QWidget(this);
    auto* form = new QFormLayout(box);
    form->setContentsMargins(0, 0, 0, 0);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_start = numberBox(QStringLiteral("renStart"), QStringLiteral("rsStart"), 0, box);
    m_increment = numberBox(QStringLiteral("renIncrement"), QStringLiteral("rsIncrement"), 1, box);
    auto* numbers = new QHBoxLayout;
    numbers->addWidget(m_start, 1);
    numbers->addWidget(m_increment, 1);
    form->addRow(numbers);
    m_duplicate = new QLineEdit(box);
    m_duplicate->setObjectName(QStringLiteral("renDuplicate"));
    form->addRow(fieldCaption(QStringLiteral("Duplicates"), m_duplicate, box), m_duplicate);
    m_nameCase = new QComboBox(box);
    m_nameCase->setObjectName(QStringLiteral("renNameCase"));
    m_nameCase->addItems(caseEntries);
    form->addRow(fieldCaption(QStringLiteral("Name case"), m_nameCase, box), m_nameCase);
    m_extCase = new QComboBox(box);
    m_extCase->setObjectName(QStringLiteral("renExtCase"));
    m_extCase->addItems(caseEntries);
    form->addRow(fieldCaption(QStringLiteral("Extension case"), m_extCase, box), m_extCase);

    // valueChanged fires on programmatic changes too, which is why optionChanged blocks the spin
    // box while writing the stored number into it.
    connect(m_start, &QSpinBox::valueChanged, this, [this](int v) { m_options.setValue(TOptionName::renStart, v); });
    connect(m_increment, &QSpinBox::valueChanged, this,
            [this](int v) { m_options.setValue(TOptionName::renIncrement, v); });
    connect(m_duplicate, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_options.setValue(TOptionName::renDuplicate, text); });
    // activated fires only on a user pick, so setCurrentIndex in optionChanged does not write the
    // option again.
    connect(m_nameCase, &QComboBox::activated, this,
            [this](int index) { m_options.setValue(TOptionName::renNameCase, index); });
    connect(m_extCase, &QComboBox::activated, this,
            [this](int index) { m_options.setValue(TOptionName::renExtCase, index); });
    return box;
}

void TRenamePanel::optionChanged(const QString& name)
{
    using namespace TOptionName;
    // renWebSafe is followed only so the example is recomputed. It has no control here to refresh.
    const QStringList followed = {renTemplate, renDuplicate, renStart,  renIncrement,
                                  renNameCase, renExtCase,   renWebSafe};
    if (!followed.contains(name))
        return;
    // The text is replaced only when it differs, so typing in the template does not lose its caret
    // after the round trip through the options.
    if (name == renTemplate && m_template->text() != m_options.textValue(name))
        m_template->setText(m_options.textValue(name));
    if (name == renDuplicate && m_duplicate->text() != m_options.textValue(name))
        m_duplicate->setText(m_options.textValue(name));
    if (name == renStart || name == renIncrement) {
        QSpinBox* spin = name == renStart ? m_start : m_increment;
        const QSignalBlocker block(spin);
        // The option is stored as a number and truncated to int for the spin box.
        spin->setValue(int(m_options.numberValue(name)));
    }
    if (name == renNameCase)
        m_nameCase->setCurrentIndex(m_options.integerValue(name));
    if (name == renExtCase)
        m_extCase->setCurrentIndex(m_options.integerValue(name));
    // Every followed option, whatever its kind, recomputes the example.
    templateChanged();
}

void TRenamePanel::insertMacro(const QString& macro)
{
    // The quotes make the template treat the macro as quoted text; the guide says quoted strings
    // are not formatted. insert() does not emit textEdited, so the option is written here
    // explicitly.
    m_template->insert(QLatin1Char('"') + macro + QLatin1Char('"'));
    m_options.setValue(TOptionName::renTemplate, m_template->text());
}

void TRenamePanel::templateChanged()
{
    TImageFile* file = m_view.renderer().imageFile();
    // With no photo, or with Rename off, the example and the photo's new file name keep their
    // previous values.
    if (!file || !m_commands[TCommand::renRename]->isChecked())
        return;
    using namespace TOptionName;
    // Note the argument order: the extension case comes before the name case, and the increment
    // before the start.
    const QString name =
        buildRenamedName(m_options.textValue(renTemplate), file->name(), *file->attributeDocument(),
                         TNameCase(m_options.integerValue(renExtCase)), TNameCase(m_options.integerValue(renNameCase)),
                         m_options.boolValue(renWebSafe), int(m_options.numberValue(renIncrement)),
                         int(m_options.numberValue(renStart)));
    m_example->setText(name);
    m_misreadWords = wordsReadAsDateCodes(m_options.textValue(renTemplate), *file->attributeDocument());
    showMisreadWords();
    // The example also becomes the photo's new file name, and redrawing the watermarks lets texts
    // that show it follow.
    file->setNewFileName(name);
    m_view.stack().redrawWatermarks();
}

void TRenamePanel::showMisreadWords()
{
    // A default-constructed palette resets the example to the normal text colour once no misread
    // words remain.
    QPalette palette;
    if (!m_misreadWords.isEmpty())
        palette.setColor(QPalette::WindowText, warningTextColor(this->palette()));
    m_example->setPalette(palette);
    const QString why = formatMessage(lookupString(QStringLiteral("rsRenameLettersAreDateCodes")),
                                      {m_misreadWords.join(QStringLiteral(", "))});
    // As rich text the tip breaks into lines instead of running off the screen.
    m_example->setToolTip(m_misreadWords.isEmpty() ? QString() : QStringLiteral("<p>%1</p>").arg(why.toHtmlEscaped()));
}

void TRenamePanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A theme change gives a new base palette, so the warning colour is derived again from it.
    if (event->type() == QEvent::PaletteChange)
        showMisreadWords();
}

void TRenamePanel::updateEnabled(bool free)
{
    // The controls are enabled only while nothing runs and Rename is checked. Unchecking Rename
    // greys them all.
    const bool on = free && m_commands[TCommand::renRename]->isChecked();
    for (QWidget* widget : m_followRename)
        widget->setEnabled(on);
}
