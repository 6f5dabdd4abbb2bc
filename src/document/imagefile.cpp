#include "document/imagefile.h"

#include "imaging/myimage.h"
#include "metadata/attributedocument.h"
#include "metadata/macroexpander.h"
#include "platform/xmlvalues.h"

#include <QDir>
#include <QImageReader>
#include <QMimeDatabase>
#include <QPromise>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Thumbnails share a small pool of idle-priority threads: a folder of
// thousands of photos must not start thousands of decoders at once.
QThreadPool& thumbnailPool()
{
    static QThreadPool pool;
    static const bool configured = [] {
        pool.setThreadPriority(QThread::IdlePriority);
        pool.setMaxThreadCount(qMax(1, QThread::idealThreadCount()));
        return true;
    }();
    Q_UNUSED(configured);
    return pool;
}

}

void TImageFile::setThumbnailThreadPriority(QThread::Priority priority)
{
    thumbnailPool().setThreadPriority(priority);
}

TImageFile::TImageFile(const QString& path, QObject* parent)
    : QObject(parent)
    , m_fullPath(path.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(path).absoluteFilePath()))
    , m_info(m_fullPath)
{
    const QString suffix = m_info.suffix();
    if (!suffix.isEmpty())
        m_extension = QLatin1Char('.') + suffix;
    // Later changes on disk show only in a new object, like a listed shell item.
    m_info.setCaching(true);
    m_info.stat();
    connect(&m_thumbWatcher, &QFutureWatcherBase::finished, this, [this] {
        const QFuture<QImage> future = m_thumbWatcher.future();
        if (!future.isCanceled() && future.resultCount() > 0)
            acceptThumbnail(future.result());
    });
}

TImageFile::~TImageFile()
{
    // The worker only holds a copy of the path, but its result must not
    // arrive at a dying object: stop it (a queued one never starts) and wait.
    m_thumbWatcher.disconnect(this);
    if (m_thumbWatcher.isRunning()) {
        m_thumbWatcher.cancel();
        m_thumbWatcher.waitForFinished();
    }
}

QString TImageFile::fileTypeDescription() const
{
    if (m_typeDescription.isEmpty()) {
        const QMimeDatabase mimeDatabase;
        m_typeDescription = mimeDatabase.mimeTypeForFile(m_info).comment();
    }
    return m_typeDescription;
}

void TImageFile::setIndex(int value)
{
    if (value == m_index)
        return;
    m_index = value;
    if (m_attributeDocument)
        setAttributeIndex(*m_attributeDocument, value);
    emit indexChanged(value);
}

bool TImageFile::matchesFilter(const QString& filter) const
{
    if (isFolder() || !isFileSystem() || m_fullPath.isEmpty())
        return false;
    return filter.contains(m_extension + QLatin1Char(';'), Qt::CaseInsensitive)
        || filter.contains(m_extension + QLatin1Char(')'), Qt::CaseInsensitive);
}

void TImageFile::readHeaderSize() const
{
    if (m_sizeRead)
        return;
    m_sizeRead = true;
    if (isFolder())
        return;
    // The size the header stores, before any EXIF orientation is applied.
    const TXmlDocument& document = *attributeDocument();
    const TXmlNode* width = findAttributeVariable(document, QStringLiteral("File"), QStringLiteral("Width"));
    const TXmlNode* height = findAttributeVariable(document, QStringLiteral("File"), QStringLiteral("Height"));
    m_inputWidth = width ? parseXmlInteger(width->value(), 0) : 0;
    m_inputHeight = height ? parseXmlInteger(height->value(), 0) : 0;
}

TXmlDocument* TImageFile::attributeDocument() const
{
    if (!m_attributeDocument) {
        // Building is logically const: the document and the metadata
        // snapshot are both caches of what the file holds.
        TPropertyItems& items = const_cast<TPropertyItems&>(m_propertyItems);
        TAttributeFileFacts facts = readAttributeFileFacts(m_fullPath, items.count() == 0 ? &items : nullptr);
        const QString description = fileTypeDescription();
        if (!description.isEmpty())
            facts.typeDescription = description;
        m_attributeDocument = buildAttributeDocument(facts, items);
        setAttributeIndex(*m_attributeDocument, m_index);
    }
    return m_attributeDocument.get();
}

void TImageFile::adoptAttributeDocument(std::unique_ptr<TXmlDocument> document)
{
    if (m_attributeDocument || !document)
        return;
    m_attributeDocument = std::move(document);
    setAttributeIndex(*m_attributeDocument, m_index);
}

void TImageFile::setNewFileName(const QString& name)
{
    setAttributeNewFileName(*attributeDocument(), name);
}

int TImageFile::inputWidth() const
{
    readHeaderSize();
    return m_inputWidth;
}

int TImageFile::inputHeight() const
{
    readHeaderSize();
    return m_inputHeight;
}

QImage TImageFile::buildThumbnail(const QString& path, int side)
{
    // A thumbnail is a nicety: whatever goes wrong leaves the placeholder.
    try {
        return buildThumbnailUnguarded(path, side);
    } catch (...) {
        return {};
    }
}

QImage TImageFile::buildThumbnailUnguarded(const QString& path, int side)
{
    if (side <= 0)
        return {};
    TMyImage image(path);
    if (image.isNull() || image.status() != stOk)
        return {};
    applyExifOrientation(image);
    const TRect placed = fitRect(image.bounds(), TRect{0, 0, side, side}, true);
    if (placed.isEmpty())
        return {};

    QImage bitmap(side, side, QImage::Format_ARGB32);
    if (bitmap.isNull())
        return {};
    bitmap.fill(Qt::transparent);
    TStatus status;
    if (image.rawFormat() == ifJpeg || image.rawFormat() == ifRaw) {
        // Reduced-scale decode, or a raw's embedded preview: a 24-megapixel photo is never expanded in full.
        TMyImage small = image.thumbnail(placed.width(), placed.height());
        status = small.isNull() ? stGenericError : small.drawRect(bitmap, TRect{}, placed);
    } else {
        status = image.drawRect(bitmap, TRect{}, placed);
    }
    return status == stOk ? bitmap : QImage();
}

void TImageFile::loadThumbnail(bool threaded)
{
    if (m_thumbLoaded)
        return;
    if (!threaded) {
        acceptThumbnail(buildThumbnail(m_fullPath));
        return;
    }
    if (m_thumbWatcher.isRunning())
        return;
    const QString path = m_fullPath;
    m_thumbWatcher.setFuture(QtConcurrent::run(&thumbnailPool(), [path](QPromise<QImage>& promise) {
        if (promise.isCanceled())
            return;
        QImage picture = buildThumbnail(path);
        if (!promise.isCanceled())
            promise.addResult(std::move(picture));
    }));
}

void TImageFile::acceptThumbnail(const QImage& picture)
{
    // A direct build may have won the race against a worker's result.
    if (m_thumbLoaded || picture.isNull())
        return;
    m_thumbnail = picture;
    m_thumbLoaded = true;
    emit thumbnailReady(picture);
}

QString expandMacros(const QString& text, const TImageFile& file)
{
    if (!text.contains(QLatin1Char('{')))
        return text;
    return expandMacros(text, *file.attributeDocument());
}
