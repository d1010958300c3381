/*
 * Drops titles from the three title lists when their rating lies outside the parental limits. The
 * settings come from a replaceable provider function guarded by a mutex, and currentSettings asks
 * it anew on each call. The filter works only on the lists and settings passed to it and does not
 * look at parentalDeactivated, so a caller has to check that flag itself.
 */
#include "service/ParentalFilter.h"

#include "database/VOVovazuduZeridav.h"
#include "model/CollectionItem.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex providerMutex;
ParentalFilter::Provider &provider()
{
    static ParentalFilter::Provider instance;
    return instance;
}

// Returns a list of the same kind as it was given, either a CollectionItemList or a plain variant
// list. Null items are dropped, and a missing list becomes an empty one.
QVariant filtered(const QVariant &list, const QString &field, qint64 low, qint64 high)
{
    auto keep = [&](const CollectionItemPtr &item) {
        if (!item)
            return false;
        const qint64 rating = item->value(field).toLongLong();
        return rating >= low && rating <= high;
    };
    CollectionItemList kept;
    if (list.canConvert<CollectionItemList>() && list.typeId() == qMetaTypeId<CollectionItemList>()) {
        for (const auto &item : list.value<CollectionItemList>())
            if (keep(item))
                kept.append(item);
        return QVariant::fromValue(kept);
    }
    QVariantList keptVariants;
    for (const QVariant &entry : list.toList()) {
        // An entry that holds no collection item converts to a null pointer and is dropped.
        if (keep(entry.value<CollectionItemPtr>()))
            keptVariants.append(entry);
    }
    return keptVariants;
}

} // namespace

void ParentalFilter::setProvider(Provider newProvider)
{
    QMutexLocker lock(&providerMutex);
    provider() = std::move(newProvider);
}

void ParentalFilter::installCatalogueSettings()
{
    setProvider([] {
        VOVovazuduZeridav &db = VOVovazuduZeridav::sharedManager();
        ParentalSettings settings;
        settings.parentalDeactivated = db.parental().parentalDeactivated();
        settings.parentalAllowUnrated = db.parental().parentalAllowUnrated();
        settings.parentalMaxAllowed = db.parental().parentalMaxAllowed();
        settings.parentalSerieMaxAllowed = db.parental().parentalSerieMaxAllowed();
        return settings;
    });
}

ParentalSettings ParentalFilter::currentSettings()
{
    QMutexLocker lock(&providerMutex);
    // The provider runs while the mutex is held, and the mutex is not recursive. A provider that
    // called setProvider or currentSettings would therefore deadlock.
    return provider() ? provider()() : ParentalSettings();
}

QVariantMap ParentalFilter::filter(const QVariantMap &lists, const ParentalSettings &settings)
{
    // Unrated titles count as 0, so a lower bound of -1 lets them in and 1 shuts them out. With a
    // maximum of 12, a title rated 12 stays and one rated 13 goes in both cases.
    const qint64 low = settings.parentalAllowUnrated ? -1 : 1;
    const QString discKey = QStringLiteral("discItems");
    const QString serieKey = QStringLiteral("serieItems");
    const QString movieKey = QStringLiteral("movieItems");
    return {
        {discKey, filtered(lists.value(discKey), QStringLiteral("parental_rating"), low,
                           settings.parentalMaxAllowed)},
        {serieKey, filtered(lists.value(serieKey), QStringLiteral("country_parental_rating"), low,
                            settings.parentalSerieMaxAllowed)},
        {movieKey, filtered(lists.value(movieKey), QStringLiteral("country_parental_rating"), low,
                            settings.parentalMaxAllowed)},
    };
}
