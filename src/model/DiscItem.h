/*
 * Gives typed access to the values of one disc title and declares how it reaches its series, movie
 * and box set. Most getters read a text key of the base record on each call, so they follow a
 * changed value at once and hold no copy. The connected records are the exception: they are made
 * on demand and kept in a struct guarded by a mutex. Ids and flags are what tie this together: the
 * ids choose which record is connected, the flags tell where in a box set the title stands.
 */
#pragma once

#include "model/CollectionItem.h"

#include <QMutex>
#include <memory>

// Declared only: shared_ptr members need no full type here, and DiscItem.cpp includes both
// headers.
class MovieItem;
class SerieItem;

// The record of one disc title: an edition of a film or of a series' season on a medium.
class DiscItem : public CollectionItem {
public:
    // Makes an empty record without an id. The constructor is protected, so outside code gets a
    // record through these factories and always in a shared_ptr, which shared_from_this() relies
    // on.
    static std::shared_ptr<DiscItem> create();
    static std::shared_ptr<DiscItem> discTitleWithServiceId(const QString &serviceId);
    static std::shared_ptr<DiscItem> initWithServiceId(const QString &serviceId);

    QString className() const override { return QStringLiteral("DiscItem"); }
    CollectionItemType itemType() const override { return CollectionItemType::DiscTitle; }
    QString sqliteRowidKey() const override { return QStringLiteral("disc_item_id"); }
    QString templateKey() const override { return QStringLiteral("disc_item"); }
    // dunePaths() passes the same text as a literal of its own, so a new name here doesn't reach
    // it.
    QString tableName() const override { return QStringLiteral("disc_items"); }
    bool isSupportPersonalItem() const override { return true; }
    bool isSupportServer() const override { return true; }
    bool isSupportLent() const override { return true; }
    bool isSupportWatched() const override { return true; }
    bool isSupportTrailerLoading() const override { return true; }
    bool isDataLocked() const override;

    // Held in plain members, not among the stored values: both start as false for each new record
    // object.
    bool canImproveFrontCoverQuality() const { return m_canImproveFront; }
    bool canImproveBackCoverQuality() const { return m_canImproveBack; }
    void setCanImproveFrontCoverQuality(bool v) { m_canImproveFront = v; }
    void setCanImproveBackCoverQuality(bool v) { m_canImproveBack = v; }

