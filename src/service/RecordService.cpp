/*
 * Holds the steps that operations on records share: sending commands, checking replies, reloading
 * and saving items, downloading covers and uploading personal data and watched events. An
 * operation typically changes the service first, then brings the local record into line, and
 * stores the synchronisation stamp last, so a failure on the way leaves the earlier stamp in
 * place. Errors travel back as statuses and stop the remaining steps. The only state held here is
 * three replaceable hooks behind one mutex; the rest lives in the items, the database and the
 * settings.
 */
#include "service/RecordService.h"

#include "database/Transaction.h"
#include "database/VOVovazuduZeridav.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "model/CoverDownload.h"
#include "model/PersonalDataUpload.h"
#include "service/APIRequest.h"
#include "service/ReplyParserRegistry.h"
#include "service/XMLDocument.h"
#include "settings/AccountSettings.h"
#include "settings/DateCustoms.h"
#include "settings/SyncSettings.h"
#include "settings/Toolbox.h"
#include "settings/TitleDefaultsSettings.h"

#include <QImage>
#include <mutex>

namespace {

// One mutex guards all three hooks below. Each is a function-local static, created on first use,
// so a hook can be set during start-up whatever the order in which source files are initialised.
std::mutex &hooksMutex()
{
    static std::mutex m;
    return m;
}

RecordService::SocialPoster &socialPoster()
{
    static RecordService::SocialPoster poster;
    return poster;
}

std::function<void(const QString &)> &downloadsRemover()
{
    static std::function<void(const QString &)> remover;
    return remover;
}

std::function<RecordService::OwnerFacts(const User &)> &ownerReader()
{
    static std::function<RecordService::OwnerFacts(const User &)> reader;
    return reader;
}

// A missing option becomes -1, which means the cover is not asked for. A stored 0 is therefore
// still a request, for size 0.
qint64 coverSizeOption(const QVariantMap &options, const QString &key)
{
    const QVariant value = options.value(key);
    return value.isValid() ? value.toLongLong() : -1;
}

QString eventText(const QVariantMap &event, const char *key)
{
    return event.value(QLatin1String(key)).toString();
}

// Reduces the event's time, given in seconds since the epoch, to its day. An event without a date
// gives an invalid QDateTime, and two of those compare as equal.
QDateTime eventDay(const QVariantMap &event)
{
    const QVariant date = event.value(QStringLiteral("date"));
    if (!date.isValid())
        return {};
    return DateCustoms::dateByRemovingTime(QDateTime::fromSecsSinceEpoch(qint64(date.toDouble())));
}

// Two events are the same when name and day agree; the time of day, "how" and "notes" play no
// part. Two missing names match, but a missing name does not match an empty one.
bool sameEvent(const QVariantMap &local, const QVariantMap &service)
{
    const QVariant a = local.value(QStringLiteral("name"));
    const QVariant b = service.value(QStringLiteral("name"));
    const bool sameName = (!a.isValid() && !b.isValid()) || (a.isValid() && b.isValid() && a.toString() == b.toString());
    return sameName && eventDay(local) == eventDay(service);
}

QString eventDateText(const QVariantMap &event)
{
    const QVariant date = event.value(QStringLiteral("date"));
    return date.isValid() ? Toolbox::localStringWithDate(QDateTime::fromSecsSinceEpoch(qint64(date.toDouble())))
                          : QString();
}

} // namespace

// Turns the loose option map into typed fields once. Flags that are absent read as false and cover
// sizes as -1, so an empty map asks for nothing.
RecordService::LoadOptions RecordService::LoadOptions::read(const QVariantMap &options)
{
    LoadOptions o;
    o.front = coverSizeOption(options, loadFrontCoverKey);
    o.back = coverSizeOption(options, loadBackCoverKey);
    o.data = options.value(loadDataKey).toBool();
    o.personal = options.value(loadPersonalKey).toBool();
    o.hash = options.value(checkCoverHashKey).toBool();
    o.urls = options.value(loadCoversURLsKey).toBool();
    o.episodes = options.value(loadEpisodesKey).toBool();
    return o;
}

