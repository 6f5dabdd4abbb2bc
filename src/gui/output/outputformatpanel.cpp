/*
 * Builds the output format panel: a format combo box plus rows of settings that show only while
 * their format is selected, each bound both ways to an option. addSpinBox and addCheckBox append a
 * row and record the widget in m_spinBoxes or m_checkBoxes under its option name. optionChanged
 * looks a changed option up in these maps first, then handles format, JPEG file size and TIFF
 * colour depth itself. m_formatWidgets maps a format value to its widgets, and showForFormat shows
 * just the list for the stored format. The constructor replays every bound option, so the widgets
 * start from the stored values.
 */
#include "gui/output/outputformatpanel.h"

#include "app/options.h"
#include "app/viewoptions.h"
#include "document/watermarkview.h"
#include "gui/commands/actioncheckbox.h"
#include "gui/commands/commandtable.h"
#include "gui/languages/fieldhint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

namespace {

// Pairs a child's object name with its hint text. A name must match a setObjectName call below; a
// name that matches no child is skipped.
struct THint {
    const char* name;
    const char* text;
};

// clang-format off
const THint hints[] = {
    {"lbFormat", "File format of the saved photos; As is keeps each photo's own format"},
    {"oJPEGQuality", "JPEG quality: higher keeps more detail in larger files"},
    {"cbJPEGFileSize", "Lowers the JPEG quality until the file is no larger than the size beside"},
    {"oJPEGFileSize", "The largest file size, in kilobytes"},
    {"oTiffCompressionBox", "Compresses TIFF files without loss (LZW)"},
    {"lbTiffColor", "Bits per pixel of TIFF files: 1 black and white, 4 for 16 colours, 8 for 256 colours, "
                    "24 full colour, 32 full colour with transparency"},
    {"oWebPQuality", "WebP quality: higher keeps more detail in larger files"},
    {"oWebPLossless", "Saves WebP files without loss: every pixel exact, larger files"},
    {"oAvifQuality", "AVIF quality: higher keeps more detail in larger files"},
    {"oAvifSpeed", "AVIF encoding speed: 0 is slowest with the smallest files, 9 fastest"},
    {"oJxlQuality", "JPEG XL quality: higher keeps more detail in larger files"},
    {"oJxlEffort", "JPEG XL effort: 1 is fastest, 9 slowest with the smallest files"},
    {"oJxlLosslessJpeg", "A JPEG photo whose pixels stay as they are is repacked without loss instead of "
                         "encoded anew"},
    {"opMultiFrameSupportBox", "Reads and saves every page or frame of multi-page and animated files, not only "
                               "the first"},
};
// clang-format on

} // namespace

