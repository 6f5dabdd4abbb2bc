#include "gui/properties/panelsection.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

TPanelSection::TPanelSection(const QString& name, const QString& title, TCommands& commands, QWidget* parent)
    : QFrame(parent)
    , m_commands(commands)
{
    setObjectName(name);
    setFrameShape(QFrame::NoFrame);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 2, 4, 0);
    outer->setSpacing(2);
    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(4);
    m_grid->setVerticalSpacing(2);
    outer->addLayout(m_grid);
    outer->addStretch(1);
    // The heading sits under the controls like a button face.
    auto* heading = new QLabel(title, this);
    heading->setObjectName(name + QStringLiteral("Title"));
    heading->setAlignment(Qt::AlignCenter);
    heading->setAutoFillBackground(true);
    heading->setBackgroundRole(QPalette::Button);
    heading->setForegroundRole(QPalette::ButtonText);
    heading->setContentsMargins(6, 1, 6, 1);
    outer->addWidget(heading);
}
