#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Orders two versions by their dot-separated numbers, the first that differs
// deciding (1.0.10 after 1.0.9); a missing number counts as 0 (1.2 equals
// 1.2.0). A part that is not a number compares as text after the numbers.
// Negative, zero or positive as a comes before, equals or comes after b.
int compareVersions(const QString& a, const QString& b);

// What the version check knows of the latest release for the rest of the
// run: the version of the last readable reply, its change lines ("  - " and
// one change each) or the one error line, and whether the last reply was no
// readable XML.
class TVersionCheckState {
public:
    QString remoteVersion() const { return m_remoteVersion; }
    const QStringList& changeLines() const { return m_changeLines; }
    bool error() const { return m_error; }

    // Takes a reply body (a release description in the PAD form). True when
    // it names a version after localVersion: the download is to be offered.
    bool takeReply(const QByteArray& body, const QString& localVersion);

    // The offer: program, versions and the change block filled into the
    // "rsNewVersion" text.
    QString offerText(const QString& applicationTitle, const QString& localVersion) const;

private:
    QString m_remoteVersion;
    QStringList m_changeLines;
    bool m_error = false;
};
