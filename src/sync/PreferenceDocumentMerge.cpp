/*
 * Each merge walks the service's entries in document order and looks for the local counterpart in
 * a working copy. A match is settled by change date and taken out of that copy, so what remains at
 * the end is what the service does not have; filters and groups treat this rest differently. The
 * remaining functions prepare filters for sending and work out how a finished merge changes the
 * collection's current filter and grouping.
 */
#include "sync/PreferenceDocumentMerge.h"

#include "settings/Toolbox.h"

#include <QDateTime>

namespace {

const QString checkedFilterKey = QStringLiteral("_checked");

QString uuidOf(const QVariant &filter)
{
    return filter.toMap().value(FilterModel::uuidKey).toString().toUpper();
}

// The service's version wins unless both dates read and the local one is later.
bool localChangedLater(const QDateTime &local, const QDateTime &service)
{
    // Equal dates go to the service: local 10:00 against service 10:00 gives false, local 10:05
    // gives true.
    return local.isValid() && service.isValid() && service < local;
}

} // namespace

PreferenceDocumentMerge::FiltersMerge PreferenceDocumentMerge::mergeFilters(const QVariant &localFilters,
                                                                            const PreferencesContainer &service)
{
    QVariantList local = localFilters.typeId() == QMetaType::QVariantList ? localFilters.toList() : QVariantList();
    FiltersMerge result;
    for (const FilterModel &filter : service.filtersModels()) {
        const QString uuid = filter.uuid().toUpper();
        qsizetype found = -1;
        for (qsizetype i = 0; i < local.size() && found < 0; ++i) {
            // An entry that is not a dictionary can never match; it stays in the rest and is
            // dropped there.
            if (local.at(i).typeId() == QMetaType::QVariantMap && uuidOf(local.at(i)) == uuid)
                found = i;
        }
        if (found < 0) {
            result.filters.append(filter.toDictionary());
            continue;
        }
        const QVariantMap localFilter = local.at(found).toMap();
        const QDateTime localDate = Toolbox::dateWithServiceString(localFilter.value(FilterModel::dataChangedKey).toString());
        const QDateTime serviceDate = Toolbox::dateWithServiceString(filter.dataChanged());
        if (localChangedLater(localDate, serviceDate))
            result.filters.append(localFilter);
        else
            result.filters.append(filter.toDictionary());
        // Taken out whichever version won; a match still marked offline would otherwise be added a
        // second time by the loop below.
        local.removeAt(found);
    }
    for (const QVariant &filter : local) {
        if (filter.typeId() == QMetaType::QVariantMap && filter.toMap().value(FilterModel::offlineKey).toBool())
            result.filters.append(filter);
    }

    // The selection is looked up in the merged list, not taken from the service's filter, so a
    // later local version also supplies the selected dictionary.
    for (const FilterModel &filter : service.filtersModels()) {
        if (!filter.isSelected())
            continue;
        const QString uuid = filter.uuid().toUpper();
        for (const QVariant &merged : std::as_const(result.filters)) {
            if (uuidOf(merged) == uuid) {
                result.selectedFilter = merged.toMap();
                // Keeps the dictionary's own spelling of the uuid; the upper-case form serves only
                // for comparing.
                result.selectedFilterUUID = result.selectedFilter->value(FilterModel::uuidKey).toString();
                break;
            }
        }
        break;
    }
    result.preferenceChangedTimestamp = service.preferenceChangedTimestamp();
    return result;
}

PreferenceDocumentMerge::GroupsMerge PreferenceDocumentMerge::mergeGroups(
    const GroupConfigurationList &localConfigurations, const PreferencesContainer &service)
{
    GroupConfigurationList local = localConfigurations;
    GroupsMerge result;
    for (const GroupConfigurationPtr &configuration : service.groupsConfigurations()) {
        if (!configuration)
            continue;
        qsizetype found = -1;
        for (qsizetype i = 0; i < local.size() && found < 0; ++i) {
            // Unlike the uuids above, service names must match exactly, including case.
            if (local.at(i) && local.at(i)->serviceName() == configuration->serviceName())
                found = i;
        }
        if (found < 0) {
            result.configurations.append(configuration);
            continue;
        }
        const GroupConfigurationPtr localConfiguration = local.at(found);
        result.configurations.append(
            localChangedLater(localConfiguration->dataChanged(), configuration->dataChanged()) ? localConfiguration
                                                                                                : configuration);
        local.removeAt(found);
    }
    for (const GroupConfigurationPtr &configuration : std::as_const(local)) {
        if (configuration)
            result.configurations.append(configuration);
    }
    result.preferenceChangedTimestamp = service.preferenceChangedTimestamp();
    return result;
}

QVariantList PreferenceDocumentMerge::filtersForUpload(const QVariant &allFilters)
{
    if (allFilters.typeId() != QMetaType::QVariantList)
        return {};
    QVariantList prepared;
    for (const QVariant &filter : allFilters.toList()) {
        // The key's presence decides, not its value, so a mark set to false is removed as well.
        if (filter.typeId() != QMetaType::QVariantMap || !filter.toMap().contains(FilterModel::offlineKey)) {
            prepared.append(filter);
            continue;
        }
        QVariantMap copy = filter.toMap();
        copy.remove(FilterModel::offlineKey);
        prepared.append(copy);
    }
    return prepared;
}

std::optional<QVariantMap> PreferenceDocumentMerge::collectionContentFiltersAfterLoad(
    const QVariantMap &currentFilters, const std::optional<QVariantMap> &selectedFilter)
{
    // Starting from empty drops the previous filter. Current {_checked, genre} with selected items
    // {year} gives {_checked, year}; without a selected filter only _checked stays. An item that
    // is itself called _checked replaces the current one.
    QVariantMap filters;
    if (currentFilters.contains(checkedFilterKey))
        filters.insert(checkedFilterKey, currentFilters.value(checkedFilterKey));
    if (selectedFilter) {
        const QVariantMap items = selectedFilter->value(FilterModel::filterItemsKey).toMap();
        for (auto it = items.cbegin(); it != items.cend(); ++it)
            filters.insert(it.key(), it.value());
    }
    return filters.isEmpty() ? std::nullopt : std::optional<QVariantMap>(filters);
}

bool PreferenceDocumentMerge::loadHidesCurrentGrouping(const QVariantList &collectionContentGroups,
                                                       const GroupConfigurationList &mergedConfigurations)
{
    // An empty grouping would join to an empty key, which could match a hidden configuration
    // without a name.
    if (collectionContentGroups.isEmpty())
        return false;
    QStringList names;
    for (const QVariant &group : collectionContentGroups)
        names.append(group.toMap().value(QStringLiteral("name")).toString());
    // Groups "genre" and "year" give "genre_year"; the order counts, so "year_genre" is another
    // configuration.
    const QString key = names.join(QLatin1Char('_'));
    for (const GroupConfigurationPtr &configuration : mergedConfigurations) {
        if (configuration && configuration->serviceName() == key && configuration->isHidden())
            return true;
    }
    return false;
}
