#include "testsupport.h"

#include <algorithm>
#include <cstdlib>

QString argbText(quint32 argb)
{
    return QStringLiteral("#%1").arg(argb, 8, 16, QLatin1Char('0')).toUpper();
}

::testing::AssertionResult pixelIs(const QImage& image, int x, int y, quint32 expected)
{
    if (!image.valid(x, y))
        return ::testing::AssertionFailure() << "(" << x << ", " << y << ") lies outside "
                                             << image.width() << " x " << image.height();
    const quint32 actual = image.pixel(x, y);
    if (actual == expected)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is "
                                         << argbText(actual).toStdString() << ", expected "
                                         << argbText(expected).toStdString();
}

int maxChannelDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    const QImage ca = a.convertToFormat(QImage::Format_ARGB32);
    const QImage cb = b.convertToFormat(QImage::Format_ARGB32);
    int worst = 0;
    for (int y = 0; y < ca.height(); ++y) {
        const auto* pa = reinterpret_cast<const quint32*>(ca.constScanLine(y));
        const auto* pb = reinterpret_cast<const quint32*>(cb.constScanLine(y));
        for (int x = 0; x < ca.width(); ++x)
            for (int shift = 0; shift < 32; shift += 8)
                worst = std::max(worst, std::abs(int((pa[x] >> shift) & 0xFF) - int((pb[x] >> shift) & 0xFF)));
    }
    return worst;
}
