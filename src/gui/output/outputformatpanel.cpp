#include "gui/output/outputformatpanel.h"

#include "app/options.h"
#include "app/viewoptions.h"
#include "document/watermarkview.h"
#include "gui/commands/actioncheckbox.h"
#include "gui/commands/commandtable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

TOutputFormatPanel::TOutputFormatPanel(TCommands& commands, TOptions& options, TWatermarkView& view, QWidget* parent)
    : QWidget(parent)
    , m_options(options)
    , m_view(view)
{
    setObjectName(QStringLiteral("pnOutputFormat"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnStretch(1, 1);

    auto* formatLabel = new QLabel(QStringLiteral("Format"), this);
    m_format = new QComboBox(this);
    m_format->setObjectName(QStringLiteral("oFormat"));
    m_format->addItems({QStringLiteral("As is"), QStringLiteral("JPEG"), QStringLiteral("TIFF"), QStringLiteral("PNG"),
                        QStringLiteral("BMP")});
    formatLabel->setObjectName(QStringLiteral("lbFormat"));
    formatLabel->setBuddy(m_format);
    grid->addWidget(formatLabel, 0, 0);
    grid->addWidget(m_format, 0, 1);

    m_quality = new QSpinBox(this);
    m_quality->setObjectName(QStringLiteral("oJPEGQuality"));
    m_quality->setPrefix(QStringLiteral("Quality "));
    m_quality->setRange(1, 100);
    grid->addWidget(m_quality, 1, 0, 1, 2);
    m_limit = new QCheckBox(QStringLiteral("Limit file size"), this);
    m_limit->setObjectName(QStringLiteral("cbJPEGFileSize"));
    grid->addWidget(m_limit, 2, 0);
    m_fileSize = new QSpinBox(this);
    m_fileSize->setObjectName(QStringLiteral("oJPEGFileSize"));
    m_fileSize->setSuffix(QStringLiteral(" KB"));
    m_fileSize->setRange(1, 1000000);
    m_fileSize->setSingleStep(5);
    grid->addWidget(m_fileSize, 2, 1);

    m_compressed = new TActionCheckBox(commands[TCommand::oTiffCompression], this);
    grid->addWidget(m_compressed, 3, 0, 1, 2);
    m_colorLabel = new QLabel(QStringLiteral("Color depth"), this);
    m_colorLabel->setObjectName(QStringLiteral("lbTiffColor"));
    m_tiffColor = new QComboBox(this);
    m_tiffColor->setObjectName(QStringLiteral("_oTiffColor"));
    m_tiffColor->addItems(
        {QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("8"), QStringLiteral("24"), QStringLiteral("32")});
    m_colorLabel->setBuddy(m_tiffColor);
    grid->addWidget(m_colorLabel, 4, 0);
    grid->addWidget(m_tiffColor, 4, 1);
    grid->addWidget(new TActionCheckBox(commands[TCommand::opMultiFrameSupport], this), 5, 0, 1, 2);

    connect(m_format, &QComboBox::activated, this,
            [this](int index) { m_options.setValue(TOptionName::format, index); });
    connect(m_quality, &QSpinBox::valueChanged, this,
            [this](int value) { m_options.setValue(TOptionName::jpegQuality, value); });
    connect(m_fileSize, &QSpinBox::valueChanged, this,
            [this](int value) { m_options.setValue(TOptionName::jpegFileSize, value); });
    connect(m_limit, &QCheckBox::toggled, this, &TOutputFormatPanel::applySizeLimit);
    connect(m_tiffColor, &QComboBox::activated, this,
            [this](int index) { m_options.setValue(TOptionName::tiffColor, index); });
    connect(&options, &TOptions::changed, this, &TOutputFormatPanel::optionChanged);
    for (const QString& name :
         {TOptionName::format, TOptionName::jpegQuality, TOptionName::jpegFileSize, TOptionName::tiffColor})
        optionChanged(name);
}

void TOutputFormatPanel::optionChanged(const QString& name)
{
    if (name == TOptionName::format) {
        m_format->setCurrentIndex(m_options.integerValue(name));
        showForFormat();
        applySizeLimit();
    } else if (name == TOptionName::jpegQuality) {
        const QSignalBlocker block(m_quality);
        m_quality->setValue(int(m_options.numberValue(name)));
    } else if (name == TOptionName::jpegFileSize) {
        const QSignalBlocker block(m_fileSize);
        m_fileSize->setValue(int(m_options.numberValue(name)));
        applySizeLimit();
    } else if (name == TOptionName::tiffColor) {
        m_tiffColor->setCurrentIndex(m_options.integerValue(name));
    }
}

void TOutputFormatPanel::showForFormat()
{
    const int format = m_options.integerValue(TOptionName::format);
    for (QWidget* jpeg :
         {static_cast<QWidget*>(m_quality), static_cast<QWidget*>(m_limit), static_cast<QWidget*>(m_fileSize)})
        jpeg->setVisible(format == ofJpeg);
    for (QWidget* tiff :
         {static_cast<QWidget*>(m_compressed), static_cast<QWidget*>(m_colorLabel), static_cast<QWidget*>(m_tiffColor)})
        tiff->setVisible(format == ofTiff);
}

// Any format but JPEG has no size limit; with JPEG the limit follows the box.
void TOutputFormatPanel::applySizeLimit()
{
    applyJpegSizeLimit(m_options, m_limit->isChecked(), m_view);
}

void TOutputFormatPanel::updateEnabled(bool free)
{
    m_format->setEnabled(free);
    m_limit->setEnabled(free);
    m_quality->setEnabled(free && !m_limit->isChecked());
    m_fileSize->setEnabled(free && m_limit->isChecked());
    m_tiffColor->setEnabled(free);
}
