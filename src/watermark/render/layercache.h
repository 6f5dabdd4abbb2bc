#pragma once

#include "watermark/model/watermarkkind.h"
#include "watermark/model/watermarklayer.h"
#include "watermark/model/watermarkproperties.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <deque>
#include <optional>

class TWatermark;

// Everything a redraw of a watermark reads: its kind, properties, picture and
// text, the size of the photo it sits on, the layer it starts from (whose
// place and layout box a redraw may keep) and the centre of a turn under
// way. Two redraws from equal inputs draw the same layer.
struct TLayerInputs {
    TWatermarkKind kind = wkUnknown;
    TWatermarkProperties properties;
    QByteArray imageData;
    QString text;
    QSize photoSize;
    TFloatRect location;
    QSize layoutSize;
    bool vectorImage = false;
    std::optional<TFloatRect> turnOrigin;

    static TLayerInputs of(const TWatermark& watermark);
    bool operator==(const TLayerInputs&) const = default;
};

// The latest layers drawn, by their inputs. A batch draws the same watermarks
// on photo after photo, most photos of a run alike, and a save draws again
// what the render of its photo drew: such a redraw takes the layer drawn
// before. Only small layers are kept, a few megapixels in all, so a
// photo-sized layer never stays behind its photo.
class TLayerCache {
public:
    std::optional<TWatermarkLayer> find(const TLayerInputs& inputs) const;
    void store(const TLayerInputs& inputs, const TWatermarkLayer& layer);

    static constexpr qint64 maxPixels = 4 * 1024 * 1024;
    static constexpr size_t maxLayers = 8;

private:
    struct TEntry {
        TLayerInputs inputs;
        TWatermarkLayer layer;
    };
    std::deque<TEntry> m_entries; // newest first
    qint64 m_pixels = 0;
};
