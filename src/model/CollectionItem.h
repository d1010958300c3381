#pragma once

#include "model/CoverDisplay.h"
#include "model/CoverFiles.h"
#include "model/CoverImageType.h"
#include "model/PersonalData.h"
#include "platform/foundation/Error.h"
#include "platform/views/Image.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QSizeF>
#include <QUrl>
#include <QMetaType>
#include <QRecursiveMutex>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class ContributionResponseModel;
class XMLElementWrapper;

class CollectionItem;
class CompletenessInfo;
class ImageMemoryCache;
namespace platform {
class Operation;
class OperationQueue;
}
class DiscItem;
class RecordRow;
class User;
using CollectionItemPtr = std::shared_ptr<CollectionItem>;
using CollectionItemList = QList<CollectionItemPtr>;

enum class CollectionItemType { None = 0, DiscTitle = 1, TVSeries = 2, Episode = 3, Movie = 4 };

enum class LoadDataSource {
    Unknown = 0, Synchronization = 1, UpdateProfile = 2, LoadActors = 3, AddTitle = 4,
    RemoveTitle = 5, PersonalData = 6, Contribution = 7, Social = 8, UserSelectedImage = 9,
    CountryOrLanguage = 10, SynchronizationEpisodes = 11, OnlineTitle = 12, UpdateImage = 13,
    Chromecast = 14
};

// The separator of lists joined into one text ("conc_" fields and the like).
inline const QString kListSeparator = QStringLiteral("{[<sep>]}");

// The in-memory record of one catalogue entry: a thin object around two maps. `data` holds every
// stored field under its catalogue column name; `userInfo` holds transient state. Maps handed out
// are never changed afterwards: every change stores a changed copy under the record's lock.
// Destruction does no database or file work.
class CollectionItem : public std::enable_shared_from_this<CollectionItem> {
public:
    virtual ~CollectionItem();
    CollectionItem(const CollectionItem &) = delete;
    CollectionItem &operator=(const CollectionItem &) = delete;

    // A plain record with only "id_on_server" set; both cover save sizes are -1.
    static CollectionItemPtr initWithServiceId(const QString &serviceId);
    // "DiscTitle", "TVSeries", "Movie"; any other element type gives null.
    static CollectionItemPtr collectionItemWithElementType(const QString &elementType,
                                                           const QString &serviceID);
    // A plain record of the named kind ("CollectionItem", "DiscItem", "MovieItem", "SerieItem",
    // "EpisodeItem"); null for any other name. Load templates name classes this way.
    static CollectionItemPtr makeRecordOfClass(const QString &className);
    static QString loadDataSourceDescription(int source);

    virtual QString className() const { return QStringLiteral("CollectionItem"); }

    // Maps.
    QVariantMap data() const;
    void setData(const QVariantMap &data);
    // Data as a list statement returned it; the map is made from it only when asked for.
    void setRow(std::shared_ptr<const RecordRow> row);
    // The row the data still is, or null once a map was made of it.
    std::shared_ptr<const RecordRow> row() const;
    // The user info while the data still is `row`, under one lock: a list asks this of every
    // record it takes over.
    std::optional<QVariantMap> userInfoWhileRowIs(const RecordRow *row) const;
    // The same for a row read again in place of `was` (a genre renamed): a record still reading
    // `was` reads `row` from then on, so that every list and screen holding it shows the change.
    std::optional<QVariantMap> userInfoAfterRowBecomes(const RecordRow *was, std::shared_ptr<const RecordRow> row);
    QVariantMap userInfo() const;
    void setUserInfo(const QVariantMap &userInfo);
    // How many records of the process have their "_checked" user info at 1: with none, a list's
    // checked titles are known without walking its records (every rebuild asks).
    static qint64 checkMarkedCount();
    // An invalid value removes the key; an empty key changes nothing.
    void setDataValue(const QVariant &value, const QString &key);
    void setUserInfoValue(const QVariant &value, const QString &key);
    QVariant value(const QString &key) const;
    // A date stored as seconds since 1970; invalid when absent.
    QDateTime dateValue(const QString &key) const;

