// Writes the sample watermark files that a new user finds in the My
// Watermarks folder, through the program's own watermark document writer.
// Run by hand after a design changes; its outputs are committed:
//   makesamples data/samples        (reads data/samples/logo.svg)
#include "document/imagefile.h"
#include "document/watermarkview.h"
#include "watermark/model/watermark.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

constexpr TColor32 kWhite = 0xFFFFFFFF;
constexpr TColor32 kBlack = 0xFF000000;
constexpr TWatermarkFill kNoFill{kBlack, kWhite, 0, flNone};

TWatermarkFill solid(TColor32 color, int opacity = 100)
{
    return {color, color, TOpacity(opacity), flSolid};
}

// A text in the plain look every sample starts from: white letters, no
// outline, no background, no border.
TWatermark* plainText(TWatermarkView& view, const QString& format)
{
    TWatermark* w = view.newTextWatermark(format, true);
    w->setFontName(QStringLiteral("DejaVu Sans"));
    w->setFontColor(solid(kWhite));
    w->setOutlineWidth(0);
    w->setOutlineColor(kNoFill);
    w->setFillColor(kNoFill);
    w->setBorderSize(0);
    return w;
}

void copyright(TWatermarkView& view, const QString&)
{
    TWatermark* w = plainText(view, QStringLiteral("\u00A9 {FILE|Today|yyyy} Your Name"));
    w->setFontStyle(fsBold);
    w->setAlignment(taRightJustify);
    w->setRelativeSize(28);
    w->setPosition(wpBottomRight);
    w->setRelativeMarginX(3);
    w->setRelativeMarginY(3);
    w->setShadowStyle(ssSoftShadow);
    w->setOpacity(85);
}

void proof(TWatermarkView& view, const QString&)
{
    // Tiles over the whole photo, turned as one block: a diagonal band of
    // "PROOF" across the middle, the corners left free.
    TWatermark* w = plainText(view, QStringLiteral("PROOF    "));
    w->setFontStyle(fsBold);
    w->setFontSize(64);
    w->setOutlineWidth(1);
    w->setOutlineColor(solid(0xFF303030));
    w->setTile(true);
    w->setAutoWidth(false);
    w->setAutoHeight(false);
    w->setRelativeSize(100);
    w->setAngle(30);
    w->setPosition(wpMiddleCenter);
    w->setOpacity(40);
}

void logo(TWatermarkView& view, const QString& folder)
{
    TWatermark* w = view.newImageWatermark(folder + QStringLiteral("/logo.svg"), true);
    w->setRelativeSize(24);
    w->setPosition(wpBottomLeft);
    w->setRelativeMarginX(3);
    w->setRelativeMarginY(3);
    w->setShadowStyle(ssSoftShadow);
    w->setOpacity(80);
}

void dateAndCamera(TWatermarkView& view, const QString&)
{
    TWatermark* w = plainText(view, QStringLiteral("{EXIF|DateTimeOriginal|d mmmm yyyy}\r\n{Camera|Model}"));
    w->setAlignment(taLeftJustify);
    w->setRelativeSize(22);
    w->setPosition(wpTopLeft);
    w->setRelativeMarginX(3);
    w->setRelativeMarginY(3);
    w->setShadowStyle(ssSoftShadow);
}

void webGallery(TWatermarkView& view, const QString& folder)
{
    // The frame: a clear picture stretched over the whole photo, so that only
    // its border band shows.
    const QString clear = folder + QStringLiteral("/clear.png");
    QImage pixels(3, 2, QImage::Format_ARGB32);
    pixels.fill(Qt::transparent);
    pixels.save(clear);
    TWatermark* frame = view.newImageWatermark(clear, false);
    QFile::remove(clear);
    frame->setAutoWidth(false);
    frame->setAutoHeight(false);
    frame->setRelativeSize(100);
    frame->setBorderSize(22);
    frame->setBorderColor(solid(0xFFF7F5EE));
    frame->setPosition(wpMiddleCenter);

    // The caption on a dark band above the frame's lower edge; the band's
    // border in the same colour pads the text.
    TWatermark* caption = plainText(view, QStringLiteral("{FILE|FileName|f}  \u00B7  \u00A9 {FILE|Today|yyyy} Your Name"));
    caption->setFontSize(26);
    caption->setFillColor(solid(kBlack, 50));
    caption->setBorderSize(8);
    caption->setBorderColor(solid(kBlack, 50));
    caption->setPosition(wpBottomCenter);
    caption->setMarginIsRelative(false);
    caption->setMarginY(36);
    caption->setSelected(true);
}

}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: makesamples FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir scratch;
    const QString photoPath = scratch.filePath(QStringLiteral("photo.png"));
    QImage photo(1200, 800, QImage::Format_RGB32);
    photo.fill(0xFF6688AA);
    photo.save(photoPath);
    TImageFile photoFile(photoPath);

    const std::pair<const char*, std::function<void(TWatermarkView&, const QString&)>> samples[] = {
        {"Watermark file", copyright}, {"Proof (tiled)", proof}, {"Logo", logo},
        {"Date and camera", dateAndCamera}, {"Web gallery", webGallery},
    };
    TWatermarkView library;
    library.setImageFile(&photoFile);
    for (const auto& [name, make] : samples) {
        TWatermarkView view;
        QObject::connect(&view, &TWatermarkView::formatString,
                         [](TImageFile*, const QString& format, QString& text) { text = format; });
        view.setImageFile(&photoFile);
        make(view, folder);
        view.redrawWatermarks();
        const QString path = folder + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".xml");
        QString error;
        if (!view.saveDocument(path, &error)) {
            std::fprintf(stderr, "makesamples: %s: %s\n", qPrintable(path), qPrintable(error));
            return 1;
        }
        // The library offers every sample watermark for insertion.
        for (int i = 0; i < view.watermarkCount(); ++i)
            view.watermarkAt(i)->copyToView(&library);
    }
    QString error;
    if (!library.saveDocument(folder + QStringLiteral("/Library.xml"), &error)) {
        std::fprintf(stderr, "makesamples: Library.xml: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
