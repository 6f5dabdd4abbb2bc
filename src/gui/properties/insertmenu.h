#pragma once

#include <QMenu>

struct TMacroTable;

// The Insert menu (mInsert): the ready-made macros of the misc, file and EXIF
// tables, captions translated afresh each time it opens.
class TInsertMenu : public QMenu {
    Q_OBJECT
public:
    explicit TInsertMenu(QWidget* parent = nullptr);

signals:
    // The macro text of the chosen item, "{GROUP|name|format|parameter}".
    void macroChosen(const QString& macro);

private:
    void refill();
    void fillList(QMenu* list, const TMacroTable& table);

    QMenu* m_misc;
    QMenu* m_file;
    QMenu* m_exif;
};
