#pragma once

#include <QString>

// A window whose texts a language file holds. The section is the element
// the file keeps the window's texts under ("TFrmMain"): part of the file
// format, so it stays what the shipped and the translators' files use
// whatever the class comes to be called. Only windows with a section are
// translated; other dialogs (message boxes, file dialogs) are left alone.
class TTranslatableWindow {
public:
    virtual ~TTranslatableWindow() = default;
    virtual QString languageSection() const = 0;
};