    // Fields of the record object.
    // The size index 0 to 3 of the stored cover file, or -1 when there is none.
    qint64 frontCoverSize() const { return coverSizeFront(true); }
    qint64 backCoverSize() const { return coverSizeFront(false); }
    // The size index under which the next setFrontCover() / setBackCover() writes that side;
    // -1 makes the next save remove the side.
    void setFrontCoverSize(qint64 size) { m_covers.setSaveSize(true, size); }
    void setBackCoverSize(qint64 size) { m_covers.setSaveSize(false, size); }
    bool isCloud() const { return m_isCloud; }
    void setIsCloud(bool cloud) { m_isCloud = cloud; }

    // The owner of the collection that holds the record. Until one is set, the first read takes
    // the signed-in user from the installed provider and keeps it. Copies find theirs anew.
    std::shared_ptr<User> user() const;
    void setUser(const std::shared_ptr<User> &user);
    // The account subsystem installs the source of the signed-in user; null answers none.
    static void setLoggedInUserProvider(std::function<std::shared_ptr<User>()> provider);

    // A property read by its name, as templates, settings and list resources name them: the
    // typed getters and display values of the record and its kind ("conclusiveTitle",
    // "productionYear", "barcode" ...), or "data.<key>" / "userInfo.<key>" for a raw map entry.
    // A name the record's kind does not answer gives an invalid QVariant.
    QVariant valueForKey(const QString &key) const;
    // Whether valueForKey knows the property (the "data." and "userInfo." paths always are).
    static bool isKnownValueKey(const QString &key);
    // valueForKey with the name looked up once, for reading one property of many records.
    class KeyReader {
    public:
        explicit KeyReader(const QString &key);
        QVariant operator()(const CollectionItem &record) const;
        // The same for a listed record whose list row is `row` (none: the record's): a list's
        // record holds its title's row alone, and the list's row adds the sort's extra fields, so
        // the fields and the properties made of them are read from that row.
        QVariant operator()(const CollectionItem &record, const RecordRow *row) const;

    private:
        enum class Path { data, userInfo, property, unknown };
        QString m_key;
        Path m_path = Path::unknown;
        QString m_field; // the map entry of the "data." and "userInfo." paths
        QVariant (*m_getter)(const CollectionItem &) = nullptr;
        QVariant (*m_rowGetter)(const RecordRow &) = nullptr; // of a property that reads extra fields
    };

    // Kind facts.
    virtual CollectionItemType itemType() const { return CollectionItemType::None; }
    virtual QString sqliteRowidKey() const { return {}; }
    // Prefix of the kind's templates ("disc_item" -> "disc_item-load-query"); empty for none.
    virtual QString templateKey() const { return {}; }
    // Table of the kind's own rows; empty for none.
    virtual QString tableName() const { return {}; }
    virtual bool isDataLocked() const { return false; }
    virtual bool isSupportPersonalItem() const { return false; }
    virtual bool isSupportServer() const { return false; }
    virtual bool isSupportLent() const { return false; }
    virtual bool isSupportWatched() const { return false; }
    virtual bool isSupportTrailerLoading() const { return false; }
    virtual bool isSupportCountryAndLanguage() const { return false; }

