#include "model/MovieItem.h"

#include "model/CompletenessInfo.h"
#include "model/CompletenessRules.h"
#include "model/DiscItem.h"
#include "platform/foundation/Localization.h"

std::shared_ptr<MovieItem> MovieItem::create()
{
    return std::shared_ptr<MovieItem>(new MovieItem);
}

std::shared_ptr<MovieItem> MovieItem::movieItemWithServiceId(const QString &serviceId)
{
    auto item = create();
    item->setServiceId(serviceId);
    return item;
}

std::shared_ptr<MovieItem> MovieItem::initWithServiceId(const QString &serviceId)
{
    auto item = movieItemWithServiceId(serviceId);
    item->setFrontCoverSize(-1);
    item->setBackCoverSize(-1);
    return item;
}

QString MovieItem::parentalRatingCountry() const
{
    const QVariant country = value(QStringLiteral("country_country_name"));
    return country.isValid() ? country.toString() : QStringLiteral("Release Country");
}

QVariant MovieItem::productionCountries() const
{
    const QVariant joined = value(QStringLiteral("conc_production_countries"));
    if (!joined.isValid())
        return {};
    QStringList names = joined.toString().split(kListSeparator);
    names.removeDuplicates();
    return names.join(kListSeparator);
}

QStringList MovieItem::productionCompanies() const
{
    const QVariantMap d = data();
    QStringList names;
    for (const QVariant &entry : d.value(QStringLiteral("production_companies")).toList()) {
        const QString name = entry.toMap().value(QStringLiteral("name")).toString();
        if (!name.isEmpty())
            names.append(name);
    }
    if (names.isEmpty() && d.contains(QStringLiteral("conc_production_companies")))
        names = d.value(QStringLiteral("conc_production_companies")).toString().split(kListSeparator, Qt::SkipEmptyParts);
    names.removeDuplicates();
    return names;
}

bool MovieItem::isLentOut() const
{
    const QVariantMap d = data();
    return d.value(QStringLiteral("_lent_to")).isValid() && d.value(QStringLiteral("_lent_due")).isValid();
}

QString MovieItem::connectedItemDeleteWarning() const
{
    if (!boolValue(QStringLiteral("_only_on_disc_item")))
        return {};
    return platform::localized(QStringLiteral(
        "This Movie is a virtual part of one or more disc titles and therefore cannot be deleted. You may click "
        "the 'Disc Titles' button, from where you can delete the disc title(s)."));
}

bool MovieItem::setRecordProperty(const QString &name, const CollectionItemPtr &record)
{
    if (name != QLatin1String("creationDiscTitle"))
        return false;
    setCreationDiscTitle(std::dynamic_pointer_cast<DiscItem>(record));
    return true;
}

CollectionItemList MovieItem::connectedDiscTitles() const
{
    return withCreationDisc(value(QStringLiteral("connected_disc_items")), creationDiscTitle());
}

QVariantList MovieItem::dunePaths() const
{
    return storedDunePaths(QStringLiteral("movie_items"));
}

CompletenessInfo MovieItem::generateCompletenessInfo()
{
    return CompletenessRules::forMovie(*this);
}
