#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The translatable texts a window holds at one moment, as a language file
// stores them: one entry per component property ("hSave.Caption"), per list
// ("oFormat.Items" with lines L0, L1 ...), per header ("xtAttributes.Header"
// with columns C0, C1 ...) or per string table ("StringResource.Resource"
// with one child per key). Gathered from the widgets, written by the update.
struct TTextEntry {
    enum Kind { Text, Children };
    QString name;                                 // element name, "N.P"
    Kind kind = Text;
    QString text;                                 // Text entries
    QList<QPair<QString, QString>> children;      // Children entries: child name, text
};

struct TWindowTexts {
    QString section; // element name of the window ("TFrmMain")
    bool hasCaption = true;
    QString caption;
    QList<TTextEntry> entries;
};
