#pragma once

#include "watermark/model/shadowparameters.h"
#include "watermark/model/shadowstyle.h"

// Room the effect adds to a watermark's bitmap along x and y, so that the
// content can be laid out smaller by that much and the finished bitmap keeps
// its size. Saturates at INT_MAX for absurd parameters (the effect then refuses).
int shadowExtentX(TShadowStyle style, const TShadowParameters& parameters);
int shadowExtentY(TShadowStyle style, const TShadowParameters& parameters);
