/*
 * Makes a network manager on first use and deletes it on aboutToQuit, clearing the owner's
 * pointer.
 */
#include "platform/foundation/NetworkAccess.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QObject>

namespace platform {

QNetworkAccessManager *networkAccessUntilQuit(QObject *owner, QPointer<QNetworkAccessManager> &network)
{
    if (!network) {
        network = new QNetworkAccessManager(owner);
        // The owner is the connection's context, so destroying it drops the lambda that refers to
        // its member.
        if (QCoreApplication *application = QCoreApplication::instance())
            QObject::connect(application, &QCoreApplication::aboutToQuit, owner, [&network] {
                delete network.data();
                network = nullptr;
            });
    }
    return network;
}

} // namespace platform
