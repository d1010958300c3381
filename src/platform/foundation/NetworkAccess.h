#pragma once

#include <QPointer>

class QNetworkAccessManager;
class QObject;

namespace platform {

// The owner's network access, kept in its member `network`: made on first use as the owner's child and
// gone before the application object, so an owner installed at start-up may outlive it.
QNetworkAccessManager *networkAccessUntilQuit(QObject *owner, QPointer<QNetworkAccessManager> &network);

} // namespace platform
