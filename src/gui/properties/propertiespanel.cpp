/*
 * Lays the seven property sections out in a wrapping flow row and keeps them in step with the
 * selected watermark of the view's stack. Stack signals refill the sections, through refreshPanel
 * or, for moves and redraws, refreshPlace. A section's edited signal writes its group of values
 * back through applyPanel. Three flags keep the two directions apart: m_refreshing drops writes
 * caused by filling controls, m_writing drops change signals caused by the panel's own writes, and
 * m_selectionEventsHeld holds selection refreshes while a watermark is added.
 */
#include "gui/properties/propertiespanel.h"

#include "document/watermarkview.h"
#include "gui/commands/commandtable.h"
#include "gui/palettes/symbolpalette.h"
#include "gui/properties/backgroundsection.h"
#include "gui/properties/bordersection.h"
#include "gui/properties/fillcontrols.h"
#include "gui/properties/flowlayout.h"
#include "gui/properties/fontsection.h"
#include "gui/properties/generalsection.h"
#include "gui/properties/insertmenu.h"
#include "gui/properties/movesection.h"
#include "gui/properties/panelwidgets.h"
#include "gui/properties/positionsection.h"
#include "gui/properties/sectionfolding.h"
#include "gui/properties/textsection.h"
#include "watermark/model/watermark.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QWidgetAction>

namespace {

constexpr int kSectionGap = 2;
constexpr int kLineWidth = 2;
// What a section takes in the row besides itself: the line that ends it.
constexpr int kSectionLine = kSectionGap + kLineWidth;

// A section with the line that ends it, kept together where the row wraps.
QWidget* separated(TPanelSection* section, QWidget* parent)
{
    auto* holder = new QWidget(parent);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSectionGap);
    row->addWidget(section);
    auto* line = new QFrame(holder);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    // Fixed at kLineWidth so that the width fitWidth reckons for a section, its own plus
    // kSectionLine, holds for the whole holder.
    line->setFixedWidth(kLineWidth);
    row->addWidget(line);
    return holder;
}

} // namespace

TPropertiesPanel::TPropertiesPanel(TWatermarkView& view, TCommands& commands, QWidget* parent)
    : QWidget(parent)
    , m_view(view)
    , m_commands(commands)
{
    setObjectName(QStringLiteral("propertiesPanel"));
    m_text = new TTextSection(commands, this);
    m_general = new TGeneralSection(commands, this);
    m_position = new TPositionSection(commands, this);
    m_font = new TFontSection(commands, this);
    m_border = new TBorderSection(commands, this);
    m_background = new TBackgroundSection(commands, this);
    m_move = new TMoveSection(commands, this);
    // The order of this list is the order of the row, and sectionsToFold folds from its end.
    m_sections = {m_text, m_general, m_position, m_font, m_border, m_background, m_move};
    // Short of room, sections fold; folded, they wrap to a further row
    // rather than leave the window.
    m_flow = new TFlowLayout(this);
    m_flow->setContentsMargins(2, 2, 2, 2);
    m_flow->setSpacing(kSectionGap);
    for (TPanelSection* section : m_sections) {
        m_flow->addWidget(separated(section, this));
        connect(section, &TPanelSection::edited, this, &TPropertiesPanel::applyPanel);
        // The unfolded section becomes keepOpen, so the next fitting folds the others before it.
        connect(section, &TPanelSection::unfoldRequested, this, [this, section] {
            m_keptOpen = section;
            fitWidth();
        });
    }

    // Runs after every section exists, so applyStates can find each named control and action,
    // including those inside menus.
    nameControls(this);

    connect(m_text, &TTextSection::textEdited, this, &TPropertiesPanel::textBoxEdited);
    connect(m_text->insertMenu(), &TInsertMenu::macroChosen, this, &TPropertiesPanel::insertMacro);
    connect(m_general, &TGeneralSection::shadowParameterChanged, this, [this] { updateEnabled(m_lastFacts); });
    connect(m_position, &TPositionSection::marginUnitSwitched, this, &TPropertiesPanel::marginUnitSwitched);
    connect(&m_view.stack(), &TWatermarkStack::watermarkSelected, this, [this] {
        if (!m_selectionEventsHeld)
            refreshPanel();
    });
    // Changes made elsewhere (the mouse, the keys, a paste, the history) show
    // at once; the panel's own writes are already on it.
    connect(&m_view.stack(), &TWatermarkStack::watermarkChanged, this, &TPropertiesPanel::watermarkChanged);
    // A redraw places the watermark again (a new one is centred, an anchored
    // one follows its size) without any change of its properties.
    connect(&m_view.stack(), &TWatermarkStack::watermarkDrawn, this, [this](TWatermark* drawn) {
        // A redraw that comes while the panel itself is refreshing needs no second pass; otherwise
        // only the place fields are refilled.
        if (drawn == m_view.stack().selectedWatermark() && !m_refreshing)
            refreshPlace();
    });
    connectCommands();
}

