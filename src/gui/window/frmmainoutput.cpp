#include "gui/window/frmmain.h"

#include "document/imagefile.h"
#include "gui/output/framepanel.h"
#include "gui/output/outputformatpanel.h"
#include "gui/commands/outputidlerules.h"
#include "gui/output/outputpanel.h"
#include "document/preview/photoloader.h"
#include "gui/output/renamepanel.h"
#include "gui/commands/commandtable.h"
#include "gui/view/viewwidget.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

// The output and rename panels on the Output tab, the frame strip on the
// Frame page, and the view's renders handed to the photo loader's worker.
void TFrmMain::buildOutputPanels()
{
    auto* imageSetting = findChild<QGroupBox*>(QStringLiteral("dpImageSetting"));
    auto* imageLayout = new QVBoxLayout(imageSetting);
    m_outputPanel = new TOutputPanel(*m_commands, m_options, m_view, imageSetting);
    m_formatPanel = new TOutputFormatPanel(*m_commands, m_options, m_view, imageSetting);
    imageLayout->addWidget(m_outputPanel);
    imageLayout->addWidget(m_formatPanel);
    auto* rename = findChild<QGroupBox*>(QStringLiteral("dpRename"));
    m_renamePanel = new TRenamePanel(*m_commands, m_options, m_view, rename);
    rename->layout()->addWidget(m_renamePanel);
    // The pane is never narrower than the settings: they scroll up and down only.
    if (auto* scroll = findChild<QScrollArea*>(QStringLiteral("sbOutput")))
        scroll->setMinimumWidth(scroll->widget()->minimumSizeHint().width()
                                + scroll->verticalScrollBar()->sizeHint().width());

    QWidget* framePage = m_tcTop->findChild<QWidget*>(QStringLiteral("tsFrame"));
    m_framePanel = new TFramePanel(*m_commands, m_options, framePage);
    auto* frameLayout = new QVBoxLayout(framePage);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->addWidget(m_framePanel);

    connect(m_outputPanel, &TOutputPanel::settingsApplied, this, &TFrmMain::showOutputSize);
    connect(m_outputPanel, &TOutputPanel::frameChosen, this, &TFrmMain::requestRender);
    m_view.setRenderRunner([this] { requestRender(m_view.frameIndex()); });
}

// A render of the photo in the view runs on the loader's worker; the window
// keeps answering and adopts the output when it arrives. A batch renders its
// own photos in place.
void TFrmMain::requestRender(int frameIndex)
{
    TImageFile* file = m_view.imageFile();
    if (!file || m_runState.busy() || file != m_list.currentFile()) {
        m_view.render();
        return;
    }
    TPhotoRequest request = TPhotoRequest::of(*file, m_view, m_viewWidget->viewport()->size());
    request.settings.frameIndex = frameIndex;
    m_loader->request(file, request);
}

// The output size the settings give, shown before the render has made it.
void TFrmMain::showOutputSize()
{
    if (const std::optional<QSize> size = m_view.predictedOutputSize())
        m_stOutputSize->setText(QStringLiteral("%1x%2").arg(size->width()).arg(size->height()));
}

void TFrmMain::updateOutputPanels(const TIdleFacts& facts)
{
    TOutputFacts f;
    f.free = facts.free;
    f.renameOn = facts.renameOn;
    f.frameNone = (*m_commands)[TCommand::frNone]->isChecked();
    f.frameCount = m_framePanel->list()->count();
    f.framesSelected = int(m_framePanel->list()->selectedItems().size());
    applyEnabledStates(outputRules(f));
    m_outputPanel->updateEnabled(facts.free);
    m_formatPanel->updateEnabled(facts.free);
    m_renamePanel->updateEnabled(facts.free);
    m_framePanel->list()->setEnabled(facts.free);
}
