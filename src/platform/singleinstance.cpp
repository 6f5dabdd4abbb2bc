/*
 * Decides which process runs: handOver connects to the socket path, sends the cut-down arguments
 * as one QDataStream byte-array message and waits for a single acknowledgement byte, otherwise
 * listen makes this process the server. acceptConnection reads whole messages per connection,
 * answers with the byte and re-emits the arguments later from the event loop.
 */
#include "platform/singleinstance.h"

#include "platform/instancename.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>

namespace {

constexpr quint8 acknowledgement = 1;

} // namespace

TSingleInstance::TSingleInstance(const QString& socketPath, QObject* parent) : QObject(parent), m_socketPath(socketPath)
{
}

TSingleInstance::~TSingleInstance() = default;

QString TSingleInstance::sessionSocketPath()
{
    return sessionInstanceSocketPath();
}

QStringList TSingleInstance::limitArguments(const QStringList& arguments)
{
    QStringList limited;
    // mid(0, maxArguments) keeps the first ten: with 15 arguments the last five are dropped, and a
    // 500-character argument keeps its first 300.
    for (const QString& argument : arguments.mid(0, maxArguments))
        limited << argument.left(maxArgumentLength);
    return limited;
}

bool TSingleInstance::handOver(const QStringList& arguments)
{
    if (m_socketPath.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    // A server that exists but is still starting is given the full wait.
    if (socket.waitForConnected(waitMs)) {
        QByteArray message;
        QDataStream writer(&message, QIODevice::WriteOnly);
        writer << limitArguments(arguments);
        QDataStream out(&socket);
        out << message;
        socket.flush();
        const QDeadlineTimer deadline(waitMs);
        // Waits in slices until the answer byte arrives, the connection drops or the one deadline
        // runs out, so repeated wake-ups cannot stretch the total past waitMs.
        while (socket.bytesAvailable() < 1 && !deadline.hasExpired() && socket.state() == QLocalSocket::ConnectedState)
            socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
        char answer = 0;
        if (socket.bytesAvailable() >= 1 && socket.getChar(&answer) && quint8(answer) == acknowledgement)
            return true;
    }
    // A failed connection, a missing byte or a wrong byte all lead here, so this process takes
    // over the socket.
    return listen();
}

bool TSingleInstance::listen()
{
    if (m_server)
        return false;
    m_server = new QLocalServer(this);
    // UserAccessOption restricts the socket file to the current user.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath)) {
        // A socket file left by a crashed instance: nobody answered on it above.
        QLocalServer::removeServer(m_socketPath);
        m_server->listen(m_socketPath);
    }
    connect(m_server, &QLocalServer::newConnection, this, &TSingleInstance::acceptConnection);
    // handOver passes this false on: the arguments were not taken by another instance.
    return false;
}

bool TSingleInstance::listening() const
{
    return m_server && m_server->isListening();
}

void TSingleInstance::acceptConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            QDataStream in(socket);
            // The transaction rolls back when only part of the message has arrived, so the next
            // readyRead retries from its start.
            in.startTransaction();
            QByteArray message;
            in >> message;
            if (!in.commitTransaction())
                return;
            QStringList arguments;
            QDataStream reader(message);
            reader >> arguments;
            socket->putChar(char(acknowledgement));
            socket->flush();
            // Not handled here: a receiver may open a modal dialog, whose event
            // loop can see this connection end and delete the socket while its
            // readyRead is still on the stack.
            QMetaObject::invokeMethod(
                this, [this, received = limitArguments(arguments)] { emit argumentsReceived(received); },
                Qt::QueuedConnection);
        });
    }
}
