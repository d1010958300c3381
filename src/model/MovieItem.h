/*
 * Declares the movie kind of collection record: fixed answers that tell the base class its table,
 * row key and supported features, getters over the shared data map, and the service operations.
 * Apart from the weak link to a disc title, the class adds no state of its own, so what a getter
 * returns follows the map. Objects come from the static functions as shared pointers, since the
 * constructor is protected.
 */
#pragma once

#include "model/CollectionItem.h"

// A forward declaration is enough here, because DiscItem appears only in smart pointers and
// references.
class DiscItem;

// The record of a movie: an entry of its own or the movie of one or more disc titles.
class MovieItem : public CollectionItem {
public:
    static std::shared_ptr<MovieItem> create();
    static std::shared_ptr<MovieItem> movieItemWithServiceId(const QString &serviceId);
    static std::shared_ptr<MovieItem> initWithServiceId(const QString &serviceId);

    QString className() const override { return QStringLiteral("MovieItem"); }
    CollectionItemType itemType() const override { return CollectionItemType::Movie; }
    QString sqliteRowidKey() const override { return QStringLiteral("movie_item_id"); }
    QString templateKey() const override { return QStringLiteral("movie_item"); }
    QString tableName() const override { return QStringLiteral("movie_items"); }
    bool isSupportLent() const override { return true; }
    bool isSupportWatched() const override { return true; }
    bool isSupportCountryAndLanguage() const override { return true; }

    // Left as a QVariant, so a missing rating stays distinct from a rating of 0.
    QVariant parentalRating() const override { return value(QStringLiteral("country_parental_rating")); }
    QString parentalRatingCountry() const override;
    QDateTime releaseDate() const override { return dateValue(QStringLiteral("country_release_date")); }
    // The stored type text, which can change, unlike itemType(), which is fixed to Movie.
    // setConclusiveType() writes the same column.
    QString type() const override { return value(QStringLiteral("_type")).toString(); }
    void setConclusiveType(const QString &type) override { setText(type, QStringLiteral("_type")); }
    QString mediaType() const override { return QStringLiteral("Movie"); }
    QVariant productionCountries() const override;
    // The raw entries, empty when the column is missing or holds no list. productionCountries()
    // reads a different column, the joined names.
    QVariantList productionCountriesInfo() const { return value(QStringLiteral("production_countries")).toList(); }
    QStringList productionCompanies() const override;
    QVariantList spokenLanguagesInfo() const { return value(QStringLiteral("spoken_languages")).toList(); }
    // As with the other text getters here, a missing value reads as an empty string.
    QString website() const { return value(QStringLiteral("country_website")).toString(); }
    QString youtubeTrailerId() const { return value(QStringLiteral("youtube_trailer_id")).toString(); }
    QString tagline() const { return value(QStringLiteral("tagline")).toString(); }
    QString movieStatus() const { return value(QStringLiteral("status")).toString(); }
    bool isPersonsComplete() const { return boolValue(QStringLiteral("is_persons_complete")); }
    bool isLentOut() const override;
    QString connectedItemDeleteWarning() const override;

    // Locks the weak link, so the result keeps the disc alive while the caller holds it; null once
    // the disc is gone. Test the returned pointer instead of calling twice, since the disc may
    // vanish in between.
    std::shared_ptr<DiscItem> creationDiscTitle() const { return m_creationDiscTitle.lock(); }
    // Does not keep the disc alive; someone else has to own it.
    void setCreationDiscTitle(const std::shared_ptr<DiscItem> &disc) { m_creationDiscTitle = disc; }
    bool setRecordProperty(const QString &name, const CollectionItemPtr &record) override;

    std::optional<QString> getDataTypeForKey(const QString &key) const override;
    std::optional<QString> getValueKeyForKey(const QString &key) const override;
    int getValueTypeForKey(const QString &key) const override;

    QString collectionItemTypeImage(bool doubleSize) const override
    {
        // Follows the stored type, so the image changes after setConclusiveType().
        return collectionItemTypeImageForType(type(), doubleSize, false);
    }
    CollectionItemList connectedDiscTitles() const override;
    QVariantList dunePaths() const override;
    CompletenessInfo generateCompletenessInfo() override;

    // Service operations (MovieItemService.cpp).
    platform::Result<bool> isOutOfDateWithError() override;
    using CollectionItem::loadDataFromServer;
    // Declaring this override hides the base class's other overloads of the name; the
    // using-declaration above keeps them callable on a MovieItem.
    platform::Status loadDataFromServer(const QVariantMap &options, LoadDataSource source) override;
    platform::Status addToCollection() override;
    // Adds the movie through the stored disc title and stores every movie the reply names.
    platform::Status addToCollectionFromConnectedDiscItem(const DiscItem &disc);
    platform::Status removeFromCollection() override;
    platform::Status uploadPersonalDataKeys(const std::optional<QStringList> &keys) override;
    platform::Result<QVariant> loadCollectionItemsInFriendCollection() override;
    platform::Status updateCountry(bool country, bool andLanguage) override;
    platform::Status contributeDataKeys(const QStringList &keys, const std::optional<QString> &userMessage) override;
    ContributionResponseModel contributeFrontCover(const QImage &frontCover, const QImage &backCover,
                                                   const QImage &evidenceImage, const QVariantMap &params) override;

protected:
    MovieItem() = default;
    // Lets base code that knows only CollectionItem obtain a blank record of the movie kind.
    CollectionItemPtr makeEmpty() const override { return create(); }

private:
    // Weak, so a movie never extends the life of its disc; a strong pointer could form a cycle if
    // the disc held the movie too.
    std::weak_ptr<DiscItem> m_creationDiscTitle;
};
