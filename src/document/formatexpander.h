#pragma once

#include <QString>

class TImageFile;

// Answers what a format string says for a photo (its macros expanded against
// the photo's attributes). Set on the watermark stack by whoever knows the
// attributes; the stack asks it whenever a text watermark is drawn.
class TFormatExpander {
public:
    virtual QString formatString(TImageFile* imageFile, const QString& format) = 0;

protected:
    ~TFormatExpander() = default;
};
