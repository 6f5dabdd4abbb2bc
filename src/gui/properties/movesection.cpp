/*
 * Builds the Move section: four arrow commands around a step field, plus X and Y fields under them
 * for the watermark's top-left corner. refresh shows the watermark's left and top as whole pixels.
 * A user edit of X or Y emits edited(afPlace), and applyPlace then writes both fields back. The
 * arrows are commands, and the step they move by is read through delta().
 */
#include "gui/properties/movesection.h"

#include "gui/commands/commandtable.h"
#include "gui/languages/fieldhint.h"
#include "gui/properties/fieldcaption.h"
#include "gui/properties/panelwidgets.h"
#include "watermark/model/watermark.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QToolButton>

namespace {

// As far as the watermark file's 32-bit floats keep whole pixels exact.
constexpr int MaxPixels = 65535;

} // namespace

TMoveSection::TMoveSection(TCommands& c, QWidget* parent)
    : TPanelSection(QStringLiteral("tbMove"), QStringLiteral("Move"), c, parent)
{
    // The step is 1 to 100 pixels and starts at 5.
    m_delta = spinEdit(QStringLiteral("mvDelta"), 1, 100, 5, this);
    m_delta->setSuffix(QStringLiteral(" px"));
    setFieldHint(m_delta, QStringLiteral("How far one step of the arrows moves the watermark, in pixels"));
    // Both coordinates may be negative, so a watermark can be placed partly off the photo's left
    // or top edge.
    m_x = spinEdit(QStringLiteral("mvX"), -MaxPixels, MaxPixels, 0, this);
    m_y = spinEdit(QStringLiteral("mvY"), -MaxPixels, MaxPixels, 0, this);
    QGridLayout* g = grid();
    g->addWidget(commandButton(c[TCommand::mvUp], this), 0, 1, Qt::AlignCenter);
    g->addWidget(commandButton(c[TCommand::mvLeft], this), 1, 0, Qt::AlignCenter);
    g->addWidget(m_delta, 1, 1);
    g->addWidget(commandButton(c[TCommand::mvRight], this), 1, 2, Qt::AlignCenter);
    g->addWidget(commandButton(c[TCommand::mvDown], this), 2, 1, Qt::AlignCenter);
    // The place under the arrows, so the section is no wider than they are.
    auto* place = new QHBoxLayout;
    place->setSpacing(2);
    for (QSpinBox* spin : {m_x, m_y}) {
        // The arrows step; the fields are for typing.
        spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
        spin->setAlignment(Qt::AlignRight);
        place->addWidget(spin == m_x ? fieldCaption(QStringLiteral("X"), spin, this,
                                                    QStringLiteral("Left edge of the watermark, in pixels from the "
                                                                   "photo's left edge"))
                                     : fieldCaption(QStringLiteral("Y"), spin, this,
                                                    QStringLiteral("Top edge of the watermark, in pixels from the "
                                                                   "photo's top edge")));
        place->addWidget(spin);
        // Both fields emit afPlace, and applyPlace writes both values together.
        connect(spin, &QSpinBox::valueChanged, this, [this] { emit edited(afPlace); });
    }
    g->addLayout(place, 3, 0, 1, 3);
}

int TMoveSection::delta() const
{
    return m_delta->value();
}

void TMoveSection::refresh(const TWatermark& w)
{
    // int() truncates toward zero, so a left of 12.7 shows as 12 and -3.5 as -3.
    m_x->setValue(int(w.left()));
    m_y->setValue(int(w.top()));
}

// Left and Top refuse a watermark anchored to the grid.
void TMoveSection::applyPlace(TWatermark& w)
{
    // Whole values within ±MaxPixels convert to float without loss.
    w.setLeft(float(m_x->value()));
    w.setTop(float(m_y->value()));
}
