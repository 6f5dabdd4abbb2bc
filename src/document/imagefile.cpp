#include "document/imagefile.h"

#include <QDir>
#include <QImageReader>
#include <QMimeDatabase>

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

TImageFile::~TImageFile() = default;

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
    // Header only: no pixel is decoded, and the size is the stored one,
    // before any EXIF orientation is applied.
    QImageReader reader(m_fullPath);
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (size.isValid()) {
        m_inputWidth = size.width();
        m_inputHeight = size.height();
    }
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
