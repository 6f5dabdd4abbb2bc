#pragma once

#include "imaging/myimage.h"
#include "imaging/propertyitems.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImage>
#include <QObject>
#include <QString>
#include <QThread>

#include <memory>
#include <optional>

class TThumbnailQueue;
class TXmlDocument;

// One file (or folder) of the input list: its path and shell facts, its
// position in the list, its metadata snapshot and the state of its thumbnail.
// Lives on the user-interface thread; the list owns it.
class TImageFile : public QObject {
    Q_OBJECT
public:
    // The path is made absolute; the file facts are read once, here.
    explicit TImageFile(const QString& path, QObject* parent = nullptr);
    ~TImageFile() override;

    QString fullPath() const { return m_fullPath; }
    // Name within its folder, with extension.
    QString name() const { return m_info.fileName(); }
    // Extension with its leading dot (".jpg"), empty when the name has none.
    QString extension() const { return m_extension; }
    // The desktop's description of the file type ("JPEG image").
    QString fileTypeDescription() const;
    qint64 size() const { return m_info.size(); }
    // Birth time where the file system records it, else invalid.
    QDateTime creationTime() const { return m_info.birthTime(); }
    QDateTime lastWriteTime() const { return m_info.lastModified(); }
    QDateTime lastAccessTime() const { return m_info.lastRead(); }
    bool isFolder() const { return m_info.isDir(); }
    // An item with a real file-system path (its full path is more than its name).
    bool isFileSystem() const { return m_fullPath != name(); }
    bool exists() const { return QFileInfo::exists(m_fullPath); }

    // Position in the input list, -1 until the list assigns one.
    int index() const { return m_index; }
    void setIndex(int value);

    // Index of this file's picture in the list's thumbnail store, -1 until the
    // list makes a placeholder for it.
    int thumbIndex() const { return m_thumbIndex; }
    void setThumbIndex(int value) { m_thumbIndex = value; }
    bool thumbLoaded() const { return m_thumbLoaded; }

    // Side of the square thumbnails of the input list.
    static constexpr int thumbnailSize = 88;

    // Makes the thumbnail unless it is already loaded. Threaded, the file's
    // thumbnail queue makes it on an idle-priority worker (at most one per
    // file; requests are served in turn) and the picture arrives
    // later through thumbnailReady on this object's thread; otherwise it is
    // built and delivered before the call returns. A file that cannot be
    // decoded delivers nothing and stays unloaded, so a later request tries
    // again.
    void loadThumbnail(bool threaded);
    // The last delivered thumbnail; null until one is loaded.
    QImage thumbnail() const { return m_thumbnail; }
    bool thumbnailPending() const;
    // Where threaded loads go; the shared queue unless set. The queue must
    // outlive the file.
    void setThumbnailQueue(TThumbnailQueue* queue) { m_thumbQueue = queue; }
    // A picture made for this file (null when it could not be made): the queue's delivery.
    void takeThumbnail(const QImage& picture);
    // Forgets the thumbnail, to keep memory bounded; the next load makes it again.
    void dropThumbnail();

    // The upright picture fitted and centred into a transparent square of
    // side `side`. A JPEG is decoded at a reduced scale. Null when the file
    // cannot be decoded. Safe on any thread.
    static QImage buildThumbnail(const QString& path, int side = thumbnailSize);

    // Priority of the shared queue's workers from now on; idle by default,
    // so they only take time nothing else wants.
    static void setThumbnailThreadPriority(QThread::Priority priority);

    // Whether the file passes the input file-type filter: the filter text
    // contains, ignoring case, the extension followed by ";" or by ")".
    // A folder never passes, nor does an item that is no file-system file.
    bool matchesFilter(const QString& filter) const;

    // Pixel size from the file's header, before any orientation correction;
    // 0 when it cannot be read. Read once, on first request.
    int inputWidth() const;
    int inputHeight() const;
    // inputWidth() - inputHeight(): > 0 landscape, < 0 portrait, 0 square.
    int shape() const { return inputWidth() - inputHeight(); }

    // The attribute document (the variables macros read): built on first
    // request from the file's header and metadata, without decoding pixels,
    // and kept; it fills propertyItems() when they are still empty. Index
    // follows setIndex, NewFileName follows setNewFileName.
    TXmlDocument* attributeDocument() const;
    bool hasAttributeDocument() const { return m_attributeDocument != nullptr; }
    // Takes over a document built elsewhere (on a worker) for this same file,
    // unless this file has one already; its Index becomes this file's.
    void adoptAttributeDocument(std::unique_ptr<TXmlDocument> document);
    // NewFileName becomes this file's folder followed by the file-name part of name.
    void setNewFileName(const QString& name);

    // The file as read from disk: its bytes and header, or the reason it
    // could not be read (capped at MaxEncodedBytes). Read again on every call
    // unless holdSource() kept it.
    TMyImage source() const;
    // Reads the file once and keeps it while this object lives: the decode,
    // the attribute document and the save of one photo then share that read,
    // and a change on disk meanwhile reaches none of them.
    void holdSource();

    // The metadata snapshot, empty until the attribute document fills it.
    TPropertyItems& propertyItems() { return m_propertyItems; }
    const TPropertyItems& propertyItems() const { return m_propertyItems; }

signals:
    void indexChanged(int index);
    void thumbnailReady(const QImage& thumbnail);

private:
    void readHeaderSize() const;
    TThumbnailQueue& thumbnailQueue() const;

    QString m_fullPath;
    QFileInfo m_info;
    QString m_extension;
    mutable QString m_typeDescription;
    mutable bool m_sizeRead = false;
    mutable int m_inputWidth = 0;
    mutable int m_inputHeight = 0;
    int m_index = -1;
    int m_thumbIndex = -1;
    bool m_thumbLoaded = false;
    QImage m_thumbnail;
    TThumbnailQueue* m_thumbQueue = nullptr;
    bool m_thumbRequested = false;
    TPropertyItems m_propertyItems;
    mutable std::unique_ptr<TXmlDocument> m_attributeDocument;
    std::optional<TMyImage> m_source;
};

// The macros of a text expanded against the file's attribute document (built
// on first use only when the text holds a macro).
QString expandMacros(const QString& text, const TImageFile& file);
