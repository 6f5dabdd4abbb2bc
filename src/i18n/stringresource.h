#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QReadWriteLock>
#include <QString>
#include <QStringList>

// The table of message texts, addressed by keys such as "rsCancelBatch".
// Keys are compared without regard to case; the table starts with the
// built-in English texts and a language replaces them as a whole.
class TStringResource {
public:
    static TStringResource& instance();

    // The stored text of a key exactly as given (no prefix rule); empty when absent.
    QString text(const QString& key) const;
    bool contains(const QString& key) const;

    // The table as "key=text" lines, sorted by key ignoring case.
    QStringList resource() const;
    // Replaces the whole table by "key=text" lines; a later duplicate key is
    // ignored, a line without "=" is skipped.
    void setResource(const QStringList& lines);
    void setText(const QString& key, const QString& text);
    void resetToDefaults();

    // The built-in English texts, sorted by key.
    static const QList<QPair<QString, QString>>& defaultTexts();

private:
    TStringResource();
    void addLocked(const QString& key, const QString& text, bool replace);

    mutable QReadWriteLock m_lock;
    // folded key -> (key as written, text)
    QMap<QString, QPair<QString, QString>> m_table;
};

// The current text of a message key. A key not starting with "rs" is looked
// up with that prefix added ("Make" finds "rsMake"); when there is no text,
// or the text is empty, the key is returned as given.
QString lookupString(const QString& key);
