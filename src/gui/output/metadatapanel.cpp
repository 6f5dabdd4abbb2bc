/*
 * Binds the metadata combo box to the metadataScope option in both directions. A user pick writes
 * the index into the options. Every change of that option sets the box and passes the scope on to
 * the view through applyMetadataScope. The constructor replays the option once, so both the box
 * and the view start from the stored value.
 */
#include "gui/output/metadatapanel.h"

#include "app/options.h"
#include "app/viewoptions.h"
#include "gui/properties/fieldcaption.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>

TMetadataPanel::TMetadataPanel(TOptions& options, TWatermarkView& view, QWidget* parent)
    : QWidget(parent)
    , m_options(options)
    , m_view(view)
{
    setObjectName(QStringLiteral("pnMetadata"));
    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_scope = new QComboBox(this);
    m_scope->setObjectName(QStringLiteral("oMetadata"));
    // In the order of TMetadataScope.
    m_scope->addItems({QStringLiteral("Keep all metadata"), QStringLiteral("Remove location"),
                       QStringLiteral("Copyright and contact only")});
    // As wide as the longest entry of the language shown, so none is cut.
    m_scope->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    form->addRow(fieldCaption(QStringLiteral("Metadata"), m_scope, this,
                              QStringLiteral("What the saved photos keep of the photo's metadata (EXIF, IPTC, "
                                             "XMP): all of it, all but the GPS location, or only copyright and "
                                             "contact")),
                 m_scope);

    // activated fires only on a user's choice, not on setCurrentIndex, so optionChanged does not
    // write the value back.
    connect(m_scope, &QComboBox::activated, this,
            [this](int index) { m_options.setValue(TOptionName::metadataScope, index); });
    connect(&options, &TOptions::changed, this, &TMetadataPanel::optionChanged);
    optionChanged(TOptionName::metadataScope);
}

void TMetadataPanel::optionChanged(const QString& name)
{
    // All other option names are ignored.
    if (name != TOptionName::metadataScope)
        return;
    m_scope->setCurrentIndex(m_options.integerValue(name));
    applyMetadataScope(m_options, m_view);
}

// Only the list's enabled state changes; the stored scope and the view's setting stay as they are.
void TMetadataPanel::updateEnabled(bool free)
{
    m_scope->setEnabled(free);
}
