/*
 * Hands a loaded photo to the view. A file with no attributes gets them, and the widget gets the
 * scaled photo. The renderer gets the render. Only while the watermark documents still equal those
 * the worker drew do the render's layers and the scaled layers, matched by stack index, come
 * along.
 */
#include "gui/view/showloadedphoto.h"

#include "document/imagefile.h"
#include "document/preview/photoloader.h"
#include "gui/view/viewwidget.h"
#include "platform/xmldocument.h"

#include <memory>

void showLoadedPhoto(TWatermarkView& view, TViewWidget& widget, TImageFile* file, const TLoadedPhoto& photo)
{
    // A document the file already holds is kept; bytes that fail to load leave the file as it was.
    if (!photo.attributes.isEmpty() && !file->hasAttributeDocument()) {
        auto document = std::make_unique<TXmlDocument>(QStringLiteral("Photo"));
        if (document->loadFromBytes(photo.attributes))
            file->adoptAttributeDocument(std::move(document));
    }
    TOutputRenderer::TRenderResult render = photo.render;
    // Watermarks edited while the photo loaded are drawn again here instead.
    const bool layersHold = watermarkDocuments(view) == photo.watermarks;
    if (!layersHold)
        render.layers.clear();
    widget.offerScaledPhoto(photo.scaled);
    view.renderer().adoptRender(file, render);
    if (layersHold)
        for (int i = 0; i < view.stack().watermarkCount() && i < photo.scaledLayers.size(); ++i)
            widget.offerScaledLayer(view.stack().watermarkAt(i), photo.scaledLayers[i]);
}