void RecordService::assertOffMainThread()
{
    // This is a Qt assertion: builds with QT_NO_DEBUG leave it out, so callers must keep to the
    // rule themselves.
    Q_ASSERT_X(!platform::DispatchQueue::isMainThread(), "RecordService",
               "service operations block on the network and never run on the main thread");
}

platform::Status RecordService::requireServiceId(const CollectionItem &item)
{
    return item.requireServiceId();
}

platform::Result<QVariant> RecordService::send(const QString &command, const QVariantMap &params)
{
    return APIRequest::synchronousRequestWithCmd(command, params, true);
}

platform::Result<QVariant> RecordService::post(const QString &command, const QVariantMap &params,
                                               const QByteArray &body)
{
    return APIRequest::synchronousRequestWithCmd(command, params, body);
}

platform::Result<XMLDocument> RecordService::sendForDocument(const QString &command, const QVariantMap &params)
{
    auto reply = send(command, params);
    if (!reply)
        return reply.error();
    // The type is checked first because QVariant::value() would quietly give a default-constructed
    // document for a reply of another type.
    if (reply.value().typeId() != qMetaTypeId<XMLDocument>())
        return platform::Error(errorDomain, invalidReplyIdCode,
                               platform::localized(QStringLiteral("Unexpected reply of %1")).arg(command));
    return reply.value().value<XMLDocument>();
}

// The database record is read first and the service's data are laid over it before saving. A
// failure in either load returns before anything is written.
platform::Status RecordService::reloadAndSave(CollectionItem &item, const QVariantMap &options)
{
    if (auto loaded = item.loadFromDatabase(); !loaded.ok())
        return loaded;
    if (auto fetched = item.loadDataFromServer(options); !fetched.ok())
        return fetched;
    return item.saveToDatabase();
}

QVariantMap RecordService::idAndLocale(const QString &idParameter, const CollectionItem &item)
{
    return {{idParameter, item.serviceId()},
            {QStringLiteral("languagecode"), item.serviceLanguageCode()},
            {QStringLiteral("country"), item.serviceCountryCountryName()}};
}

// A reply that is not a map, or has no stamp, gives an empty string, which storeSynchronizedDate()
// ignores.
QString RecordService::synchronizedDate(const QVariant &reply)
{
    return reply.toMap().value(synchronizedDateKey).toString();
}

// It is all or nothing: one refused id fails the whole reply, and the ids collected before it are
// dropped. A missing key is no error and gives an empty list.
platform::Result<QStringList> RecordService::replyIds(const QVariant &reply, const QString &key)
{
    QStringList ids;
    for (const QVariant &value : reply.toMap().value(key).toList()) {
        const QString id = value.toString();
        // Ids become folder and file names of covers; the service never sends others.
        if (!platform::Paths::isSafePathComponent(id)) {
            platform::logLine(QStringLiteral("Refused title id in %1 of a reply").arg(key));
            return platform::Error(errorDomain, invalidReplyIdCode,
                                   platform::localized(QStringLiteral("The service sent an invalid title id.")));
        }
        ids.append(id);
    }
    return ids;
}

// Only stamps the service actually sent are compared. With "covers_changed" at 17 locally and 18
// in the reply the result is true; if the reply leaves that key out, it is skipped. A stamp
// missing locally counts as different.
bool RecordService::changeStampsDiffer(const CollectionItem &item, const QVariantMap &dates, const QStringList &keys)
{
    const QVariantMap d = item.data();
    for (const QString &k : keys) {
        if (!dates.contains(k))
            continue;
        if (!d.contains(k) || d.value(k).toLongLong() != dates.value(k).toLongLong())
            return true;
    }
    return false;
}

// The text "-1" counts as no value, as does an empty or absent entry.
bool RecordService::uploadValueMissing(const QVariantMap &upload, const QString &key)
{
    const QString text = upload.value(key).toString();
    return text.isEmpty() || text == QLatin1String("-1");
}

