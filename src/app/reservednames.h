#pragma once

#include <QHash>
#include <QString>

// The output paths one run promised to its photos, with the source of each,
// so that no two photos get one name, however the workers are timed.
class TReservedNames {
public:
    void reserve(const QString& outputPath, const QString& sourcePath) { m_sources.insert(outputPath, sourcePath); }
    // A name is taken when a file holds it or a photo of this run was promised it.
    bool isTaken(const QString& path) const;
    // The path itself when every one of a photo's fileCount files (the frame
    // files too) is free under it, else the first numbered name ("a (1).jpg")
    // that is; empty when none is.
    QString numbered(const QString& path, int fileCount = 1) const;
    // Two sources of one run that map to one output name (a.jpg and a.png
    // both converted to PNG) must both be saved: the later one is numbered,
    // and the returned note says so. Empty, and the path left alone, when the
    // name is not one this run gave out.
    QString numberIfGivenThisRun(QString& outputPath) const;

private:
    QHash<QString, QString> m_sources;
};
