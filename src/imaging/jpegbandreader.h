#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

struct TJpegBandState;

// A grey, RGB or YCbCr JPEG decoded by libjpeg-turbo a band of rows at a
// time, into ARGB32 rows (libjpeg-turbo's BGRA layout is ARGB32's byte order
// on little-endian machines). The rows are the same however many are asked
// for at once: a whole picture read as one band equals the same picture read
// in small ones. A photo stored in one sequential scan needs only a few rows
// of the decoder's own memory; one of several scans (progressive) holds all
// its coefficients until the last scan.
class TJpegBandReader {
public:
    // Reads the header; the bytes must outlive the reader.
    explicit TJpegBandReader(const QByteArray& bytes);
    ~TJpegBandReader();
    TJpegBandReader(const TJpegBandReader&) = delete;
    TJpegBandReader& operator=(const TJpegBandReader&) = delete;

    // Whether the header was read.
    bool isOpen() const;
    // The size as stored; empty when the header could not be read.
    QSize size() const;
    // CMYK and YCCK: another decoder converts those.
    bool isCmyk() const;
    // Grey, RGB or YCbCr: what readRows can give.
    bool isDecodable() const;
    bool isGrayscale() const;
    // One scan after another, each of every component: no whole-picture buffer.
    bool isSequential() const;
    // The embedded colour profile, empty when none.
    QByteArray iccProfile() const;
    // The size decoded at 1/denominator (1, 2, 4 or 8), as libjpeg rounds it.
    QSize scaledSize(int denominator);

    // Begins the decode at 1/denominator; false when it fails at once.
    bool start(int denominator);
    // The size the started decode gives.
    QSize outputSize() const;
    // Rows a band should hold so that each read ends on whole groups of the
    // decoder's own output.
    int rowsPerGroup() const;
    // Fills band's rows from the top with the next rows of the picture: all
    // of them, or the picture's last. Returns how many; 0 at the end and
    // after a fatal error (failed() then tells).
    int readRows(QImage& band);
    // Ends the decode once every row was read, where libjpeg reads what
    // follows the picture data (and may find it damaged).
    bool finish();
    bool failed() const;
    // libjpeg's text of the first warning that means lost pixels, empty while intact.
    QString damage() const;

private:
    std::unique_ptr<TJpegBandState> d;
};
