/*
 * Loads an episode's data, personal data and cover from the server, and sends ownership and
 * personal changes back. Each server operation first asserts that it is off the main thread, then
 * stops at the first failing step and returns its error. Changes go out first and the episode is
 * reloaded afterwards, followed by its series if it has one, so the local copies show what the
 * server holds. The link to the series is a weak pointer guarded by a mutex, which is held just
 * long enough to read or replace it.
 */
#include "model/EpisodeItem.h"

#include "model/PersonalDataUpload.h"
#include "model/SerieItem.h"
#include "service/RecordService.h"
#include "service/XMLDocument.h"
#include "settings/SyncSettings.h"

namespace {

using RS = RecordService;

const QString episodeId = QStringLiteral("episodeid");

} // namespace

// Prefers the linked series while it is alive. Otherwise it builds one from the stored series id
// and fills it from the database if it has a row there. That fallback is not linked back to the
// episode, and an episode without a series id gives null, so callers must check.
std::shared_ptr<SerieItem> EpisodeItem::serie() const
{
    {
        // The inner scope releases the mutex before the fallback runs, so no database work happens
        // under the lock.
        std::lock_guard lock(m_serieMutex);
        if (auto linked = m_serie.lock())
            return linked;
    }
    const QString id = value(QStringLiteral("serie_item_id_on_server")).toString();
    if (id.isEmpty())
        return nullptr;
    auto made = SerieItem::serieWithServiceId(id);
    if (made->isInDatabase())
        (void)made->loadFromDatabase();
    return made;
}

void EpisodeItem::setSerie(const std::shared_ptr<SerieItem> &serie)
{
    std::lock_guard lock(m_serieMutex);
    if (m_serie.lock() != serie)
        m_serie = serie;
}

QVariantList EpisodeItem::dunePaths() const
{
    // An episode without a service id returns an empty list without looking up stored paths.
    if (serviceId().isEmpty())
        return {};
    return storedDunePaths(QStringLiteral("episode_items"));
}

platform::Status EpisodeItem::loadDataFromServer(const QVariantMap &options, LoadDataSource source)
{
    RS::assertOffMainThread();
    if (auto missing = RS::requireServiceId(*this); !missing.ok())
        return missing.error();
    const RS::LoadOptions o = RS::LoadOptions::read(options);
    // A front value of -1 means no cover was asked for; if nothing else was asked for either, the
    // call succeeds without contacting the server.
    const bool cover = o.front != -1;
    if (!cover && !o.urls && !o.data && !o.hash && !o.personal)
        return {};

    // The combined command is the default, and a narrower one is chosen only when a single kind of
    // content is wanted. Personal alone gives LoadEpisodePersonalData, while data plus personal
    // keeps the default. A hash request also keeps it, since each narrower case requires the hash
    // to be off.
    QString command = QStringLiteral("LoadEpisodeWithPersonalDataAndImage");
    if (!cover && o.data && !o.personal && !o.hash && !o.urls)
        command = QStringLiteral("LoadEpisodeWithImage");
    else if (o.personal && !o.data && !o.hash && !o.urls && !cover)
        command = QStringLiteral("LoadEpisodePersonalData");
    else if ((cover || o.urls) && !o.data && !o.personal && !o.hash)
        command = QStringLiteral("LoadEpisodeImage");

    // Read before the reply fills the episode, because the comparison further down needs the
    // earlier value.
    const QVariant oldHash = value(QStringLiteral("_imageHash"));
    QVariantMap params = RS::idAndLocale(episodeId, *this);
    params.insert(QStringLiteral("loadtype"), loadDataSourceDescription(int(source)));
    {
        std::shared_ptr<SerieItem> linked;
        {
            std::lock_guard lock(m_serieMutex);
            // Reads the link directly instead of calling serie(), which could build a series and
            // load it from the database just to find the owner's name.
            linked = m_serie.lock();
        }
        // The series' owner: a friend for a friend's episode. An unlinked series record is
        // made afresh and so belongs to the signed-in user, as the episode does.
        QString owner;
        if (linked)
            owner = RS::ownerOf(*linked).username;
        else if (!value(QStringLiteral("serie_item_id_on_server")).toString().isEmpty())
            owner = RS::ownerOf(*this).username;
        if (!owner.isEmpty())
            params.insert(QStringLiteral("user"), owner);
    }
    auto document = RS::sendForDocument(command, params);
    if (!document)
        return document.error();
    // A hash request switches on both of the last two flags, so it fills as much as asking for
    // personal data and images together.
    if (auto status = document.value().fillEpisode(*this, o.data, o.personal || o.hash, o.urls || cover || o.hash);
        !status)
        return status;

    if (!cover && !o.hash)
        return {};
    // Reached without a cover request only when the hash was asked for. The picture is then
    // downloaded only if the reply left a valid hash that differs from the old one and the cover
    // size setting is not -1. An explicit cover request skips this test and downloads even when
    // the hash is unchanged.
    if (!cover) {
        const QVariant newHash = value(QStringLiteral("_imageHash"));
        const bool changed = newHash.isValid() && newHash != oldHash;
        if (!changed || SyncSettings::shared().synchronizationCoverSize() == -1)
            return {};
    }
    bool imageStored = false;
    if (auto status = RS::downloadCover(*this, 3, true, &imageStored); !status)
        return status;
    // A successful status alone does not mark the cover as loaded; the download must also report
    // that it stored an image.
    if (imageStored)
        setDataValue(true, QStringLiteral("cover_loaded"));
    return {};
}

