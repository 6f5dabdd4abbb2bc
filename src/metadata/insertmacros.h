#pragma once

#include <QList>
#include <QString>

// One ready-made macro of the Insert menu: a variable name with the format
// and parameter it is offered with (either may be empty).
struct TMacroTemplate {
    QString name;
    QString format;
    QString parameter;
};

// A group of the Insert menu: the group word written into the macro and its entries.
struct TMacroTable {
    QString groupWord;
    QList<TMacroTemplate> entries;
};

const TMacroTable& miscMacroTable(); // MISC: the age
const TMacroTable& fileMacroTable(); // FILE: the sixteen file variables
const TMacroTable& exifMacroTable(); // EXIF: the seventy catalogued values

// "{GROUP|name|format|parameter}".
QString macroText(const QString& groupWord, const TMacroTemplate& entry);
// The menu caption of an entry: its translated name, or the name itself.
QString macroCaption(const TMacroTemplate& entry);
