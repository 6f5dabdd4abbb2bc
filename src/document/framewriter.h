#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>

class TAtomicFileGroup;
class TOutputRenderer;
struct TCodecInfo;
struct TEncodeSettings;
struct TOutputMetadata;

// The frames of one multi-frame save after the first, each rendered in turn.
// While it lives, the renders decode from the photo's bytes read once for the
// metadata instead of reading the file for each frame; a stop request also
// ends the stepping through the frames before a late GIF frame.
class TFrameWriter {
public:
    TFrameWriter(TOutputRenderer& renderer, const std::function<bool()>& stopCheck, bool withWatermarks, int frameCount,
                 const QByteArray& photoBytes);
    ~TFrameWriter();
    TFrameWriter(const TFrameWriter&) = delete;
    TFrameWriter& operator=(const TFrameWriter&) = delete;

    // Every page into one TIFF, written straight into the temporary file of
    // an atomic save: a TIFF of many large pages never has to fit in memory.
    bool writeTiff(TAtomicFileGroup& files, const QString& fileName, const QImage& first,
                   const TEncodeSettings& settings, const TOutputMetadata& metadata, const QString& software,
                   QString& error);
    // One file per further frame, named after fileName. Every file counts:
    // one that cannot be written fails the photo.
    bool writeFurtherFrames(TAtomicFileGroup& files, const QString& fileName, const TCodecInfo& encoder,
                            const TEncodeSettings& settings, QString& error);

private:
    // The frame's output, or false with the reason (a failed render, a stop request).
    bool renderFrame(int frame, QImage& picture, QString& error);

    TOutputRenderer& m_renderer;
    const std::function<bool()>& m_stopCheck;
    const bool m_withWatermarks;
    const int m_frameCount;
};