// Shared by adding and removing. The date is stored last, so a failed reload returns with the
// server already changed but the synchronized date untouched.
platform::Status EpisodeItem::changeOwnership(bool add)
{
    RS::assertOffMainThread();
    const LoadDataSource source = add ? LoadDataSource::AddTitle : LoadDataSource::RemoveTitle;
    auto reply = add ? RS::send(QStringLiteral("AddTVEpisodeToUserCollection"), RS::idAndLocale(episodeId, *this))
                     : RS::send(QStringLiteral("RemoveTVEpisodeFromUserCollection"), {{episodeId, serviceId()}});
    if (!reply)
        return reply.error();
    const QVariantMap personal{{RS::loadPersonalKey, true}};
    if (auto status = RS::reloadAndSave(*this, personal, source); !status)
        return status;
    if (auto series = serie())
        if (auto status = RS::reloadAndSave(*series, personal, source); !status)
            return status;
    // The date comes from the reply to the add or remove command, not from the reloads after it.
    RS::storeSynchronizedDate(RS::synchronizedDate(reply.value()));
    return {};
}

platform::Status EpisodeItem::addToCollection()
{
    return changeOwnership(true);
}

platform::Status EpisodeItem::removeFromCollection()
{
    return changeOwnership(false);
}

// No key list means everything changed. A list holding only the watched events key becomes empty
// once that key is removed, so the extended post is skipped and just the events are uploaded.
platform::Status EpisodeItem::uploadPersonalDataKeys(const std::optional<QStringList> &keys)
{
    RS::assertOffMainThread();
    if (auto missing = RS::requireServiceId(*this); !missing.ok())
        return missing.error();
    RS::UploadOutcome outcome;
    QStringList otherKeys = keys.value_or(QStringList());
    otherKeys.removeAll(RS::watchedEventsKey);

    // The personal part goes whenever keys other than the watched events changed, so a change
    // made together with watched events is not lost to the refresh below. Episodes send their
    // whole document with the data language, country and disc link.
    if (!keys || !otherKeys.isEmpty()) {
        QVariantMap upload = personalDataToUpload(std::nullopt);
        upload.insert(QStringLiteral("LanguageCode"), serviceLanguageCode());
        upload.insert(QStringLiteral("Country"), serviceCountryCountryName());
        upload.insert(QStringLiteral("OnDisc"), PersonalDataUpload::serviceStringWithBool(isDiscConnected()));
        auto reply = RS::post(QStringLiteral("PostChangeTVEpisodeInCollectionExtended"), {{episodeId, serviceId()}},
                              PersonalDataUpload::personalDataXMLRepWithServiceId(upload, serviceId(),
                                                                                  QStringLiteral("EpisodeID")));
        if (!reply)
            return reply.error();
        // Kept until finishUpload, which runs only after the event upload and both refreshes have
        // succeeded.
        outcome.stamp = RS::synchronizedDate(reply.value());
    }

    if (auto status = RS::uploadWatchedEvents(
            *this, keys, [this] { return copy(); },
            {episodeId, QStringLiteral("AddEpisodeWatched"), QStringLiteral("RemoveEpisodeWatched")}, outcome);
        !status)
        return status;
    if (auto status = RS::refreshPersonalData(*this); !status)
        return status;
    if (auto series = serie())
        if (auto status = RS::refreshPersonalData(*series); !status)
            return status;
    // shared_from_this() requires the episode to be owned by a shared_ptr already; on a plain
    // object it throws.
    RS::finishUpload(shared_from_this(), outcome);
    return {};
}
