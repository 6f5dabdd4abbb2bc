#pragma once

#include "platform/floatrect.h"
#include "watermark/model/watermarkhandleset.h"
#include "watermark/model/watermarkkind.h"
#include "watermark/model/watermarklayer.h"
#include "watermark/model/watermarkproperties.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

class QIODevice;
class TWatermarkHost;
class TXmlDocument;
class TXmlNode;

// One text or picture stamped on the photo: a layer of its view with a
// location in photo pixels and a bitmap stretched into it, blended with its
// per-pixel alpha and a master alpha. The view creates, orders, selects and
// frees watermarks; a watermark never outlives its view.
//
// Setters compare first and do nothing on an equal value. A change of the look
// renders again 50 ms after the last of a burst of changes; a change of the
// placement moves the layer at once without rendering. Every change then marks
// the view's document modified. The drawing itself (TWatermarkRenderer) and
// the mouse (TWatermarkHandles, TWatermarkDrag) work on a watermark from the
// layers above; the host calls them when a redraw is due or the handles
// must follow a change.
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
    const TWatermarkProperties& properties() const { return m_properties; }
    void assignProperties(const TWatermarkProperties& properties) { m_properties = properties; }
    const QByteArray& imageData() const { return m_imageData; }
    // Why a picture watermark's picture cannot be drawn; empty when it can,
    // and for text watermarks.
    QString pictureProblem() const;
    void assignImageData(const QByteArray& data) { m_imageData = data; }

    // ---- published properties ----
    QString formatString() const { return m_properties.formatString; }
    // Longer texts are cut: laying out megabytes of text takes minutes and gigabytes.
    static constexpr int MaxTextLength = 65536;
    void setFormatString(const QString& value);
    // The expanded format string of a text watermark for the view's current photo;
    // empty without a photo, without an expander, or for other kinds.
    QString text() const;
    QString fontName() const { return m_properties.fontName; }
    void setFontName(const QString& value);
    int fontSize() const { return m_properties.fontSize; }
    // Values below 6 are stored as 5.
    void setFontSize(int value);
    TFontStyles fontStyle() const { return m_properties.fontStyle; }
    void setFontStyle(TFontStyles value);
    TAlignment alignment() const { return m_properties.alignment; }
    void setAlignment(TAlignment value);
    TAlignment verticalAlignment() const { return m_properties.verticalAlignment; }
    void setVerticalAlignment(TAlignment value);
    bool autoWidth() const { return m_properties.autoWidth; }
    void setAutoWidth(bool value);
    bool autoHeight() const { return m_properties.autoHeight; }
    void setAutoHeight(bool value);
    // Percent of the photo; 0 or less is off.
    int relativeSize() const { return m_properties.relativeSize; }
    void setRelativeSize(int value);
    // Degrees counter-clockwise; only values above 0 rotate.
    float angle() const { return m_properties.angle; }
    void setAngle(float value);
    TOpacity opacity() const { return m_properties.opacity; }
    void setOpacity(TOpacity value);
    int borderSize() const { return m_properties.borderSize; }
    void setBorderSize(int value);
    int outlineWidth() const { return m_properties.outlineWidth; }
    void setOutlineWidth(int value);
    TShadowStyle shadowStyle() const { return m_properties.shadowStyle; }
    void setShadowStyle(TShadowStyle value);
    bool smooth() const { return m_properties.smooth; }
    void setSmooth(bool value);
    bool tile() const { return m_properties.tile; }
    void setTile(bool value);
    TWatermarkPosition position() const { return m_properties.position; }
    void setPosition(TWatermarkPosition value);
    float marginX() const { return m_properties.marginX; }
    void setMarginX(float value);
    float marginY() const { return m_properties.marginY; }
    void setMarginY(float value);
    float relativeMarginX() const { return m_properties.relativeMarginX; }
    void setRelativeMarginX(float value);
    float relativeMarginY() const { return m_properties.relativeMarginY; }
    void setRelativeMarginY(float value);
    bool marginIsRelative() const { return m_properties.marginIsRelative; }
    void setMarginIsRelative(bool value);
    TWatermarkFill fontColor() const { return m_properties.fontColor; }
    void setFontColor(const TWatermarkFill& value);
    TWatermarkFill fillColor() const { return m_properties.fillColor; }
    void setFillColor(const TWatermarkFill& value);
    TWatermarkFill borderColor() const { return m_properties.borderColor; }
    void setBorderColor(const TWatermarkFill& value);
    TWatermarkFill outlineColor() const { return m_properties.outlineColor; }
    void setOutlineColor(const TWatermarkFill& value);
    TWatermarkFill overlayColor() const { return m_properties.overlayColor; }
    void setOverlayColor(const TWatermarkFill& value);
    TShadowParameters shadowParameters() const { return m_properties.shadowParameters; }
    void setShadowParameters(const TShadowParameters& value);
    // Kept for the watermark file only; it changes nothing else.
    quint8 renderMode() const { return m_properties.renderMode; }
    void setRenderMode(quint8 value) { m_properties.renderMode = value; }
    // True when the picture is a vector drawing; known after the first render.
    bool vectorImage() const { return m_layer.vectorImage; }
    // Turned by an angle above 0.
    bool turned() const;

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
    int extentX() const { return m_layer.extentX; }
    int extentY() const { return m_layer.extentY; }

    // ---- the picture ----
    // Marks the document modified, then replaces the picture by the file's whole
    // content and schedules a redraw. False (picture kept) when the file cannot be read.
    bool loadImageFromFile(const QString& fileName);
    // The same with the stream's content from its beginning.
    bool loadImageFromStream(QIODevice* stream);

    // ---- the layer ----
    TFloatRect location() const { return m_layer.location; }
    // Sets the rectangle as it is: no rendering, no notification. Its size is
    // the box the content is laid out in.
    void setLocation(const TFloatRect& location)
    {
        m_layer.location = location;
        m_layer.layoutSize = QSize();
    }
    // The box a content that does not follow its text or picture is laid out
    // in before the turn: the location's size while the watermark is upright.
    // A turned watermark's location is its turned box, which must never be
    // laid out and turned again: each redraw, and so each photo of a run,
    // would find it larger than the last.
    QSize layoutSize() const;
    const QImage& layerBitmap() const { return m_layer.bitmap; }
    const TWatermarkLayer& layer() const { return m_layer; }
    // Finishes a redraw: takes the layer, ends a pending redraw and reports
    // the watermark drawn. A redraw made elsewhere from the same properties
    // for the same photo finishes here too.
    void adoptLayer(const TWatermarkLayer& layer);
    // Takes the layer and ends a pending redraw without a report: a redraw
    // that drew nothing.
    void setLayer(const TWatermarkLayer& layer);
    int masterAlpha() const { return m_layer.masterAlpha; }
    bool visible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    int index() const;
    // Size of the photo it sits on, in pixels.
    QSize photoSize() const;

    // True when this is the view's selected watermark. Setting true selects
    // it; setting false on the selected one changes nothing (only the view deselects).
    bool selected() const;
    void setSelected(bool selected);
    void moveToIndex(int index);

    // ---- placement ----
    // Places the location by Position and the margins, sized to the layer bitmap
    // (an empty location is centred on the photo first); a watermark without a
    // picture keeps its location. Neither renders nor notifies.
    void updatePlacement();
    // Where a layer bitmap of that size goes by Position and the margins.
    TFloatRect placedLocation(const QSize& size) const;
    // Sets the location; renders again only when its whole-pixel size changes.
    // A turned watermark's layout box is resized in proportion.
    void changeLocation(const TFloatRect& location);
    // The same, resized from a rectangle whose layout box was known (where a drag started).
    void changeLocation(const TFloatRect& location, const TFloatRect& from, const QSize& fromLayout);
    // While the mouse turns the watermark, the location the turn started
    // from: placement keeps the turned box about its centre. Empty otherwise.
    void setTurnOrigin(const std::optional<TFloatRect>& origin) { m_turnOrigin = origin; }
    const std::optional<TFloatRect>& turnOrigin() const { return m_turnOrigin; }

    // ---- handles ----
    // The handles offered in the view, as the interaction last decided them.
    TWatermarkHandleSet handleSet() const { return m_handleSet; }
    void setHandleSet(TWatermarkHandleSet set) { m_handleSet = set; }

    // ---- rendering ----
    // The host redraws it 50 ms after the last of a burst of calls.
    void scheduleRedraw();
    bool redrawPending() const { return m_redrawTimer.isActive(); }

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
    enum class TChange { Redraw, Handles, Placement };
    template <typename T>
    void change(T& field, const T& value, TChange how);
    void changed(TChange how);
    // The first element of a one-watermark document; document is null when it could not be read.
    bool readDocument(const TXmlDocument* document, QString* error);

    TWatermarkHost* m_host;
    TWatermarkKind m_kind;
    TWatermarkProperties m_properties;
    QByteArray m_imageData;
    TWatermarkLayer m_layer; // its layoutSize empty: the location's size
    bool m_visible = true;
    TWatermarkHandleSet m_handleSet = THandleOffer::Move;
    std::optional<TFloatRect> m_turnOrigin;
    QTimer m_redrawTimer;
};
