#include "document/imagefile.h"

#include "document/thumbnailmaker.h"
#include "document/thumbnailqueue.h"
#include "imaging/imageheader.h"
#include "metadata/attributedocument.h"
#include "metadata/macroexpander.h"

#include <QDir>
#include <QMimeDatabase>

void TImageFile::setThumbnailThreadPriority(QThread::Priority priority)
{
    TThumbnailQueue::shared().setThreadPriority(priority);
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
}

TImageFile::~TImageFile()
{
    // A worker only holds a copy of the path; its result must not reach a dying object.
    if (m_thumbRequested)
        thumbnailQueue().withdraw(this);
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
    // The header alone, as the attribute document reads it: the orientation
    // filters ask every file of a folder, and most never need their metadata.
    // A held source is the photo as read once, whatever the file holds now.
    const QSize size =
        (m_source ? readImageHeader(m_fullPath, m_source->encodedBytes()) : readImageHeader(m_fullPath)).size;
    if (size.isValid()) {
        m_inputWidth = size.width();
        m_inputHeight = size.height();
    }
}

TXmlDocument* TImageFile::attributeDocument() const
{
    if (!m_attributeDocument) {
        // Building is logically const: the document and the metadata
        // snapshot are both caches of what the file holds.
        TPropertyItems& items = const_cast<TPropertyItems&>(m_propertyItems);
        TAttributeFileFacts facts =
            readAttributeFileFacts(m_fullPath, source().encodedBytes(), items.count() == 0 ? &items : nullptr);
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

TMyImage TImageFile::source() const
{
    return m_source ? *m_source : TMyImage(m_fullPath);
}

void TImageFile::holdSource()
{
    m_source = TMyImage(m_fullPath);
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
    return makeThumbnail(path, side, nullptr);
}

TThumbnailQueue& TImageFile::thumbnailQueue() const
{
    return m_thumbQueue ? *m_thumbQueue : TThumbnailQueue::shared();
}

bool TImageFile::thumbnailPending() const
{
    return m_thumbRequested && thumbnailQueue().isQueued(this);
}

void TImageFile::loadThumbnail(bool threaded)
{
    if (m_thumbLoaded)
        return;
    if (threaded) {
        m_thumbRequested = true;
        thumbnailQueue().request(this);
    } else
        takeThumbnail(buildThumbnail(m_fullPath));
}

void TImageFile::takeThumbnail(const QImage& picture)
{
    // A direct build may have won the race against a worker's result.
    if (m_thumbLoaded || picture.isNull())
        return;
    m_thumbnail = picture;
    m_thumbLoaded = true;
    emit thumbnailReady(picture);
}

void TImageFile::dropThumbnail()
{
    m_thumbnail = QImage();
    m_thumbLoaded = false;
}

QString expandMacros(const QString& text, const TImageFile& file)
{
    if (!text.contains(QLatin1Char('{')))
        return text;
    return expandMacros(text, *file.attributeDocument());
}
