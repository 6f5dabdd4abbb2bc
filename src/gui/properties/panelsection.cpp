/*
 * Builds one section of the Properties page: a body widget holding the controls grid, a hidden
 * unfold button, and a heading label at the bottom. Folding swaps the body for the unfold button,
 * whose click emits unfoldRequested. widthWhen reports either state's width so the panel can
 * decide what to fold. Subclasses fill grid() and use commands().
 */
#include "gui/properties/panelsection.h"

#include <QGridLayout>
#include <QLabel>
#include <QToolButton>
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
    m_body = new QWidget(this);
    m_grid = new QGridLayout(m_body);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(4);
    m_grid->setVerticalSpacing(2);
    outer->addWidget(m_body);
    // Folded, the controls give way to one button that brings them back.
    m_unfold = new QToolButton(this);
    // For the section "tbMove" the button is named "_tbMoveUnfold".
    m_unfold->setObjectName(QLatin1Char('_') + name + QStringLiteral("Unfold"));
    m_unfold->setArrowType(Qt::DownArrow);
    m_unfold->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_unfold->hide();
    connect(m_unfold, &QToolButton::clicked, this, &TPanelSection::unfoldRequested);
    // With a stretch factor of 1 the unfold button takes the section's spare height, so when
    // folded it fills the space the controls left.
    outer->addWidget(m_unfold, 1);
    outer->addStretch(1);
    // The heading sits under the controls like a button face.
    m_heading = new QLabel(title, this);
    m_heading->setObjectName(name + QStringLiteral("Title"));
    m_heading->setAlignment(Qt::AlignCenter);
    m_heading->setAutoFillBackground(true);
    m_heading->setBackgroundRole(QPalette::Button);
    m_heading->setForegroundRole(QPalette::ButtonText);
    m_heading->setContentsMargins(6, 1, 6, 1);
    outer->addWidget(m_heading);
}

void TPanelSection::setFolded(bool folded)
{
    // The heading's text of the language shown now.
    m_unfold->setToolTip(folded ? m_heading->text() : QString());
    // The tooltip is set before the early return, so calling this again with the same state still
    // refreshes the tooltip text.
    if (folded == isFolded())
        return;
    m_body->setVisible(!folded);
    m_unfold->setVisible(folded);
}

bool TPanelSection::isFolded() const
{
    // isHidden reports the body's own hidden flag, so the answer is right even before the section
    // is on screen.
    return m_body->isHidden();
}

int TPanelSection::widthWhen(bool folded) const
{
    const QMargins m = layout()->contentsMargins();
    const int content = folded ? m_unfold->sizeHint().width() : m_body->sizeHint().width();
    // The wider of the content and the heading, plus the outer margins of 4 + 4. For example, a
    // body of 120 and a heading of 50 give 128.
    return std::max(content, m_heading->sizeHint().width()) + m.left() + m.right();
}
