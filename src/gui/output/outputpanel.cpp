/*
 * Builds the Output tab's image size, interpolation, frame, crop, resize toggles, rotation and
 * canvas controls and keeps them in step with the shared options. Edits write to TOptions. Its
 * changed signal comes back through optionChanged, which refreshes the matching control. For any
 * name in viewOptions, it also pushes all options into the view through applyToView, which emits
 * settingsApplied. Rotation skips the options and sets the view's rotation from the checked
 * command. The frame list is rebuilt each time the renderer loads an image, and updateEnabled
 * gates the controls on whether a batch or scan runs.
 */
#include "gui/output/outputpanel.h"

#include "app/options.h"
#include "app/viewoptions.h"
#include "document/watermarkview.h"
#include "gui/commands/actioncheckbox.h"
#include "gui/commands/commandtable.h"
#include "gui/languages/fieldhint.h"
#include "gui/output/canvaspanel.h"
#include "gui/properties/fieldcaption.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// The presets use the same forms that acceptsTypedSize takes for typed text: width x height, or a
// share with "%". They appear in the drop-down in this order.
const QStringList sizePresets = {QStringLiteral("1280x960"), QStringLiteral("1024x768"), QStringLiteral("800x600"),
                                 QStringLiteral("640x480"),  QStringLiteral("320x240"),  QStringLiteral("160x120"),
                                 QStringLiteral("100%"),     QStringLiteral("75%"),      QStringLiteral("50%"),
                                 QStringLiteral("25%"),      QStringLiteral("10%"),      QStringLiteral("1500x1000"),
                                 QStringLiteral("1200x800"), QStringLiteral("900x600"),  QStringLiteral("600x400")};

// The index of the chosen entry is what gets stored as the interpolation option, and optionChanged
// reads it back as an index. Reordering the list would change what stored values select.
const QStringList interpolationEntries = {QStringLiteral("Low quality"),
                                          QStringLiteral("High quality"),
                                          QStringLiteral("Bilinear"),
                                          QStringLiteral("Bicubic"),
                                          QStringLiteral("Nearest neighbor"),
                                          QStringLiteral("High quality bilinear"),
                                          QStringLiteral("High quality bicubic")};

// The order matters twice. rotationChanged sends a command's position + 1, so oRotate90 gives 1
// and oFlipV gives 5. buildRotation also places the commands column by column in threes.
const TCommand rotationCommands[] = {TCommand::oRotate90, TCommand::oRotate180, TCommand::oRotate270, TCommand::oFlipH,
                                     TCommand::oFlipV};

// The options whose change reaches the view.
const QStringList viewOptions = {
    TOptionName::imageSize,   TOptionName::largeOnly,   TOptionName::maintainAspectRatio, TOptionName::keepLongSide,
    TOptionName::crop,        TOptionName::cropRatio,   TOptionName::dropShadow,          TOptionName::interpolation,
    TOptionName::canvasLeft,  TOptionName::canvasTop,   TOptionName::canvasRight,         TOptionName::canvasBottom,
    TOptionName::canvasFillX, TOptionName::canvasFillY, TOptionName::canvasBeginColor,    TOptionName::canvasEndColor,
    TOptionName::frameFile,   TOptionName::frameNone,   TOptionName::multiFrameSupport};

// Creates a named combo box with the entries, parented to the given widget. Callers place it in
// their own form.
QComboBox* comboBox(const QString& name, const QStringList& entries, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(entries);
    // As wide as the longest entry of the language shown, so none is cut.
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return box;
}

} // namespace

