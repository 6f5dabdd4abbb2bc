#pragma once

#include <QObject>
#include <QStringList>

class QLocalServer;

// One running instance per program and user: the first listens on a local
// socket named after both; a later one hands its arguments over and ends.
class TSingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr int maxArguments = 10;
    static constexpr int maxArgumentLength = 300;
    static constexpr int waitMs = 10000;

    // The socket name: the executable's name and the user's.
    explicit TSingleInstance(const QString& name = defaultName(), QObject* parent = nullptr);
    ~TSingleInstance() override;

    static QString defaultName();
    // At most 10 arguments, each cut to 300 characters.
    static QStringList limitArguments(const QStringList& arguments);

    // True when a running instance took the arguments: this one should end.
    // False when none answered within the waits: this one becomes the
    // running instance and listens (see listening()).
    bool handOver(const QStringList& arguments);
    bool listening() const;

signals:
    // A later instance started with these arguments.
    void argumentsReceived(const QStringList& arguments);

private:
    bool listen();
    void acceptConnection();

    QString m_name;
    QLocalServer* m_server = nullptr;
};