// Widgets inside menu items belong to their item, not to the menu, until the menu first opens.
void TPropertiesPanel::nameControls(QObject* root)
{
    // A QHash insert replaces an earlier entry, so when two objects share a name, the one visited
    // last is the one applyStates enables.
    for (QObject* child : root->children()) {
        if (!child->objectName().isEmpty())
            m_named.insert(child->objectName(), child);
        nameControls(child);
        if (auto* holder = qobject_cast<QWidgetAction*>(child); holder && holder->defaultWidget()) {
            QWidget* widget = holder->defaultWidget();
            if (!widget->objectName().isEmpty())
                m_named.insert(widget->objectName(), widget);
            nameControls(widget);
        }
    }
}

void TPropertiesPanel::connectCommands()
{
    TCommands& c = m_commands;
    // Each move is one step of the Move section's delta; up and left are negative, since y grows
    // downward on the screen.
    connect(c[TCommand::mvUp], &QAction::triggered, this, [this] { moveSelected(0, -m_move->delta()); });
    connect(c[TCommand::mvLeft], &QAction::triggered, this, [this] { moveSelected(-m_move->delta(), 0); });
    connect(c[TCommand::mvRight], &QAction::triggered, this, [this] { moveSelected(m_move->delta(), 0); });
    connect(c[TCommand::mvDown], &QAction::triggered, this, [this] { moveSelected(0, m_move->delta()); });
    connect(c[TCommand::hReplaceImage], &QAction::triggered, this, &TPropertiesPanel::replaceImageRequested);
    // The symbols are drawn in the font of the text they go into.
    connect(m_text, &TTextSection::symbolsOpening, this, [this] {
        const TWatermark* w = m_view.stack().selectedWatermark();
        // With nothing selected, the palette uses the font the Font section shows.
        m_text->symbols()->setSymbolFamily(w ? w->fontName() : m_font->fontName());
    });
}

void TPropertiesPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitWidth();
}

// Hidden, the page was sized with one row: shown, it takes the rows it needs.
void TPropertiesPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    fitWidth();
}

// A language applied, a caption changed: the sections' widths change without
// the page's.
bool TPropertiesPanel::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // Checked after the base class has handled the event, so the fold decision runs on the
    // sections' updated sizes.
    if (event->type() == QEvent::LayoutRequest)
        fitWidth();
    return handled;
}

void TPropertiesPanel::fitWidth()
{
    QList<TSectionWidths> widths;
    for (const TPanelSection* section : m_sections)
        widths.append({section->widthWhen(false) + kSectionLine, section->widthWhen(true) + kSectionLine});
    const QMargins margins = m_flow->contentsMargins();
    const QList<bool> folded = sectionsToFold(widths, width() - margins.left() - margins.right(), kSectionGap,
                                              int(m_sections.indexOf(m_keptOpen)));
    for (int i = 0; i < m_sections.size(); ++i)
        m_sections[i]->setFolded(folded[i]);
    // Folding changes how many rows the flow takes; when the height needed at this width differs
    // from the current one, the owner is told to resize.
    if (heightForWidth(width()) != height())
        emit wrapChanged();
}

