#pragma once

#include "platform/floatrect.h"
#include "watermark/model/fontstyle.h"
#include "watermark/interaction/screenmapping.h"
#include "watermark/model/shadowparameters.h"
#include "watermark/model/shadowstyle.h"
#include "watermark/model/textalignment.h"
#include "watermark/model/watermarkfill.h"
#include "watermark/interaction/watermarkhandle.h"
#include "watermark/model/watermarkkind.h"
#include "watermark/model/watermarkposition.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QTimer>

#include <memory>

class QIODevice;
class TWatermarkHost;
class TXmlDocument;
class TXmlNode;

// The mouse handles a watermark offers in the view, and single handles
// taken out of the offered sides and corners.
enum TWatermarkHandleSet : int {
    hsMove = 0x1,
    hsSides = 0x2,
    hsCorners = 0x4,
    hsFrame = 0x8,
    hsNoLeft = 0x10,
    hsNoRight = 0x20,
    hsNoTop = 0x40,
    hsNoBottom = 0x80,
    hsNoTopLeft = 0x100,
    hsNoTopRight = 0x200,
    hsNoBottomLeft = 0x400,
    hsNoBottomRight = 0x800,
};

// What a redraw leaves behind: the layer bitmap and where it sits. A redraw
// done by a copy of the watermark elsewhere (on another thread, say) is
// taken over through it.
struct TWatermarkLayer {
    QImage bitmap;
    TFloatRect location;
    QSize layoutSize;
    int masterAlpha = 255;
    int extentX = 0;
    int extentY = 0;
    bool vectorImage = false;
};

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

// One text or picture stamped on the photo: a layer of its view with a
// location in photo pixels and a bitmap stretched into it, blended with its
// per-pixel alpha and a master alpha. The view creates, orders, selects and
// frees watermarks; a watermark never outlives its view.
//
// Setters compare first and do nothing on an equal value. A change of the look
// renders again 50 ms after the last of a burst of changes; a change of the
// placement moves the layer at once without rendering. Every change then marks
// the view's document modified.
class TWatermark : public QObject {
    Q_OBJECT
public:
    // The blank constructor: every property at its default.
    TWatermark(TWatermarkHost* host, TWatermarkKind kind);
    ~TWatermark() override;

    // A text watermark; an empty format becomes "Enter your text". Schedules a redraw.
    static std::unique_ptr<TWatermark> createText(TWatermarkHost* host, const QString& formatString);
    // A picture watermark without background fill and border; the file is
    // loaded when it exists (otherwise the watermark has no picture).
    static std::unique_ptr<TWatermark> createFromImageFile(TWatermarkHost* host, const QString& fileName);
    static std::unique_ptr<TWatermark> createFromImageStream(TWatermarkHost* host, QIODevice* stream);

    TWatermarkKind kind() const { return m_kind; }

    // ---- the whole record, without side effects ----
    const TWatermarkProperties& properties() const { return m_p; }
    void assignProperties(const TWatermarkProperties& properties) { m_p = properties; }
    const QByteArray& imageData() const { return m_imageData; }
    // Why a picture watermark's picture cannot be drawn; empty when it can,
    // and for text watermarks.
    QString pictureProblem() const;
    void assignImageData(const QByteArray& data) { m_imageData = data; }

