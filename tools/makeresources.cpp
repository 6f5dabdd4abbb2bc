// Draws the program's built-in pictures: eleven seamless 64 x 64 fill textures
// (JPEG) and twenty-two 24 x 24 toolbar glyphs (PNG). Everything is computed
// from periodic functions or wrapped lattices, so a texture's right edge
// continues into its left edge and its bottom into its top.
//
// Usage: makeresources <resources folder>
// Writes <folder>/textures/b0.jpg .. b10.jpg and <folder>/glyphs/b0.png .. b21.png.

#include <QColor>
#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <QtMath>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>

namespace {

// Every texture sample below assumes this side: noise lattices divide it into whole cells and
// waves complete whole periods across it, which is what makes the tiles seamless.
constexpr int T = 64; // texture side
constexpr double Tau = 2 * M_PI;

// Deterministic hash of a lattice point, so the pictures are identical on every run.
double hash01(int x, int y, int seed)
{
    // Each coordinate and the seed is multiplied by its own odd constant, so neighbouring lattice
    // points land far apart. The xor-shift and multiply then mix the high bits into the low ones.
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // Keeps the low 24 bits and scales them to 0..1 inclusive; both ends can occur.
    return double(h & 0xFFFFFF) / double(0xFFFFFF);
}

// A modulo that never goes negative, unlike the % operator on negative ints: wrap(-1, 4) gives (-1
// + 4) % 4 = 3, and wrap(5, 4) gives 1.
int wrap(int v, int period)
{
    return ((v % period) + period) % period;
}

// Value noise on a lattice of `cells` cells across the tile, wrapped at the
// tile's edge: seamless by construction.
double tileNoise(double x, double y, int cells, int seed)
{
    // Maps pixel space onto lattice space; with cells = 4, x = 40 gives fx = 2.5, so x0 = 2 and tx
    // = 0.5.
    const double fx = x * cells / T, fy = y * cells / T;
    const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    const double tx = fx - x0, ty = fy - y0;
    // Smoothstep fade: 0 and 1 at the ends with zero slope there, so cell borders show no crease;
    // smooth(0.5) = 0.5.
    auto smooth = [](double t) { return t * t * (3 - 2 * t); };
    // Lattice indices are wrapped before hashing, so on the last column x0 + 1 = cells reads the
    // same value as index 0 on the left edge.
    auto at = [&](int i, int j) { return hash01(wrap(i, cells), wrap(j, cells), seed); };
    const double a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    const double sx = smooth(tx), sy = smooth(ty);
    // Bilinear blend of the four corner values with the faded weights; the result stays within
    // 0..1.
    return (a * (1 - sx) + b * sx) * (1 - sy) + (c * (1 - sx) + d * sx) * sy;
}

// Sum of octaves of tileNoise, in 0..1.
double fractal(double x, double y, int cells, int octaves, int seed)
{
    double sum = 0, weight = 1, total = 0;
    // Each octave doubles the lattice density and halves the weight. The loop stops once the
    // lattice would be finer than one cell per pixel: fractal(x, y, 32, 2, ...) runs 32 and 64,
    // and a request for a third octave would be dropped.
    for (int o = 0; o < octaves && cells <= T; ++o) {
        // A different seed per octave keeps the layers from repeating one another's pattern.
        sum += weight * tileNoise(x, y, cells, seed + o * 101);
        total += weight;
        weight *= 0.5;
        cells *= 2;
    }
    // Dividing by the summed weights (1 + 0.5 + 0.25 = 1.75 for three octaves) brings the sum back
    // into 0..1.
    return sum / total;
}

// Distance to the nearest of a few feature points per cell, on the torus.
double cellular(double x, double y, int cells, int seed)
{
    // Cell side in pixels; with 8 cells it is 8, so pixel x = 3 lies in cell 0.
    const double size = double(T) / cells;
    const int cx = int(x / size), cy = int(y / size);
    double best = 1e9;
    // The nearest point can lie in any of the eight neighbouring cells, so all nine are searched.
    for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
            const int gx = cx + i, gy = cy + j;
            // The hash uses the wrapped cell index but the position uses the unwrapped one: cell
            // -1 borrows cell 7's point, shifted one tile to the left, so distances across the
            // tile edge match those inside it.
            const double px = (gx + hash01(wrap(gx, cells), wrap(gy, cells), seed)) * size;
            const double py = (gy + hash01(wrap(gx, cells), wrap(gy, cells), seed + 7)) * size;
            best = std::min(best, std::hypot(px - x, py - y));
        }
    }
    // Distance in cell sides, capped at 1, so callers get a 0..1 value.
    return std::min(1.0, best / size);
}