void TPropertiesPanel::refreshPanel()
{
    // Set first so that the edited signals the sections emit while being filled do not write back
    // through applyPanel.
    m_refreshing = true;
    const TWatermark* w = m_view.stack().selectedWatermark();
    // A text box refilled with its own text would lose its caret.
    if (!w || w->kind() != wkText)
        m_text->clearText();
    // All marks are cleared before refilling, so with nothing selected none stay lit; they are set
    // again only from a selected watermark.
    highlight(nullptr);
    if (w) {
        for (TPanelSection* section : m_sections)
            section->refresh(*w);
        highlight(w);
    }
    remember(w);
    m_refreshing = false;
    updateEnabled(m_lastFacts);
}

// Changes made elsewhere (the mouse, the keys, a paste, the history) show
// at once; the panel's own writes are already on it. A drag moves only the
// place, and only the place fields are filled then.
void TPropertiesPanel::watermarkChanged()
{
    if (m_selectionEventsHeld || m_writing)
        return;
    const TWatermark* w = m_view.stack().selectedWatermark();
    // Comparing against the properties remembered at the last fill or write tells a move apart
    // from any other change. A different watermark, or changed properties, takes the full refill.
    if (w && w == m_shownWatermark && w->properties() == m_shownProperties)
        refreshPlace();
    else
        refreshPanel();
}

void TPropertiesPanel::remember(const TWatermark* watermark)
{
    m_shownWatermark = watermark;
    m_shownProperties = watermark ? watermark->properties() : TWatermarkProperties{};
}

void TPropertiesPanel::refreshPlace()
{
    // The rollback restores the previous value on return, so a call nested inside refreshPanel
    // leaves that flag set.
    const QScopedValueRollback refreshing(m_refreshing, true);
    if (const TWatermark* w = m_view.stack().selectedWatermark())
        m_move->refresh(*w);
}

void TPropertiesPanel::applyPanel(int flags)
{
    TWatermark* w = m_view.stack().selectedWatermark();
    // Edits made while controls are being filled, or with nothing selected, are dropped; the
    // controls keep their values for the next watermark.
    if (m_refreshing || !w)
        return;
    // A zero mask is widened to afBoth.
    if (flags == 0)
        flags = afBoth;
    // While this is set, the watermarkChanged signals the setters cause return early, so the
    // controls being edited are not refilled under the user.
    const QScopedValueRollback writing(m_writing, true);
    // Every section is offered every requested group: edited(afPlacement) from the Position
    // section runs applyPlacement on all seven.
    for (TPanelSection* section : m_sections) {
        if (flags & afLook)
            section->applyLook(*w);
        if (flags & afPlacement)
            section->applyPlacement(*w);
        if (flags & afPlace)
            section->applyPlace(*w);
    }
    // A placement change moves the layer without a render: the screen follows now.
    if (flags & (afPlacement | afPlace))
        emit m_view.stack().repaintNeeded();
    // Remembering the written properties makes the next outside change compare against what the
    // panel now holds.
    remember(w);
    highlight(w);
    updateEnabled(m_lastFacts);
}

void TPropertiesPanel::highlight(const TWatermark* watermark)
{
    for (TPanelSection* section : m_sections)
        section->highlight(watermark);
}

void TPropertiesPanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        refreshHighlighted(this);
}

void TPropertiesPanel::textBoxEdited()
{
    TWatermark* w = m_view.stack().selectedWatermark();
    // Refills of the box emit textChanged too, and m_refreshing drops those; only text watermarks
    // take the box's text.
    if (m_refreshing || !w || w->kind() != wkText)
        return;
    const QScopedValueRollback writing(m_writing, true);
    w->setFormatString(m_text->formatString());
    // The remembered properties now include the new text, so the next outside change is compared
    // against it.
    remember(w);
}

void TPropertiesPanel::marginUnitSwitched(bool relative)
{
    if (TWatermark* w = m_view.stack().selectedWatermark()) {
        const QScopedValueRollback writing(m_writing, true);
        w->setMarginIsRelative(relative);
    }
    // The refill shows the margins the watermark keeps for the new unit, and writing placement
    // back makes them its current margins.
    refreshPanel();
    applyPanel(afPlacement);
}

