/*
 * Maps each shadow style to a fixed call of the inner, drop-shadow or emboss effect, taking the
 * user's parameters only for the custom style. The return value passes on any refusal to grow the
 * bitmap.
 */
#include "watermark/effects/shadoweffect.h"

#include "watermark/effects/dropshadoweffect.h"
#include "watermark/effects/embosseffect.h"
#include "watermark/effects/innereffect.h"

#include <limits>

static void customInnerEffect(QImage& bitmap, const TShadowParameters& p)
{
    // A negative radius chooses the inner effect with blur radius -radius. The minimum int, which
    // has no positive counterpart, becomes the maximum.
    const int radius = p.radius == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -p.radius;
    innerEffect(bitmap, radius, p.amount);
}

bool applyShadowEffect(QImage& bitmap, TShadowStyle style, const TShadowParameters& p)
{
    constexpr TColor32 black = 0xFF000000u;
    switch (style) {
    // innerEffect never refuses, so these cases always report success.
    case ssInnerShadow: innerEffect(bitmap, 2, 5); return true;
    case ssInnerGlow: innerEffect(bitmap, 2, 6); return true;
    case ssSoftShadow: return dropShadowEffect(bitmap, 4, 0, false, black, 0);
    case ssGlow: return dropShadowEffect(bitmap, 4, 0, false, 0xFFFFFF00u, 0);
    case ssDropShadow: return dropShadowEffect(bitmap, 1, 2, false, black, 2);
    case ss3DShadow: return dropShadowEffect(bitmap, 1, 2, true, black, 2);
    case ssEmboss: return embossEffect(bitmap, 2, 2, true);
    case ssEngrave: return embossEffect(bitmap, 2, 2, false);
    case ssCustom:
        // A negative custom radius means an inner effect with the custom amount, and a radius of 0
        // or more means a drop shadow.
        if (p.radius < 0) {
            customInnerEffect(bitmap, p);
            return true;
        }
        return dropShadowEffect(bitmap, p.radius, p.offsetX, false, p.color, p.offsetY);
    // Any other style leaves the bitmap as it is and reports success.
    default: return true;
    }
}