void RecordService::addUploadDefaults(QVariantMap &upload, const QString &defaultGroup, const QString &defaultType)
{
    if (uploadValueMissing(upload, QStringLiteral("Group"))) {
        // The placeholder is taken out even when there is no default group, so "-1" is not sent as
        // a group name.
        upload.remove(QStringLiteral("Group"));
        if (!defaultGroup.isEmpty())
            upload.insert(QStringLiteral("Group"), defaultGroup);
    }
    if (uploadValueMissing(upload, QStringLiteral("CollectionNumber")))
        upload.insert(QStringLiteral("CollectionNumber"),
                      QString::number(VOVovazuduZeridav::sharedManager().getMaxCollectionNumber() + 1));
    if (uploadValueMissing(upload, QStringLiteral("Type")) && !defaultType.isEmpty())
        upload.insert(QStringLiteral("Type"), defaultType);
}

// An empty stamp means that no reply brought one; the stored value then stays, as overwriting it
// would lose the last known point of synchronisation.
void RecordService::storeSynchronizedDate(const QString &stamp)
{
    if (!stamp.isEmpty())
        SyncSettings::shared().setSynchronizedTimestamp(stamp);
}

// Unset values are left out of the parameters entirely, whereas applySettingsLanguageAndCountry()
// writes an invalid QVariant over the item's old value.
void RecordService::addSettingsLanguageAndCountry(QVariantMap &params)
{
    auto &settings = TitleDefaultsSettings::shared();
    const QString language = settings.settingsLanguage().value(QStringLiteral("code")).toString();
    const QString country = settings.settingsCountry().value(QStringLiteral("name")).toString();
    if (!language.isEmpty())
        params.insert(QStringLiteral("languagecode"), language);
    if (!country.isEmpty())
        params.insert(QStringLiteral("country"), country);
}

void RecordService::applySettingsLanguageAndCountry(CollectionItem &item)
{
    auto &settings = TitleDefaultsSettings::shared();
    const QString language = settings.settingsLanguage().value(QStringLiteral("code")).toString();
    const QString country = settings.settingsCountry().value(QStringLiteral("name")).toString();
    item.setDataValue(language.isEmpty() ? QVariant() : QVariant(language), QStringLiteral("language"));
    item.setDataValue(country.isEmpty() ? QVariant() : QVariant(country), QStringLiteral("country_country_name"));
}

// Only a failure to store the picture is returned as an error. A missing address, a failed
// transfer or undecodable bytes all end in success without a cover, so callers who need to know
// must pass imageStored.
platform::Status RecordService::downloadCover(CollectionItem &item, qint64 size, bool front, bool *imageStored)
{
    // Set to false up front so that each early return below reports that nothing was stored.
    if (imageStored)
        *imageStored = false;
    const QUrl url = item.getCoverURLWithCoverSize(size, front);
    const QString id = item.serviceId();
    if (url.isEmpty() || id.isEmpty())
        return {};
    const auto bytes = CoverDownload::coverData(url);
    // Decoding keeps Qt's allocation limit, so a header claiming a giant picture fails fast.
    const QImage loaded = bytes ? QImage::fromData(bytes.value()) : QImage();
    // The event is sent for failed loads too, with an empty size, so it has to stay ahead of the
    // early returns.
    item.sendCoverLoadedAnalyticsEventWithUrl(url, loaded.isNull() ? QSizeF() : QSizeF(loaded.size()));
    if (!bytes) {
        // Whatever kept the cover from arriving (a status, a reset, no bytes, too many) belongs
        // to this one picture: the title is kept without it, and its covers stamp is cleared so
        // the next comparing synchronisation asks again.
        const platform::Error &error = bytes.error();
        const QString why = CoverDownload::isNotServed(error)
            ? QStringLiteral("HTTP status ") + error.userInfo().value(CoverDownload::statusKey).toString()
            : error.userInfo().value(CoverDownload::reasonKey, error.localizedDescription()).toString();
        platform::logf("Cover of %@ not loaded (%@), left out: %@", id, why, url.toString());
        item.setDataValue(QVariant(), QStringLiteral("covers_changed"));
        return {};
    }
    if (loaded.isNull()) {
        // Bytes that are no image would fail every later run the same way: the title is kept
        // without this cover, as when the service names none.
        platform::logf("Cover of %@ is not an image, left out: %@", id, url.toString());
        return {};
    }
    if (front)
        item.setFrontCoverSize(loaded.isNull() ? -1 : size);
    else
        item.setBackCoverSize(loaded.isNull() ? -1 : size);
    if (auto status = front ? item.setFrontCover(loaded) : item.setBackCover(loaded); !status)
        return status;
    if (imageStored)
        *imageStored = !loaded.isNull();
    return {};
}