TOutputFormatPanel::TOutputFormatPanel(TCommands& commands, TOptions& options, TWatermarkView& view, QWidget* parent)
    : QWidget(parent)
    , m_options(options)
    , m_view(view)
{
    using namespace TOptionName;
    setObjectName(QStringLiteral("pnOutputFormat"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    // Column 1 holds the fields, so it takes the extra width.
    grid->setColumnStretch(1, 1);

    auto* formatLabel = new QLabel(QStringLiteral("Format"), this);
    m_format = new QComboBox(this);
    m_format->setObjectName(QStringLiteral("oFormat"));
    // In the order of TOutputFormat: formats added later come last, so a stored index keeps its meaning.
    m_format->addItems({QStringLiteral("As is"), QStringLiteral("JPEG"), QStringLiteral("TIFF"), QStringLiteral("PNG"),
                        QStringLiteral("BMP"), QStringLiteral("WebP"), QStringLiteral("AVIF"),
                        QStringLiteral("JPEG XL"), QStringLiteral("GIF")});
    formatLabel->setObjectName(QStringLiteral("lbFormat"));
    formatLabel->setBuddy(m_format);
    grid->addWidget(formatLabel, 0, 0);
    grid->addWidget(m_format, 0, 1);

    m_quality = addSpinBox(grid, jpegQuality, QStringLiteral("oJPEGQuality"), QStringLiteral("Quality "), 1, 100);
    m_limit = new QCheckBox(QStringLiteral("Limit file size"), this);
    m_limit->setObjectName(QStringLiteral("cbJPEGFileSize"));
    // rowCount is one past the last used row, so each addWidget at rowCount appends a row. The
    // limit check box and the size box share this row.
    const int limitRow = grid->rowCount();
    grid->addWidget(m_limit, limitRow, 0);
    m_fileSize = new QSpinBox(this);
    m_fileSize->setObjectName(QStringLiteral("oJPEGFileSize"));
    m_fileSize->setSuffix(QStringLiteral(" KB"));
    // The limit runs from 1 to 1,000,000 kilobytes in steps of 5.
    m_fileSize->setRange(1, 1000000);
    m_fileSize->setSingleStep(5);
    grid->addWidget(m_fileSize, limitRow, 1);
    // Only these three widgets show while JPEG is selected.
    m_formatWidgets[ofJpeg] = {m_quality, m_limit, m_fileSize};

    m_compressed = new TActionCheckBox(commands[TCommand::oTiffCompression], this);
    grid->addWidget(m_compressed, grid->rowCount(), 0, 1, 2);
    m_colorLabel = new QLabel(QStringLiteral("Color depth"), this);
    m_colorLabel->setObjectName(QStringLiteral("lbTiffColor"));
    m_tiffColor = new QComboBox(this);
    m_tiffColor->setObjectName(QStringLiteral("_oTiffColor"));
    // The option stores the index, not the bit count; for example, 24 bits is index 3.
    m_tiffColor->addItems(
        {QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("8"), QStringLiteral("24"), QStringLiteral("32")});
    m_colorLabel->setBuddy(m_tiffColor);
    const int colorRow = grid->rowCount();
    grid->addWidget(m_colorLabel, colorRow, 0);
    grid->addWidget(m_tiffColor, colorRow, 1);
    m_formatWidgets[ofTiff] = {m_compressed, m_colorLabel, m_tiffColor};

    m_webpQuality = addSpinBox(grid, webpQuality, QStringLiteral("oWebPQuality"), QStringLiteral("Quality "), 1, 100);
    m_webpLossless = addCheckBox(grid, webpLossless, QStringLiteral("oWebPLossless"), QStringLiteral("Lossless"));
    m_formatWidgets[ofWebp] = {m_webpQuality, m_webpLossless};
    // AVIF speed runs from 0 to 9, and JPEG XL effort from 1 to 9.
    m_formatWidgets[ofAvif] = {
        addSpinBox(grid, avifQuality, QStringLiteral("oAvifQuality"), QStringLiteral("Quality "), 1, 100),
        addSpinBox(grid, avifSpeed, QStringLiteral("oAvifSpeed"), QStringLiteral("Speed "), 0, 9)};
    m_formatWidgets[ofJxl] = {
        addSpinBox(grid, jxlQuality, QStringLiteral("oJxlQuality"), QStringLiteral("Quality "), 1, 100),
        addSpinBox(grid, jxlEffort, QStringLiteral("oJxlEffort"), QStringLiteral("Effort "), 1, 9),
        addCheckBox(grid, jxlLosslessJpeg, QStringLiteral("oJxlLosslessJpeg"),
                    QStringLiteral("Lossless JPEG recompression"))};
    // This check box is in no m_formatWidgets list, so it shows for every format.
    grid->addWidget(new TActionCheckBox(commands[TCommand::opMultiFrameSupport], this), grid->rowCount(), 0, 1, 2);

    // activated fires only on a user's choice, so setCurrentIndex in optionChanged does not write
    // back.
    connect(m_format, &QComboBox::activated, this, [this](int index) { m_options.setValue(format, index); });
    // valueChanged also fires on programmatic changes. optionChanged blocks m_fileSize while
    // setting it, so that no write-back happens.
    connect(m_fileSize, &QSpinBox::valueChanged, this, [this](int value) { m_options.setValue(jpegFileSize, value); });
    connect(m_limit, &QCheckBox::toggled, this, &TOutputFormatPanel::applySizeLimit);
    connect(m_tiffColor, &QComboBox::activated, this, [this](int index) { m_options.setValue(tiffColor, index); });
    // The quality means nothing to a lossless WebP.
    connect(m_webpLossless, &QCheckBox::toggled, m_webpQuality,
            [this](bool on) { m_webpQuality->setEnabled(m_format->isEnabled() && !on); });
    // Labels get a caption hint and other widgets a field hint. A hint whose name matches no child
    // is skipped.
    for (const THint& hint : hints) {
        auto* widget = findChild<QWidget*>(QLatin1String(hint.name));
        if (auto* label = qobject_cast<QLabel*>(widget))
            setCaptionHint(label, QString::fromLatin1(hint.text));
        else if (widget)
            setFieldHint(widget, QString::fromLatin1(hint.text));
    }
    connect(&options, &TOptions::changed, this, &TOutputFormatPanel::optionChanged);
    // The format goes first, so the right rows are shown before any values are set.
    for (const QString& name : {format, jpegFileSize, tiffColor})
        optionChanged(name);
    // The map keys are the option names, so each registered spin box and check box gets its stored
    // value.
    for (const QString& name : m_spinBoxes.keys() + m_checkBoxes.keys())
        optionChanged(name);
}

// Appends a full-width row spanning both columns. The box is registered under its option name so
// optionChanged can find it.
QSpinBox* TOutputFormatPanel::addSpinBox(QGridLayout* grid, const QString& option, const QString& name,
                                         const QString& prefix, int min, int max)
{
    auto* box = new QSpinBox(this);
    box->setObjectName(name);
    box->setPrefix(prefix);
    box->setRange(min, max);
    grid->addWidget(box, grid->rowCount(), 0, 1, 2);
    m_spinBoxes.insert(option, box);
    // option is captured by value, so each box writes its own option.
    connect(box, &QSpinBox::valueChanged, this, [this, option](int value) { m_options.setValue(option, value); });
    return box;
}

QCheckBox* TOutputFormatPanel::addCheckBox(QGridLayout* grid, const QString& option, const QString& name,
                                           const QString& caption)
{
    auto* box = new QCheckBox(caption, this);
    box->setObjectName(name);
    grid->addWidget(box, grid->rowCount(), 0, 1, 2);
    m_checkBoxes.insert(option, box);
    connect(box, &QCheckBox::toggled, this, [this, option](bool on) { m_options.setValue(option, on); });
    return box;
}

void TOutputFormatPanel::optionChanged(const QString& name)
{
    // The blocker keeps setValue from firing valueChanged, which would write the same value back
    // into the options.
    if (QSpinBox* box = m_spinBoxes.value(name)) {
        const QSignalBlocker block(box);
        box->setValue(int(m_options.numberValue(name)));
    } else if (QCheckBox* box = m_checkBoxes.value(name)) {
        // Not blocked: the lossless switch enables the quality with it.
        box->setChecked(m_options.boolValue(name));
    } else if (name == TOptionName::format) {
        // After setting the box, the matching rows are shown and the size limit is applied again,
        // since only JPEG has one.
        m_format->setCurrentIndex(m_options.integerValue(name));
        showForFormat();
        applySizeLimit();
    } else if (name == TOptionName::jpegFileSize) {
        const QSignalBlocker block(m_fileSize);
        m_fileSize->setValue(int(m_options.numberValue(name)));
        // A new size is applied to the view at once.
        applySizeLimit();
    } else if (name == TOptionName::tiffColor) {
        m_tiffColor->setCurrentIndex(m_options.integerValue(name));
    }
}

void TOutputFormatPanel::showForFormat()
{
    // Reads the stored format, not the combo box. For example, with TIFF chosen only the
    // compression box, the colour label and its combo show. As is, PNG, BMP and GIF have no list,
    // so every format row is hidden.
    const int format = m_options.integerValue(TOptionName::format);
    for (auto it = m_formatWidgets.cbegin(); it != m_formatWidgets.cend(); ++it)
        for (QWidget* widget : it.value())
            widget->setVisible(it.key() == format);
}

// Any format but JPEG has no size limit; with JPEG the limit follows the box.
void TOutputFormatPanel::applySizeLimit()
{
    // The limit's on or off state lives only in the check box, since this panel stores no option
    // for it. Its state is therefore passed each time.
    applyJpegSizeLimit(m_options, m_limit->isChecked(), m_view);
}

// Quality and file size exclude each other. When free with the limit on, quality is disabled and
// size enabled; with the limit off it is the reverse; when not free, both are disabled.
void TOutputFormatPanel::updateEnabled(bool free)
{
    m_format->setEnabled(free);
    m_limit->setEnabled(free);
    m_quality->setEnabled(free && !m_limit->isChecked());
    m_fileSize->setEnabled(free && m_limit->isChecked());
    m_tiffColor->setEnabled(free);
    // m_quality is skipped so this loop does not undo the exclusion set above.
    for (QSpinBox* box : m_spinBoxes)
        if (box != m_quality)
            box->setEnabled(free);
    for (QCheckBox* box : m_checkBoxes)
        box->setEnabled(free);
    // This comes after the loop, which has just enabled m_webpQuality. A lossless WebP therefore
    // keeps its quality disabled.
    m_webpQuality->setEnabled(free && !m_webpLossless->isChecked());
}