    // Typed access.
    QString serviceId() const { return value(QStringLiteral("id_on_server")).toString(); }
    // A record without a service id can be neither stored nor sent: the operation fails with
    // the "API" error missingServiceIdCode.
    static constexpr qint64 missingServiceIdCode = -3;
    platform::Status requireServiceId() const;
    void setServiceId(const QString &id);
    qint64 rowId() const;
    void clearRowID() { setDataValue({}, QStringLiteral("rowid")); }
    QString mainTitle() const { return value(QStringLiteral("title")).toString(); }
    virtual QString originalTitle() const { return value(QStringLiteral("original_title")).toString(); }
    QString sortTitle() const { return value(QStringLiteral("sort_title")).toString(); }
    virtual QString descriptionStr() const { return value(QStringLiteral("description")).toString(); }
    QVariant productionYear() const { return value(QStringLiteral("production_year")); }
    QVariant runningTime() const { return value(QStringLiteral("running_time")); }
    QVariant budget() const { return value(QStringLiteral("budget")); }
    QVariant revenue() const { return value(QStringLiteral("revenue")); }
    QVariantList genresInfo() const { return value(QStringLiteral("genres")).toList(); }
    QVariantList personsInfo() const { return value(QStringLiteral("persons")).toList(); }
    qint64 actorsCount() const { return value(QStringLiteral("actors_count")).toLongLong(); }
    QVariant countryFirstAired() const { return value(QStringLiteral("country_first_aired")); }
    QVariant serviceRating() const { return value(QStringLiteral("rating")); }
    void setServiceRating(const QVariant &rating) { setDataValue(rating, QStringLiteral("rating")); }
    QString settingsLanguageCode() const { return value(QStringLiteral("language")).toString(); }
    QString settingsCountryName() const { return value(QStringLiteral("country_country_name")).toString(); }
    QString serviceLanguageCode() const;
    QString serviceCountryCountryName() const;
    QVariant personalRating() const { return m_personal.personalRating(); }
    void setPersonalRating(const QVariant &v) { m_personal.setPersonalRating(v); }
    bool isPersonalRating() const { return personalRating().toDouble() > 0; }
    QVariant collectionNumber() const { return m_personal.collectionNumber(); }
    void setCollectionNumber(const QVariant &v) { m_personal.setCollectionNumber(v); }
    QString collectionNumberString() const { return m_personal.collectionNumberString(); }
    QString groupName() const { return value(QStringLiteral("group_name")).toString(); }
    void setGroupName(const QString &v) { setText(v, QStringLiteral("group_name")); }
    QString groupNameInternal() const { return value(QStringLiteral("group_name_internal")).toString(); }
    void setGroupNameInternal(const QString &v) { setText(v, QStringLiteral("group_name_internal")); }
    QString location() const { return m_personal.location(); }
    void setLocation(const QString &v) { m_personal.setLocation(v); }
    QString notes() const { return m_personal.notes(); }
    void setNotes(const QString &v) { m_personal.setNotes(v); }
    QString tags() const { return m_personal.tags(); }
    void setTags(const QString &v) { m_personal.setTags(v); }
    QVariant condition() const { return m_personal.condition(); }
    void setCondition(const QVariant &v) { m_personal.setCondition(v); }
    QDateTime purchaseDate() const { return m_personal.purchaseDate(); }
    void setPurchaseDate(const QDateTime &d) { m_personal.setPurchaseDate(d); }
    QVariant purchasePrice() const { return m_personal.purchasePrice(); }
    void setPurchasePrice(const QVariant &v) { m_personal.setPurchasePrice(v); }
    QString purchaseCurrency() const { return m_personal.purchaseCurrency(); }
    void setPurchaseCurrency(const QString &v) { m_personal.setPurchaseCurrency(v); }
    QString purchasePlace() const { return m_personal.purchasePlace(); }
    void setPurchasePlace(const QString &v) { m_personal.setPurchasePlace(v); }
    QDateTime valuePerDate() const { return m_personal.valuePerDate(); }
    void setValuePerDate(const QDateTime &d) { m_personal.setValuePerDate(d); }
    QVariant valuePerPrice() const { return m_personal.valuePerPrice(); }
    void setValuePerPrice(const QVariant &v) { m_personal.setValuePerPrice(v); }
    QString valuePerCurrency() const { return m_personal.valuePerCurrency(); }
    void setValuePerCurrency(const QString &v) { m_personal.setValuePerCurrency(v); }
    bool isExcludedFromOnlineCollection() const { return m_personal.isExcludedFromOnlineCollection(); }
    void setIsExcludedFromOnlineCollection(bool v) { m_personal.setIsExcludedFromOnlineCollection(v); }
    bool isInvisibleToFriends() const { return m_personal.isInvisibleToFriends(); }
    void setIsInvisibleToFriends(bool v) { m_personal.setIsInvisibleToFriends(v); }
    bool isStandalone() const { return m_personal.isStandalone(); }
    // Names without repeats (order not significant); empty when there are none.
    QStringList categories() const { return m_personal.categories(); }
    void setCategories(const std::optional<QStringList> &names) { m_personal.setCategories(names); }
    int discType() const;