// Unlike the form without a source, this one does not read the database first: the item is used as
// the caller has it. refreshPersonalData() and removeOwnedTitle() therefore load it themselves
// beforehand.
platform::Status RecordService::reloadAndSave(CollectionItem &item, const QVariantMap &options, LoadDataSource source)
{
    if (auto status = item.loadDataFromServer(options, source); !status)
        return status;
    return item.saveToDatabase();
}

platform::Status RecordService::refreshPersonalData(CollectionItem &item)
{
    if (auto status = item.loadFromDatabase(); !status)
        return status;
    return reloadAndSave(item, {{loadPersonalKey, true}}, LoadDataSource::PersonalData);
}

// Writes a batch under one transaction: removals first, then saves, with the commit as the last
// step. Any failure returns before the commit. The lists must not hold null pointers, since the
// entries are used unchecked.
platform::Status RecordService::writeAll(const CollectionItemList &toRemove, const CollectionItemList &toSave)
{
    Transaction transaction(VOVovazuduZeridav::sharedManager());
    if (!transaction.status().ok())
        return transaction.status();
    for (const CollectionItemPtr &item : toRemove) {
        // Each item is loaded before it is removed, so the removal works on the stored record and
        // not on whatever the caller's object holds.
        if (auto status = item->loadFromDatabase(); !status)
            return status;
        if (auto status = item->removeFromDatabaseUsingTransaction(false); !status)
            return status;
    }
    for (const CollectionItemPtr &item : toSave)
        if (auto status = item->saveToDatabaseUsingTransaction(false); !status)
            return status;
    return transaction.commit();
}

// The service is asked first, and the local record follows its answer. If the reply lists ids, the
// title leaves the database and the item is marked as cloud; with an empty list the record stays
// and is reloaded.
platform::Status RecordService::removeOwnedTitle(CollectionItem &item, const RemoveCommands &commands,
                                                const QVariantMap &reloadOptions)
{
    auto reply = send(commands.removeCommand, {{commands.idParameter, item.serviceId()}});
    if (!reply)
        return reply.error();
    // The ids are checked before any local change, so an invalid reply leaves the database as it
    // was.
    auto listed = replyIds(reply.value(), commands.listKey);
    if (!listed)
        return listed.error();
    if (auto status = item.loadFromDatabase(); !status)
        return status;
    if (!listed.value().isEmpty()) {
        if (auto status = item.removeFromDatabase(); !status)
            return status;
        item.setIsCloud(true);
    } else if (auto status = reloadAndSave(item, reloadOptions, LoadDataSource::RemoveTitle); !status) {
        return status;
    }
    // Reached only after the local change succeeded. Storing the stamp earlier would claim a state
    // that the database does not yet have.
    storeSynchronizedDate(synchronizedDate(reply.value()));
    return {};
}

