#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

class VOVovazuduZeridav;

// Value lists built from bundle resources or fixed in code, the "Not Specified" entries, rating
// names and the language of a service code.
class ResourceLookups {
public:
    // The stored value of a "Not Specified" entry ("name"); "name_localized" is the text shown.
    static inline const QString notSpecifiedString = QStringLiteral("{[<not_spec>]}");

    explicit ResourceLookups(VOVovazuduZeridav &catalogue) : m_catalogue(catalogue) {}
    ResourceLookups(const ResourceLookups &) = delete;
    ResourceLookups &operator=(const ResourceLookups &) = delete;

    QVariantList getAllVideoStandarts();
    QVariantList getAllMediaTypes();
    QStringList getAllConditions();
    QVariantList getAllCoverTypes();
    QVariantList getAllStatuses();
    QVariant getAllAudioChannels();
    QVariantList getAllAudiotrackTypes();
    QStringList getAllRatings();
    QVariantList allAudioTracksValues(); // built once per process
    std::optional<QVariantList> getAvailableChannels(const QString &serviceName);
    QVariantList getAllLanguagesDistinct(); // built once per process
    QVariantList getAllLanguagesWithCodes(); // built once per process
    // The language entry for a service language code ("de-AT" finds "de"); never empty.
    static QVariantMap languageForCode(const QString &code);
    // The label of a cover download size 0..3, or null for another size.
    static QString nameForCoverSize(qint64 size, bool withBack);
    static QVariantMap getNotSpecifiedCategory();
    static QVariantMap getNotSpecifiedAspectRatio();
    static QVariantMap getNotSpecifiedVideoStandart();
    static QVariantMap getNotSpecifiedMediaType();
    static QVariantMap getNotSpecifiedPurchasePlace();
    static QVariantMap getNotSpecifiedLocation();
    static QVariantMap getNotSpecifiedStudio();
    static QVariantMap getNotSpecifiedLanguage();
    static QVariantMap getNotSpecifiedProductionCompany();
    static QVariantMap getNotSpecifiedCoverType();
    static QVariantMap getNotSpecifiedAudiotrackType();
    static QVariantMap getNotSpecifiedGenre();
    static QVariantMap getNotSpecifiedDigitalCopy();
    static QVariantMap getNotSpecifiedRegionCode();
    static QVariantMap getNotSpecifiedHighDynamicRange();
    static QString getNotSpecifiedYear();
    static QString getNotSpecifiedRating();
    static QString getNotSpecifiedBudget();
    static QString getNotSpecifiedRevenue();
    static QVariantMap getNotSpecifiedRuntime();
    static QVariantMap getNotSpecifiedParentalRating();
    static QDateTime getNotSpecifiedTimeInterval();
    static QString getNotSpecifiedString() { return notSpecifiedString; }
    // Rating names from "ParentalRates"; a null country means the device region's country.
    QString getParentalRating(qint64 level, const QString &country = {}, bool forSerie = false);
    QVariantList getAllParentalRatingsForCountry(const QString &country = {}, bool forSerie = false,
                                                 bool addUnrated = false);
    QVariantList getAllFilterParentalRatings();

private:
    VOVovazuduZeridav &m_catalogue;
};
