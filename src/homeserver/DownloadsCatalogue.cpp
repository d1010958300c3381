/*
 * Answers the two catalogue questions from the local database and the settings, without asking the
 * network.
 */
#include "homeserver/DownloadsCatalogue.h"

#include "database/VOVovazuduZeridav.h"
#include "model/DiscItem.h"
#include "platform/foundation/SettingsStore.h"
#include "sync/FVNetworkManager.h"

#include <QVariant>
#include <memory>

platform::Result<std::optional<QString>> DownloadsCatalogue::discTitleName(const QString &serviceId)
{
    const std::shared_ptr<DiscItem> record = DiscItem::discTitleWithServiceId(serviceId);
    // An unknown title is a successful result holding none, while a failed load is returned as an
    // error, so callers can tell the two apart.
    if (!record || !record->isInDatabase())
        return std::optional<QString>();
    if (const platform::Status status = record->loadFromDatabase(); !status)
        return status.error();
    const QString personal = record->value(QStringLiteral("_title")).toString();
    return std::optional<QString>(!personal.isEmpty() ? personal : record->value(QStringLiteral("title")).toString());
}

bool DownloadsCatalogue::knowsWholeCollection()
{
    // A pending full synchronisation outweighs the count: even a filled database may then lack
    // titles.
    if (platform::SettingsStore::standard().value(FVNetworkManager::needFullSyncKey).toBool())
        return false;
    return VOVovazuduZeridav::sharedManager().getCollectionItemsCountInDatabase() > 0;
}

