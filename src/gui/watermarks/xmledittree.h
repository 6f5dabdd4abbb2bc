#pragma once

#include "gui/watermarks/xmleditmodel.h"

#include <QTreeView>

#include <functional>
#include <memory>

class TXmlDocument;

// A two-column tree ("Tag", "Value") over an XML document of its own: the
// attributes tab shows a photo's attribute document in it, the translator
// window edits language files in place with it. Edits go to the file at once
// (AutoSaveXml) or are kept and saved when the file or document changes.
class TXmlEditTree : public QTreeView {
    Q_OBJECT
    Q_PROPERTY(QString fileName READ fileName WRITE setFileName)
    Q_PROPERTY(bool loadExpanded READ loadExpanded WRITE setLoadExpanded)
    Q_PROPERTY(bool autoSaveXml READ autoSaveXml WRITE setAutoSaveXml)
    Q_PROPERTY(QString readOnlyTag READ readOnlyTag WRITE setReadOnlyTag)
    Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly)
public:
    using GetText = TXmlEditModel::GetText;
    using NewText = TXmlEditModel::NewText;
    using Change = std::function<void(TXmlNode* node)>;

    explicit TXmlEditTree(QWidget* parent = nullptr);
    ~TXmlEditTree() override;

    QString fileName() const { return m_fileName; }
    // A new name: pending edits go to the old file first; an existing file is
    // loaded (a file that cannot be read leaves the tree empty and says why);
    // a missing one receives the document when it is not empty.
    void setFileName(const QString& name);
    // Shows the file source and writes its edits to name instead (the
    // user's own copy of a file the program may not change).
    void setFileName(const QString& name, const QString& source);

    bool loadExpanded() const { return m_loadExpanded; }
    void setLoadExpanded(bool on) { m_loadExpanded = on; }
    bool autoSaveXml() const { return m_autoSave; }
    void setAutoSaveXml(bool on) { m_autoSave = on; }
    QString readOnlyTag() const { return m_model->readOnlyTag(); }
    void setReadOnlyTag(const QString& tag) { m_model->setReadOnlyTag(tag); }
    bool readOnly() const { return m_model->readOnly(); }
    void setReadOnly(bool on) { m_model->setReadOnly(on); }
    bool modified() const { return m_modified; }
    // The name column's width; it grows for longer names while there is room.
    void setNameWidth(int width);

    TXmlDocument& xml() const { return *m_document; }
    // Shows a copy of document (null: an empty tree); pending edits go to the
    // current file first, and the file name is cleared.
    void setXml(const TXmlDocument* document);
    // Writes the document to path when it is not empty; the file name stays.
    bool saveToFile(const QString& path, QString* error = nullptr) const;

    TXmlNode* nodeAt(const QModelIndex& index) const { return m_model->nodeAt(index); }
    QModelIndex indexOfNode(const TXmlNode* node, int column = 0) const { return m_model->indexOfNode(node, column); }
    TXmlEditModel* editModel() const { return m_model; }

    // The base tree's events: the cell text before it shows, an accepted edit
    // (replaces storing it) and a change of the selected node (replaces
    // starting the edit at once).
    void setGetText(GetText handler) { m_model->setGetText(std::move(handler)); }
    void setNewText(NewText handler) { m_model->setNewText(std::move(handler)); }
    void setChange(Change handler) { m_change = std::move(handler); }

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void fitNameColumn();
    void valueEdited();
    void savePending(bool onlyWhenFileExists);
    bool documentEmpty() const;
    void reportSaveFailure(const QString& path, const QString& error);

    std::unique_ptr<TXmlDocument> m_document;
    TXmlEditModel* m_model;
    QString m_fileName;
    int m_nameWidth = 120;
    bool m_loadExpanded = true;
    bool m_autoSave = true;
    bool m_modified = false;
    Change m_change;
};
