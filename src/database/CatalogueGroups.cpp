// The catalogue's groups with their display settings and title counts.

#include "database/CatalogueGroups.h"

#include "database/GroupCounting.h"
#include "database/VOVovazuduZeridav.h"
#include "platform/foundation/Localization.h"
#include "settings/ListViewSettings.h"

#include <sqlite3.h>

namespace {

// Translates only the word in a numbered custom group, so one translation serves them all: "Custom
// 3" becomes the translated "Custom" followed by " 3". "Custom 0" and "Custom x" fail the test and
// are looked up whole.
QString localizedGroupName(const QString &storedName)
{
    const QStringList parts = storedName.split(QLatin1Char(' '));
    if (parts.size() == 2 && parts[0] == QLatin1String("Custom") && parts[1].toLongLong() > 0)
        return platform::localized(QStringLiteral("Custom"), QStringLiteral("Database")) + QLatin1Char(' ') + parts[1];
    return platform::localized(storedName, QStringLiteral("Database"));
}

} // namespace

QVariantList CatalogueGroups::getDefaultSortedGroupsWithCount(bool withCount, bool filtered)
{
    const GroupConfigurationList configurations = ListViewSettings::shared().groupsConfigurations();
    // Without counting there are no statements to run, so each entry still has a "count", which is
    // 0.
    const QStringList counting = withCount ? GroupCounting::statements() : QStringList();
    QVariantList entries;
    (void)m_catalogue.executeSQLQuery([&] {
        sqlite3_stmt *groups = m_catalogue.cachedStatement(QStringLiteral("select rowid, name, name_internal from groups ORDER BY sort"));
        if (!groups)
            return;
        while (sqlite3_step(groups) == SQLITE_ROW) {
            // A group needs both its names, the stored one for display and the internal one to
            // find its configuration.
            if (sqlite3_column_type(groups, 1) == SQLITE_NULL || sqlite3_column_type(groups, 2) == SQLITE_NULL)
                continue;
            const qint64 rowid = sqlite3_column_int64(groups, 0);
            const QString name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(groups, 1)));
            const QString internalName = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(groups, 2)));

            // The first configuration with the internal name wins. A group without one is treated
            // as visible, has no custom name and gets the current time as its change date.
            GroupConfigurationPtr configuration;
            for (const GroupConfigurationPtr &candidate : configurations)
                if (candidate && candidate->serviceName() == internalName) {
                    configuration = candidate;
                    break;
                }
            const bool hidden = configuration && configuration->isHidden();
            // Left out before the counting, so no statements run for a group that is not returned.
            if (filtered && hidden)
                continue;

            qint64 count = 0;
            // The count is the sum over all the statements, each taking the group's rowid as its
            // one bound value. The reset makes a statement ready for the next group; one that
            // cannot be prepared adds nothing.
            for (const QString &sql : counting) {
                sqlite3_stmt *statement = m_catalogue.cachedStatement(sql);
                if (!statement)
                    continue;
                sqlite3_bind_int64(statement, 1, rowid);
                if (sqlite3_step(statement) == SQLITE_ROW)
                    count += sqlite3_column_int64(statement, 0);
                sqlite3_reset(statement);
            }

            const QString localized = localizedGroupName(name);
            const std::optional<QString> customName = configuration ? configuration->customName() : std::nullopt;
            // A custom name replaces only the displayed name: "Custom 2" renamed to "Cellar" has
            // "Cellar" in "name_localized" and "custom_name", while "original_name_localized"
            // keeps the translated "Custom 2". An empty custom name counts as none. The icon is
            // the internal name in lower case, so "Owned" gives "owned", but "folder" when that
            // name begins with "Custom".
            QVariantMap entry{
                {QStringLiteral("id"), rowid},
                {QStringLiteral("name_localized"), customName && !customName->isEmpty() ? *customName : localized},
                {QStringLiteral("original_name_localized"), localized},
                {QStringLiteral("name"), internalName},
                {QStringLiteral("dataChanged"),
                 configuration ? configuration->dataChanged() : QDateTime::currentDateTimeUtc()},
                {QStringLiteral("name_english"), name},
                {QStringLiteral("count"), count},
                {QStringLiteral("icon_name"),
                 internalName.startsWith(QLatin1String("Custom")) ? QStringLiteral("folder") : internalName.toLower()},
                {QStringLiteral("hidden"), hidden}};
            if (customName && !customName->isEmpty())
                entry.insert(QStringLiteral("custom_name"), *customName);
            entries << entry;
        }
        sqlite3_reset(groups);
    });
    return entries;
}

QVariantList CatalogueGroups::getCustomSortedGroupsWithCount(bool withCount, bool filtered)
{
    // Starts from the default order and moves groups out in the order of the configurations:
    // groups A, B, C with configurations C, A give C, A, B.
    QVariantList remaining = getDefaultSortedGroupsWithCount(withCount, filtered);
    QVariantList sorted;
    for (const GroupConfigurationPtr &configuration : ListViewSettings::shared().groupsConfigurations()) {
        if (!configuration)
            continue;
        for (qsizetype i = 0; i < remaining.size(); ++i) {
            if (remaining[i].toMap().value(QStringLiteral("name")).toString() == configuration->serviceName()) {
                // Taking the entry shifts those behind it, so the search stops here and does not
                // go on with a stale index.
                sorted << remaining.takeAt(i);
                break;
            }
        }
    }
    // Groups that no configuration names follow at the end, still in their default order.
    return sorted + remaining;
}

QVariantList CatalogueGroups::getAllGroupsWithCount(bool withCount, bool filtered, bool useCustomSorting)
{
    return useCustomSorting ? getCustomSortedGroupsWithCount(withCount, filtered)
                            : getDefaultSortedGroupsWithCount(withCount, filtered);
}

QVariantList CatalogueGroups::getOwnedRentedAndDigitalDBGroups()
{
    // Asked for unfiltered, so hidden groups are included, and without counts, which saves the
    // counting statements.
    const QVariantList groups = getAllGroupsWithCount(false, false, false);
    QVariantList chosen;
    // The result follows this list and not the stored order; a name without a group is left out.
    for (const char *wanted : {"Owned", "Sale", "Trade", "SaleOrTrade", "Rented", "Digital"})
        for (const QVariant &group : groups)
            if (group.toMap().value(QStringLiteral("name")).toString() == QLatin1String(wanted))
                chosen << group;
    return chosen;
}
