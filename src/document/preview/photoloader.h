#pragma once

#include "document/outputsettings.h"
#include "document/preview/viewmapping.h"
#include "document/watermarkview.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QThreadPool>

#include <atomic>

class TImageFile;

// Everything a worker needs to show a photo as the document would: copied on
// the user-interface thread, so the worker shares nothing with it.
struct TPhotoRequest {
    QString path;
    int index = -1;
    // The photo's attribute document, which the watermark texts read; empty
    // when the file has none yet (the worker builds it then).
    QByteArray attributes;
    // Each watermark of the document as its one-watermark document, in z-order.
    QList<QByteArray> watermarks;
    TOutputSettings settings;
    // The view's area; the photo and the layers are scaled to fit it.
    QSize fitArea;

    static TPhotoRequest of(TImageFile& file, const TWatermarkView& view, const QSize& fitArea);
};

// What a worker delivers for one photo.
struct TLoadedPhoto {
    bool ok = false;
    QString error;
    // The output and the watermark layers drawn over it.
    TOutputRenderer::TRenderResult render;
    // The watermarks the layers were drawn from (the request's).
    QList<QByteArray> watermarks;
    // The attribute document the worker built, when the request had none.
    QByteArray attributes;
    TScaledPhoto scaled;              // the photo at the fit size, when fitting shrinks it
    QList<TScaledPhoto> scaledLayers; // the layers likewise, one per watermark
};

// Renders a photo and its watermarks and scales them to fit; safe on any thread.
TLoadedPhoto loadPhoto(const TPhotoRequest& request);

// Each watermark of the view as its one-watermark document, in z-order:
// what a request carries, and what tells whether its layers still hold.
QList<QByteArray> watermarkDocuments(const TWatermarkView& view);

// Loads the photos the user selects off the user-interface thread: a newer
// request supersedes every older one (queued ones never start, running ones
// are dropped when they finish), so the last selection always wins.
class TPhotoLoader : public QObject {
    Q_OBJECT
public:
    explicit TPhotoLoader(QObject* parent = nullptr);
    ~TPhotoLoader() override;

    void request(TImageFile* file, const TPhotoRequest& request);
    // Drops every request; nothing is delivered for them.
    void cancel();
    bool pending() const { return m_pending > 0; }
    // Blocks until no worker runs (for the end of the program and tests).
    void waitForDone();

signals:
    void loaded(TImageFile* file, const TLoadedPhoto& photo);

private:
    QThreadPool m_pool;
    std::atomic<quint64> m_generation{0};
    int m_pending = 0;
};
