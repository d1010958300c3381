#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QLocalServer;
class QLockFile;

namespace platform {

// One running program per data root: a later start hands its messages (URLs) to the running
// one over a local socket only the same user can reach, and then ends; a start without messages
// asks the running one to come forward.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The socket name for a data root, so two data roots (a demo, a test) never meet.
    static QString serverNameForDataRoot(const QString &dataRoot);

    explicit SingleInstance(const QString &serverName, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when a running instance took the messages (none: the request to come forward).
    bool sendToRunningInstance(const QStringList &messages, int timeoutMilliseconds = 2000) const;
    // Becomes the running instance; false when another one answers on the socket (it started
    // at the same moment) or the socket cannot be made.
    bool listen();

Q_SIGNALS:
    void messageReceived(const QString &message);
    // A later plain start: the running program should bring its window forward.
    void activationRequested();

private:
    QString m_serverName;
    QLocalServer *m_server = nullptr;
    std::unique_ptr<QLockFile> m_lock; // held while this program is the running one
};

} // namespace platform
