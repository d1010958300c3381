/*
 * Brings a series' episode list into line with the list the service holds. The service's list is
 * fetched, local episodes are matched to it by service id, and the outcome is written as marks
 * into the episodes' userInfo. A second pass acts on the marks: it takes in new episodes, reloads
 * changed ones and links them to the series. Only then is the list written back. The marks carry
 * the decisions from the first pass to the second.
 */
#include "model/SerieItem.h"

#include "model/EpisodeItem.h"
#include "service/MainXMLParser.h"
#include "service/RecordService.h"
#include "settings/UserDefaultsManager.h"

namespace {

using RS = RecordService;

// Keys in an episode's userInfo, set to true. Both upd marks can stand on one episode, and isDirty
// can come on top of the others.
const QString addMark = QStringLiteral("add");
const QString updDataMark = QStringLiteral("upd-data");
const QString updPersonalMark = QStringLiteral("upd-personal");
const QString removeMark = QStringLiteral("remove");
const QString dirtyMark = QStringLiteral("isDirty");

// Accepts a ready typed list or a generic list whose entries hold episode pointers; entries that
// convert to null are dropped. Other replies end as an empty list, not as an error.
CollectionItemList episodesOfReply(const QVariant &reply)
{
    if (reply.typeId() == qMetaTypeId<CollectionItemList>())
        return reply.value<CollectionItemList>();
    CollectionItemList episodes;
    for (const QVariant &entry : reply.toList())
        if (auto episode = entry.value<CollectionItemPtr>())
            episodes.append(episode);
    return episodes;
}

bool differs(const QVariantMap &local, const QVariantMap &server, const QString &key)
{
    return local.value(key) != server.value(key);
}

// A stamp the server holds and the local copy lacks or holds otherwise.
bool serverStampDiffers(const QVariantMap &local, const QVariantMap &server, const QString &key)
{
    return server.contains(key) && differs(local, server, key);
}

// The main stamp is strict, while the country, language and English stamps count only when the
// server sends them. With equal data_changed and no other stamp in the reply the answer is false.
bool titleDataChanged(const QVariantMap &local, const QVariantMap &server)
{
    // Absent on either side counts as a change.
    const QString changed = QStringLiteral("data_changed");
    if (!local.contains(changed) || !server.contains(changed) || differs(local, server, changed))
        return true;
    if (serverStampDiffers(local, server, QStringLiteral("country_data_changed")))
        return true;
    if (serverStampDiffers(local, server, QStringLiteral("language_data_changed")))
        return true;
    // The English stamp matters only to an episode whose English fields are a non-empty string;
    // otherwise a change of it is ignored.
    const QVariant enFields = local.value(QStringLiteral("en_fields"));
    return enFields.typeId() == QMetaType::QString && !enFields.toString().isEmpty()
        && serverStampDiffers(local, server, QStringLiteral("language_data_changed_en"));
}

// Takes the list data of the server's episode, keeping the local row.
void replaceWithServerData(CollectionItem &local, const CollectionItem &server)
{
    QVariantMap d = server.data();
    // setData puts the server's map in place of the local one, so the row id has to be carried
    // over first or the episode would lose its tie to the stored row.
    const QVariant rowid = local.value(QStringLiteral("rowid"));
    if (rowid.isValid())
        d.insert(QStringLiteral("rowid"), rowid);
    local.setData(d);
    local.setUserInfoValue(true, dirtyMark);
}

bool marked(const CollectionItem &episode, const QString &mark)
{
    return episode.userInfo().value(mark).toBool();
}

} // namespace