void TPropertiesPanel::addTextWatermark(const QString& text)
{
    // Held so that the selection event of the new watermark does not refill the controls before
    // the page's look is written onto the selected watermark. The refresh afterward then shows the
    // result.
    m_selectionEventsHeld = true;
    m_view.stack().newTextWatermark(text, true);
    applyPanel(afLook);
    m_selectionEventsHeld = false;
    refreshPanel();
}

void TPropertiesPanel::addImageWatermark(const QString& fileName)
{
    m_selectionEventsHeld = true;
    m_view.stack().newImageWatermark(fileName, true);
    applyPanel(afLook);
    m_selectionEventsHeld = false;
    refreshPanel();
}

void TPropertiesPanel::replaceImage(const QString& fileName)
{
    TWatermark* w = m_view.stack().selectedWatermark();
    if (w && w->kind() == wkImage)
        w->loadImageFromFile(fileName);
}

void TPropertiesPanel::moveSelected(int dx, int dy)
{
    TWatermark* w = m_view.stack().selectedWatermark();
    // Anchored watermarks are placed by their anchor and margins; only a free one moves by keys.
    if (!w || w->position() != wpAny)
        return;
    // All four edges shift by the same amount, which keeps the size: dx -5 turns left 100 and
    // right 300 into 95 and 295.
    TFloatRect location = w->location();
    location.left += float(dx);
    location.right += float(dx);
    location.top += float(dy);
    location.bottom += float(dy);
    w->changeLocation(location);
    emit m_view.stack().repaintNeeded();
}

void TPropertiesPanel::insertMacro(const QString& macro)
{
    // A focused but disabled box takes nothing; the macro then starts a new text watermark
    // instead.
    if (m_text->textBoxFocused() && m_text->textBox()->isEnabled())
        m_text->insertAtCaret(macro);
    else
        addTextWatermark(macro);
}

bool TPropertiesPanel::textBoxFocused() const
{
    return m_text->textBoxFocused();
}

TPanelFacts TPropertiesPanel::panelFacts(const TIdleFacts& idle) const
{
    TPanelFacts f;
    f.free = idle.free;
    // A selection counts only while idle.free holds, and text and image further need a selection.
    f.selected = idle.watermarkSelected && idle.free;
    f.text = f.selected && idle.textSelected;
    f.image = f.selected && idle.imageSelected;
    const TWatermark* w = m_view.stack().selectedWatermark();
    f.freePosition = w && w->position() == wpAny;
    f.customShadow = m_general->customShadowTicked();
    f.radius = m_general->radius();
    f.fontStyle = m_font->fontFill()->style();
    f.outlineStyle = m_font->outline()->style();
    f.borderStyle = m_border->border()->style();
    f.fillStyle = m_background->background()->style();
    f.overlayStyle = m_general->overlay()->style();
    f.textBoxFocused = m_text->textBoxFocused();
    return f;
}

void TPropertiesPanel::updateEnabled(const TIdleFacts& facts)
{
    // Stored so that refreshes and shadow changes can recompute the states with the facts last
    // given.
    m_lastFacts = facts;
    applyStates(panelRules(panelFacts(facts)));
}

void TPropertiesPanel::applyStates(const TPanelStates& states)
{
    // Only the commands the rules decided are touched; the rest keep their state.
    states.commands.forEachDecided(
        [this](TCommand command, bool enabled) { m_commands[command]->setEnabled(enabled); });
    for (auto it = states.controls.begin(); it != states.controls.end(); ++it) {
        // A name with no entry, or whose object is gone, yields null, and both casts then fail, so
        // that rule is skipped.
        QObject* target = m_named.value(it.key());
        if (auto* action = qobject_cast<QAction*>(target))
            action->setEnabled(it.value());
        else if (auto* widget = qobject_cast<QWidget*>(target))
            widget->setEnabled(it.value());
    }
}