    QString title() const { return mainTitle(); }
    // Reads the key that setConclusiveType() writes, so a type set there shows here at once.
    QString type() const override { return value(QStringLiteral("disc_item_type_name")).toString(); }
    void setConclusiveType(const QString &type) override;
    QVariantList discItemTypes() const { return value(QStringLiteral("disc_item_types")).toList(); }
    // Just the stored country; parentalRatingCountry() starts from the same key but can fall back
    // to the release country.
    QString countryName() const { return value(QStringLiteral("country_name")).toString(); }
    QString parentalRatingCountry() const override;
    // Stays a QVariant so that a missing rating (invalid) can be told from a rating of 0.
    QVariant parentalRating() const override { return value(QStringLiteral("parental_rating")); }
    bool serieParentalRating() const override { return boolValue(QStringLiteral("serie_parental_rating")); }
    QDateTime releaseDate() const override { return dateValue(QStringLiteral("release_date")); }
    QString barcode() const { return value(QStringLiteral("barcode")).toString(); }
    QString edition() const { return value(QStringLiteral("edition")).toString(); }
    QString aspectRatio() const { return value(QStringLiteral("aspect_ratio")).toString(); }
    QString videoStandard() const { return value(QStringLiteral("video_standard")).toString(); }
    QString coverType() const { return value(QStringLiteral("cover_type")).toString(); }
    // Display name of the stored media type through "DefaultValues" "mediaTypes"; empty for none.
    QString mediaType() const override;
    QStringList productionCompanies() const override;
    QString extraFeatures() const { return value(QStringLiteral("extra_features")).toString(); }
    QString imdbId() const { return value(QStringLiteral("imdb_id")).toString(); }
    // A flag with a key of its own, not worked out from an empty imdbId(); the same goes for
    // isNoSubtitles() and the subtitle list.
    bool isNoIMDBID() const { return boolValue(QStringLiteral("is_no_imdb_id")); }
    // The list getters give the raw entries; a missing key gives an empty list, so callers can
    // loop without a check.
    QVariantList discsInfo() const { return value(QStringLiteral("discs")).toList(); }
    QVariantList audiotracksInfo() const { return value(QStringLiteral("audiotracks")).toList(); }
    QVariantList subtitlesInfo() const { return value(QStringLiteral("subtitles")).toList(); }
    bool isNoSubtitles() const { return boolValue(QStringLiteral("is_no_subtitles")); }
    bool isNoExtra() const { return boolValue(QStringLiteral("is_no_extra")); }
    QVariantList digitalCopiesInfo() const { return value(QStringLiteral("digital_copies")).toList(); }
    QVariantList regionCodesInfo() const { return value(QStringLiteral("region_codes")).toList(); }
    QVariantList highDynamicRangesInfo() const { return value(QStringLiteral("high_dynamic_ranges")).toList(); }
    bool isPersonsInherited() const { return boolValue(QStringLiteral("is_persons_inherited")); }
    bool isPersonsComplete() const { return boolValue(QStringLiteral("is_persons_complete")); }
    bool isDataPersonalized() const { return boolValue(QStringLiteral("is_data_personalized")); }
    bool isCoversPersonalized() const { return boolValue(QStringLiteral("is_covers_personalized")); }
    // The four cover sizes read 0 when the value is missing or no number, so check for 0 before
    // dividing by one.
    qint64 maxCoverWidthFront() const { return value(QStringLiteral("max_cover_width_front")).toLongLong(); }
    qint64 maxCoverHeightFront() const { return value(QStringLiteral("max_cover_height_front")).toLongLong(); }
    qint64 maxCoverWidthBack() const { return value(QStringLiteral("max_cover_width_back")).toLongLong(); }
    qint64 maxCoverHeightBack() const { return value(QStringLiteral("max_cover_height_back")).toLongLong(); }
    bool isLentOut() const override;
    // Decides what connectedTvSerie() returns: after a change the next call drops the old series
    // and makes the new one; an empty id gives null.
    QString tvSerieId() const { return value(QStringLiteral("serie_item_id_on_server")).toString(); }
    bool workAsTvseries() const { return boolValue(QStringLiteral("work_as_tvseries")); }
    QString movieItemId() const { return value(QStringLiteral("movie_item_id_on_server")).toString(); }
    // Read from the stored value on each call, not kept in Connected.
    CollectionItemList childMovieItems() const { return recordList(value(QStringLiteral("child_movie_items"))); }
    // Entries with "season_number" and "episode_number"; episodesList() uses them to pick this
    // disc's episodes from those of the series.
    QVariantList episodesOnDiscInfo() const { return value(QStringLiteral("disc_item_episodes")).toList(); }
    // Says what the server holds, independent of isBoxSet(), which depends on the children in the
    // database. A box set on the server with no stored child has true here and false there.
    bool isBoxSetOnServer() const { return boolValue(QStringLiteral("is_box_set_on_server")); }
    void setIsBoxSetOnServer(bool v) { setBoolValue(v, QStringLiteral("is_box_set_on_server")); }
    // Empty means the title belongs to no box set. The update methods use it to find the box set
    // when this record isn't one itself.
    QString boxSetParentServiceId() const { return value(QStringLiteral("parent_id_on_server")).toString(); }
    void setBoxSetParentServiceId(const QString &v) { setText(v, QStringLiteral("parent_id_on_server")); }
    bool isBoxSet() const { return boolValue(QStringLiteral("is_box_set")); }
    void setIsBoxSet(bool v) { setBoolValue(v, QStringLiteral("is_box_set")); }
    // Set on a child, not on the box set: true when both are in the database and share a valid
    // group. With the child in group "A" and the box set in "B" it is false.
    bool isBoxSetParentInCollection() const { return boolValue(QStringLiteral("is_box_set_parent_in_collection")); }
    void setIsBoxSetParentInCollection(bool v) { setBoolValue(v, QStringLiteral("is_box_set_parent_in_collection")); }

    // Connected records, made on demand and cached.
    std::shared_ptr<SerieItem> connectedTvSerie();
    // Follows movieItemId() the way the series follows tvSerieId(). The caller shares the cached
    // record, so a change to it is seen by everyone who holds it.
    std::shared_ptr<MovieItem> connectedMovieItem();
    std::shared_ptr<DiscItem> parentTitle();