// Sends up to two commands, language before country, and then reloads the record once for both. If
// the country command fails, the language change has already been accepted by the service, but
// neither the reload nor the new stamp takes place.
platform::Status RecordService::changeCountryAndLanguage(CollectionItem &item, bool country, bool language,
                                                        const CountryCommands &commands)
{
    const QString id = item.serviceId();
    QString stamp;
    if (language) {
        item.setUserInfoValue(item.serviceLanguageCode(), QStringLiteral("language"));
        auto reply = send(commands.languageCommand,
                          {{commands.idParameter, id}, {QStringLiteral("languagecode"), item.serviceLanguageCode()}});
        if (!reply)
            return reply.error();
        stamp = synchronizedDate(reply.value());
    }
    if (country) {
        item.setUserInfoValue(item.serviceCountryCountryName(), QStringLiteral("country_country_name"));
        auto reply = send(commands.countryCommand,
                          {{commands.idParameter, id}, {QStringLiteral("country"), item.serviceCountryCountryName()}});
        if (!reply)
            return reply.error();
        stamp = synchronizedDate(reply.value());
    }
    QVariantMap options{{loadDataKey, true}, {loadEpisodesKey, true}, {loadPersonalKey, true}};
    // A new language can mean another front cover, so the picture is fetched again; a change of
    // country alone leaves it out.
    if (language)
        options.insert(loadFrontCoverKey, SyncSettings::shared().synchronizationCoverSize());
    if (auto status = reloadAndSave(item, options, LoadDataSource::CountryOrLanguage); !status)
        return status;
    storeSynchronizedDate(stamp);
    return {};
}

platform::Result<QString> RecordService::sendPersonalPart(const CollectionItem &item, const QStringList &changedKeys,
                                                          const PersonalCommands &commands)
{
    const QVariantMap upload = item.personalDataToUpload(std::nullopt);
    platform::Result<QVariant> reply = QVariant();
    // A change of the collection number alone has its own small command. The list must hold
    // exactly that one key: with a second key, or with an empty list, the full personal document
    // is posted instead.
    if (changedKeys == QStringList{QStringLiteral("_collection_num")}) {
        const QString number = upload.value(QStringLiteral("CollectionNumber")).toString();
        reply = send(commands.collectionNumberCommand,
                     {{commands.idParameter, item.serviceId()},
                      {QStringLiteral("collectionnumber"), number.isEmpty() ? QStringLiteral("-1") : number}});
    } else {
        reply = post(commands.documentCommand, {{commands.idParameter, item.serviceId()}},
                     PersonalDataUpload::personalDataXMLRepWithServiceId(upload, item.serviceId(),
                                                                         commands.documentIdKey));
    }
    if (!reply)
        return reply.error();
    return synchronizedDate(reply.value());
}

// Absent keys mean that everything is to be sent, while a present list is first reduced by the
// keys that other commands handle. For example, "_collection_num" and the watched events, with the
// latter sent apart, leave one key, and sendPersonalPart() then picks the collection number
// command.
platform::Status RecordService::uploadPersonalPart(const CollectionItem &item, const std::optional<QStringList> &keys,
                                                  const QStringList &sentApart, const PersonalCommands &commands,
                                                  UploadOutcome &outcome)
{
    QStringList otherKeys = keys.value_or(QStringList());
    for (const QString &key : sentApart)
        otherKeys.removeAll(key);
    // Testing keys as well keeps the two empty cases apart: nothing left of a given list ends
    // here, but no list at all goes on to a full upload.
    if (keys && otherKeys.isEmpty())
        return {};
    auto sent = sendPersonalPart(item, otherKeys, commands);
    if (!sent)
        return sent.error();
    outcome.stamp = sent.value();
    return {};
}

// An explicit front size wins. Otherwise, if the hash check is on, the poster is loaded only when
// the item has a hash that differs from oldHash, which must have been read before the item was
// refreshed or the two would agree.
platform::Status RecordService::loadPosterIfAsked(CollectionItem &item, const LoadOptions &options,
                                                 const QVariant &oldHash)
{
    qint64 size = options.front;
    if (size == -1 && options.hash) {
        const QVariant newHash = item.value(QStringLiteral("_posterHash"));
        if (newHash.isValid() && newHash != oldHash)
            size = SyncSettings::shared().synchronizationCoverSize();
    }
    if (size == -1)
        return {};
    return downloadCover(item, size, true);
}

