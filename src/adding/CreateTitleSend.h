#pragma once

#include "model/CollectionItem.h"
#include "platform/foundation/Error.h"

#include <QString>
#include <QVariantMap>

// Sending a user-made disc title: the title document and the covers go up as files, then one
// command names them and creates the title (or replaces the user's title of that id).
//
// The request holds "infoData" and "sendInfo" when the fields changed, "frontData" and
// "backData" (JPEG) for the covers that exist and "sendCovers" when the covers changed.
namespace CreateTitleSend {

inline const QString errorDomain = QStringLiteral("CreateDiscItem");

struct Reply {
    QString titleId;
    QString synchronizedDate; // empty when the reply carries none
};

// Blocks for several service requests: a background thread only. `serviceId` is the title's
// id for an update, empty for a new title.
platform::Result<Reply> sendData(const QVariantMap &request, const QString &serviceId);
// The command's parameters once the files are up (file ids by request key).
QVariantMap commandParameters(const QVariantMap &request, const QVariantMap &fileNames, const QString &serviceId);
// Main thread: the record takes the title's id and is queued to be loaded from the service;
// the service's stamp is kept only when that load was queued, so a device that skipped it
// does not count as synchronised without the title.
void applyReply(const CollectionItemPtr &item, const Reply &reply);

} // namespace CreateTitleSend