QColor mix(const QColor& a, const QColor& b, double t)
{
    // Callers pass sums such as ring cubed plus grain, which can leave 0..1; clamping pins them to
    // the end colours.
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// With integer kx and ky, the argument grows by a whole multiple of 2π across the tile, so the
// wave repeats exactly; kx = 16 gives a 4-pixel period.
double wave(double x, double y, int kx, int ky, double phase = 0)
{
    return std::sin(Tau * (kx * x + ky * y) / T + phase);
}

using TShade = std::function<QColor(double x, double y)>;

// Samples the shade at pixel centres (x + 0.5), so every pixel is sampled at the same spot within
// itself.
QImage texture(const TShade& shade)
{
    QImage image(T, T, QImage::Format_RGB32);
    for (int y = 0; y < T; ++y)
        for (int x = 0; x < T; ++x)
            image.setPixelColor(x, y, shade(x + 0.5, y + 0.5));
    return image;
}

// Their order in this list is the number in each texture's output file name, b0.jpg through
// b10.jpg.
QList<QImage> textures()
{
    QList<QImage> list;
    // 0 wood: rings running across, bent by whole-period waves.
    list << texture([](double x, double y) {
        // The term 5.0 * y / T rises by exactly 5 down the tile, so the sine of it meets itself at
        // the seam, giving five rings; the waves and noise bend the rings without breaking that.
        const double t = 5.0 * y / T + 0.35 * wave(x, y, 1, 0) + 0.12 * wave(x, y, 2, 1) + 0.25 * fractal(x, y, 4, 3, 1);
        // Cubing the ring below keeps most of the wood light and makes the dark rings narrow.
        const double ring = 0.5 + 0.5 * std::sin(Tau * t);
        const double grain = 0.15 * fractal(x, y, 16, 2, 2);
        return mix(QColor(150, 95, 50), QColor(95, 55, 25), std::pow(ring, 3) + grain);
    });
    // 1 marble: white stone with grey veins.
    list << texture([](double x, double y) {
        // Stripes run diagonally, with whole periods in both directions (2 across, 1 down); the
        // heavy noise term distorts them into veins.
        const double t = (2.0 * x + 1.0 * y) / T + 0.9 * fractal(x, y, 4, 4, 11);
        // One minus |sin| peaks sharply where the sine crosses zero; the sixth power thins those
        // peaks into fine lines.
        const double vein = std::pow(1 - std::abs(std::sin(Tau * t)), 6);
        return mix(QColor(236, 234, 228), QColor(110, 112, 120), vein + 0.12 * fractal(x, y, 8, 3, 12));
    });
    // 2 canvas: a plain weave of light threads.
    list << texture([](double x, double y) {
        // Sixteen threads each way, one every 4 pixels.
        const double warp = 0.5 + 0.5 * wave(x, y, 16, 0);
        const double weft = 0.5 + 0.5 * wave(x, y, 0, 16);
        // The over/under checker alternates every 4-pixel block; 64 / 4 = 16 blocks is even, so
        // the checker's parity carries across the edge.
        const bool over = ((int(x) / 4) + (int(y) / 4)) % 2 == 0;
        // Whichever thread lies on top gets the larger share of the brightness.
        const double v = over ? 0.65 * warp + 0.35 * weft : 0.35 * warp + 0.65 * weft;
        return mix(QColor(170, 160, 135), QColor(232, 224, 200), v - 0.15 * fractal(x, y, 8, 2, 21));
    });
    // 3 paper: warm white with soft fibres.
    list << texture([](double x, double y) {
        const double v = fractal(x, y, 4, 4, 31);
        return mix(QColor(250, 246, 232), QColor(214, 204, 180), 0.6 * v + 0.25 * fractal(x, y, 32, 1, 32));
    });
    // 4 brick: four courses of two bricks, each other course shifted half a brick.
    list << texture([](double x, double y) {
        // Joints sit inside the tile, never on its edge, so a seam would show.
        const int row = wrap(int(y) - 9, T) / 16;
        // Odd rows shift by 16 pixels, half of a 32-pixel brick. For example, y = 25 gives row 1,
        // so x = 0 is read as x = 7.
        const int shifted = wrap(int(x) + (row % 2) * 16 - 9, T);
        const int col = shifted / 32;
        // The first two pixels of each 16-pixel course and of each 32-pixel brick are mortar. For
        // example, y = 9 wraps to 0, so that whole row is mortar.
        const bool mortar = wrap(int(y) - 9, T) % 16 < 2 || shifted % 32 < 2;
        if (mortar)
            return mix(QColor(200, 196, 186), QColor(160, 156, 146), fractal(x, y, 16, 2, 41));
        // One hash per brick gives each brick its own shade, which is uniform across the brick.
        const double brick = hash01(col, row, 42);
        const QColor base = mix(QColor(170, 70, 45), QColor(130, 50, 35), brick);
        return mix(base, QColor(90, 40, 30), 0.5 * fractal(x, y, 16, 2, 43));
    });
    // 5 granite: grey speckles.
    list << texture([](double x, double y) {
        const double speck = fractal(x, y, 32, 2, 51);
        const double cloud = fractal(x, y, 4, 3, 52);
        QColor c = mix(QColor(150, 146, 140), QColor(90, 88, 86), cloud);
        // Fine noise above or below the thresholds overrides the cloudy base with dark or light
        // grains; values in between keep the base.
        if (speck > 0.72)
            c = QColor(30, 30, 32);
        else if (speck < 0.25)
            c = mix(c, QColor(225, 215, 210), 0.7);
        return c;
    });
    // 6 denim: blue twill diagonals.
    list << texture([](double x, double y) {
        // Equal kx and ky give stripes along the diagonal, 8 across the tile.
        const double twill = 0.5 + 0.5 * wave(x, y, 8, 8);
        const double threads = 0.5 + 0.5 * wave(x, y, 0, 32);
        return mix(QColor(30, 50, 100), QColor(120, 145, 190), 0.55 * twill + 0.2 * threads + 0.2 * fractal(x, y, 8, 2, 61));
    });
    // 7 leather: brown cells with dark creases.
    list << texture([](double x, double y) {
        // The cell value is small near feature points and grows toward cell borders.
        const double cell = cellular(x, y, 8, 71);
        // The square root lifts mid values, so the dark creases stay narrow.
        return mix(QColor(70, 40, 22), QColor(145, 90, 50), std::sqrt(cell) + 0.15 * fractal(x, y, 16, 2, 72));
    });
    // 8 water: interfering ripples.
    list << texture([](double x, double y) {
        // The four waves average to -1..1 before being mapped to 0..1; the phase offsets keep
        // their peaks from lining up.
        const double v = 0.25 * (wave(x, y, 2, 1) + wave(x, y, -1, 3) + wave(x, y, 3, -2, 1.3) + wave(x, y, 1, 4, 2.1));
        return mix(QColor(20, 80, 140), QColor(150, 210, 235), 0.5 + 0.5 * v + 0.1 * fractal(x, y, 8, 2, 81));
    });
    // 9 sand: fine warm grains.
    list << texture([](double x, double y) {
        // The wave's phase is itself a wave, so the dune crests wobble sideways while staying
        // whole-period.
        const double dunes = 0.5 + 0.5 * wave(x, y, 1, 3, 0.4 * wave(x, y, 2, 0));
        return mix(QColor(225, 195, 140), QColor(175, 140, 90), 0.35 * dunes + 0.55 * fractal(x, y, 32, 2, 91));
    });
    // 10 camouflage: green blotches.
    list << texture([](double x, double y) {
        const double v = fractal(x, y, 4, 3, 101);
        const double w = fractal(x, y, 8, 2, 102);
        // The tests run in order, so the darkest blotch covers the others wherever v is high,
        // whatever w is.
        if (v > 0.58)
            return QColor(50, 60, 30);
        if (w > 0.55)
            return QColor(120, 110, 70);
        return v > 0.42 ? QColor(85, 110, 50) : QColor(150, 160, 100);
    });
    return list;
}

// ---- glyphs: 24 x 24, transparent background ----

constexpr int G = 24;

// Shared palette, kept so every glyph uses the same few colours.
const QColor Ink(50, 60, 75);
const QColor Blue(40, 110, 200);
const QColor Green(40, 150, 60);
const QColor Red(205, 45, 40);
const QColor Paper(250, 250, 245);
const QColor Yellow(235, 185, 40);

// Round caps and joins soften line ends, which matters at 24 pixels.
QPen pen(const QColor& c, double w = 1.5)
{
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void photo(QPainter& p, const QRectF& r)
{
    // The frame is filled first for the sky; the hills and sun below are painted over part of it.
    p.setPen(pen(Ink, 1.2));
    p.setBrush(QColor(120, 175, 230));
    p.drawRect(r);
    QPainterPath hills;
    hills.moveTo(r.left(), r.bottom());
    hills.lineTo(r.left() + r.width() * 0.35, r.top() + r.height() * 0.45);
    hills.lineTo(r.left() + r.width() * 0.6, r.top() + r.height() * 0.75);
    hills.lineTo(r.left() + r.width() * 0.75, r.top() + r.height() * 0.6);
    // The hills path starts and ends on the bottom corners, so the filled shape sits on the
    // frame's bottom edge.
    hills.lineTo(r.right(), r.bottom());
    hills.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Green);
    p.drawPath(hills);
    p.setBrush(Yellow);
    p.drawEllipse(QPointF(r.left() + r.width() * 0.75, r.top() + r.height() * 0.3), r.width() * 0.1, r.width() * 0.1);
    // Redraws the outline without a fill, because the hills were painted over the lower border.
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(Ink, 1.2));
    p.drawRect(r);
}

