#pragma once

#include <QString>

class TXmlNode;

// The document around watermark elements: watermark files, the library,
// undo snapshots and the clipboard's one-watermark documents.

// "wmk.xml"; readers compare it exactly, case included.
QString watermarkRootName();

// Names the root and writes its fixed attributes (version, www).
void writeWatermarkRoot(TXmlNode* root);

// The clipboard format of one watermark, shared by every instance of the program.
QString watermarkMimeType();
