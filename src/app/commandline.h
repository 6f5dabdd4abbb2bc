#pragma once

#include <QString>
#include <QStringList>

// What the command line presets for the interactive run. It never starts a
// batch by itself.
struct TCommandLinePresets {
    // "/d": existing folder as a canonical absolute path (no trailing
    // separator), or empty when absent or unresolvable -- the saved
    // destination is then used.
    QString destFolder;
    // "/w": as given; resolved against the My Watermarks folder later.
    QString watermarkFile;
    // "/s": resolved like "/d". The program uses it as the input folder
    // shown at start (instead of the last one used) when it names a folder.
    // A file (a photo opened from the file manager) gives its folder here.
    QString sourceFolder;
    // "/s" naming a file: that file, canonical and absolute, to be selected
    // in the input list once its folder is listed; empty otherwise.
    QString sourceFile;
    bool hidden = false;                // "/h", "/hidden"
    bool recursive = false;             // "/recursive"
    bool landscape = false;             // "/landscape"
    bool portrait = false;              // "/portrait"
    bool updateLanguageVisible = false; // "/updatelanguage"

    bool operator==(const TCommandLinePresets&) const = default;
};

// Resolves a folder argument: relative values against the current folder,
// symbolic links followed. Empty unless an existing folder is named.
QString resolveFolderArgument(const QString& value);

// Parses the arguments that follow the program name. Switches ignore case;
// a switch that takes a value consumes the next argument whatever it is;
// the last occurrence wins; "/updatelanguage" ends parsing; anything else
// is skipped.
TCommandLinePresets parseCommandLine(const QStringList& arguments);
