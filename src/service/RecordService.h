#pragma once

#include "model/CollectionItem.h"

#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>

class XMLDocument;

// What the four kinds' service operations share: the load options, silent commands, the
// reply values they read, the cover step of a load, the watched-event comparison, and the
// services of subsystems that install themselves (social posts, downloads, the owner's
// account facts). Everything here blocks on the network: background threads only.
class RecordService {
public:
    // Keys of the load options given to loadDataFromServer().
    static inline const QString loadDataKey = QStringLiteral("LoadDataKey");
    static inline const QString loadPersonalKey = QStringLiteral("LoadPersonalKey");
    static inline const QString loadFrontCoverKey = QStringLiteral("LoadFrontCoverKey");
    static inline const QString loadBackCoverKey = QStringLiteral("LoadBackCoverKey");
    static inline const QString checkCoverHashKey = QStringLiteral("CheckCoverHash");
    static inline const QString loadCoversURLsKey = QStringLiteral("FVLoadCoversURLs");
    static inline const QString loadEpisodesKey = QStringLiteral("LoadEpisodesKey");

    static inline const QString synchronizedDateKey = QStringLiteral("SynchronizedDate");
    static inline const QString watchedEventsKey = QStringLiteral("watched_events");
    static inline const QString socialPostTypeWatchedTitle = QStringLiteral("SocialPostTypeWatchedTitle");
    // Error of a reply that names a title by an id unfit for the catalogue's file names.
    static inline const QString errorDomain = QStringLiteral("API");
    static constexpr qint64 invalidReplyIdCode = -2;

    struct LoadOptions {
        qint64 front = -1; // -1: not asked (absent or -1)
        qint64 back = -1;
        bool data = false;
        bool personal = false;
        bool hash = false;
        bool urls = false;
        bool episodes = false;
        static LoadOptions read(const QVariantMap &options);
    };

    static constexpr qint64 missingServiceIdCode = CollectionItem::missingServiceIdCode;

    // A broken caller invariant stops the program: no data reaches it.
    static void assertOffMainThread();
    // A stored or received record without a service id cannot be sent: the operation fails.
    static platform::Status requireServiceId(const CollectionItem &item);

    // Silent commands. The reply is what the command table's parser made of it.
    static platform::Result<QVariant> send(const QString &command, const QVariantMap &params);
    static platform::Result<QVariant> post(const QString &command, const QVariantMap &params,
                                           const QByteArray &body);
    // A load command's reply document.
    static platform::Result<XMLDocument> sendForDocument(const QString &command, const QVariantMap &params);
    // After a change on the service: the record reloads its stored row, loads itself from the
    // service with `options` and saves itself; the first failure ends it.
    static platform::Status reloadAndSave(CollectionItem &item, const QVariantMap &options);

    // A title's id under the kind's parameter name, with the record's data language and country.
    static QVariantMap idAndLocale(const QString &idParameter, const CollectionItem &item);

    // "SynchronizedDate" of a reply map; empty when absent.
    static QString synchronizedDate(const QVariant &reply);
    // A reply list ("TitleList", "TVSeriesList", "MoviesList"), every id checked as fit for a
    // file name; an unfit id is an error and nothing of the reply is used.
    static platform::Result<QStringList> replyIds(const QVariant &reply, const QString &key);
    // Whether the service's change stamps (the dates reply) differ from the record's: a stamp of
    // `keys` the reply holds that the record lacks or holds otherwise.
    static inline const QStringList titleChangeStamps{
        QStringLiteral("data_changed"), QStringLiteral("country_data_changed"),
        QStringLiteral("country_data_changed_neutral"), QStringLiteral("language_data_changed"),
        QStringLiteral("language_data_changed_en")};
    static bool changeStampsDiffer(const CollectionItem &item, const QVariantMap &dates, const QStringList &keys);
    // Whether the service's stamps of `keys` (the reply of the kind's dates `command`) differ
    // from the record's; a record without a service id is never out of date.
    static platform::Result<bool> isOutOfDate(const CollectionItem &item, const QString &command,
                                              const QVariantMap &params, const QStringList &keys);
    // Whether an upload map lacks a value: absent, empty text, or "-1" (how the upload map
    // writes a number the record does not hold).
    static bool uploadValueMissing(const QVariantMap &upload, const QString &key);
    // Fills what an add's upload lacks: the kind's default group (or none), the next collection
    // number, and the store type when one is given.
    static void addUploadDefaults(QVariantMap &upload, const QString &defaultGroup, const QString &defaultType);
    // Stores a non-empty stamp as the settings' synchronisation time stamp.
    static void storeSynchronizedDate(const QString &stamp);
    // Adds the settings language code and country name when they are not empty.
    static void addSettingsLanguageAndCountry(QVariantMap &params);
    // Sets a record's "language" and "country_country_name" to the settings' ones.
    static void applySettingsLanguageAndCountry(CollectionItem &item);

    // Downloads the cover of one side at `size` from the record's URL and stores it; a record
    // without that URL is left alone. `imageStored` tells whether an image came.
    static platform::Status downloadCover(CollectionItem &item, qint64 size, bool front,
                                          bool *imageStored = nullptr);

