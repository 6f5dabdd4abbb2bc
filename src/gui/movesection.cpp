/*
 * Builds the Move section: a pixel-step spin box with the up, left, right and down command buttons
 * around it. delta() reads the current step from that spin box.
 */
#include "gui/movesection.h"

#include "gui/commandtable.h"
#include "gui/panelwidgets.h"

#include <QGridLayout>
#include <QSpinBox>
#include <QToolButton>

TMoveSection::TMoveSection(TCommands& c, QWidget* parent)
    : TPanelSection(QStringLiteral("tbMove"), QStringLiteral("Move"), c, parent)
{
    m_delta = spinEdit(QStringLiteral("mvDelta"), 1, 100, 5, this);
    m_delta->setSuffix(QStringLiteral(" px"));
    QGridLayout* g = grid();
    // The row and column pairs place the four buttons as a cross around the spin box at (1, 1).
    g->addWidget(commandButton(c["mvUp"], this), 0, 1, Qt::AlignCenter);
    g->addWidget(commandButton(c["mvLeft"], this), 1, 0, Qt::AlignCenter);
    g->addWidget(m_delta, 1, 1);
    g->addWidget(commandButton(c["mvRight"], this), 1, 2, Qt::AlignCenter);
    g->addWidget(commandButton(c["mvDown"], this), 2, 1, Qt::AlignCenter);
}

int TMoveSection::delta() const
{
    return m_delta->value();
}
