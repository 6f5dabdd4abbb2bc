// Draws the picture frames shipped with the program: PNG pictures whose
// centre is transparent, stretched over the whole output image. Run by hand
// after a design changes; its outputs are committed:
//   makeframes data/frames
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>
#include <functional>

namespace {

// 3:2, the shape of most camera pictures; other shapes stretch the frame.
constexpr int kWidth = 1500;
constexpr int kHeight = 1000;

// A band between the picture's edge and an inner rectangle.
void band(QPainter& painter, const QRectF& inner, const QColor& color)
{
    QPainterPath path;
    path.addRect(0, 0, kWidth, kHeight);
    path.addRect(inner);
    painter.fillPath(path, color);
}

void whiteMat(QPainter& painter)
{
    const QRectF inner(60, 60, kWidth - 120, kHeight - 120);
    band(painter, inner, QColor(250, 250, 246));
    painter.setPen(QPen(QColor(120, 120, 112), 3));
    painter.drawRect(inner.adjusted(-1.5, -1.5, 1.5, 1.5));
}

void blackGallery(QPainter& painter)
{
    const QRectF inner(70, 70, kWidth - 140, kHeight - 140);
    band(painter, inner, QColor(18, 18, 18));
    painter.setPen(QPen(QColor(235, 235, 235), 4));
    painter.drawRect(inner.adjusted(-12, -12, 12, 12));
}

void instantPrint(QPainter& painter)
{
    // The wide lower margin leaves room for a caption watermark.
    band(painter, QRectF(55, 55, kWidth - 110, kHeight - 55 - 190), QColor(247, 245, 238));
}

void softVignette(QPainter& painter)
{
    // A circle squeezed to the picture's shape: every edge darkens alike.
    painter.scale(1.0, double(kHeight) / kWidth);
    QRadialGradient gradient(QPointF(kWidth / 2.0, kWidth / 2.0), kWidth * 0.72);
    gradient.setColorAt(0.0, QColor(0, 0, 0, 0));
    gradient.setColorAt(0.6, QColor(0, 0, 0, 0));
    gradient.setColorAt(0.85, QColor(0, 0, 0, 120));
    gradient.setColorAt(1.0, QColor(0, 0, 0, 220));
    painter.fillRect(QRectF(0, 0, kWidth, kWidth), gradient);
}

}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: makeframes FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const std::pair<const char*, std::function<void(QPainter&)>> frames[] = {
        {"Black gallery", blackGallery},
        {"Instant print", instantPrint},
        {"Soft vignette", softVignette},
        {"White mat", whiteMat},
    };
    for (const auto& [name, draw] : frames) {
        QImage image(kWidth, kHeight, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter);
        painter.end();
        const QString path = folder.filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
        if (!image.save(path, "png", 9)) {
            std::fprintf(stderr, "makeframes: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