void page(QPainter& p, const QRectF& r)
{
    p.setPen(pen(Ink, 1.2));
    p.setBrush(Paper);
    p.drawRect(r);
    p.setPen(pen(QColor(150, 160, 175), 1));
    // Ruled lines every 3 pixels, stopping 2 pixels short of the bottom edge so none touches it.
    for (double y = r.top() + 3; y < r.bottom() - 2; y += 3)
        p.drawLine(QPointF(r.left() + 2.5, y), QPointF(r.right() - 2.5, y));
}

void arrowHead(QPainter& p, QPointF tip, double angleDeg, double size, const QColor& c)
{
    // The angle points from the tail toward the tip; y grows downward here, so 60 degrees points
    // down and to the right.
    const double a = qDegreesToRadians(angleDeg);
    QPolygonF head;
    // The two back corners lie size units behind the tip at 0.5 radians either side. At angle 0
    // they sit at tip - (0.88·size, ±0.48·size).
    head << tip << tip - QPointF(std::cos(a - 0.5) * size, std::sin(a - 0.5) * size)
         << tip - QPointF(std::cos(a + 0.5) * size, std::sin(a + 0.5) * size);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(head);
}

void curvedArrow(QPainter& p, bool right)
{
    QPainterPath path;
    // The two curves mirror each other about x = 12.
    if (right) {
        path.moveTo(5, 18);
        path.cubicTo(4, 8, 14, 5, 18, 10);
    } else {
        path.moveTo(19, 18);
        path.cubicTo(20, 8, 10, 5, 6, 10);
    }
    p.setPen(pen(Blue, 2.4));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    // The heads sit just past the curve ends and point down toward them.
    arrowHead(p, right ? QPointF(20, 13) : QPointF(4, 13), right ? 60 : 120, 6.5, Blue);
}