    // Display values; an empty text stands for none.
    QString description() const;
    QString runningTimeString() const;
    QString releaseDateString() const;
    QString addedDateString() const;
    QString productionCompaniesString() const { return productionCompanies().join(kListSeparator); }
    QString genresLocalizedString() const;
    QString categoriesString() const { return categories().join(QStringLiteral(", ")); }
    QString countryLocalized() const;
    QString mediaTypeLocalized() const;
    QString localizedParentalRatingCountry() const;
    QString watchedDescription() const;
    qint64 lastWatchedDateInt() const;
    QString lentToDescription() const;
    QString conclusiveTitle() const;
    QString conclusiveSortTitle() const;
    QVariant conclusiveRating() const;
    QString conclusiveGroups() const;
    bool isFieldEnglish(const QString &field) const;
    bool isFieldNeutral(const QString &field) const;
    QString searchMainTitle() const;
    QString searchDetailsLine() const;
    QString alsoKnownAsText() const;

    // Check marks.
    void switchChecked();
    bool isChecked() const;
    void setIsChecked(bool checked);

    // The small list image of a search or friend result (RecordThumbnail), kept in
    // `userInfo` under thumbnailKey once loaded. The callback runs on the main queue with the
    // image (null when none could be had) and whether it was already loaded; it is not copied.
    static inline const QString thumbnailKey = QStringLiteral("FVCollectionItemUserInfoKeyImageThumbnail");
    using ThumbnailLoadedCallback = std::function<void(const QImage &image, bool cached)>;
    void setThumbnailLoadedCallback(ThumbnailLoadedCallback callback);
    // 47 x 60 points, or 94 x 120 with doubleSize, at the screen's scale; one download at a
    // time per record, from the reply's big image address, else its small one.
    void loadThumbnailIfNeeded(bool doubleSize);

    // Offline titles: ids beginning with "OFFLINE". With show, the error goes to the presenter.
    bool isOfflineShowError(bool show) const;
    bool isOffline() const { return isOfflineShowError(false); }
    static void setOfflineErrorPresenter(std::function<void(const platform::Error &)> presenter);

    // Catalogue lookups (statements on the database queue).
    bool isInDatabase() const;
    bool isThereItemsWithSameImdbExcludeMediaType(const QString &mediaType) const;
    bool isThereNonTVSeriesItemsWithSameImdb() const;

    // Names of the kind badge images in the application's assets; empty for none.
    static QString collectionItemDiscTypeImageForDiscType(int discType, bool doubleSize, bool boxSet, bool is3D);
    static QString collectionItemTypeImageForType(const QString &type, bool doubleSize, bool isSerie);
    virtual QString collectionItemTypeImage(bool) const { return {}; }