    // Loads `options` from the service into the record, then saves it.
    static platform::Status reloadAndSave(CollectionItem &item, const QVariantMap &options, LoadDataSource source);
    // The refresh that ends an upload: the stored row, then the service's personal part, saved.
    static platform::Status refreshPersonalData(CollectionItem &item);
    // Writes the records of one operation in a single short transaction: all or nothing.
    static platform::Status writeAll(const CollectionItemList &toRemove, const CollectionItemList &toSave);

    // The removal of a movie or series: its row goes when the reply lists it as removed; one a
    // disc title still holds stays and is reloaded with `reloadOptions`.
    struct RemoveCommands {
        QString idParameter;
        QString removeCommand;
        QString listKey;
    };
    static platform::Status removeOwnedTitle(CollectionItem &item, const RemoveCommands &commands,
                                             const QVariantMap &reloadOptions);

    // A change of data country and/or language (movies and series): each asked change is noted
    // in the record's userInfo and sent, then the record is reloaded (with its episodes) and
    // saved; the "SynchronizedDate" of the last command sent is stored at the end.
    struct CountryCommands {
        QString idParameter;
        QString languageCommand;
        QString countryCommand;
    };
    static platform::Status changeCountryAndLanguage(CollectionItem &item, bool country, bool language,
                                                     const CountryCommands &commands);

    // The personal part of an upload: the collection-number command when `changedKeys` is
    // exactly "_collection_num", else the whole personal-data document. Gives the reply's
    // "SynchronizedDate".
    struct PersonalCommands {
        QString idParameter;
        QString collectionNumberCommand;
        QString documentCommand;
        QString documentIdKey;
    };
    static platform::Result<QString> sendPersonalPart(const CollectionItem &item, const QStringList &changedKeys,
                                                      const PersonalCommands &commands);

    // What an upload sent: the last "SynchronizedDate" and whether (and which named) watched
    // events it added.
    struct UploadOutcome {
        QString stamp;
        bool watchedAdded = false;
        QStringList addedNames;
    };
    // The personal part of an upload of `keys` (all when absent) less those sent apart; sent
    // whenever other keys changed, so a change made together with them is not lost to the
    // refresh that ends the upload.
    static platform::Status uploadPersonalPart(const CollectionItem &item, const std::optional<QStringList> &keys,
                                               const QStringList &sentApart, const PersonalCommands &commands,
                                               UploadOutcome &outcome);

    // The front cover step of a movie's or series' load: the asked size, or with a hash check
    // alone the synchronisation cover size when the reply's "_posterHash" differs from `oldHash`.
    static platform::Status loadPosterIfAsked(CollectionItem &item, const LoadOptions &options,
                                              const QVariant &oldHash);

    // Watched events: a local event and a service event are the same when their names are equal
    // (or both absent) and their dates fall on the same local day.
    struct WatchedDifference {
        QVariantList toAdd;    // local events the service lacks, in local order
        QVariantList toRemove; // service events no local event matches, in service order
    };
    static WatchedDifference compareWatchedEvents(const QVariantList &local, const QVariantList &service);
    // Sends the differences with the kind's add and remove commands; keeps the last
    // "SynchronizedDate" in `stamp` and the added events' names in `addedNames`.
    struct WatchedCommands {
        QString idParameter;
        QString addCommand;
        QString removeCommand;
    };
    static platform::Status sendWatchedDifference(const QString &serviceId, const WatchedDifference &difference,
                                                  const WatchedCommands &commands, QString &stamp,
                                                  QStringList &addedNames);
    // The watched-events part of an upload, when `keys` name them (or all keys go) and the record
    // holds events: the service's events are read into the record `freshRecord` makes, and the
    // difference is sent.
    static platform::Status uploadWatchedEvents(const CollectionItem &item, const std::optional<QStringList> &keys,
                                                const std::function<CollectionItemPtr()> &freshRecord,
                                                const WatchedCommands &commands, UploadOutcome &outcome);
    // Ends an upload: stores its stamp and posts the newly watched title.
    static void finishUpload(const CollectionItemPtr &item, const UploadOutcome &outcome);
    // The end of a title's upload: its watched events, its personal data read back, then
    // finishUpload().
    static platform::Status uploadWatchedEventsAndFinish(CollectionItem &item, const std::optional<QStringList> &keys,
                                                         const std::function<CollectionItemPtr()> &freshRecord,
                                                         const WatchedCommands &commands, UploadOutcome &outcome);

    // Social posts of newly watched titles; the posting service installs itself.
    using SocialPoster = std::function<void(const CollectionItemPtr &item, const QString &postType,
                                            const QStringList &names)>;
    static void setSocialPoster(SocialPoster poster);
    static void postToSocial(const CollectionItemPtr &item, const QString &postType, const QStringList &names);

    // Deletes a title's downloads from the device; the download queue installs itself.
    static void setDownloadsRemover(std::function<void(const QString &serviceId)> remover);
    static void deleteDownloads(const QString &serviceId);

    // What the operations ask of a record's owner (`user`): its user name and whether it holds
    // every bit of a permission mask. The account subsystem installs the reader; without one,
    // or for a record without owner, the signed-in user of the settings store answers, who
    // holds permission 8 as every signed-in account does.
    struct OwnerFacts {
        QString username;
        qint64 permissions = 0;
    };
    static void setOwnerReader(std::function<OwnerFacts(const User &user)> reader);
    static OwnerFacts ownerOf(const CollectionItem &item);
    static bool ownerSupportsPermission(const CollectionItem &item, qint64 mask);

private:
    RecordService() = delete;
};