// Waits for the service, so it must run off the main thread. episode_items is written only at the
// very end: an error on the way, or nothing to do, returns before that.
platform::Status SerieItem::sychronizeEpisodes()
{
    RS::assertOffMainThread();
    if (auto missing = RS::requireServiceId(*this); !missing.ok())
        return missing.error();
    const bool servedFromService = isCloud() && RS::ownerSupportsPermission(*this, 8);
    QVariantMap params{{QStringLiteral("seriesid"), serviceId()}};
    QString command;
    if (servedFromService) {
        params.insert(QStringLiteral("languagecode"), serviceLanguageCode());
        params.insert(QStringLiteral("country"), serviceCountryCountryName());
        command = QStringLiteral("LoadSeriesEpisodes");
    } else {
        const QString username = RS::ownerOf(*this).username;
        // A friend's stored series whose owner lost the name: its episodes cannot be asked for.
        if (username.isEmpty())
            return platform::Error(RS::errorDomain, RS::missingServiceIdCode, QStringLiteral("no username"));
        params.insert(QStringLiteral("user"), username);
        command = QStringLiteral("GetUserTVSeriesEpisodesWithTitles");
    }
    auto reply = RS::send(command, params);
    if (!reply)
        return reply.error();

    CollectionItemList serverList = episodesOfReply(reply.value());
    for (const CollectionItemPtr &episode : serverList) {
        if (servedFromService) {
            episode->setDataValue(serviceLanguageCode(), QStringLiteral("language"));
            episode->setDataValue(serviceCountryCountryName(), QStringLiteral("country_country_name"));
        }
        episode->setDataValue(serviceId(), QStringLiteral("serie_item_id_on_server"));
    }

    auto &settings = UserDefaultsManager::sharedManager();
    const bool profileUpdate = settings.defs().value(QStringLiteral("SyncUpdateProfiles")).toBool()
        || settings.forceSyncWithProfilesUpdate();
    const bool serieStored = isInDatabase();

    CollectionItemList localList = recordList(value(QStringLiteral("episode_items")));
    CollectionItemList work;
    for (const CollectionItemPtr &local : localList) {
        // Marks left from an earlier run would otherwise put an unchanged episode into the work
        // list.
        local->setUserInfo({});
        qsizetype found = -1;
        for (qsizetype i = 0; i < serverList.size() && found < 0; ++i)
            if (serverList[i]->serviceId() == local->serviceId())
                found = i;
        if (found < 0) {
            local->setUserInfoValue(true, removeMark);
        } else {
            const CollectionItemPtr server = serverList[found];
            const bool loadedInFull = local->value(QStringLiteral("data_loaded")).toBool();
            const bool checkData = profileUpdate || isCloud()
                || server->serviceLanguageCode() != local->serviceLanguageCode()
                || server->serviceCountryCountryName() != local->serviceCountryCountryName();
            // An episode not loaded in full can take the list entry at once. A full one would lose
            // its details that way, so it is marked for a reload instead.
            if (checkData && titleDataChanged(local->data(), server->data())) {
                if (loadedInFull)
                    local->setUserInfoValue(true, updDataMark);
                else
                    replaceWithServerData(*local, *server);
            }
            const QString owned = QStringLiteral("_is_in_collection");
            // Ownership is compared only for a stored series, and a missing flag counts as false.
            // If the block above took over the server's data, both tests find equal values here.
            const bool personalChanged =
                serverStampDiffers(local->data(), server->data(), QStringLiteral("_data_changed"))
                || (serieStored && local->value(owned).toBool() != server->value(owned).toBool());
            if (personalChanged) {
                if (local->value(QStringLiteral("data_loaded")).toBool())
                    local->setUserInfoValue(true, updPersonalMark);
                else
                    replaceWithServerData(*local, *server);
            }
            if (!local->isInDatabase())
                local->setUserInfoValue(true, dirtyMark);
            // Matched entries leave the server list, so what remains is new. With server ids 1, 2,
            // 3 and local ids 2, 4, episode 2 is compared, 4 gets the remove mark, and 1 and 3 are
            // added. A second local episode with id 2 would find no match and be marked for
            // removal.
            serverList.removeAt(found);
        }
        if (!local->userInfo().isEmpty())
            work.append(local);
    }
    for (const CollectionItemPtr &added : serverList) {
        added->setUserInfoValue(true, addMark);
        work.append(added);
    }
    if (work.isEmpty())
        return {};

    const auto self = std::static_pointer_cast<SerieItem>(shared_from_this());
    const QVariantMap serieInfo = userInfo();
    for (const CollectionItemPtr &episode : work) {
        if (marked(*episode, addMark)) {
            localList.append(episode);
        } else if (marked(*episode, updDataMark) || marked(*episode, updPersonalMark)) {
            // The stored row is read first so that the server's values land on top of it, not the
            // reverse.
            if (serieStored)
                if (auto status = episode->loadFromDatabase(); !status)
                    return status;
            // A change of data language or country reaches the episodes through the series.
            for (const char *key : {"language", "country_country_name"}) {
                const QString k = QLatin1String(key);
                if (serieInfo.contains(k)) {
                    episode->setDataValue(serieInfo.value(k), k);
                    episode->setUserInfoValue({}, k);
                }
            }
            const bool updPersonal = marked(*episode, updPersonalMark);
            const QVariantMap options{{RS::loadDataKey, marked(*episode, updDataMark)},
                                      {RS::loadPersonalKey, updPersonal},
                                      {RS::checkCoverHashKey, updPersonal}};
            if (auto status = episode->loadDataFromServer(options, LoadDataSource::SynchronizationEpisodes); !status)
                return status;
        }
        if (auto typed = std::dynamic_pointer_cast<EpisodeItem>(episode))
            typed->setSerie(self);
        episode->setUserInfoValue(true, dirtyMark);
    }
    // Episodes marked for removal are still in this list; they carry the mark rather than
    // disappear here.
    setDataValue(recordListValue(localList), QStringLiteral("episode_items"));
    return {};
}