void straightArrow(QPainter& p, bool up, const QColor& c)
{
    QPolygonF a;
    // Seven points trace a block arrow: the tip, the two head corners, and the four corners of the
    // shaft.
    if (up)
        a << QPointF(12, 3) << QPointF(20, 11) << QPointF(15, 11) << QPointF(15, 21) << QPointF(9, 21) << QPointF(9, 11)
          << QPointF(4, 11);
    else
        a << QPointF(12, 21) << QPointF(20, 13) << QPointF(15, 13) << QPointF(15, 3) << QPointF(9, 3) << QPointF(9, 13)
          << QPointF(4, 13);
    // The outline is a darker shade of the fill, so the shape holds its edge on any background.
    p.setPen(pen(c.darker(140), 1));
    p.setBrush(c);
    p.drawPolygon(a);
}

void checkBox(QPainter& p, bool checked)
{
    p.setPen(pen(Ink, 1.5));
    p.setBrush(Paper);
    p.drawRoundedRect(QRectF(4.5, 4.5, 15, 15), 2, 2);
    if (checked) {
        QPainterPath tick;
        tick.moveTo(7.5, 12);
        tick.lineTo(11, 16);
        tick.lineTo(17, 7.5);
        p.setPen(pen(Green, 2.6));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    }
}