// Works out what turns the service's list into the local one. With A and B local and A and C on
// the service, B is to be added and C removed. An edited note alone gives no difference, because
// sameEvent() looks only at name and day.
RecordService::WatchedDifference RecordService::compareWatchedEvents(const QVariantList &local,
                                                                     const QVariantList &service)
{
    WatchedDifference difference;
    // Runs parallel to the service list; entries still false at the end are the ones to remove.
    // Several local events may match the same service entry, so local duplicates are not added
    // again.
    QList<bool> matched(service.size(), false);
    for (const QVariant &l : local) {
        const QVariantMap localEvent = l.toMap();
        qsizetype found = -1;
        for (qsizetype i = 0; i < service.size() && found < 0; ++i)
            if (sameEvent(localEvent, service[i].toMap()))
                found = i;
        if (found < 0) {
            difference.toAdd.append(localEvent);
            continue;
        }
        // The match and every entry equal to it leave the list to remove.
        for (qsizetype i = 0; i < service.size(); ++i)
            if (service[i] == service[found])
                matched[i] = true;
    }
    for (qsizetype i = 0; i < service.size(); ++i)
        if (!matched[i])
            difference.toRemove.append(service[i]);
    return difference;
}

// Sends additions before removals, one command per event, and stops at the first failure. Commands
// already accepted stay in force, and stamp and addedNames keep what was gathered so far. A later
// upload compares with the service afresh, so it does not add accepted events again.
platform::Status RecordService::sendWatchedDifference(const QString &serviceId, const WatchedDifference &difference,
                                                      const WatchedCommands &commands, QString &stamp,
                                                      QStringList &addedNames)
{
    for (const QVariant &e : difference.toAdd) {
        const QVariantMap event = e.toMap();
        auto reply = send(commands.addCommand, {{commands.idParameter, serviceId},
                                                {QStringLiteral("name"), eventText(event, "name")},
                                                {QStringLiteral("datewatched"), eventDateText(event)},
                                                {QStringLiteral("how"), eventText(event, "how")},
                                                {QStringLiteral("notes"), eventText(event, "notes")}});
        if (!reply)
            return reply.error();
        // The last stamp that is not empty wins; a reply without one must not wipe out the stamp
        // of an earlier command.
        if (const QString date = synchronizedDate(reply.value()); !date.isEmpty())
            stamp = date;
        // Events without a name are left out, so this list can be shorter than the additions, or
        // empty although some were made.
        if (event.value(QStringLiteral("name")).isValid())
            addedNames.append(eventText(event, "name"));
    }
    for (const QVariant &e : difference.toRemove) {
        const QVariantMap event = e.toMap();
        QVariantMap params{{commands.idParameter, serviceId}, {QStringLiteral("datewatched"), eventDateText(event)}};
        // A removal names the event only if it has a name, while an addition always sends the
        // parameter, empty if need be.
        if (event.value(QStringLiteral("name")).isValid())
            params.insert(QStringLiteral("name"), eventText(event, "name"));
        auto reply = send(commands.removeCommand, params);
        if (!reply)
            return reply.error();
        if (const QString date = synchronizedDate(reply.value()); !date.isEmpty())
            stamp = date;
    }
    return {};
}

// Does nothing when keys are given without the watched events, or when the item has no such value
// at all. An empty but valid list is different: it goes on and removes all events the service has.
platform::Status RecordService::uploadWatchedEvents(const CollectionItem &item, const std::optional<QStringList> &keys,
                                                   const std::function<CollectionItemPtr()> &freshRecord,
                                                   const WatchedCommands &commands, UploadOutcome &outcome)
{
    const QVariant localEvents = item.value(watchedEventsKey);
    if ((keys && !keys->contains(watchedEventsKey)) || !localEvents.isValid())
        return {};
    // The service's state is loaded into a separate record, because loading it into the item could
    // replace the local events before they are compared. The function must give a non-null record.
    const CollectionItemPtr onService = freshRecord();
    if (auto status = onService->loadDataFromServer({{loadPersonalKey, true}}, LoadDataSource::PersonalData); !status)
        return status;
    const auto difference = compareWatchedEvents(localEvents.toList(), onService->value(watchedEventsKey).toList());
    if (auto status = sendWatchedDifference(item.serviceId(), difference, commands, outcome.stamp, outcome.addedNames);
        !status)
        return status;
    // Kept as a flag of its own, since addedNames may be empty after an addition. It is set only
    // once all commands went through.
    outcome.watchedAdded = !difference.toAdd.isEmpty();
    return {};
}