    // Overridable behaviour of the kinds.
    virtual QVariant parentalRating() const { return {}; }
    virtual QString parentalRatingCountry() const { return {}; }
    virtual bool serieParentalRating() const { return false; }
    virtual QDateTime releaseDate() const { return {}; }
    virtual QString type() const { return {}; }
    // Whether the service holds newer data than the catalogue; the base never asks it.
    virtual platform::Result<bool> isOutOfDateWithError() { return false; }
    bool isOutOfDate() { return isOutOfDateWithError().valueOr(false); }
    // Service operations (CollectionItemService.cpp and the kinds' *Service.cpp; shared parts in
    // RecordService.h). They block on the network, so background threads only; commands go
    // silently and the first failing step's error is the result. The base record answers
    // "API" -1 "Not implemented in Collection item".
    virtual platform::Status loadDataFromServer(const QVariantMap &options, LoadDataSource source);
    platform::Status loadDataFromServer(const QVariantMap &options)
    {
        return loadDataFromServer(options, LoadDataSource::Unknown);
    }
    virtual platform::Status addToCollection();
    virtual platform::Status removeFromCollection();
    // `keys`: the data keys the user changed; none for every personal field.
    virtual platform::Status uploadPersonalDataKeys(const std::optional<QStringList> &keys);
    virtual platform::Status updateCountry(bool country, bool andLanguage);
    // The copies of the title in the friends' collections as the reply reader gives them (a
    // QList<MainXMLParser::FriendOwnedItem>); none for kinds without friends' copies.
    virtual platform::Result<QVariant> loadCollectionItemsInFriendCollection() { return QVariant(); }
    virtual QVariant productionCountries() const { return {}; }
    virtual QString mediaType() const { return {}; }
    virtual QStringList productionCompanies() const { return {}; }
    virtual bool isLentOut() const { return false; }
    virtual CollectionItemList episodesList() const { return {}; }
    virtual QVariantList dunePaths() const { return {}; }
    virtual CollectionItemList childItemsToAdd() const { return {}; }
    virtual CollectionItemList childItemsToRemove() const { return {}; }
    virtual bool isAddable() const { return true; }
    virtual bool isRemovable() const { return true; }
    virtual QString connectedItemDeleteWarning() const { return {}; }
    virtual void setConclusiveType(const QString &) {}
    virtual QString deleteConformation() const;
    virtual CollectionItemList connectedDiscTitles() const { return {}; }
    virtual platform::Status updateIsBoxSetValueIfNeeded() { return {}; }
    virtual platform::Status updateIsBoxSetParentInCollectionIfNeeded() { return {}; }
    // Key-value setting of a record-valued property by name, as load templates' "property"
    // asks; false when the kind has no such property.
    virtual bool setRecordProperty(const QString &name, const CollectionItemPtr &record);

    // Contribution hooks per data key: the service's data type name, the entry key of a list
    // field, and the raw contribution value type (0 text, 1 date, 2 Boolean, 3 number, 4 custom
    // value, 5 custom elements). Kinds that contribute data answer them; the base stops.
    virtual std::optional<QString> getDataTypeForKey(const QString &key) const;
    virtual std::optional<QString> getValueKeyForKey(const QString &key) const;
    virtual int getValueTypeForKey(const QString &key) const;
    // The composed text of a custom-value key and the elements of a custom-node key.
    virtual QString getCustomValueForKey(const QString &key) const;
    virtual QList<XMLElementWrapper> getCustomNodeElementForKey(const QString &key) const;
    // The UTF-8 contribution document of `keys` with the user's message (ContributionDocument).
    platform::Result<QByteArray> contributionDataXMLRepresentation(const QStringList &keys,
                                                                   const std::optional<QString> &userMessage) const;
    // Contributions (blocking; background threads only). Data: the document of `keys` goes to
    // the service and the record is reloaded; the base answers "Not implemented". Images: the
    // outcome travels in the model, never by failing; the base answers an empty model.
    virtual platform::Status contributeDataKeys(const QStringList &keys, const std::optional<QString> &userMessage);
    virtual ContributionResponseModel contributeFrontCover(const QImage &frontCover, const QImage &backCover,
                                                           const QImage &evidenceImage, const QVariantMap &params);

    // Copy and keyed coding.
    virtual CollectionItemPtr copy() const;
    QVariantMap encode() const;
    static CollectionItemPtr decode(const QVariantMap &archive);