using TGlyph = std::function<void(QPainter&)>;

// Position in this list, not the name, sets each glyph's file number, b0.png through b21.png; main
// never writes the names out.
QList<QPair<QString, TGlyph>> glyphs()
{
    QList<QPair<QString, TGlyph>> list;
    list << qMakePair(QStringLiteral("batch watermark"), TGlyph([](QPainter& p) {
        photo(p, QRectF(7.5, 3.5, 13, 10));
        photo(p, QRectF(3.5, 9.5, 13, 10));
        p.setPen(pen(Red, 1.6));
        // The red stroke crosses only the front photo, standing in for the mark each picture
        // receives.
        p.drawLine(QPointF(6, 16), QPointF(14, 12));
    }));
    list << qMakePair(QStringLiteral("batch convert"), TGlyph([](QPainter& p) {
        photo(p, QRectF(2.5, 3.5, 10, 8));
        photo(p, QRectF(11.5, 12.5, 10, 8));
        p.setPen(pen(Blue, 1.8));
        p.drawLine(QPointF(6, 14), QPointF(6, 18));
        p.drawLine(QPointF(6, 18), QPointF(8, 18));
        // The blue line turns the corner from under the first photo toward the second, and the
        // head at angle 0 points right into it.
        arrowHead(p, QPointF(11, 18), 0, 4.5, Blue);
    }));
    list << qMakePair(QStringLiteral("batch rename"), TGlyph([](QPainter& p) {
        p.setPen(pen(Ink, 1.2));
        p.setBrush(Paper);
        p.drawRect(QRectF(2.5, 7.5, 19, 9));
        p.setPen(pen(Blue, 1.6));
        p.drawLine(QPointF(5, 12), QPointF(13, 12));
        p.setPen(pen(Ink, 1.4));
        p.drawLine(QPointF(16, 5), QPointF(16, 19));
        p.drawLine(QPointF(14, 5), QPointF(18, 5));
        p.drawLine(QPointF(14, 19), QPointF(18, 19));
    }));
    list << qMakePair(QStringLiteral("save"), TGlyph([](QPainter& p) {
        p.setPen(pen(Ink, 1.2));
        p.setBrush(Blue);
        QPainterPath disk;
        disk.moveTo(3.5, 3.5);
        disk.lineTo(17.5, 3.5);
        disk.lineTo(20.5, 6.5);
        disk.lineTo(20.5, 20.5);
        disk.lineTo(3.5, 20.5);
        disk.closeSubpath();
        p.drawPath(disk);
        p.setBrush(Paper);
        // The upper paper rectangle is the shutter and the lower one the label; the dark bar drawn
        // last is the shutter's slot.
        p.drawRect(QRectF(6.5, 3.5, 10, 6));
        p.drawRect(QRectF(6.5, 13.5, 11, 7));
        p.setBrush(Ink);
        p.drawRect(QRectF(13, 4.5, 2, 4));
    }));
    list << qMakePair(QStringLiteral("print"), TGlyph([](QPainter& p) {
        p.setPen(pen(Ink, 1.2));
        p.setBrush(Paper);
        p.drawRect(QRectF(6.5, 2.5, 11, 8));
        p.setBrush(QColor(170, 175, 185));
        p.drawRoundedRect(QRectF(2.5, 9.5, 19, 8), 2, 2);
        p.setBrush(Paper);
        p.drawRect(QRectF(6.5, 14.5, 11, 7));
        p.setPen(Qt::NoPen);
        p.setBrush(Green);
        // A green dot on the printer body as a status light.
        p.drawEllipse(QPointF(18.5, 12.5), 1, 1);
    }));
    list << qMakePair(QStringLiteral("undo"), TGlyph([](QPainter& p) { curvedArrow(p, false); }));
    list << qMakePair(QStringLiteral("redo"), TGlyph([](QPainter& p) { curvedArrow(p, true); }));
    list << qMakePair(QStringLiteral("copy"), TGlyph([](QPainter& p) {
        page(p, QRectF(3.5, 3.5, 11, 13));
        page(p, QRectF(9.5, 7.5, 11, 13));
    }));
    list << qMakePair(QStringLiteral("cut"), TGlyph([](QPainter& p) {
        p.setPen(pen(Ink, 1.8));
        p.drawLine(QPointF(7, 3), QPointF(15, 15));
        p.drawLine(QPointF(17, 3), QPointF(9, 15));
        p.setPen(pen(Red, 1.8));
        p.setBrush(Qt::NoBrush);
        // The handles are drawn after the blades, so the red rings cover the blade ends.
        p.drawEllipse(QPointF(7.5, 18), 3, 3);
        p.drawEllipse(QPointF(16.5, 18), 3, 3);
    }));
    list << qMakePair(QStringLiteral("paste"), TGlyph([](QPainter& p) {
        p.setPen(pen(Ink, 1.2));
        p.setBrush(QColor(190, 140, 80));
        p.drawRoundedRect(QRectF(3.5, 4.5, 14, 17), 1.5, 1.5);
        p.setBrush(QColor(170, 175, 185));
        p.drawRect(QRectF(7.5, 2.5, 6, 4));
        // A page overlaps the clipboard and runs past its right edge.
        page(p, QRectF(10.5, 9.5, 10, 12));
    }));
    list << qMakePair(QStringLiteral("delete"), TGlyph([](QPainter& p) {
        p.setPen(pen(Red, 3.5));
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
    }));
    list << qMakePair(QStringLiteral("text watermark"), TGlyph([](QPainter& p) {
        // A serif "T" drawn as a shape, so no font is needed.
        QPolygonF t;
        // The sixteen points run clockwise from the top-left corner, down the crossbar's right
        // end, around the stem and its foot serifs, then back.
        t << QPointF(4, 3) << QPointF(20, 3) << QPointF(20, 8) << QPointF(18.5, 8) << QPointF(17.5, 5.5)
          << QPointF(13.5, 5.5) << QPointF(13.5, 19) << QPointF(16, 20) << QPointF(16, 21) << QPointF(8, 21)
          << QPointF(8, 20) << QPointF(10.5, 19) << QPointF(10.5, 5.5) << QPointF(6.5, 5.5) << QPointF(5.5, 8)
          << QPointF(4, 8);
        p.setPen(pen(Ink, 1));
        p.setBrush(Blue);
        p.drawPolygon(t);
    }));
    list << qMakePair(QStringLiteral("image watermark"), TGlyph([](QPainter& p) { photo(p, QRectF(2.5, 4.5, 19, 15)); }));
    list << qMakePair(QStringLiteral("up"), TGlyph([](QPainter& p) { straightArrow(p, true, Green); }));
    list << qMakePair(QStringLiteral("down"), TGlyph([](QPainter& p) { straightArrow(p, false, Green); }));
    list << qMakePair(QStringLiteral("refresh"), TGlyph([](QPainter& p) {
        p.setPen(pen(Green, 2.4));
        p.setBrush(Qt::NoBrush);
        // Arc angles count in sixteenths of a degree, counter-clockwise from 3 o'clock: the arc
        // starts at 60 degrees and sweeps 280, leaving a gap at the upper right, where the head
        // sits.
        p.drawArc(QRectF(5, 5, 14, 14), 60 * 16, 280 * 16);
        arrowHead(p, QPointF(17.5, 4.5), 10, 6, Green);
    }));
    list << qMakePair(QStringLiteral("exit"), TGlyph([](QPainter& p) {
        p.setPen(pen(Red, 2.4));
        p.setBrush(Qt::NoBrush);
        // A negative span sweeps clockwise, from 60 degrees round to 120, leaving a 60-degree gap
        // at the top; the vertical stroke drawn next runs through that gap.
        p.drawArc(QRectF(4.5, 5.5, 15, 15), 60 * 16, -300 * 16);
        p.drawLine(QPointF(12, 3), QPointF(12, 12));
    }));
    list << qMakePair(QStringLiteral("options"), TGlyph([](QPainter& p) {
        QPainterPath gear;
        const QPointF c(12, 12);
        // Sixteen vertices alternate between radius 9.5 and 7, giving eight teeth.
        for (int i = 0; i < 16; ++i) {
            const double a = Tau * i / 16;
            const double r = (i % 2 == 0) ? 9.5 : 7;
            const QPointF pt = c + QPointF(std::cos(a) * r, std::sin(a) * r);
            if (i == 0)
                gear.moveTo(pt);
            else
                gear.lineTo(pt);
        }
        gear.closeSubpath();
        gear.addEllipse(c, 3, 3);
        // With odd-even filling, the inner circle punches a hole in the gear's body.
        gear.setFillRule(Qt::OddEvenFill);
        p.setPen(pen(Ink, 1));
        p.setBrush(QColor(150, 155, 165));
        p.drawPath(gear);
    }));
    list << qMakePair(QStringLiteral("help"), TGlyph([](QPainter& p) {
        p.setPen(pen(Blue.darker(130), 1));
        p.setBrush(Blue);
        p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
        QPainterPath q;
        q.moveTo(8.5, 9.5);
        q.cubicTo(8.5, 5, 15.5, 5, 15.5, 9.5);
        // The second curve ends at the centre line above the dot, forming the question mark's
        // stem.
        q.cubicTo(15.5, 12, 12, 12, 12, 14.5);
        p.setPen(pen(Qt::white, 2.2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(q);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(12, 17.8), 1.4, 1.4);
    }));
    list << qMakePair(QStringLiteral("check all"), TGlyph([](QPainter& p) { checkBox(p, true); }));
    list << qMakePair(QStringLiteral("check none"), TGlyph([](QPainter& p) { checkBox(p, false); }));
    list << qMakePair(QStringLiteral("add"), TGlyph([](QPainter& p) {
        QPolygonF plus;
        plus << QPointF(10, 4) << QPointF(14, 4) << QPointF(14, 10) << QPointF(20, 10) << QPointF(20, 14) << QPointF(14, 14)
             << QPointF(14, 20) << QPointF(10, 20) << QPointF(10, 14) << QPointF(4, 14) << QPointF(4, 10) << QPointF(10, 10);
        p.setPen(pen(Green.darker(140), 1));
        p.setBrush(Green);
        p.drawPolygon(plus);
    }));
    return list;
}

// A negative quality leaves the writer's default, which main relies on for the PNG glyphs.
bool save(const QImage& image, const QString& path, const char* format, int quality)
{
    QImageWriter writer(path, format);
    if (quality >= 0)
        writer.setQuality(quality);
    if (!writer.write(image)) {
        QTextStream(stderr) << "cannot write " << path << ": " << writer.errorString() << '\n';
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        QTextStream(stderr) << "usage: makeresources <resources folder>\n";
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    // Both folders are created up front, so a failure stops the run before any file is written.
    if (!root.mkpath(QStringLiteral("textures")) || !root.mkpath(QStringLiteral("glyphs"))) {
        QTextStream(stderr) << "cannot create the output folders\n";
        return 1;
    }

    const QList<QImage> tiles = textures();
    for (int i = 0; i < tiles.size(); ++i) {
        // JPEG quality 92 is used since the textures hold no transparency.
        if (!save(tiles[i], root.filePath(QStringLiteral("textures/b%1.jpg").arg(i)), "jpg", 92))
            return 1;
    }

    const QList<QPair<QString, TGlyph>> pictures = glyphs();
    for (int i = 0; i < pictures.size(); ++i) {
        // The glyphs are painted into the premultiplied format that QPainter draws on most
        // directly.
        QImage image(G, G, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            pictures[i].second(painter);
        }
        // Converted to straight alpha for the PNG file; any failed write stops the program with
        // exit code 1.
        if (!save(image.convertToFormat(QImage::Format_ARGB32), root.filePath(QStringLiteral("glyphs/b%1.png").arg(i)),
                  "png", -1))
            return 1;
    }
    // Prints the counts, 11 and 22 for the lists above, as a quick check of the run.
    QTextStream(stdout) << tiles.size() << " textures, " << pictures.size() << " glyphs\n";
    return 0;
}
