#pragma once

class TXmlDocument;

// The language document chosen in the Languages menu, shared by every window
// that translates itself when shown; null while none is loaded. The owner
// (the language menu) keeps it alive until it sets another one.
const TXmlDocument* currentLanguageDocument();
void setCurrentLanguageDocument(const TXmlDocument* document);