    // Episodes of a disc: `list` are episode records; `info` entries have "season_number" and
    // "episode_number".
    static CollectionItemList episodesOnDiscWithInfo(const CollectionItemList &list,
                                                     const QVariantList &info,
                                                     bool shouldRemoveNotFound);

    // "name##type##path##..." as dictionaries; an incomplete last triple is dropped.
    static QVariantList parsedDunePaths(const QString &text);

    // Persistence through the kind's templates.
    platform::Status loadFromDatabase();
    platform::Status saveToDatabaseUsingTransaction(bool useTransaction);
    platform::Status saveToDatabase() { return saveToDatabaseUsingTransaction(true); }
    platform::Status removeFromDatabaseUsingTransaction(bool useTransaction);
    platform::Status removeFromDatabase() { return removeFromDatabaseUsingTransaction(true); }
    QVariantList loadWatchedEvents() const;
    virtual void turnIntoFaultHard(bool hard);

    // Completeness.
    virtual CompletenessInfo generateCompletenessInfo();
    QVariant completenessValue() const { return value(QStringLiteral("completeness")); }
    void setCompletenessValue(const QVariant &v) { setDataValue(v, QStringLiteral("completeness")); }
    QString completenessString() const;
    bool isDataCompleted() const { return completenessValue().toLongLong() == 100; }

    // Personal-data upload: XML key -> text or list of one-entry maps. `keys` none: every field.
    QVariantMap personalDataToUpload(const std::optional<QStringList> &keys) const
    {
        return m_personal.personalDataToUpload(keys);
    }

    // Covers (CoverFiles: the record's files; CoverDisplay: display covers, class-wide) and
    // backdrops (RecordBackdrops). Files lie in the record's folder under the covers
    // folder: "<id>_front_<size>.jpg", "<id>_back_<size>.jpg" and "<id>_<hash>_backdrop.jpg".
    // Display requests, cancels and cache removals are made on the main thread; callbacks come on
    // the main thread.
    using CoverCallback = CoverDisplay::CoverCallback;
    // Empty for a type other than front, back and backdrop, a size outside 0 to 3 for a cover,
    // or an id or hash that is not safe as a file name.
    static QString coverPathForServiceId(const QString &serviceId, CoverImageType type, qint64 size,
                                         const QString &hash = {})
    {
        return CoverFiles::coverPathForServiceId(serviceId, type, size, hash);
    }
    static QString itemCoversDirectoryPathForId(const QString &serviceId)
    {
        return CoverFiles::itemCoversDirectoryPathForId(serviceId);
    }
    static QSizeF coverSizeForType(CoverImageType type) { return CoverFiles::coverSizeForType(type); }
    // "cover_front_thumb" ... "cover_back_fullsize"; empty outside 0 to 3.
    static QString keyForCoverSize(qint64 size, bool front) { return CoverFiles::keyForCoverSize(size, front); }
    static void clearCoversCache() { CoverDisplay::clearCoversCache(); }
    static void clearBackdropsCache();
    static QStringList getAllBackdropsPaths();
    // Blocks on the network: background threads only.
    static platform::Result<QImage> loadCoverWithServiceID(const QString &serviceId, const QUrl &coverURL)
    {
        return CoverDisplay::loadCoverWithServiceID(serviceId, coverURL);
    }
    static platform::OperationQueue &coversCreateOperationQueue() { return CoverDisplay::coversCreateOperationQueue(); }
    // Tests: called on the decoding thread before every display cover is decoded.
    static void setCoverDecodeObserver(std::function<void()> observer)
    {
        CoverDisplay::setCoverDecodeObserver(std::move(observer));
    }
    static platform::OperationQueue &coversLoadOperationQueue() { return CoverDisplay::coversLoadOperationQueue(); }
    static ImageMemoryCache &coversCache() { return CoverDisplay::coversCache(); }
    // Main thread only.
    static QHash<QString, std::shared_ptr<platform::Operation>> &coversOperations()
    {
        return CoverDisplay::coversOperations();
    }
    // The analytics service installs where "Cover.Loaded" goes; none drops the event.
    static void setCoverLoadedAnalyticsSender(std::function<void(const QUrl &url, const QSizeF &size)> sender)
    {
        CoverDisplay::setCoverLoadedAnalyticsSender(std::move(sender));
    }

