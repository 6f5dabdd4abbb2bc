#pragma once

#include "document/imagefile.h"
#include "document/watermarkview.h"
#include "viewanswers.h"
#include "watermark/model/watermark.h"
#include "watermark/render/watermarkrenderer.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

// A view holding a generated photo of a given size, whose text watermarks
// expand to their format string unchanged.
class WatermarkFixture : public ::testing::Test {
protected:
    WatermarkFixture() { view.stack().setFormatExpander(&asWritten); }

    QString writePng(const QString& name, const QImage& image)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path, "png"));
        return path;
    }

    static QImage solid(int w, int h, quint32 argb)
    {
        QImage image(w, h, QImage::Format_ARGB32);
        image.fill(argb);
        return image;
    }

    // Loads a photo of that size into the view.
    void usePhoto(int w, int h, quint32 argb = 0xFF808080)
    {
        files.push_back(std::make_unique<TImageFile>(writePng(QStringLiteral("photo%1.png").arg(files.size()),
                                                              solid(w, h, argb))));
        view.renderer().setImageFile(files.back().get());
        ASSERT_EQ(view.renderer().bitmap().size(), QSize(w, h));
    }

    // A picture watermark of a plain w x h picture: its bitmap is exactly w x h
    // (no border, no fill, no effect) after a redraw.
    TWatermark* pictureWatermark(int w, int h, quint32 argb = 0xFFFF0000)
    {
        TWatermark* watermark = view.stack().newImageWatermark(
            writePng(QStringLiteral("pic%1.png").arg(view.stack().watermarkCount()), solid(w, h, argb)), false);
        TWatermarkRenderer(*watermark).redraw();
        return watermark;
    }

    // A selected 120 x 50 picture watermark at (100, 200) that can be resized freely.
    TWatermark* resizablePicture()
    {
        usePhoto(1000, 800);
        TWatermark* w = pictureWatermark(120, 50);
        w->setAutoWidth(false);
        w->setAutoHeight(false);
        TWatermarkRenderer(*w).redraw();
        w->setLocation({100, 200, 220, 250});
        w->setSelected(true);
        return w;
    }

    QTemporaryDir dir;
    std::vector<std::unique_ptr<TImageFile>> files;
    TFormatAnswer asWritten;
    TWatermarkView view;
};
