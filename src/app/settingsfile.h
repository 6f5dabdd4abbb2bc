#pragma once

#include <QByteArray>
#include <QString>

class TOptions;
class TXmlDocument;

// What the load needs to know of the window it restores.
struct TSettingsLoadContext {
    int themeCount = 2;  // entries of the theme menu ("Default", "Dark")
    int howToCount = 0;  // pages of the how-to list
};

// Reads the settings file into the options, in the load's order, through
// setValue so that bound controls follow. Entries that are missing or of the
// wrong form keep the value the option has now; the filters already on (set
// by the command line) stay on; DestFolder is read only while the
// destination is still empty. A missing file and a file that is not
// well-formed XML are both treated as absent: false, options untouched.
bool loadSettings(const QString& path, TOptions& options, const TSettingsLoadContext& context = {},
                  QString* error = nullptr);
void readSettings(const TXmlDocument& document, TOptions& options, const TSettingsLoadContext& context = {});

// Builds the document with root "General": the 49 entries in order, every
// value written; LastInputFolder only when it names a folder. The file is
// replaced atomically.
void writeSettings(TXmlDocument& document, const TOptions& options);
bool saveSettings(const QString& path, const TOptions& options, QString* error = nullptr);

// The binary form of LastInputFolder: a 4-byte little-endian byte count L,
// then the absolute path as L bytes of UTF-16LE. The Size attribute holds L + 4.
QByteArray encodeFolderIdentity(const QString& folder);
// Empty (and *ok false) unless bytes holds at least size bytes that form a
// whole value of that layout.
QString decodeFolderIdentity(const QByteArray& bytes, qint64 size, bool* ok = nullptr);