    QString collectionItemTypeImage(bool doubleSize) const override
    {
        // The box set and 3D flags go along with the disc type, so titles of the same type can
        // differ in their image.
        return collectionItemDiscTypeImageForDiscType(discType(), doubleSize, isBoxSet(), boolValue(QStringLiteral("is3D")));
    }
    // Holds stored children and those in userInfo() together; the two methods below split them
    // into what can still be added and what can be removed.
    CollectionItemList connectedDiscTitles() const override;
    CollectionItemList childItemsToAdd() const override;
    CollectionItemList childItemsToRemove() const override;
    bool isAddable() const override;
    bool isRemovable() const override;
    platform::Status updateIsBoxSetValueIfNeeded() override;
    platform::Status updateIsBoxSetParentInCollectionIfNeeded() override;
    CollectionItemList episodesList() const override;
    QVariantList dunePaths() const override;

    CollectionItemPtr copy() const override;
    void turnIntoFaultHard(bool hard) override;
    CompletenessInfo generateCompletenessInfo() override;

    // Service operations (DiscItemService.cpp).
    platform::Result<bool> isOutOfDateWithError() override;
    using CollectionItem::loadDataFromServer;
    // An override hides the base's other overloads of the same name; the using line above keeps
    // them callable on a DiscItem.
    platform::Status loadDataFromServer(const QVariantMap &options, LoadDataSource source) override;
    // Stores every title, series and movie the reply names (not this record: the caller
    // reloads it from the catalogue).
    platform::Status addToCollection() override;
    platform::Status removeFromCollection() override;
    platform::Status uploadPersonalDataKeys(const std::optional<QStringList> &keys) override;
    platform::Result<QVariant> loadCollectionItemsInFriendCollection() override;
    platform::Status contributeDataKeys(const QStringList &keys, const std::optional<QString> &userMessage) override;
    ContributionResponseModel contributeFrontCover(const QImage &frontCover, const QImage &backCover,
                                                   const QImage &evidenceImage, const QVariantMap &params) override;

    // Contribution hooks (DiscItemContributionHooks.cpp).
    std::optional<QString> getDataTypeForKey(const QString &key) const override;
    std::optional<QString> getValueKeyForKey(const QString &key) const override;
    int getValueTypeForKey(const QString &key) const override;
    QString getCustomValueForKey(const QString &key) const override;
    QList<XMLElementWrapper> getCustomNodeElementForKey(const QString &key) const override;

protected:
    // Not public, because a record on the stack or in a plain pointer would make
    // shared_from_this() throw.
    DiscItem() = default;
    // Lets base code create an empty record of the right kind without knowing this class.
    CollectionItemPtr makeEmpty() const override { return create(); }

private:
    // Const because it changes just the record passed in. Call it without holding m_cacheMutex, as
    // connected() does.
    void prepareConnected(CollectionItem &connected) const;
    // The records a disc title leads to, made when first asked for: a list holds thousands of
    // disc titles that are never asked.
    struct Connected {
        // Each pointer keeps its record alive until it is reset or this title goes; callers that
        // hold a copy keep the record beyond that.
        std::shared_ptr<SerieItem> serie;
        std::shared_ptr<MovieItem> movie;
        std::shared_ptr<DiscItem> parentTitle;
    };
    // The connected record cached under `member`; the lock held.
    template <typename Kind>
    std::shared_ptr<Kind> &connectedCache(std::shared_ptr<Kind> Connected::*member);
    // `make` runs only when no record with `id` is cached, and without the lock, so two threads
    // may both run it and one result is thrown away: it must have no effect that counts twice. The
    // body is in DiscItem.cpp, so only code there can use it.
    template <typename Kind, typename Make>
    std::shared_ptr<Kind> connected(std::shared_ptr<Kind> Connected::*member, const QString &id, Make make);

    bool m_canImproveFront = false;
    bool m_canImproveBack = false;
    // Guards m_connected and the pointers in it, not the values of the records they lead to. It
    // isn't mutable, so methods that lock it can't be const; that is why isAddable(),
    // isRemovable() and episodesList() cast const away.
    QMutex m_cacheMutex;
    // Null until a connected record is first needed, so check it before use, as
    // turnIntoFaultHard() does.
    std::unique_ptr<Connected> m_connected;
};