    QImage frontCover() const { return m_covers.cover(true); }
    QImage backCover() const { return m_covers.cover(false); }
    QByteArray frontCoverData() const { return m_covers.coverData(true); }
    QByteArray backCoverData() const { return m_covers.coverData(false); }
    qint64 coverSizeFront(bool front) const { return m_covers.coverSizeFront(front); }
    void createImageWithCoverType(CoverImageType type, const QSizeF &size, CoverCallback callback)
    {
        CoverDisplay::createImageWithCoverType(*this, type, size, std::move(callback));
    }
    void loadImageWithCoverType(CoverImageType type, const QSizeF &size, CoverCallback callback)
    {
        CoverDisplay::loadImageWithCoverType(*this, type, size, std::move(callback));
    }
    void cancelLoadImageWithCoverType(CoverImageType type, const QSizeF &size)
    {
        CoverDisplay::cancelLoadImageWithCoverType(*this, type, size);
    }
    void removeCoverFromCacheWithCoverType(CoverImageType type, const QSizeF &size)
    {
        CoverDisplay::removeCoverFromCacheWithCoverType(*this, type, size);
    }
    QString coverIdForCoverType(CoverImageType type, const QSizeF &size) const
    {
        return CoverDisplay::coverIdForCoverType(*this, type, size);
    }
    platform::Image imageFromCover(const QImage &cover, CoverImageType type, const QSizeF &size) const
    {
        return CoverDisplay::imageFromCover(*this, cover, type, size);
    }
    platform::Status setFrontCover(const QImage &image) { return saveCover(image, true); }
    platform::Status setBackCover(const QImage &image) { return saveCover(image, false); }
    platform::Status saveCover(const QImage &image, bool front) { return m_covers.saveCover(image, front); }
    void removeCoverWithType(CoverImageType type) { m_covers.removeCoverWithType(type); }
    QUrl getCoverURLWithCoverSize(qint64 size, bool front) const
    {
        return m_covers.getCoverURLWithCoverSize(size, front);
    }
    void sendCoverLoadedAnalyticsEventWithUrl(const QUrl &url, const QSizeF &size) const
    {
        CoverDisplay::sendCoverLoadedAnalyticsEventWithUrl(url, size);
    }
    // These block on the network: background threads only. Failures end in the stored backdrop,
    // the full-size front cover or a null image.
    QImage synchronousLoadBackdrop();
    QImage synchronousLoadBackdropForMovie();
    QImage synchronousLoadBackdropForSerieServiceID(const QString &serieServiceId);
    void saveBackdrop(const QImage &image, const QString &hash);
    QString backdropHash() const;
    // Deletes the folders of a record shown from the service and not stored locally.
    void removeCoversIfNeeded();
    QString groupNameLocalized() const;

