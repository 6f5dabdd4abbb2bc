#include "app/versioncheck.h"

#include "app/messageformat.h"
#include "i18n/stringresource.h"
#include "platform/xmldocument.h"

#include <QRegularExpression>

int compareVersions(const QString& a, const QString& b)
{
    const QStringList left = a.trimmed().split(QLatin1Char('.'));
    const QStringList right = b.trimmed().split(QLatin1Char('.'));
    for (qsizetype i = 0; i < qMax(left.size(), right.size()); ++i) {
        // A missing or empty number is 0.
        const QString l = i < left.size() && !left.at(i).trimmed().isEmpty() ? left.at(i).trimmed() : QStringLiteral("0");
        const QString r = i < right.size() && !right.at(i).trimmed().isEmpty() ? right.at(i).trimmed() : QStringLiteral("0");
        bool lNumber = false;
        bool rNumber = false;
        const qulonglong ln = l.toULongLong(&lNumber);
        const qulonglong rn = r.toULongLong(&rNumber);
        if (lNumber && rNumber) {
            if (ln != rn)
                return ln < rn ? -1 : 1;
        } else if (lNumber != rNumber) {
            return lNumber ? -1 : 1;
        } else if (const int text = l.compare(r); text != 0) {
            return text;
        }
    }
    return 0;
}

bool TVersionCheckState::takeReply(const QByteArray& body, const QString& localVersion)
{
    TXmlDocument document;
    if (!document.loadFromBytes(body)) {
        m_error = true;
        m_changeLines = {QStringLiteral("- ") + lookupString(QStringLiteral("rsVersionCheckError"))};
        return false;
    }
    m_error = false;
    const TXmlNode* info = document.root()->nodeByName(QStringLiteral("Program_info"));
    if (!info)
        return false;
    const TXmlNode* version = info->nodeByName(QStringLiteral("Program_version"));
    const TXmlNode* changes = info->nodeByName(QStringLiteral("Program_Change_Info"));
    m_remoteVersion = version ? version->value().trimmed() : QString();
    m_changeLines.clear();
    const QString changeText = changes ? changes->value() : QString();
    for (const QString& line : changeText.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts))
        if (!line.trimmed().isEmpty())
            m_changeLines << QStringLiteral("  - ") + line.trimmed();
    return !m_remoteVersion.isEmpty() && compareVersions(m_remoteVersion, localVersion) > 0;
}

QString TVersionCheckState::offerText(const QString& applicationTitle, const QString& localVersion) const
{
    QString block = QStringLiteral("\n\n");
    for (const QString& line : m_changeLines)
        block += line + QLatin1Char('\n');
    block += QStringLiteral("\n\n");
    return formatMessage(lookupString(QStringLiteral("rsNewVersion")),
                         {applicationTitle, localVersion, m_remoteVersion, block});
}
