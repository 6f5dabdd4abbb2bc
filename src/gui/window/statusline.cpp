#include "gui/window/statusline.h"

#include "app/runstate.h"
#include "gui/window/progressbar.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSize>
#include <QStatusBar>

namespace {

QString sizeText(const QSize& size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

} // namespace

TStatusLine::TStatusLine(QStatusBar* bar)
    : QObject(bar)
{
    bar->setObjectName(QStringLiteral("Statusbar"));
    m_statusText = new QLabel(bar);
    m_statusText->setObjectName(QStringLiteral("_stText"));
    m_statusText->setMinimumWidth(120);
    m_inputSize = new QLabel(bar);
    m_inputSize->setObjectName(QStringLiteral("_stInputSize"));
    auto* arrow = new QLabel(QStringLiteral("->"), bar);
    arrow->setObjectName(QStringLiteral("_stArrow"));
    m_outputSize = new QLabel(bar);
    m_outputSize->setObjectName(QStringLiteral("_stOutputSize"));
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), bar);
    m_cancelButton->setObjectName(QStringLiteral("btnCancel"));
    m_cancelButton->setProperty("busyState", 0);
    m_cancelButton->hide();
    m_progressBar = new TProgressBar(bar);
    bar->addWidget(m_statusText, 1);
    bar->addPermanentWidget(m_inputSize);
    bar->addPermanentWidget(arrow);
    bar->addPermanentWidget(m_outputSize);
    bar->addPermanentWidget(m_cancelButton);
    bar->addPermanentWidget(m_progressBar);
}

void TStatusLine::showText(const QString& text)
{
    m_statusText->setText(text);
}

void TStatusLine::showPhoto(const QString& path, int row, int count, const QString& damage)
{
    QString text = QStringLiteral("%1 (%2/%3)").arg(QDir::toNativeSeparators(path)).arg(row + 1).arg(count);
    if (!damage.isEmpty())
        text += QStringLiteral(": the photo is damaged (%1)").arg(damage);
    m_statusText->setText(text);
}

void TStatusLine::showSizes(const QSize& input, const QSize& output)
{
    m_inputSize->setText(sizeText(input));
    showOutputSize(output);
}

void TStatusLine::showOutputSize(const QSize& output)
{
    m_outputSize->setText(sizeText(output));
}

void TStatusLine::clear()
{
    m_statusText->clear();
    m_inputSize->clear();
    m_outputSize->clear();
}

void TStatusLine::showBusyState(int state)
{
    m_cancelButton->setProperty("busyState", state);
    m_cancelButton->setVisible(state != TRunState::bsIdle);
}
