#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;

namespace platform {

// One running program per data root: a later start hands its messages (URLs) to the running
// one over a local socket only the same user can reach, and then ends.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The socket name for a data root, so two data roots (a demo, a test) never meet.
    static QString serverNameForDataRoot(const QString &dataRoot);

    explicit SingleInstance(const QString &serverName, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when a running instance took the messages.
    bool sendToRunningInstance(const QStringList &messages, int timeoutMilliseconds = 2000) const;
    // Becomes the running instance; false when the socket cannot be made.
    bool listen();

Q_SIGNALS:
    void messageReceived(const QString &message);

private:
    QString m_serverName;
    QLocalServer *m_server = nullptr;
};

} // namespace platform
