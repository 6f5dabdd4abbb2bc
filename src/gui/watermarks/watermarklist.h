#pragma once

#include <QHash>
#include <QIcon>
#include <QListWidget>

class TThumbnailScaler;
class TWatermark;
class TWatermarkView;

// The list of the view's watermarks, the top-most first (row i shows the
// watermark at z-order index count - 1 - i), each with a 40 x 40 picture of
// its layer and three caption lines. It follows the view's events: a changed
// count rebuilds it, a drawn watermark renews its entry, a changed selection
// or order moves the highlight. Picking an entry selects its watermark in the
// view; clearing the pick clears the view's selection. An entry whose
// watermark lies wholly or partly outside the current output, or is empty on
// the photo, is tinted and says so in its tooltip.
class TWatermarkList : public QListWidget {
    Q_OBJECT
public:
    explicit TWatermarkList(TWatermarkView& view, QWidget* parent = nullptr);
    ~TWatermarkList() override;

    // The watermark an entry stands for; null for a row out of range.
    TWatermark* watermarkOfRow(int row) const;
    // The three caption lines of a watermark, joined by line feeds.
    static QString captionOf(const TWatermark& watermark);
    // True while pictures are being made (for tests).
    bool picturesPending() const;
    // Refills every entry, e.g. when a new language changes the caption lines.
    void rebuild();
    // Marks again the entries whose watermark the output cuts off, after a
    // change that draws nothing (a watermark moved, another output size).
    void refreshMarks();

private:
    void renewEntry(TWatermark* watermark);
    void markEntry(QListWidgetItem* entry, int row);
    void followSelection();
    void passSelection();
    void pictureReady(const void* key, const QImage& picture);
    bool inViewOrder() const;

    TWatermarkView& m_view;
    TThumbnailScaler* m_scaler = nullptr;
    // Pictures kept across rebuilds, so a change of order shows them at once.
    QHash<const TWatermark*, QIcon> m_pictures;
    bool m_following = false;
};