    // ---- published properties ----
    QString formatString() const { return m_p.formatString; }
    // Longer texts are cut: laying out megabytes of text takes minutes and gigabytes.
    static constexpr int MaxTextLength = 65536;
    void setFormatString(const QString& value);
    // The expanded format string of a text watermark for the view's current photo;
    // empty without a photo, without an expander, or for other kinds.
    QString text() const;
    QString fontName() const { return m_p.fontName; }
    void setFontName(const QString& value);
    int fontSize() const { return m_p.fontSize; }
    // Values below 6 are stored as 5.
    void setFontSize(int value);
    TFontStyles fontStyle() const { return m_p.fontStyle; }
    void setFontStyle(TFontStyles value);
    TAlignment alignment() const { return m_p.alignment; }
    void setAlignment(TAlignment value);
    TAlignment verticalAlignment() const { return m_p.verticalAlignment; }
    void setVerticalAlignment(TAlignment value);
    bool autoWidth() const { return m_p.autoWidth; }
    void setAutoWidth(bool value);
    bool autoHeight() const { return m_p.autoHeight; }
    void setAutoHeight(bool value);
    // Percent of the photo; 0 or less is off.
    int relativeSize() const { return m_p.relativeSize; }
    void setRelativeSize(int value);
    // Degrees counter-clockwise; only values above 0 rotate.
    float angle() const { return m_p.angle; }
    void setAngle(float value);
    TOpacity opacity() const { return m_p.opacity; }
    void setOpacity(TOpacity value);
    int borderSize() const { return m_p.borderSize; }
    void setBorderSize(int value);
    int outlineWidth() const { return m_p.outlineWidth; }
    void setOutlineWidth(int value);
    TShadowStyle shadowStyle() const { return m_p.shadowStyle; }
    void setShadowStyle(TShadowStyle value);
    bool smooth() const { return m_p.smooth; }
    void setSmooth(bool value);
    bool tile() const { return m_p.tile; }
    void setTile(bool value);
    TWatermarkPosition position() const { return m_p.position; }
    void setPosition(TWatermarkPosition value);
    float marginX() const { return m_p.marginX; }
    void setMarginX(float value);
    float marginY() const { return m_p.marginY; }
    void setMarginY(float value);
    float relativeMarginX() const { return m_p.relativeMarginX; }
    void setRelativeMarginX(float value);
    float relativeMarginY() const { return m_p.relativeMarginY; }
    void setRelativeMarginY(float value);
    bool marginIsRelative() const { return m_p.marginIsRelative; }
    void setMarginIsRelative(bool value);
    TWatermarkFill fontColor() const { return m_p.fontColor; }
    void setFontColor(const TWatermarkFill& value);
    TWatermarkFill fillColor() const { return m_p.fillColor; }
    void setFillColor(const TWatermarkFill& value);
    TWatermarkFill borderColor() const { return m_p.borderColor; }
    void setBorderColor(const TWatermarkFill& value);
    TWatermarkFill outlineColor() const { return m_p.outlineColor; }
    void setOutlineColor(const TWatermarkFill& value);
    TWatermarkFill overlayColor() const { return m_p.overlayColor; }
    void setOverlayColor(const TWatermarkFill& value);
    TShadowParameters shadowParameters() const { return m_p.shadowParameters; }
    void setShadowParameters(const TShadowParameters& value);
    // Kept for the watermark file only; it changes nothing else.
    quint8 renderMode() const { return m_p.renderMode; }
    void setRenderMode(quint8 value) { m_p.renderMode = value; }
    // True when the picture is a vector drawing; known after the first render.
    bool vectorImage() const { return m_vectorImage; }

    // The location cut to whole pixels. Left and Top can only be set on a free
    // (wpAny) watermark; Width and Height keep the left and top edge.
    float left() const;
    float top() const;
    float width() const;
    float height() const;
    void setLeft(float value);
    void setTop(float value);
    void setWidth(float value);
    void setHeight(float value);

    // Room reserved for the effect, worked out at the start of every redraw.
    int extentX() const { return m_extentX; }
    int extentY() const { return m_extentY; }

    // ---- the picture ----
    // Marks the document modified, then replaces the picture by the file's whole
    // content and schedules a redraw. False (picture kept) when the file cannot be read.
    bool loadImageFromFile(const QString& fileName);
    // The same with the stream's content from its beginning.
    bool loadImageFromStream(QIODevice* stream);

    // ---- the layer ----
    TFloatRect location() const { return m_location; }
    // Sets the rectangle as it is: no rendering, no notification. Its size is
    // the box the content is laid out in.
    void setLocation(const TFloatRect& location)
    {
        m_location = location;
        m_layoutSize = QSize();
    }
    // The box a content that does not follow its text or picture is laid out
    // in before the turn: the location's size while the watermark is upright.
    // A turned watermark's location is its turned box, which must never be
    // laid out and turned again: each redraw, and so each photo of a run,
    // would find it larger than the last.
    QSize layoutSize() const;
    const QImage& layerBitmap() const { return m_bitmap; }
    TWatermarkLayer layer() const;
    // Finishes as a redraw does, with the result of a redraw made elsewhere
    // from the same properties for the same photo.
    void adoptLayer(const TWatermarkLayer& layer);
    int masterAlpha() const { return m_masterAlpha; }
    bool visible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    int index() const;

    // True when this is the view's selected watermark. Setting true selects
    // it; setting false on the selected one changes nothing (only the view deselects).
    bool selected() const;
    void setSelected(bool selected);
    void moveToIndex(int index);

