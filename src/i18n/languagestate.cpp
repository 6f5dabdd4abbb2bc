#include "i18n/languagestate.h"

namespace {
// Touched by the user-interface thread only.
const TXmlDocument* current = nullptr;
}

const TXmlDocument* currentLanguageDocument()
{
    return current;
}

void setCurrentLanguageDocument(const TXmlDocument* document)
{
    current = document;
}
