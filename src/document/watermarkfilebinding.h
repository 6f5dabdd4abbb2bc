#pragma once

#include <QString>

class TWatermarkHistory;
class TWatermarkStack;

// The watermark file the stack is bound to: pending changes are written back
// to it before it is read, before another file is bound, and when the
// binding ends.
class TWatermarkFileBinding {
public:
    TWatermarkFileBinding(TWatermarkStack& stack, TWatermarkHistory& history);
    ~TWatermarkFileBinding();
    TWatermarkFileBinding(const TWatermarkFileBinding&) = delete;
    TWatermarkFileBinding& operator=(const TWatermarkFileBinding&) = delete;

    bool saveDocument(const QString& fileName, QString* error = nullptr);
    // True, reading nothing, when the file is not there.
    bool loadDocument(const QString& fileName, QString* error = nullptr);
    // Reading writes pending changes back to the bound file first.
    QString watermarkFile();
    // Saves pending changes, then binds the file: reads it, or creates it empty.
    // False with *error when the file could not be read or created. A file that
    // is not a watermark document leaves the stack unbound, so nothing is ever
    // written over it and the next watermark goes to a new file.
    bool setWatermarkFile(const QString& fileName, QString* error = nullptr);

private:
    void savePending();

    TWatermarkStack& m_stack;
    TWatermarkHistory& m_history;
    QString m_watermarkFile;
};