// Asks the service for its change stamps and compares them with the item's. An item without a
// service id has nothing to compare and is reported as up to date without a request.
platform::Result<bool> RecordService::isOutOfDate(const CollectionItem &item, const QString &command,
                                                   const QVariantMap &params, const QStringList &keys)
{
    assertOffMainThread();
    if (item.serviceId().isEmpty())
        return false;
    auto reply = send(command, params);
    if (!reply)
        return reply.error();
    return changeStampsDiffer(item, reply.value().toMap(), keys);
}

// The order matters: the refresh reads the database and then the service, so the local events must
// have been sent before it. The stamp and the social post follow only when both steps succeeded.
platform::Status RecordService::uploadWatchedEventsAndFinish(CollectionItem &item, const std::optional<QStringList> &keys,
                                                             const std::function<CollectionItemPtr()> &freshRecord,
                                                             const WatchedCommands &commands, UploadOutcome &outcome)
{
    if (auto status = uploadWatchedEvents(item, keys, freshRecord, commands, outcome); !status)
        return status;
    if (auto status = refreshPersonalData(item); !status)
        return status;
    // Takes a shared pointer from the item itself, so the item must already be owned by one; an
    // object on the stack would make this throw.
    finishUpload(item.shared_from_this(), outcome);
    return {};
}

void RecordService::finishUpload(const CollectionItemPtr &item, const UploadOutcome &outcome)
{
    storeSynchronizedDate(outcome.stamp);
    if (outcome.watchedAdded)
        postToSocial(item, socialPostTypeWatchedTitle, outcome.addedNames);
}

void RecordService::setSocialPoster(SocialPoster poster)
{
    std::lock_guard lock(hooksMutex());
    socialPoster() = std::move(poster);
}

// The hook is copied under the lock and called after it is released. A slow hook then holds up no
// other thread, and one that sets a hook itself does not deadlock on the non-recursive mutex.
// Without a hook the call does nothing.
void RecordService::postToSocial(const CollectionItemPtr &item, const QString &postType, const QStringList &names)
{
    SocialPoster poster;
    {
        std::lock_guard lock(hooksMutex());
        poster = socialPoster();
    }
    if (poster)
        poster(item, postType, names);
}

// Replaces the earlier hook; an empty function switches it off. A call that has already copied the
// old one still finishes with it.
void RecordService::setDownloadsRemover(std::function<void(const QString &)> remover)
{
    std::lock_guard lock(hooksMutex());
    downloadsRemover() = std::move(remover);
}

// Passes the id to the registered hook and has no result, so the caller cannot tell whether
// anything was deleted or whether a hook was set.
void RecordService::deleteDownloads(const QString &serviceId)
{
    std::function<void(const QString &)> remover;
    {
        std::lock_guard lock(hooksMutex());
        remover = downloadsRemover();
    }
    if (remover)
        remover(serviceId);
}

void RecordService::setOwnerReader(std::function<OwnerFacts(const User &)> reader)
{
    std::lock_guard lock(hooksMutex());
    ownerReader() = std::move(reader);
}

// Asks the hook only when both it and the item's user exist. Otherwise the item is treated as
// belonging to the account in the settings.
RecordService::OwnerFacts RecordService::ownerOf(const CollectionItem &item)
{
    std::function<OwnerFacts(const User &)> reader;
    {
        std::lock_guard lock(hooksMutex());
        reader = ownerReader();
    }
    const std::shared_ptr<User> owner = item.user();
    if (reader && owner)
        return reader(*owner);
    OwnerFacts facts;
    facts.username = AccountSettings::shared().username();
    // Without a user name the permissions are 0, so a check for any permission bit fails.
    facts.permissions = facts.username.isEmpty() ? 0 : 8;
    return facts;
}

// All bits of the mask must be present, not just one. With permissions 8, a mask of 8 passes, but
// 12 fails because 8 & 12 gives 8. A mask of 0 always passes.
bool RecordService::ownerSupportsPermission(const CollectionItem &item, qint64 mask)
{
    return (ownerOf(item).permissions & mask) == mask;
}
