// The two small label lines of a record's list row.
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
    static const QVariantMap defaults = [] {
        const auto resource = platform::PropertyList::readResource(QStringLiteral("FVCollectionItemCellSettings"));
        return resource ? resource.value().toMap().value(QStringLiteral("defaults")).toMap() : QVariantMap();
    }();
    return defaults;
}

QVariant storedSetting(const QString &key)
{
    return key.isEmpty() ? QVariant() : platform::SettingsStore::standard().value(key);
}

QString valueText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return value.toString();
    }
}

} // namespace

QString CollectionItem::listCustomizationKeyForType(qint64 slot) const
{
    const QString prefix = kindPrefix(itemType());
    if (prefix.isEmpty())
        return {};
    const qint64 index = slot >= 1 && slot <= 5 ? slot : 0;
    return prefix + QLatin1String(kSlotNames[index]);
}

QString CollectionItem::defaultsValuesKey() const
{
    switch (itemType()) {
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

QString CollectionItem::defaultValueForKey(const QString &key) const
{
    const QString section = defaultsValuesKey();
    if (section.isEmpty())
        return {};
    return builtInDefaults().value(section).toMap().value(key).toString();
}

namespace {

QString labelText(const CollectionItem &item, qint64 firstSlot, std::optional<QString> first,
                  std::optional<QString> second, bool force)
{
    const auto chosenName = [&](qint64 slot) {
        const QString key = item.listCustomizationKeyForType(slot);
        return force ? item.defaultValueForKey(key) : storedSetting(key).toString();
    };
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
    const QVariant separator = storedSetting(item.listCustomizationKeyForType(firstSlot + 2));
    if (firstText.isEmpty() || secondText.isEmpty())
        return firstText + secondText;
    return firstText + (separator.isValid() ? separator.toString() : QStringLiteral(" ")) + secondText;
}

} // namespace

QString CollectionItem::listLabelTextTopWithForceDefaultKeys(bool force) const
{
    return listLabelTextTopWithUpperRowFirstSelectorStr(std::nullopt, std::nullopt, force);
}

QString CollectionItem::listLabelTextTopWithUpperRowFirstSelectorStr(const std::optional<QString> &first,
                                                                     const std::optional<QString> &second,
                                                                     bool force) const
{
    return labelText(*this, 0, first, second, force);
}

QString CollectionItem::listLabelTextBottomWithForceDefaultKeys(bool force) const
{
    return listLabelTextBottomWithLowerRowFirstSelectorStr(std::nullopt, std::nullopt, force);
}

QString CollectionItem::listLabelTextBottomWithLowerRowFirstSelectorStr(const std::optional<QString> &first,
                                                                        const std::optional<QString> &second,
                                                                        bool force) const
{
    return labelText(*this, 3, first, second, force);
}