    // ---- placement and handles ----
    // Places the location by Position and the margins, sized to the layer bitmap
    // (an empty location is centred on the photo first); a watermark without a
    // picture keeps its location. Neither renders nor notifies.
    void updatePlacement();
    // Sets the location; renders again only when its whole-pixel size changes.
    // A turned watermark's layout box is resized in proportion.
    void changeLocation(const TFloatRect& location);
    // The handle set of a selected watermark, or move and frame when deselected.
    void updateHandles();
    void setUnselectedHandles();
    int handleSet() const { return m_handleSet; }
    // The handle at a point in screen pixels of the view.
    TWatermarkHandle handleAt(double x, double y, const TScreenMapping& mapping) const;

    // ---- the mouse, in screen pixels of the view ----
    // Selects the watermark and starts a drag when a handle is hit.
    void mousePress(double x, double y, Qt::KeyboardModifiers modifiers, const TScreenMapping& mapping);
    void mouseMove(double x, double y, Qt::KeyboardModifiers modifiers, const TScreenMapping& mapping);
    void mouseRelease();
    bool dragging() const { return m_dragging; }
    TWatermarkHandle dragHandle() const { return m_dragHandle; }
    // The pointer shape over this watermark while no drag is under way.
    Qt::CursorShape cursorAt(double x, double y, const TScreenMapping& mapping) const;

    // ---- rendering ----
    // Renders again 50 ms after the last of a burst of calls.
    void scheduleRedraw();
    bool redrawPending() const { return m_redrawTimer.isActive(); }
    // Renders now.
    void redraw();

    // ---- the watermark's element in watermark files, snapshots and the clipboard ----
    void writeToXml(TXmlNode* element) const;
    // Stores the values directly (no setter runs), then schedules a redraw.
    // False, with the watermark unchanged, when the picture data is shorter
    // than its DataSize or is not Base64.
    bool readFromXml(const TXmlNode* element, QString* error = nullptr);
    // A one-watermark document (root "wmk.xml" with this watermark's element).
    QByteArray saveToBytes() const;
    bool saveToStream(QIODevice* stream) const;
    // Reads the first element of a one-watermark document; a document that is
    // not one leaves the watermark as it was. Schedules a redraw in every case.
    bool loadFromBytes(const QByteArray& bytes, QString* error = nullptr);
    bool loadFromStream(QIODevice* stream, QString* error = nullptr);
    // A copy on top of the target view, selected there, its document modified.
    TWatermark* copyToView(TWatermarkHost* target) const;
    // Reads the clipboard's private watermark data; false when there is none.
    bool pasteFromClipboard(QString* error = nullptr);

private:
    enum TChange { chRedraw, chHandles, chPlacement };
    template <typename T>
    void change(T& field, const T& value, TChange how);
    void changed(TChange how);
    // The first element of a one-watermark document; document is null when it could not be read.
    bool readDocument(const TXmlDocument* document, QString* error);

    // Draw the content into the bitmap; false leaves it untouched (no text, no picture).
    bool renderText(QImage& bitmap);
    bool renderImage(QImage& bitmap);
    bool renderContent(QImage& bitmap);
    void rotateBitmap();
    int photoWidth() const;
    int photoHeight() const;
    QRectF screenRect(const TScreenMapping& mapping) const;
    bool rotating() const { return m_dragging && m_dragHandle == whRotate; }
    bool turned() const;
    // Sets the location resized from a rectangle whose layout box was known.
    void changeLocation(const TFloatRect& location, const TFloatRect& from, const QSize& fromLayout);
    void turnTo(double x, double y, Qt::KeyboardModifiers modifiers, const TScreenMapping& mapping);

    TWatermarkHost* m_host;
    TWatermarkKind m_kind;
    TWatermarkProperties m_p;
    QByteArray m_imageData;
    bool m_vectorImage = false;
    int m_extentX = 0;
    int m_extentY = 0;

    TFloatRect m_location;
    QSize m_layoutSize; // empty: the location's size
    QImage m_bitmap;
    int m_masterAlpha = 255;
    bool m_visible = true;
    int m_handleSet = hsMove;
    QTimer m_redrawTimer;

    bool m_dragging = false;
    TWatermarkHandle m_dragHandle = whNone;
    TFloatRect m_dragStart;
    QSize m_dragStartLayout;
    QPointF m_dragOffset;
    float m_turnStartAngle = 0;      // the angle when the turn started
    double m_turnStartPointer = 0;   // the pointer's direction from the centre then, degrees
    TFloatRect m_pending;
};
