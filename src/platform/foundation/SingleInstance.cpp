#include "platform/foundation/SingleInstance.h"

#include "platform/foundation/Log.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

namespace platform {

namespace {

// Never a URL: what a start without URLs sends.
const QByteArray activateLine = QByteArrayLiteral("activate");

} // namespace

QString SingleInstance::serverNameForDataRoot(const QString &dataRoot)
{
    // A root reached through a symlink (or "..") is the same catalogue: named by its canonical
    // path, it gets the same server and lock.
    const QString canonical = QFileInfo(dataRoot).canonicalFilePath();
    const QString path = canonical.isEmpty() ? QDir(dataRoot).absolutePath() : canonical;
    const QByteArray digest = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("filvano-") + QString::fromLatin1(digest.toHex().left(24));
}

SingleInstance::SingleInstance(const QString &serverName, QObject *parent) : QObject(parent), m_serverName(serverName) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::sendToRunningInstance(const QStringList &messages, int timeoutMilliseconds) const
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(timeoutMilliseconds))
        return false;
    for (const QString &message : messages)
        socket.write(message.toUtf8() + '\n');
    if (messages.isEmpty())
        socket.write(activateLine + '\n');
    socket.flush();
    const bool written = socket.bytesToWrite() == 0 || socket.waitForBytesWritten(timeoutMilliseconds);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMilliseconds);
    return written;
}

bool SingleInstance::listen()
{
    if (m_server)
        return true;
    // Listening replaces a socket of the same name, even a live one: the lock decides which of
    // two programs started at the same moment runs, so never two run on one catalogue.
    auto lock = std::make_unique<QLockFile>(QDir(QDir::tempPath()).filePath(m_serverName + QStringLiteral(".lock")));
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        logLine(QStringLiteral("Another instance runs on this data root"));
        return false;
    }
    m_lock = std::move(lock);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_serverName)) {
        // A socket left by a program that ended without closing it (the lock says it ended).
        QLocalServer::removeServer(m_serverName);
        if (!m_server->listen(m_serverName)) {
            logLine(QStringLiteral("Cannot listen for other starts: %1").arg(m_server->errorString()));
            delete m_server;
            m_server = nullptr;
            return false;
        }
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                while (socket->canReadLine()) {
                    const QByteArray line = socket->readLine().trimmed();
                    if (line == activateLine)
                        Q_EMIT activationRequested();
                    else if (!line.isEmpty())
                        Q_EMIT messageReceived(QString::fromUtf8(line));
                }
            });
        }
    });
    return true;
}

} // namespace platform
