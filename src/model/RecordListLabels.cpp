/*
 * Builds a label line in three lookups: record kind and slot give a settings key, the key gives a
 * property name, and the name gives the record's value as text. The property name comes from the
 * settings store or from the defaults resource. A kind is spelled in two ways, "DiscItem" at the
 * start of a key and "discItem" for its section in the resource. A kind with neither has an empty
 * key, which leads to an empty line unless the caller names the properties itself.
 */
#include "model/RecordListLabels.h"

#include "model/CollectionItem.h"

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SettingsStore.h"

namespace {

// Slots: 0, 1, 2 upper line first value, second value, separator; 3, 4, 5 the lower line.
const char *const kSlotNames[] = {"UpperRow1", "UpperRow2", "UpperRowSeparator",
                                  "LowerRow1", "LowerRow2", "LowerRowSeparator"};

QString kindPrefix(CollectionItemType type)
{
    switch (type) {
    case CollectionItemType::DiscTitle:
        return QStringLiteral("DiscItem");
    case CollectionItemType::Movie:
        return QStringLiteral("MovieItem");
    case CollectionItemType::TVSeries:
        return QStringLiteral("SerieItem");
    default:
        return {};
    }
}

// The "defaults" entry of the resource, read once for the life of the process.
const QVariantMap &builtInDefaults()
{
    // A static's initializer runs once even when several threads arrive together. A failed read is
    // kept too, as an empty map, and each default is then empty until the process ends.
    static const QVariantMap defaults = [] {
        const auto resource = platform::PropertyList::readResource(QStringLiteral("FVCollectionItemCellSettings"));
        return resource ? resource.value().toMap().value(QStringLiteral("defaults")).toMap() : QVariantMap();
    }();
    return defaults;
}

QVariant storedSetting(const QString &key)
{
    // An empty key stands for a kind without labels and is not looked up in the store.
    return key.isEmpty() ? QVariant() : platform::SettingsStore::standard().value(key);
}

QString valueText(const QVariant &value)
{
    // The null test matters for typed nulls: a null double would otherwise show as "0".
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits hide binary rounding, and 'g' drops trailing zeros: 7.1 gives
        // "7.1" and 8.0 gives "8".
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return value.toString();
    }
}

} // namespace

QString RecordListLabels::customizationKey(CollectionItemType type, qint64 slot)
{
    const QString prefix = kindPrefix(type);
    if (prefix.isEmpty())
        return {};
    // Keeps the index inside kSlotNames. Slot 3 of a movie gives "MovieItemLowerRow1"; slot 9
    // falls back to "MovieItemUpperRow1".
    const qint64 index = slot >= 1 && slot <= 5 ? slot : 0;
    return prefix + QLatin1String(kSlotNames[index]);
}

QString RecordListLabels::defaultsValuesKey(CollectionItemType type)
{
    switch (type) {
    case CollectionItemType::DiscTitle:
        return QStringLiteral("discItem");
    case CollectionItemType::Movie:
        return QStringLiteral("movieItem");
    case CollectionItemType::TVSeries:
        return QStringLiteral("serieItem");
    default:
        return {};
    }
}

QString RecordListLabels::defaultValue(CollectionItemType type, const QString &key)
{
    const QString section = defaultsValuesKey(type);
    if (section.isEmpty())
        return {};
    // A missing section or key needs no check: it gives an invalid value, which turns into an
    // empty map or string.
    return builtInDefaults().value(section).toMap().value(key).toString();
}

// The second value and the separator come from the two slots after firstSlot, so it has to be 0 or
// 3 to stay within one line: 3 uses slots 3, 4 and 5.
QString RecordListLabels::text(const CollectionItem &item, qint64 firstSlot, std::optional<QString> first,
                               std::optional<QString> second, bool force)
{
    const auto chosenName = [&](qint64 slot) {
        const QString key = customizationKey(item.itemType(), slot);
        return force ? defaultValue(item.itemType(), key) : storedSetting(key).toString();
    };
    // Only an absent name takes the slot's choice. An empty name that was given stays empty and
    // blanks its half of the line.
    if (!first)
        first = chosenName(firstSlot);
    if (!second)
        second = chosenName(firstSlot + 1);
    const auto valueOf = [&item](const QString &name) {
        return name.isEmpty() ? QString() : valueText(item.valueForKey(name));
    };
    const QString firstText = valueOf(*first);
    const QString secondText = valueOf(*second);
    // The separator is always the user's, also with force.
    const QVariant separator = storedSetting(customizationKey(item.itemType(), firstSlot + 2));
    if (firstText.isEmpty() || secondText.isEmpty())
        return firstText + secondText;
    // A separator stored as empty text is still valid and joins the values directly; the space is
    // for a missing setting.
    return firstText + (separator.isValid() ? separator.toString() : QStringLiteral(" ")) + secondText;
}
