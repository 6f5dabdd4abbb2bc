#include "app/versionchecker.h"

#include "app/processvalues.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

TVersionChecker::TVersionChecker(QObject* parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
{}

bool TVersionChecker::request(const QUrl& address, int kind)
{
    const QString scheme = address.scheme().toLower();
    if (m_reply || !address.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    QNetworkRequest request(address);
    request.setRawHeader("Accept", "*/*");
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("%1/%2").arg(applicationTitle(), QStringLiteral(VM_VERSION)));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setTransferTimeout(20000);
    m_kind = kind;
    m_reply = m_network->get(request);
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
        if (received > MaxBodySize)
            m_reply->abort();
    });
    connect(m_reply, &QNetworkReply::finished, this, &TVersionChecker::finished);
    return true;
}

void TVersionChecker::finished()
{
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError)
        return;
    const QByteArray body = reply->read(MaxBodySize + 1);
    if (!body.isEmpty() && body.size() <= MaxBodySize)
        emit replyReceived(body, m_kind);
}
