#pragma once

#include "app/settingsfile.h"

#include <QDate>
#include <QString>

#include <functional>

// The window's start with a settings file it cannot read (a stray "&",
// truncated, binary, a document type declaration): the file is not replaced
// by defaults at exit without a word. It is moved aside under a name that
// says so, the user is told which file and why, and only then does the
// window go on with its defaults.

struct TSettingsFileOutcome {
    enum Kind {
        Absent,   // no settings file: defaults, nothing to say
        Read,     // read into the options
        SetAside, // unreadable, now under keptAs
        Kept,     // unreadable and could not be moved: left where it is
    };
    Kind kind = Absent;
    QString file;
    QString reason;    // why it could not be read
    QString keptAs;    // SetAside: its new path
    QString moveError; // Kept: why it could not be moved

    // False while an unreadable file still holds the name: writing the
    // settings at exit would destroy it.
    bool mayWriteSettings() const { return kind != Kept; }
};

// The name an unreadable file is kept under: path + ".unreadable-" + the
// date (yyyy-MM-dd), then "-2", "-3" ... while taken says the name is in use.
// Empty when no free name is found.
QString setAsideName(const QString& path, const QDate& today, const std::function<bool(const QString&)>& taken);

// Reads the settings file at path into options (see loadSettings). A file
// that exists but cannot be read is moved aside (renamed, never copied over
// anything) and the options stay as they are.
TSettingsFileOutcome readWindowSettings(const QString& path, TOptions& options, const TSettingsLoadContext& context,
                                        const QDate& today);

// What the window says about an unreadable file, in the current language
// (rsSettingsSetAside, rsSettingsKept): which file, why, where it is now, and
// that the defaults are used. Empty for Absent and Read.
QString unreadableSettingsMessage(const TSettingsFileOutcome& outcome);
