#pragma once

#include "document/outputgeometry.h"
#include "document/rotation.h"
#include "document/watermarkview.h"
#include "gui/viewwidget.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QThreadPool>

#include <atomic>

class TImageFile;

// The output settings of a view, copied on the user-interface thread so that
// a worker can render with them.
struct TOutputSettings {
    bool largeOnly = true;
    bool maintainAspectRatio = true;
    bool keepLongSide = false;
    QString imageSize;
    bool dropShadow = false;
    double cropRatio = 0;
    TRotation rotation = tr0;
    int interpolationMode = 5;
    QString frameFile;
    int canvasLeft = 0, canvasTop = 0, canvasRight = 0, canvasBottom = 0;
    TWatermarkFill canvasFill;
    // The frame of a multi-frame photo to show; of() leaves it 0, the first.
    int frameIndex = 0;

    static TOutputSettings of(const TWatermarkView& view);
    void applyTo(TWatermarkView& view) const;
};

// What a worker delivers for one photo.
struct TLoadedPhoto {
    bool ok = false;
    QString error;
    TWatermarkView::TRenderResult render;
    TScaledPhoto scaled; // for the view's fit size, when it shrinks the photo
};

// Renders a photo with the given settings and scales it to fit area; safe on any thread.
TLoadedPhoto loadPhoto(const QString& path, const TOutputSettings& settings, const QSize& fitArea);

// Loads the photos the user selects off the user-interface thread: a newer
// request supersedes every older one (queued ones never start, running ones
// are dropped when they finish), so the last selection always wins.
class TPhotoLoader : public QObject {
    Q_OBJECT
public:
    explicit TPhotoLoader(QObject* parent = nullptr);
    ~TPhotoLoader() override;

    void request(TImageFile* file, const TOutputSettings& settings, const QSize& fitArea);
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
