#pragma once

#include "app/attributesource.h"
#include "document/watermarkview.h"

#include <QHash>
#include <QIcon>
#include <QWidget>

class QListWidget;
class QListWidgetItem;
class TThumbnailScaler;

// The watermark library: the hidden view "wmLibrary" bound to "Library.xml" of
// the My Watermarks folder, and its gallery "elvLibrary" with one picture per
// library watermark, the top-most first. Watermarks are copied between the
// library and the work view; the library file is written after each change.
class TLibraryPanel : public QWidget {
    Q_OBJECT
public:
    // work: the work view watermarks are copied from and into.
    // commands: "Add", "Insert" and "Delete" shown beside the gallery.
    TLibraryPanel(TWatermarkView& work, const QList<QAction*>& commands, QWidget* parent = nullptr);
    ~TLibraryPanel() override;

    TWatermarkView& library() { return m_library; }
    QListWidget* gallery() const { return m_gallery; }
    // Binds folder + "Library.xml", created empty when missing; false with *error when it cannot be read.
    bool open(const QString& folder, QString* error = nullptr);
    // The library measures its watermarks against the work view's photo, taken
    // over as rendered there (nothing is decoded again).
    void followWorkPhoto();
    // The photo is going away (the input list is being rebuilt).
    void dropPhoto();
    bool hasSelection() const { return m_library.stack().selectedWatermark() != nullptr; }
    bool picturesPending() const;

    // "Add": the work view's selected watermark copied on top of the library.
    void addSelected();
    // "Insert" and a double-click: the library's selected watermark copied into the work view.
    void insertSelected();
    // "Delete": the library's selected watermark removed.
    void deleteSelected();

signals:
    void failed(const QString& message);

private:
    void rebuild();
    void renewPicture(TWatermark* watermark);
    void pictureReady(const void* key, const QImage& picture);
    void followSelection();
    void passSelection();
    void writeBack();
    QListWidgetItem* entryOf(const TWatermark* watermark) const;

    TWatermarkView& m_work;
    TWatermarkView m_library;
    TAttributeSource m_attributes;
    QListWidget* m_gallery = nullptr;
    TThumbnailScaler* m_scaler = nullptr;
    QHash<const TWatermark*, QIcon> m_pictures;
    bool m_following = false;
};
