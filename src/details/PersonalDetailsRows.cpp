/*
 * Builds the details rows for what the user has recorded about an own copy, such as price, rating,
 * group, notes and loan. Each builder reads its values from the item, turns them into optional
 * text and hands that to tappableRow, which gives the row its placeholder. A missing value
 * therefore still returns a row, only without text. The helpers in the unnamed namespace compose
 * dates and prices, and the purchase and value rows share them. Nothing is kept between calls and
 * the item is only read.
 */
#include "details/PersonalDetailsRows.h"

#include "settings/ListViewSettings.h"
#include "ui/services/DetailsDataValues.h"
#include "ui/services/DetailsFormatters.h"
#include "model/CollectionItem.h"
#include "model/PersonalFieldValues.h"
#include "settings/GroupConfiguration.h"

#include <QStringList>

namespace PersonalDetailsRows {

namespace {

using DetailsDataValues::dictionaries;
using DetailsDataValues::isNumber;
using DetailsDataValues::lookupName;
using DetailsDataValues::names;
using DetailsDataValues::nonEmptyText;
using DetailsDataValues::text;
using DetailsDataValues::tr;
using PersonalCase = PersonalDataFieldType::Case;

// Common start of the rows built here. Leaving out the text, or passing nullopt, gives a row with
// only the placeholder; callers may still set text, title, icon or data afterwards.
PersonalDetailsRow tappableRow(PersonalDataFieldType fieldType, std::optional<QString> shown = std::nullopt)
{
    PersonalDetailsRow row(fieldType, std::move(shown));
    row.setPlaceholder(tr("(tap to add)"));
    return row;
}

// Gives nullopt when the stored value is not a number, so callers can leave the date out of their
// details list instead of joining an empty part.
std::optional<QString> dateText(const CollectionItem &item, const char *dataKey)
{
    const QVariant seconds = item.value(QString::fromLatin1(dataKey));
    if (!isNumber(seconds))
        return std::nullopt;
    return DetailsFormatters::titleDateText(seconds);
}

// "12.5 EUR (Mar 4, 2021, Shop)": the price with its currency, then the details in brackets.
std::optional<QString> valueText(const CollectionItem &item, const char *priceKey, const char *currencyKey,
                                 const QStringList &details)
{
    QString price;
    // The currency is looked up only once there is a price, so a record with a currency but no
    // amount does not show a lone "EUR".
    if (auto formatted = priceText(item.value(QString::fromLatin1(priceKey)))) {
        price = *formatted;
        if (auto currency = nonEmptyText(item.value(QString::fromLatin1(currencyKey))))
            price += QLatin1Char(' ') + *currency;
    }
    // Brackets appear only when both halves exist. Price 12.5 with no details gives "12.5 EUR",
    // details alone give "Mar 4, 2021, Shop" without brackets, and neither gives nullopt so that
    // the placeholder is used.
    const QString detail = details.join(QStringLiteral(", "));
    if (!price.isEmpty() && !detail.isEmpty())
        return price + QStringLiteral(" (") + detail + QLatin1Char(')');
    if (!price.isEmpty())
        return price;
    if (!detail.isEmpty())
        return detail;
    return std::nullopt;
}

} // namespace

PersonalDetailsRow groupDetailsRow(const CollectionItem &item)
{
    PersonalDetailsRow row = tappableRow(PersonalCase::group);
    const auto internalName = nonEmptyText(item.value(QStringLiteral("group_name_internal")));
    const auto groupName = nonEmptyText(item.value(QStringLiteral("group_name")));
    // Both names are needed: the internal one finds the configuration and the icon, the other
    // supplies the text when no configuration matches. With either missing or empty the row keeps
    // just its placeholder.
    if (!internalName || !groupName)
        return row;
    std::optional<QString> customName;
    // The first configuration whose service name equals the internal name wins, and null entries
    // are skipped. The comparison is exact, including case.
    for (const GroupConfigurationPtr &configuration : ListViewSettings::shared().groupsConfigurations()) {
        if (configuration && configuration->serviceName() == *internalName) {
            customName = configuration->customName();
            break;
        }
    }
    row.setText(customName ? *customName : lookupName(*groupName));
    // The icon name comes from the internal name, not from the shown text, so renaming a group
    // does not change its icon. "Custom2" gives "folder", while "Owned" gives "owned".
    row.setIconName(internalName->startsWith(QLatin1String("Custom")) ? QStringLiteral("folder")
                                                                       : internalName->toLower());
    return row;
}

PersonalDetailsRow collectionNumberDetailsRow(const CollectionItem &item)
{
    PersonalDetailsRow row = tappableRow(PersonalCase::collectionNumber);
    const QVariant number = item.value(QStringLiteral("_collection_num"));
    if (isNumber(number))
        row.setText(collectionNumberText(number));
    // The short title is set whether or not there is a number, so the empty row is labelled the
    // same way.
    row.setTitle(tr("Col.#"));
    return row;
}

PersonalDetailsRow ratingDetailsRow(const CollectionItem &item)
{
    PersonalDetailsRow row = tappableRow(PersonalCase::rating);
    const QVariant rating = item.value(QStringLiteral("_rating"));
    // A rating of 0 counts as not rated and leaves the placeholder.
    if (isNumber(rating) && rating.toDouble() > 0) {
        // The text has one decimal, so 8 is shown as "8.0", while the row's data keeps the stored
        // value unrounded.
        row.setText(QString::asprintf("%.1f", rating.toDouble()));
        row.setData(rating);
    }
    return row;
}

PersonalDetailsRow purchasedDetailsRow(const CollectionItem &item)
{
    // The order of appending is the order shown: date first, then place. Either may be absent.
    QStringList details;
    if (auto date = dateText(item, "_purchase_date"))
        details.append(*date);
    if (auto place = nonEmptyText(item.value(QStringLiteral("_purchase_place"))))
        details.append(*place);
    return tappableRow(PersonalCase::purchased, valueText(item, "_purchase_price", "_purchase_curr", details));
}

PersonalDetailsRow estimatedValueDetailsRow(const CollectionItem &item)
{
    QStringList details;
    if (auto date = dateText(item, "_value_date"))
        details.append(*date);
    return tappableRow(PersonalCase::estimatedValue, valueText(item, "_value_price", "_value_curr", details));
}

PersonalDetailsRow categoriesDetailsRow(const CollectionItem &item)
{
    // An empty list of names must become nullopt, because joining it would give an empty text
    // instead of no text.
    const QStringList categories = names(dictionaries(item.value(QStringLiteral("categories"))));
    return tappableRow(PersonalCase::categories,
                       categories.isEmpty() ? std::nullopt : std::optional(categories.join(QStringLiteral(", "))));
}

// Both states produce text, so a flag row shows "Disabled" rather than the placeholder when the
// flag is off.
PersonalDetailsRow flagDetailsRow(PersonalDataFieldType fieldType, bool flag)
{
    return tappableRow(fieldType, tr(flag ? "Enabled" : "Disabled"));
}

PersonalDetailsRow invisibleToFriendsDetailsRow(const CollectionItem &item)
{
    return flagDetailsRow(PersonalCase::invisibleToFriends, item.isInvisibleToFriends());
}

PersonalDetailsRow excludeFromOnlineCollectionDetailsRow(const CollectionItem &item)
{
    return flagDetailsRow(PersonalCase::excludeFromOnlineCollection, item.isExcludedFromOnlineCollection());
}

PersonalDetailsRow personalTextDetailsRow(const CollectionItem &item, PersonalDataFieldType fieldType,
                                          const QString &dataKey)
{
    // An own title stored as the empty text stays empty rather than showing the placeholder.
    return tappableRow(fieldType, text(item.value(dataKey)));
}

PersonalDetailsRow personalTitleDetailsRow(const CollectionItem &item)
{
    return personalTextDetailsRow(item, PersonalCase::title, QStringLiteral("_title"));
}

PersonalDetailsRow personalSortTitleDetailsRow(const CollectionItem &item)
{
    return personalTextDetailsRow(item, PersonalCase::sortTitle, QStringLiteral("_sort_title"));
}

PersonalDetailsRow storedTextDetailsRow(const CollectionItem &item, PersonalDataFieldType fieldType)
{
    // Stays nullopt for a field type without a case below, which then yields a row with only the
    // placeholder.
    std::optional<QString> shown;
    switch (fieldType.value()) {
    case PersonalCase::location:
        shown = text(item.value(QStringLiteral("_location")));
        break;
    case PersonalCase::notes:
        shown = text(item.value(QStringLiteral("_notes")));
        break;
    case PersonalCase::tags:
        shown = text(item.value(QStringLiteral("_tags")));
        break;
    case PersonalCase::condition:
        shown = text(item.value(QStringLiteral("_condition")));
        break;
    case PersonalCase::type:
        // A disc title's type is its disc type; the base record has none.
        if (item.itemType() == CollectionItemType::DiscTitle)
            shown = text(item.value(QStringLiteral("disc_item_type_name")));
        else if (item.itemType() == CollectionItemType::Movie || item.itemType() == CollectionItemType::TVSeries)
            shown = text(item.value(QStringLiteral("_type")));
        // Item types other than disc title, movie and series get here without text.
        break;
    case PersonalCase::lent:
        // No loan is reported as an empty description, which must not be passed on as text, or the
        // placeholder would be lost.
        if (const QString description = item.lentToDescription(); !description.isEmpty())
            shown = description;
        break;
    default:
        break;
    }
    return tappableRow(fieldType, shown);
}

} // namespace PersonalDetailsRows
