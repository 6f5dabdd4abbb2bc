#pragma once

#include "i18n/windowtexts.h"

#include <QObject>

class QWidget;
class TXmlDocument;

// Moves texts between a window's components and a language file, by
// component name, whatever the panel that built them (see componenttexts.h
// for which widget property each text is). A window's element in the file is
// named by its language section ("TFrmMain", see translatablewindow.h); a
// window without one has no element.

// The texts the window shows now, as the update writes them: EditCaption of
// every component; for names not starting with "_" and components other than
// toolbars also Caption and Hint (not of a tool button showing a named
// action, whose action is written itself), column titles, combo box lines and
// string tables. Texts that are empty or equal to the component's name are
// left out, as are names that cannot be XML element names. The main window's
// caption is not written (the title gives it).
TWindowTexts harvestWindowTexts(QWidget* window, bool mainWindow);

// Sets the window's texts from the document: the main window's application
// title from General/Title, the caption of any other window from its
// element's Caption, then every component text the element holds. Texts the
// element lacks or holds empty stay as they are; a window without an
// element is left alone.
void applyLanguage(const TXmlDocument& document, QWidget* window, bool mainWindow);

// Translates every dialog that has a language section each time it is shown,
// with the current language document; install once on the application.
class TLanguageShowFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
