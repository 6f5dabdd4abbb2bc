/*
 * Tests the background photo load and its hand-over to the window. loadPhoto returns the output
 * bitmap, a version scaled to the viewport and each watermark layer, and showLoadedPhoto gives
 * those to the document, the file and the widget. Layers the worker drew are adopted without
 * drawing them again, unless the watermark changed while the photo loaded. TPhotoLoader delivers
 * only the newest of its requests.
 */
#include "app/attributesource.h"
#include "document/imagefile.h"
#include "document/preview/photoloader.h"
#include "gui/view/showloadedphoto.h"
#include "gui/view/viewwidget.h"
#include "guitestsupport.h"
#include "watermark/model/watermark.h"
#include "watermark/render/watermarkrenderer.h"

#include <QTest>
#include <gtest/gtest.h>

class PhotoLoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_attributes.connectView(m_view);
        // A 1600 x 800 photo in a 400 x 300 widget, so the fitted image is scaled down.
        m_file = std::make_unique<TImageFile>(m_folders.addPhoto(QStringLiteral("wide.jpg"), 1600, 800));
        m_widget = std::make_unique<TViewWidget>(m_view);
        m_widget->resize(400, 300);
    }
    void TearDown() override
    {
        m_widget.reset();
        m_view.stack().clearWatermarks();
        m_view.renderer().setImageFile(nullptr);
    }
    TLoadedPhoto load() { return loadPhoto(TPhotoRequest::of(*m_file, m_view, m_widget->viewport()->size())); }

    TWindowFixtureFolders m_folders;
    TWatermarkView m_view;
    TAttributeSource m_attributes;
    std::unique_ptr<TImageFile> m_file;
    std::unique_ptr<TViewWidget> m_widget;
};

TEST_F(PhotoLoaderTest, TheWorkersLayersAreTakenOverAsTheViewWouldDrawThem)
{
    // The format string's text comes from the file, read through the attribute source.
    TWatermark* mark = m_view.stack().newTextWatermark(QStringLiteral("{FILE|FileName}"), false);
    mark->setRelativeSize(20);
    const TLoadedPhoto photo = load();
    ASSERT_TRUE(photo.ok) << photo.error.toStdString();
    ASSERT_EQ(photo.render.layers.size(), 1u);
    ASSERT_EQ(photo.scaledLayers.size(), 1);
    // The scaled image is already the size the widget fits the photo to.
    EXPECT_EQ(photo.scaled.image.size(), m_widget->fitSize(QSize(1600, 800)));
    EXPECT_LT(photo.scaled.image.width(), 1600);
    // The worker read the file's attributes itself; the file takes its document over.
    EXPECT_FALSE(m_file->hasAttributeDocument());
    showLoadedPhoto(m_view, *m_widget, m_file.get(), photo);
    EXPECT_TRUE(m_file->hasAttributeDocument());
    // Equal cache keys mean the view shows the worker's own images rather than copies drawn again.
    EXPECT_EQ(m_view.renderer().bitmap().cacheKey(), photo.render.bitmap.cacheKey());
    EXPECT_EQ(mark->layerBitmap().cacheKey(), photo.render.layers[0].bitmap.cacheKey());
    // Taking the layer over leaves no redraw pending.
    EXPECT_FALSE(mark->redrawPending());

    // Drawn here, the same watermark comes out the same.
    const TWatermarkLayer adopted = mark->layer();
    TWatermarkRenderer(*mark).redraw();
    EXPECT_EQ(mark->location(), adopted.location);
    EXPECT_EQ(mark->layerBitmap(), adopted.bitmap);
}

TEST_F(PhotoLoaderTest, WatermarksEditedWhileLoadingAreDrawnAgain)
{
    TWatermark* mark = m_view.stack().newTextWatermark(QStringLiteral("Before"), false);
    const TLoadedPhoto photo = load();
    ASSERT_TRUE(photo.ok);
    // The edit comes after the load, so the worker's layer is out of date when it is shown.
    mark->setFormatString(QStringLiteral("After, and longer"));
    showLoadedPhoto(m_view, *m_widget, m_file.get(), photo);
    EXPECT_NE(mark->layerBitmap().cacheKey(), photo.render.layers[0].bitmap.cacheKey());
    // The longer text draws a wider layer than the worker's.
    EXPECT_GT(mark->layerBitmap().width(), photo.render.layers[0].bitmap.width());
}

TEST_F(PhotoLoaderTest, DamageOfThePhotoReachesTheView)
{
    const QString path = m_folders.addPhoto(QStringLiteral("cut.jpg"), 640, 480);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Truncated to half its length, the file still loads, and the damage is reported instead of
    // failing.
    ASSERT_TRUE(file.resize(file.size() / 2));
    file.close();
    TImageFile cut(path);
    const TLoadedPhoto photo = loadPhoto(TPhotoRequest::of(cut, m_view, QSize(400, 300)));
    ASSERT_TRUE(photo.ok);
    showLoadedPhoto(m_view, *m_widget, &cut, photo);
    EXPECT_FALSE(m_view.renderer().photoDamage().isEmpty());
    // cut is a local, so the renderer has to drop it before the test ends.
    m_view.renderer().setImageFile(nullptr);
}

TEST_F(PhotoLoaderTest, NewerRequestSupersedesTheOlder)
{
    TImageFile other(m_folders.addPhoto(QStringLiteral("other.jpg"), 800, 600));
    TPhotoLoader loader;
    QList<TImageFile*> delivered;
    QObject::connect(&loader, &TPhotoLoader::loaded, [&](TImageFile* file, const TLoadedPhoto&) { delivered << file; });
    // The second request comes before the first is delivered, so only other's result arrives.
    loader.request(m_file.get(), TPhotoRequest::of(*m_file, m_view, QSize(400, 300)));
    loader.request(&other, TPhotoRequest::of(other, m_view, QSize(400, 300)));
    ASSERT_TRUE(waitUntil([&] { return !loader.pending(); }));
    EXPECT_EQ(delivered, QList<TImageFile*>{&other});
}
