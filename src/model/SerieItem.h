/*
 * Models a TV series as a collection item whose data stays in the base class's keyed values, most
 * getters here being a lookup of one key at the moment of the call. The constant overrides give
 * the base the series' own table, row id key and template, so a change to one of those strings
 * changes where or how a series is stored or shown. The one field added here is a weak link to a
 * disc. Loading, saving to the collection, personal data and country changes are overrides whose
 * outcome comes back as a status or result for the caller to check.
 */
#pragma once

#include "model/CollectionItem.h"

// Named only inside smart pointers here, so the header gets by without the full type; code that
// uses the disc has to include its header.
class DiscItem;

// The record of a TV series, with its episodes in data "episode_items".
class SerieItem : public CollectionItem {
public:
    // The constructor is protected, so outside code gets a series through these static functions
    // and holds it by shared_ptr from the start.
    static std::shared_ptr<SerieItem> create();
    static std::shared_ptr<SerieItem> serieWithServiceId(const QString &serviceId);
    static std::shared_ptr<SerieItem> initWithServiceId(const QString &serviceId,
                                                        const std::shared_ptr<DiscItem> &creationDiscTitle);

    QString className() const override { return QStringLiteral("SerieItem"); }
    CollectionItemType itemType() const override { return CollectionItemType::TVSeries; }
    QString sqliteRowidKey() const override { return QStringLiteral("serie_item_id"); }
    QString templateKey() const override { return QStringLiteral("serie_item"); }
    QString tableName() const override { return QStringLiteral("serie_items"); }
    bool isSupportCountryAndLanguage() const override { return true; }

    QVariant parentalRating() const override { return value(QStringLiteral("country_parental_rating")); }
    QString parentalRatingCountry() const override;
    bool serieParentalRating() const override { return true; }
    // This date and firstAired() read different keys, "country_first_aired" and "first_aired", and
    // neither falls back on the other. Code that wants the series' release date for the chosen
    // country must not swap them.
    QDateTime releaseDate() const override { return dateValue(QStringLiteral("country_first_aired")); }
    QDateTime firstAired() const { return dateValue(QStringLiteral("first_aired")); }
    QString type() const override { return value(QStringLiteral("_type")).toString(); }
    QString mediaType() const override { return QStringLiteral("TV Series"); }
    QVariant productionCountries() const override { return value(QStringLiteral("country_name")); }
    QStringList productionCompanies() const override;
    QString network() const { return value(QStringLiteral("network")).toString(); }
    QString serieStatus() const { return value(QStringLiteral("status")).toString(); }
    QString countryNetwork() const { return value(QStringLiteral("country_network")).toString(); }
    QVariant countryAirTime() const { return value(QStringLiteral("country_air_time")); }
    QVariant countryAirDay() const { return value(QStringLiteral("country_air_day")); }
    QVariant countryRunningTime() const { return value(QStringLiteral("country_running_time")); }
    QString countryStatus() const { return value(QStringLiteral("country_status")).toString(); }
    bool isOnlyOnDisk() const { return boolValue(QStringLiteral("_only_on_disc_item")); }
    QString connectedItemDeleteWarning() const override;
    QString deleteConformation() const override;

    // Null when no disc was set or when the disc has since been destroyed, so test the result
    // before use. The returned shared_ptr keeps the disc alive while the caller holds it.
    std::shared_ptr<DiscItem> creationDiscTitle() const { return m_creationDiscTitle.lock(); }
    void setCreationDiscTitle(const std::shared_ptr<DiscItem> &disc) { m_creationDiscTitle = disc; }
    bool setRecordProperty(const QString &name, const CollectionItemPtr &record) override;

    QString collectionItemTypeImage(bool doubleSize) const override
    {
        return collectionItemTypeImageForType({}, doubleSize, true);
    }
    CollectionItemList connectedDiscTitles() const override;
    CollectionItemList episodesList() const override;
    CompletenessInfo generateCompletenessInfo() override;

    // Service operations (SerieItemService.cpp, SerieItemEpisodes.cpp).
    platform::Result<bool> isOutOfDateWithError() override;
    using CollectionItem::loadDataFromServer;
    // The using-declaration above is needed because this override would otherwise hide the base's
    // other overloads of the same name from callers holding a SerieItem.
    platform::Status loadDataFromServer(const QVariantMap &options, LoadDataSource source) override;
    platform::Status addToCollection() override;
    platform::Status removeFromCollection() override;
    platform::Status uploadPersonalDataKeys(const std::optional<QStringList> &keys) override;
    platform::Status updateCountry(bool country, bool andLanguage) override;
    ContributionResponseModel contributeFrontCover(const QImage &frontCover, const QImage &backCover,
                                                   const QImage &evidenceImage, const QVariantMap &params) override;
    // Brings "episode_items" in step with the service's episode list: marks each episode "add",
    // "upd-data", "upd-personal", "remove" and "isDirty" in its userInfo, reloads the changed
    // ones that were loaded in full, and leaves the writing to the series' save.
    platform::Status sychronizeEpisodes();

protected:
    SerieItem() = default;
    CollectionItemPtr makeEmpty() const override { return create(); }

private:
    // Weak, so the series does not prolong the disc's life and the two cannot keep each other
    // alive in a cycle.
    std::weak_ptr<DiscItem> m_creationDiscTitle;
};
