#include "document/imagefile.h"
#include "document/preview/photoloader.h"
#include "gui/output/framepanel.h"
#include "gui/view/showloadedphoto.h"
#include "gui/view/viewwidget.h"
#include "gui/watermarks/attributestab.h"
#include "gui/window/frmmain.h"
#include "gui/window/progressbar.h"
#include "gui/window/statusline.h"
#include "i18n/stringresource.h"

#include <QDir>

// The current entry of the input list is loaded on the photo loader's worker
// and shown when it arrives; the status line tells which photo it is.
void TFrmMain::connectPhoto()
{
    connect(&m_list, &TInputList::currentChanged, this, &TFrmMain::currentFileChanged);
    connect(m_loader.get(), &TPhotoLoader::loaded, this, &TFrmMain::photoLoaded);
    connect(&m_view.renderer(), &TOutputRenderer::imageLoaded, this, &TFrmMain::imageLoaded);
}

void TFrmMain::currentFileChanged(TImageFile* file)
{
    // A batch loads its own photos into the view.
    if (m_runState.busyState() == TRunState::bsBatch)
        return;
    m_attributesTab->setImageFile(file);
    if (!file) {
        m_loader->cancel();
        m_view.renderer().setImageFile(nullptr);
        imageLoaded();
        return;
    }
    m_statusLine->showText(QStringLiteral("%1 %2").arg(lookupString(QStringLiteral("rsLoading")),
                                                       QDir::toNativeSeparators(file->fullPath())));
    m_framePanel->pickAtRandom();
    m_loader->request(file, TPhotoRequest::of(*file, m_view, m_viewWidget->viewport()->size()));
}

void TFrmMain::photoLoaded(TImageFile* file, const TLoadedPhoto& photo)
{
    if (m_runState.busyState() == TRunState::bsBatch || file != m_list.currentFile())
        return;
    if (!photo.ok) {
        // Settings that give no picture leave the photo's last output in place.
        if (file != m_view.renderer().imageFile()) {
            m_view.renderer().setImageFile(nullptr);
            imageLoaded();
        }
        m_statusLine->showText(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file->fullPath()), photo.error));
        return;
    }
    showLoadedPhoto(m_view, *m_viewWidget, file, photo);
}

void TFrmMain::imageLoaded()
{
    TImageFile* file = m_view.renderer().imageFile();
    // A view left without a photo reports nothing itself.
    m_viewWidget->viewport()->update();
    if (!file) {
        m_attributesTab->setImageFile(nullptr);
        m_statusLine->clear();
        return;
    }
    m_statusLine->showSizes(QSize(file->inputWidth(), file->inputHeight()), m_view.renderer().bitmap().size());
    if (m_runState.busyState() != TRunState::bsBatch) {
        m_statusLine->showPhoto(file->fullPath(), m_list.currentRow(), m_list.count(), m_view.renderer().photoDamage());
        m_statusLine->progressBar()->setCaption(QDir::toNativeSeparators(m_list.folder()));
    }
}

// A render of the photo in the view runs on the loader's worker; the window
// keeps answering and adopts the output when it arrives. A batch renders its
// own photos in place.
void TFrmMain::requestRender(int frameIndex)
{
    TImageFile* file = m_view.renderer().imageFile();
    if (!file || m_runState.busy() || file != m_list.currentFile()) {
        m_view.renderer().render();
        return;
    }
    TPhotoRequest request = TPhotoRequest::of(*file, m_view, m_viewWidget->viewport()->size());
    request.settings.frameIndex = frameIndex;
    m_loader->request(file, request);
}

// The output size the settings give, shown before the render has made it.
void TFrmMain::showOutputSize()
{
    if (const std::optional<QSize> size = m_view.renderer().predictedOutputSize())
        m_statusLine->showOutputSize(*size);
}
