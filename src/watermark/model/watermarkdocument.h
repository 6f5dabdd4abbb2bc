#pragma once

#include <QString>

class TXmlDocument;
class TXmlNode;

// The document around watermark elements: watermark files, the library,
// undo snapshots and the clipboard's one-watermark documents.

// "wmk.xml"; readers compare it exactly, case included.
QString watermarkRootName();

// Sets what a watermark document's values may hold, so that reading refuses
// a watermark text longer than a watermark may have as soon as it passes
// that, before the rest of the document is read.
void limitWatermarkValues(TXmlDocument& document);

// Names the root and writes its fixed attributes (version, www).
void writeWatermarkRoot(TXmlNode* root);

// The clipboard format of one watermark, shared by every instance of the program.
QString watermarkMimeType();
