#pragma once

#include <QWidget>

#include <functional>

class QAction;
class TImageFile;
class TXmlEditTree;

// The "Image attributes" tab: the selected photo's attribute document as a
// read-only tree, element names translated, and "Save attributes", which
// writes the document as an XML file.
class TAttributesTab : public QWidget {
    Q_OBJECT
public:
    // Asks for the file to write, starting in folder with the proposed path;
    // empty when the user cancels.
    using AskFileName = std::function<QString(QWidget* parent, const QString& folder, const QString& proposed)>;

    // lastFolder: the folder the last save of attributes went to during this run.
    TAttributesTab(QAction* saveAttributes, QString* lastFolder, QWidget* parent = nullptr);

    // Shows a copy of the file's document; null empties the tab.
    void setImageFile(TImageFile* file);
    TImageFile* imageFile() const { return m_file; }
    TXmlEditTree* tree() const { return m_tree; }
    void setAskFileName(AskFileName ask) { m_ask = std::move(ask); }

    // "Save attributes": proposes the photo's name with ".xml" added.
    void saveAttributes();

private:
    QAction* m_save;
    QString* m_lastFolder;
    TXmlEditTree* m_tree;
    TImageFile* m_file = nullptr;
    AskFileName m_ask;
};
