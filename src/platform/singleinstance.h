#pragma once

#include <QObject>
#include <QStringList>

class QLocalServer;

// One running instance per program, user and display: the first listens on
// a local socket (see instancename.h); a later one hands its arguments over
// and ends.
class TSingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr int maxArguments = 10;
    static constexpr int maxArgumentLength = 300;
    static constexpr int waitMs = 10000;

    // socketPath: where the running instance listens. Empty means there is
    // no single instance (no private folder for the socket): every start
    // runs on its own.
    explicit TSingleInstance(const QString& socketPath = sessionSocketPath(), QObject* parent = nullptr);
    ~TSingleInstance() override;

    // This process's socket path, empty when there can be none.
    static QString sessionSocketPath();
    // At most 10 arguments, each cut to 300 characters.
    static QStringList limitArguments(const QStringList& arguments);

    // True when a running instance took the arguments: this one should end.
    // False when none answered within the waits: this one becomes the
    // running instance and listens (see listening()).
    bool handOver(const QStringList& arguments);
    bool listening() const;

signals:
    // A later instance started with these arguments. Always sent from the
    // event loop, never from inside the connection's own signals, so a
    // receiver may open a modal dialog.
    void argumentsReceived(const QStringList& arguments);

private:
    bool listen();
    void acceptConnection();

    QString m_socketPath;
    QLocalServer* m_server = nullptr;
};
