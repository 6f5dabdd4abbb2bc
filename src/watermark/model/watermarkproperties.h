#pragma once

#include "watermark/model/fontstyle.h"
#include "watermark/model/opacity.h"
#include "watermark/model/shadowparameters.h"
#include "watermark/model/shadowstyle.h"
#include "watermark/model/textalignment.h"
#include "watermark/model/watermarkfill.h"
#include "watermark/model/watermarkposition.h"

#include <QString>

// Every stored property of a watermark with its default. Readers and writers of
// watermark files and snapshots take and give the whole record at once
// (assignProperties), which stores it without any of the setters' side effects.
struct TWatermarkProperties {
    QString formatString;
    QString fontName = QStringLiteral("Arial");
    qint32 fontSize = 36;
    TFontStyles fontStyle = 0;
    TAlignment alignment = taCenter;
    TAlignment verticalAlignment = taCenter;
    bool autoWidth = true;
    bool autoHeight = true;
    qint32 relativeSize = 0;
    float angle = 0;
    TOpacity opacity = 100;
    qint32 borderSize = 5;
    qint32 outlineWidth = 2;
    TShadowStyle shadowStyle = ssNone;
    bool smooth = true;
    bool tile = false;
    TWatermarkPosition position = wpAny;
    float marginX = 10;
    float marginY = 10;
    float relativeMarginX = 5;
    float relativeMarginY = 5;
    bool marginIsRelative = true;
    TWatermarkFill fontColor{0xFFFF0000, 0xFF0000FF, 100, 2};
    TWatermarkFill fillColor{0xFF000000, 0xFFFFFFFF, 50, 6};
    TWatermarkFill borderColor{0xFF007F00, 0xFFFFFF00, 100, 3};
    TWatermarkFill outlineColor{0xFF0000FF, 0xFF0000FF, 100, 1};
    TWatermarkFill overlayColor{0xFF7F0000, 0xFF00FF00, 100, 0};
    TShadowParameters shadowParameters;
    quint8 renderMode = 0;

    bool operator==(const TWatermarkProperties&) const = default;
};
