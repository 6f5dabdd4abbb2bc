/*
 * Builds the output, format, metadata, rename and frame panels into widgets of the main form that
 * are found by object name, and keeps their enabled states in step with the window's idle facts.
 * buildOutputPanels must run before updateOutputPanels, which uses every panel pointer it sets.
 * The output panel's signals and the renderer's run hook all end in requestRender, so renders
 * started here run on the photo loader's worker.
 */
#include "gui/commands/commandtable.h"
#include "gui/commands/outputidlerules.h"
#include "gui/output/framepanel.h"
#include "gui/output/metadatapanel.h"
#include "gui/output/outputformatpanel.h"
#include "gui/output/outputpanel.h"
#include "gui/output/renamepanel.h"
#include "gui/window/frmmain.h"

#include <QAction>
#include <QGroupBox>
#include <QListWidget>
#include <QTabWidget>
#include <QVBoxLayout>

// The output and rename panels on the Output tab and the frame strip on the
// Frame page; the view's renders go to the photo loader's worker.
void TFrmMain::buildOutputPanels()
{
    // The group boxes and the frame page are looked up by object name, so these names must match
    // the form's.
    auto* imageSetting = findChild<QGroupBox*>(QStringLiteral("dpImageSetting"));
    auto* imageLayout = new QVBoxLayout(imageSetting);
    m_outputPanel = new TOutputPanel(*m_commands, m_options, m_view, imageSetting);
    m_formatPanel = new TOutputFormatPanel(*m_commands, m_options, m_view, imageSetting);
    imageLayout->addWidget(m_outputPanel);
    imageLayout->addWidget(m_formatPanel);
    imageLayout->addWidget(m_metadataPanel = new TMetadataPanel(m_options, m_view, imageSetting));
    auto* rename = findChild<QGroupBox*>(QStringLiteral("dpRename"));
    m_renamePanel = new TRenamePanel(*m_commands, m_options, m_view, rename);
    // Unlike the image setting box, no layout is made for the rename box, so it must already have
    // one.
    rename->layout()->addWidget(m_renamePanel);

    QWidget* framePage = m_topTabs->findChild<QWidget*>(QStringLiteral("tsFrame"));
    m_framePanel = new TFramePanel(*m_commands, m_options, framePage);
    auto* frameLayout = new QVBoxLayout(framePage);
    // Zero margins let the frame panel fill the whole page.
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->addWidget(m_framePanel);

    connect(m_outputPanel, &TOutputPanel::settingsApplied, this, &TFrmMain::showOutputSize);
    connect(m_outputPanel, &TOutputPanel::frameChosen, this, &TFrmMain::requestRender);
    // Every render the renderer asks for goes through requestRender with the frame index the
    // renderer already holds.
    m_view.renderer().setRenderRunner([this] { requestRender(m_view.renderer().frameIndex()); });
}

void TFrmMain::updateOutputPanels(const TIdleFacts& facts)
{
    TOutputFacts f;
    f.free = facts.free;
    f.renameOn = facts.renameOn;
    // The frame facts come from the frame command and the frame panel's list: how many frames
    // there are and how many are selected.
    f.frameNone = (*m_commands)[TCommand::frNone]->isChecked();
    f.frameCount = m_framePanel->list()->count();
    f.framesSelected = int(m_framePanel->list()->selectedItems().size());
    applyEnabledStates(outputRules(f));
    // The panels get only the free flag; the rules above set the commands' states.
    m_outputPanel->updateEnabled(facts.free);
    m_formatPanel->updateEnabled(facts.free);
    m_metadataPanel->updateEnabled(facts.free);
    m_renamePanel->updateEnabled(facts.free);
    m_framePanel->list()->setEnabled(facts.free);
}
