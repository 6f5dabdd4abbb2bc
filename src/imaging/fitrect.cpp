/*
 * Scales a rectangle to the largest size of the same aspect ratio that fits inside another, with
 * rounded integer arithmetic, and optionally centres it there.
 */
#include "imaging/myimage.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

int mulDiv(int a, int b, int c)
{
    if (c == 0)
        return 0;
    const qint64 product = qint64(a) * qint64(b);
    const qint64 magnitude = (std::abs(product) + std::abs(qint64(c)) / 2) / std::abs(qint64(c));
    const qint64 result = ((product < 0) != (c < 0)) ? -magnitude : magnitude;
    return int(std::clamp<qint64>(result, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

TRect fitRect(const TRect& inner, const TRect& outer, bool centre)
{
    const int iw = inner.width();
    const int ih = inner.height();
    if (iw == 0 || ih == 0)
        return inner;
    const int ow = outer.width();
    const int oh = outer.height();
    TRect result;
    // Example: 400×300 into 200×200 gives 200/300 > 200/400, so the width fills: 200 × mulDiv(300,
    // 200, 400) = 150, and centring moves it 25 lower.
    if (double(oh) / ih > double(ow) / iw)
        result = {0, 0, ow, mulDiv(ih, ow, iw)};
    else
        result = {0, 0, mulDiv(iw, oh, ih), oh};
    if (centre)
        result = result.translated((ow - result.width()) / 2 + outer.left, (oh - result.height()) / 2 + outer.top);
    return result;
}
