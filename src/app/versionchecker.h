#pragma once

#include <QObject>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// Fetches the release description with one HTTP GET on the event loop, one
// request at a time. Only a successful reply with a body is reported; a
// failure, an error status or an empty body reports nothing.
class TVersionChecker : public QObject {
    Q_OBJECT
public:
    // Larger bodies are no release description: the download is dropped.
    static constexpr qint64 MaxBodySize = 1024 * 1024;

    explicit TVersionChecker(QObject* parent = nullptr);

    // Starts a request of that kind (0 automatic, 1 asked for by the user).
    // False, and nothing asked, while one is running or when the address is
    // not an http or https address.
    bool request(const QUrl& address, int kind);
    bool running() const { return m_reply != nullptr; }

signals:
    void replyReceived(const QByteArray& body, int kind);

private:
    void finished();

    QNetworkAccessManager* m_network;
    QNetworkReply* m_reply = nullptr;
    int m_kind = 0;
};