// Widgets are built first, then connections, then three optionChanged calls pull the stored image
// size, interpolation and crop ratio into the controls. Because imageSize is in viewOptions, the
// first of those calls also pushes the options into the view once.
TOutputPanel::TOutputPanel(TCommands& commands, TOptions& options, TWatermarkView& view, QWidget* parent)
    : QWidget(parent)
    , m_commands(commands)
    , m_options(options)
    , m_view(view)
{
    setObjectName(QStringLiteral("pnOutput"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildSizeRows());
    // clang-format off
    const QList<QPair<TCommand, QString>> sizeRules = {
        {TCommand::oLargeOnly, QStringLiteral("Only photos larger than the image size are made smaller; smaller "
                                              "ones keep their size")},
        {TCommand::oMaintainAspectRatio, QStringLiteral("The photo keeps its proportions and fits into the image "
                                                        "size instead of being stretched to it")},
        {TCommand::oKeepLongSide, QStringLiteral("The larger number of the image size is for the photo's long "
                                                 "side, so upright photos come out as large as wide ones")}};
    // clang-format on
    for (const auto& [name, hint] : sizeRules) {
        // These toggles mirror their commands and are not kept as members, so updateEnabled never
        // touches them.
        auto* box = new TActionCheckBox(commands[name], this);
        setFieldHint(box, hint);
        layout->addWidget(box);
    }
    layout->addWidget(buildRotation());
    auto* canvasBox = new QGroupBox(QStringLiteral("Canvas margins"), this);
    canvasBox->setObjectName(QStringLiteral("gbCanvas"));
    auto* canvasLayout = new QVBoxLayout(canvasBox);
    m_canvas = new TCanvasPanel(commands, options, canvasBox);
    canvasLayout->addWidget(m_canvas);
    layout->addWidget(canvasBox);

    // A canvas reset pushes every option into the view, not just the ones it changed.
    connect(m_canvas, &TCanvasPanel::canvasReset, this, &TOutputPanel::applyToView);
    connect(&options, &TOptions::changed, this, &TOutputPanel::optionChanged);
    // Rebuilds the frame list for each loaded photo, so its entries match that photo's frame
    // count.
    connect(&view.renderer(), &TOutputRenderer::imageLoaded, this, &TOutputPanel::refillFrames);
    // Each rotation or flip toggle, whether switched on or off, recomputes the rotation from all
    // five.
    for (TCommand name : rotationCommands)
        connect(commands[name], &QAction::toggled, this, &TOutputPanel::rotationChanged);
    optionChanged(TOptionName::imageSize);
    optionChanged(TOptionName::interpolation);
    optionChanged(TOptionName::cropRatio);
}

QWidget* TOutputPanel::buildSizeRows()
{
    auto* rows = new QWidget(this);
    auto* form = new QFormLayout(rows);
    form->setContentsMargins(0, 0, 0, 0);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // The box is editable with NoInsert, so typed sizes never become entries. They reach the
    // option only through Enter, which eventFilter catches.
    m_imageSize = comboBox(QStringLiteral("_oImageSize"), sizePresets, rows);
    m_imageSize->setEditable(true);
    m_imageSize->setInsertPolicy(QComboBox::NoInsert);
    // Inline completion would turn a typed "1280X960" into the preset "1280x960".
    m_imageSize->setCompleter(nullptr);
    // The filter sits on the line edit so Enter is caught before the combo box handles it.
    m_imageSize->lineEdit()->installEventFilter(this);
    // activated fires only on a user pick, not when optionChanged sets the text. Selecting the
    // whole text afterwards lets the next typing replace it.
    connect(m_imageSize, &QComboBox::activated, this, [this](int index) {
        m_options.setValue(TOptionName::imageSize, m_imageSize->itemText(index));
        m_imageSize->lineEdit()->selectAll();
    });
    form->addRow(fieldCaption(QStringLiteral("Image size"), m_imageSize, rows,
                              QStringLiteral("Size of the output: width x height in pixels (1024x768), the width "
                                             "alone (1024), or a share of the photo (50%)")),
                 m_imageSize);

    m_interpolation = comboBox(QStringLiteral("outInterpolation"), interpolationEntries, rows);
    connect(m_interpolation, &QComboBox::activated, this,
            [this](int index) { m_options.setValue(TOptionName::interpolation, index); });
    form->addRow(fieldCaption(QStringLiteral("Interpolation"), m_interpolation, rows,
                              QStringLiteral("How pixels are computed when the photo is resized. Nearest neighbor: "
                                             "fastest, blocky edges. Low quality and Bilinear: fast, a little "
                                             "soft. Bicubic: sharper, slower. The high quality choices: sharpest "
                                             "and smoothest when shrinking much, slowest")),
                 m_interpolation);

    // The list stays empty until refillFrames runs. A pick is passed on as frameChosen with its
    // zero-based index.
    m_frames = comboBox(QStringLiteral("_outFrames"), {}, rows);
    connect(m_frames, &QComboBox::activated, this, &TOutputPanel::frameChosen);
    form->addRow(fieldCaption(QStringLiteral("Frame"), m_frames, rows,
                              QStringLiteral("The page of a multi-page file (TIFF) or the frame of an animated "
                                             "one (GIF) that is shown and saved")),
                 m_frames);

    // The ratio box beside it is enabled only while this command is checked (see updateEnabled).
    auto* crop = new TActionCheckBox(m_commands[TCommand::oCrop], rows);
    setFieldHint(crop, QStringLiteral("Cuts the photo to the width to height ratio below before it is resized"));
    m_cropRatio = new QDoubleSpinBox(rows);
    m_cropRatio->setObjectName(QStringLiteral("oCropRatio"));
    m_cropRatio->setPrefix(QStringLiteral("Width height ratio: "));
    // Two decimals and a 0.01 step allow ratios such as 1.50 for 3:2 or 1.33 for 4:3.
    m_cropRatio->setRange(0, 100);
    m_cropRatio->setSingleStep(0.01);
    m_cropRatio->setDecimals(2);
    setFieldHint(m_cropRatio, QStringLiteral("The cut photo's width divided by its height: 1.50 for 3:2, 1.33 for "
                                             "4:3, 1 for a square"));
    // valueChanged also fires on programmatic setValue, so optionChanged blocks signals when it
    // writes the stored ratio back. Otherwise the value would be written again.
    connect(m_cropRatio, &QDoubleSpinBox::valueChanged, this,
            [this](double value) { m_options.setValue(TOptionName::cropRatio, value); });
    form->addRow(crop);
    form->addRow(m_cropRatio);
    return rows;
}

QWidget* TOutputPanel::buildRotation()
{
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(2);
    int cell = 0;
    for (TCommand name : rotationCommands) {
        // The row is cell % 3 and the column is cell / 3. The three rotations fill column 0, rows
        // 0 to 2, and the two flips fill column 1, rows 0 and 1.
        grid->addWidget(new TActionCheckBox(m_commands[name], box), cell % 3, cell / 3);
        ++cell;
    }
    return box;
}

bool TOutputPanel::acceptsTypedSize(const QString& text)
{
    bool number = false;
    text.toDouble(&number);
    return text.contains(QLatin1Char('x')) || text.endsWith(QLatin1Char('%')) || number;
}

bool TOutputPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_imageSize->lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return or Enter is consumed by returning true, so the combo box does not act on it.
        // Every other event goes on to the base filter.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            takeTypedSize();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TOutputPanel::takeTypedSize()
{
    const QString typed = m_imageSize->currentText();
    // Rejected text is replaced by the image size the view currently holds, so the box never keeps
    // a size that was not applied. In both cases the text ends up selected.
    if (acceptsTypedSize(typed))
        m_options.setValue(TOptionName::imageSize, typed);
    else
        m_imageSize->setEditText(m_view.options().imageSize());
    m_imageSize->lineEdit()->selectAll();
}

void TOutputPanel::optionChanged(const QString& name)
{
    // The edit text is reset only when it differs, so a change that began here does not disturb
    // the text or caret being edited.
    if (name == TOptionName::imageSize && m_imageSize->currentText() != m_options.textValue(name))
        m_imageSize->setEditText(m_options.textValue(name));
    if (name == TOptionName::interpolation)
        m_interpolation->setCurrentIndex(m_options.integerValue(name));
    if (name == TOptionName::cropRatio) {
        // The blocker stops setValue from firing valueChanged and writing the same ratio back into
        // the options.
        const QSignalBlocker block(m_cropRatio);
        m_cropRatio->setValue(m_options.numberValue(name));
    }
    // Any change to a name in viewOptions pushes the complete option set into the view, not only
    // that one value.
    if (viewOptions.contains(name))
        applyToView();
}

void TOutputPanel::applyToView()
{
    applyOptionsToView(m_options, m_view);
    emit settingsApplied();
}

// The rotation commands form one exclusive group: the view takes the checked
// one's position + 1, or 0 when none is checked.
void TOutputPanel::rotationChanged()
{
    int rotation = 0;
    // If more than one command is checked, the last in the list wins. With only oFlipH checked, i
    // is 3, so the rotation is 4.
    for (int i = 0; i < 5; ++i)
        if (m_commands[rotationCommands[i]]->isChecked())
            rotation = i + 1;
    // The rotation goes straight into the view's options and not through TOptions, so this method
    // emits settingsApplied itself.
    m_view.options().setRotation(TRotation(rotation));
    emit settingsApplied();
}

void TOutputPanel::refillFrames()
{
    // The blocker keeps the clear and refill from announcing index changes while the list is
    // rebuilt.
    const QSignalBlocker block(m_frames);
    m_frames->clear();
    // Entries are numbered from 1 for display, while the list index is used as the renderer's
    // frame index. A three-frame photo gives "1", "2" and "3", and a count of 0 leaves the list
    // empty.
    for (int frame = 1; frame <= m_view.renderer().frameCount(); ++frame)
        m_frames->addItem(QString::number(frame));
    m_frames->setCurrentIndex(m_view.renderer().frameIndex());
}

void TOutputPanel::updateEnabled(bool free)
{
    m_imageSize->setEnabled(free);
    m_frames->setEnabled(free);
    // Interpolation stays disabled only while the size text is exactly "100%"; the photo keeps its
    // size at that share.
    m_interpolation->setEnabled(free && m_imageSize->currentText() != QLatin1String("100%"));
    m_cropRatio->setEnabled(free && m_commands[TCommand::oCrop]->isChecked());
    // The canvas panel applies its own enable rules from the same flag.
    m_canvas->setFree(free);
}
