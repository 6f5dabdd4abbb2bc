#pragma once

#include "platform/floatrect.h"
#include "watermark/watermarkkind.h"

#include <QImage>
#include <QObject>
#include <QTimer>

class TWatermarkView;
class TXmlNode;

// The mouse handles a watermark offers in the view.
enum TWatermarkHandleSet : int {
    hsMove = 0x1,
    hsSides = 0x2,
    hsCorners = 0x4,
    hsFrame = 0x8,
};

// One text or picture stamped on the photo: a layer of its view with a
// location in photo pixels and a bitmap stretched into it, blended with its
// per-pixel alpha and a master alpha. The view creates, orders, selects and
// frees watermarks; a watermark never outlives its view.
class TWatermark : public QObject {
    Q_OBJECT
public:
    // The blank constructor: every property at its default.
    TWatermark(TWatermarkView* view, TWatermarkKind kind);
    ~TWatermark() override;

    TWatermarkView* watermarkView() const { return m_view; }
    TWatermarkKind kind() const { return m_kind; }

    // ---- the layer ----
    TFloatRect location() const { return m_location; }
    void setLocation(const TFloatRect& location) { m_location = location; }
    const QImage& layerBitmap() const { return m_bitmap; }
    int masterAlpha() const { return m_masterAlpha; }
    bool visible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    int index() const;

    // True when this is the view's selected watermark. Setting true selects
    // it; setting false on the selected one changes nothing (only the view deselects).
    bool selected() const;
    void setSelected(bool selected);
    // The handle set of a selected watermark, or move and frame when deselected.
    void updateHandles();
    void setUnselectedHandles();
    int handleSet() const { return m_handleSet; }
    void moveToIndex(int index);

    // Renders again 50 ms after the last of a burst of calls.
    void scheduleRedraw();
    // Renders now.
    void redraw();

    void writeToXml(TXmlNode* element) const;
    void readFromXml(const TXmlNode* element);

private:
    TWatermarkView* m_view;
    TWatermarkKind m_kind;
    TFloatRect m_location;
    QImage m_bitmap;
    int m_masterAlpha = 255;
    bool m_visible = true;
    int m_handleSet = hsMove;
    QTimer m_redrawTimer;
};
