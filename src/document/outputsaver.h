#pragma once

#include "imaging/encoderparameter.h"
#include "imaging/imageencoder.h"
#include "imaging/imageformats.h"

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <initializer_list>

class QByteArray;
class TAtomicFileGroup;
class TEncoderAdvisor;
class TOutputOptions;
class TOutputRenderer;
struct TOutputMetadata;
class TWatermarkStack;
struct TCodecInfo;

// Writes the rendered photo's files: the output encoded (or the photo's own
// JPEG blocks kept), the photo's metadata copied into it, and one file per
// further frame (or one TIFF of all pages).
class TOutputSaver {
public:
    TOutputSaver(TOutputOptions& options, TOutputRenderer& renderer, TWatermarkStack& stack);

    // The most pixels the frames of one photo may hold in all, so a file of
    // thousands of large pages is refused at once instead of running for hours.
    static constexpr qint64 MaxFramePixels = qint64(1) << 32;

    // Plain fields read by the save; changing them renders nothing.
    bool multiFrameSupport() const { return m_multiFrameSupport; }
    void setMultiFrameSupport(bool value) { m_multiFrameSupport = value; }
    // The program named in the Software tag of saved JPEG and TIFF files.
    QString softwareName() const { return m_softwareName; }
    void setSoftwareName(const QString& name) { m_softwareName = name; }
    // Asked between the frames of a multi-frame save; true stops the save,
    // which then fails and replaces nothing.
    void setStopCheck(std::function<bool()> check) { m_stopCheck = std::move(check); }
    // Asked for the encoder values of each save; without one the save's own
    // defaults hold. The advisor lives longer than the saver, or is unset first.
    void setEncoderAdvisor(const TEncoderAdvisor* advisor) { m_encoderAdvisor = advisor; }
    const TEncoderAdvisor* encoderAdvisor() const { return m_encoderAdvisor; }

    // Writes the output and every frame file, and puts them in place
    // together, over files there (the caller asked before overwriting).
    bool saveImage(const QString& fileName, const TCodecInfo& encoder, bool withWatermarks, QString* error = nullptr);
    // The same files, complete and synced under temporary names in files,
    // none in place: the caller places them (a batch decides what a taken
    // name means). False with *error when any of them could not be made; a
    // stop request (setStopCheck) ends a save of many frames between frames.
    bool writeOutputFiles(TAtomicFileGroup& files, const QString& fileName, const TCodecInfo& encoder,
                          bool withWatermarks, QString* error = nullptr);

private:
    // False with the reason when the blocks cannot be kept; else handled,
    // and saved tells how it went.
    // A JPEG output gets the blocks as a JPEG; a JPEG XL one holds that JPEG recompressed.
    bool saveKeepingBlocks(TAtomicFileGroup& files, const QString& fileName, const TCodecInfo& encoder,
                           bool withWatermarks, bool& saved, QString& refusal, QString* error);
    bool writeDecoded(TAtomicFileGroup& files, const QString& fileName, const TCodecInfo& encoder, bool withWatermarks,
                      QString& error);
    bool writeBanded(TAtomicFileGroup& files, const QString& fileName, const TCodecInfo& encoder, bool withWatermarks,
                     QString& error);
    // The output's own file joins the group; false with the error worded for the log.
    static bool addOutput(TAtomicFileGroup& files, const QString& fileName,
                          std::initializer_list<QByteArrayView> pieces, QString& error);
    TOutputMetadata photoMetadata(const QByteArray& photoBytes) const;
    TEncodeSettings encodeSettings(TImageFormat format, const QByteArray& photoBytes) const;
    quint32 askAdvisor(TEncoderCategory category, quint32 value) const;
    int savedFrameCount() const;

    TOutputOptions& m_options;
    TOutputRenderer& m_renderer;
    TWatermarkStack& m_stack;
    bool m_multiFrameSupport = true;
    QString m_softwareName;
    std::function<bool()> m_stopCheck;
    const TEncoderAdvisor* m_encoderAdvisor = nullptr;
};
