/*
 * Gathers and formats what a person screen shows, keeping no state between calls apart from a
 * constant table of credit words. The title list comes from a blocking catalogue search that is
 * then sorted here, while the person's own data arrives later through a callback. The two text
 * helpers read only the item passed to them, so they work on the result of the search row by row.
 */
#include "persons-ui/PersonDetailsContent.h"

#include "database/CatalogueSearch.h"
#include "database/VOVovazuduZeridav.h"
#include "platform/foundation/Localization.h"
#include "service/APIRequest.h"
#include "service/ServiceCommands.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <utility>

namespace PersonDetailsContent {

CollectionItemList collectionItemsForPerson(const QString &name)
{
    std::optional<CollectionItemList> found =
        VOVovazuduZeridav::sharedManager().search().getCollectionItemsForSearchString(name, true, true, true);
    if (!found)
        return {};
    CollectionItemList items = std::move(*found);
    // Each sort title is computed once per item here instead of again at every comparison.
    QList<std::pair<QString, CollectionItemPtr>> keyed;
    keyed.reserve(items.size());
    for (const CollectionItemPtr &item : items)
        keyed.append({item->conclusiveSortTitle(), item});
    // Stable, so titles with equal keys keep the order the search gave them.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    items.clear();
    for (auto &[key, item] : keyed)
        items.append(std::move(item));
    return items;
}

QString creditText(const CollectionItem &item)
{
    static const QHash<QString, QString> kindWords{{QStringLiteral("2"), QStringLiteral("Director")},
                                                   {QStringLiteral("3"), QStringLiteral("Writer")},
                                                   {QStringLiteral("4"), QStringLiteral("Producer")}};
    QStringList parts;
    const QString role = item.value(QStringLiteral("person_role")).toString();
    if (!role.isEmpty())
        parts << platform::localized(role);
    const QString kinds = item.value(QStringLiteral("person_type")).toString();
    if (!kinds.isEmpty())
        for (const QString &kind : kinds.split(QStringLiteral(", ")))
            if (const auto word = kindWords.constFind(kind.trimmed()); word != kindWords.constEnd())
                parts << platform::localized(*word);
    return parts.join(QStringLiteral(", "));
}

QString firstDetailText(const CollectionItem &item)
{
    const QString key = item.itemType() == CollectionItemType::TVSeries ? QStringLiteral("network")
                                                                        : QStringLiteral("production_year");
    const QVariant value = item.value(key);
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

void loadPersonByName(const QString &name, QObject *target, std::function<void(const std::optional<QVariantMap> &)> done)
{
    ServiceCommands::loadPersonByName(
        name,
        [done = std::move(done)](const platform::Result<QVariant> &outcome, const QVariant &) {
            if (!outcome.ok()) {
                done(std::nullopt);
                return;
            }
            // A successful reply that is no map becomes an empty map, so the caller can still tell
            // it from the nullopt of a failure.
            done(outcome.value().toMap());
        },
        target);
}

} // namespace PersonDetailsContent
