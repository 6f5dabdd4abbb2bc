#include "gui/view/pasteplacement.h"

#include "document/watermarkview.h"
#include "watermark/model/watermark.h"
#include "watermark/render/watermarkrenderer.h"

#include <algorithm>
#include <cmath>

namespace {

// A fiftieth of the output's shorter side, so the step shows on screen
// whatever the photo's size, and at least 10 pixels.
float stepFor(const QSize& output)
{
    return float(std::max(10, int(std::lround(std::min(output.width(), output.height()) / 50.0))));
}

// Enough for any cascade across an output; a bound all the same.
constexpr int MaxSteps = 10000;

bool liesOnAnother(const TWatermarkView& view, const TWatermark& pasted, const TFloatRect& r)
{
    for (int i = 0; i < view.stack().watermarkCount(); ++i) {
        const TWatermark* other = view.stack().watermarkAt(i);
        if (other != &pasted && std::trunc(other->location().left) == std::trunc(r.left)
            && std::trunc(other->location().top) == std::trunc(r.top))
            return true;
    }
    return false;
}

TFloatRect shifted(const TFloatRect& r, float by)
{
    return {r.left + by, r.top + by, r.right + by, r.bottom + by};
}

// Whether moving from r to next takes an edge out of the output.
bool staysIn(const TFloatRect& next, float by, const QSize& output)
{
    return by > 0 ? next.right <= float(output.width()) && next.bottom <= float(output.height())
                  : next.left >= 0 && next.top >= 0;
}

} // namespace

void placePastedWatermark(TWatermarkView& view, TWatermark& pasted)
{
    if (pasted.position() != wpAny)
        return;
    // A new text or picture is placed by its first render.
    if (pasted.location().isEmpty())
        TWatermarkRenderer(pasted).redraw();
    const TFloatRect start = pasted.location();
    if (start.isEmpty())
        return;
    const QSize output = view.renderer().outputSize();
    const float step = stepFor(output);
    TFloatRect r = start;
    float by = step;
    for (int n = 0; n < MaxSteps && liesOnAnother(view, pasted, r); ++n) {
        if (!staysIn(shifted(r, by), by, output)) {
            if (by < 0 || !staysIn(shifted(r, -step), -step, output))
                break;
            by = -step;
        }
        r = shifted(r, by);
    }
    if (r != start)
        pasted.changeLocation(r);
}