    // List-row labels (RecordListLabels): two values chosen per kind in the settings (or the
    // built-in defaults with force) joined by the chosen separator. A name passed explicitly
    // replaces that slot's choice.
    QString listLabelTextTop() const { return listLabelTextTopWithForceDefaultKeys(false); }
    QString listLabelTextTopWithForceDefaultKeys(bool force) const;
    QString listLabelTextTopWithUpperRowFirstSelectorStr(const std::optional<QString> &first,
                                                         const std::optional<QString> &second, bool force) const;
    QString listLabelTextBottom() const { return listLabelTextBottomWithForceDefaultKeys(false); }
    QString listLabelTextBottomWithForceDefaultKeys(bool force) const;
    QString listLabelTextBottomWithLowerRowFirstSelectorStr(const std::optional<QString> &first,
                                                            const std::optional<QString> &second, bool force) const;
    // The built-in property name of a slot key in the kind's defaults section; empty for none.
    QString defaultValueForKey(const QString &key) const;
    // The settings key of slot 0 to 5 (a number outside 1 to 5 gives slot 0); empty for the base
    // record and episodes.
    QString listCustomizationKeyForType(qint64 slot) const;
    // "discItem", "movieItem", "serieItem"; empty for the base record and episodes.
    QString defaultsValuesKey() const;

protected:
    CollectionItem();
    // A new plain record of this object's class.
    virtual CollectionItemPtr makeEmpty() const;

    bool boolValue(const QString &key) const { return value(key).toBool(); }
    void setBoolValue(bool v, const QString &key) { setDataValue(QVariant(qint64(v ? 1 : 0)), key); }
    void setText(const QString &v, const QString &key) { setDataValue(v.isNull() ? QVariant() : QVariant(v), key); }
    // The stored disc titles of `stored`, with the creating disc appended when it is missing.
    static CollectionItemList withCreationDisc(const QVariant &stored, const CollectionItemPtr &creation);
    // A new record of a kind with its service id; `withoutCovers` marks both cover sizes unset.
    template <typename Kind>
    static std::shared_ptr<Kind> kindWithServiceId(const QString &serviceId, bool withoutCovers = false)
    {
        auto item = Kind::create();
        item->setServiceId(serviceId);
        if (withoutCovers) {
            item->setFrontCoverSize(-1);
            item->setBackCoverSize(-1);
        }
        return item;
    }
    // The "name" of each entry of the list under `listKey`; when that gives none, the text under
    // `joinedKey` split at the list separator. Without repeats, in first-seen order.
    QStringList entryNamesOrJoined(const QString &listKey, const QString &joinedKey) const;
    // The stored text under `key`, or "Release Country" when none is stored.
    QString storedCountryOrReleaseCountry(const QString &key) const;
    // A loan needs both the borrower and the due date.
    bool hasLoan() const { return m_personal.hasLoan(); }
    // The "creationDiscTitle" property of the kinds a disc title makes: sets their weak link.
    static bool setCreationDiscTitleProperty(const QString &name, const CollectionItemPtr &record,
                                             std::weak_ptr<DiscItem> &link);
    // The "_dune_paths" of the record's row in `table`, parsed.
    QVariantList storedDunePaths(const QString &table) const;
    void setDateValue(const QDateTime &date, const QString &key);

private:
    // The personal fields keep to the record's own conversions and lock.
    friend class PersonalData;
    // The thumbnail download marks its progress in the user info under the lock.
    friend class RecordThumbnail;

    // Turns a row into the data map; callers hold the lock.
    void materializeRow() const;
    // Follows the user info's check mark into the count of marked records; callers hold the lock.
    void countCheckMark();

    mutable QRecursiveMutex m_lock;
    // At most one of the two holds the data: a record made from a list row keeps the row until
    // its map is needed.
    mutable std::shared_ptr<const RecordRow> m_row;
    mutable QVariantMap m_data;
    QVariantMap m_userInfo;
    CoverFiles m_covers{*this};
    PersonalData m_personal{*this};
    bool m_isCloud = false;
    bool m_checkMarkCounted = false;
    mutable std::shared_ptr<User> m_user;
    // Set for the few records a search result shows, so held apart: lists hold thousands.
    std::unique_ptr<ThumbnailLoadedCallback> m_thumbnailLoadedCallback;
};

Q_DECLARE_METATYPE(CollectionItemPtr)
Q_DECLARE_METATYPE(CollectionItemList)

// Records held in `data` lists (child records and the like), or an empty list.
CollectionItemList recordList(const QVariant &value);
QVariant recordListValue(const CollectionItemList &list);
