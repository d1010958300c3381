/*
 * Turns the resource list into lookups the filter editor can ask. load reads and localizes the
 * entries, entryForType picks one by its key, and valueList and notSpecifiedValue follow the
 * operation names in an entry to actual values. Both go through resolve, which calls
 * FilterPredicateHelper only for names it knows. The parsed list is not kept here, so the caller
 * holds it and passes it back in.
 */
#include "filters/FilterTemplate.h"

#include "collection/FilterPredicate.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "settings/PropertyListLocalization.h"

#include <QSet>

namespace FilterTemplate {

namespace {

// Main thread only, like the editor that asks.
QVariant resolve(const QString &name)
{
    if (name.isEmpty())
        return {};
    if (!FilterPredicateHelper::hasChoiceList(name)) {
        // Row descriptions resolve their names again on each redraw, so the set keeps one unknown
        // name from filling the log.
        static QSet<QString> logged;
        if (!logged.contains(name)) {
            logged.insert(name);
            platform::logLine(QStringLiteral("FilterTemplate names an unknown operation %1").arg(name));
        }
        return {};
    }
    return FilterPredicateHelper::choiceList(name);
}

} // namespace

QVariantList load()
{
    const auto read = platform::PropertyList::readResource(QStringLiteral("FilterTemplate"));
    if (!read.ok()) {
        platform::logLine(QStringLiteral("FilterTemplate cannot be read"));
        return {};
    }
    QVariantList entries = read.value().toList();
    PropertyListLocalization::localizeKeys(entries, {titleKey}, QStringLiteral("Plist"));
    return entries;
}

QVariantMap entryForType(const QVariantList &entries, const QString &type)
{
    // Searching from the back lets the scan stop at its first hit and still return the latest
    // duplicate.
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        const QVariantMap entry = it->toMap();
        if (entry.value(typeKey).toString() == type)
            return entry;
    }
    return {};
}

bool knowsSelector(const QString &name)
{
    return name == boolSelector || FilterPredicateHelper::hasChoiceList(name);
}

QVariantList yesNoList()
{
    return {QVariantMap{{QStringLiteral("termKey"), QStringLiteral("1")}, {QStringLiteral("value"), QStringLiteral("1")},
                        {QStringLiteral("name_localized"), platform::localized(QStringLiteral("Yes"))}},
            QVariantMap{{QStringLiteral("value"), QStringLiteral("0")},
                        {QStringLiteral("name_localized"), platform::localized(QStringLiteral("No"))}}};
}

QVariant valueList(const QVariantMap &entry)
{
    const QString selector = entry.value(selectorKey).toString();
    // "BOOL" is answered before the table is asked, so it does not reach resolve and is not logged
    // as unknown.
    if (selector == boolSelector)
        return yesNoList();
    return resolve(selector);
}

QVariant notSpecifiedValue(const QVariantMap &entry)
{
    return resolve(entry.value(notSpecifiedSelectorKey).toString());
}

} // namespace FilterTemplate
