/*
 * Translates personal fields to and from their stored integers and supplies their names, data
 * keys, titles and supported item types. Names, keys and titles come from one constant table
 * indexed by the raw value, so fromRawValue checks the range before a field is made from a stored
 * number. Decoding one value reports an error for a bad entry, while decoding a list skips it. The
 * display-only fields at the end of the table have titles, but asking for their item types stops
 * the program.
 */
#include "personal/PersonalDataFieldType.h"

#include "model/CollectionItem.h"
#include "personal/PersonalFieldValues.h"
#include "platform/foundation/Localization.h"

#include <QtGlobal>

namespace {

using PersonalCase = PersonalDataFieldType::Case;

// Titles are kept as untranslated localization keys and looked up on each call, not when the table
// is built.
struct PersonalFieldInfo {
    const char *caseName;
    const char *dataKey; // null for the fields without a key
    const char *title;
    const char *longTitle; // null: the short title
};

// In raw-value order.
const PersonalFieldInfo kPersonalFields[PersonalDataFieldType::caseCount] = {
    {"group", "group_name_internal", "Group", nullptr},
    {"collectionNumber", "_collection_num", "Collection Number", nullptr},
    {"rating", "_rating", "Rating", nullptr},
    {"location", "_location", "Location", nullptr},
    {"notes", "_notes", "Notes", nullptr},
    {"tags", "_tags", "Tags", nullptr},
    {"type", "_type", "Type", nullptr},
    {"purchaseDate", "_purchase_date", "Date", "Purchase Date"},
    {"purchasePrice", "_purchase_price", "Price", "Purchase Price"},
    {"purchaseCurrency", "_purchase_curr", "Currency", "Purchase Currency"},
    {"purchasePlace", "_purchase_place", "Place", "Purchase Place"},
    {"valuePerDate", "_value_date", "Period", "Date of Estimated Value"},
    {"valuePerPrice", "_value_price", "Price", "Estimated Value"},
    {"valuePerCurrency", "_value_curr", "Currency", "Estimated Value Currency"},
    {"condition", "_condition", "Condition", nullptr},
    {"categories", "categories", "Categories", nullptr},
    {"invisibleToFriends", "_invisible_to_friends", "Inv. to Friends", nullptr},
    {"excludeFromOnlineCollection", "_exclude_online_collection", "Excl. Online Col.", nullptr},
    {"title", "_title", "Title", nullptr},
    {"sortTitle", "_sort_title", "Sort Title", nullptr},
    {"lent", "_lent_due", "Lent", nullptr},
    {"purchased", nullptr, "Purchased", nullptr},
    {"estimatedValue", nullptr, "Est. Value", nullptr},
};

// The raw value is the array index and is not checked here. purchaseDate, for instance, is 7 and
// reads the eighth entry, so a new case needs its entry at the matching position.
const PersonalFieldInfo &personalFieldInfo(PersonalCase value)
{
    return kPersonalFields[static_cast<int>(value)];
}

// The display-only fields (title to estimatedValue) exist only for the details screen.
bool isEditableField(PersonalCase value)
{
    // Relies on the order of the cases: whatever comes after excludeFromOnlineCollection counts as
    // display-only.
    return static_cast<int>(value) <= static_cast<int>(PersonalCase::excludeFromOnlineCollection);
}

[[noreturn]] void stopForDisplayOnlyField()
{
    qFatal("TODO");
}

// Uses the stored number as an index into the titles. The range test comes first, so with two
// titles 1 picks the second, while 2 or -1 returns early and does not read outside the list.
QString storedOptionTitle(qint64 raw, std::initializer_list<const char *> titles)
{
    if (raw < 0 || raw >= qint64(titles.size()))
        return QStringLiteral("");
    return platform::localized(QString::fromLatin1(titles.begin()[raw]));
}

} // namespace

// Valid numbers run from 0 to caseCount - 1, display-only fields included.
std::optional<PersonalDataFieldType> PersonalDataFieldType::fromRawValue(qint64 raw)
{
    if (raw < 0 || raw >= caseCount)
        return std::nullopt;
    return PersonalDataFieldType(static_cast<Case>(raw));
}

platform::Result<PersonalDataFieldType> PersonalDataFieldType::decode(const QVariant &value)
{
    // The integer test comes before the conversion, because toLongLong() gives 0 for a value it
    // cannot convert, and 0 is a valid field: group.
    const auto type = isIntegerValue(value) ? fromRawValue(value.toLongLong()) : std::nullopt;
    if (!type)
        return platform::Error(QStringLiteral("Decoding"), 1,
                               QStringLiteral("No personal field for the stored value \"%1\"").arg(value.toString()));
    return *type;
}

// Keeps order and duplicates and drops what it cannot read: 1, 99, 2 becomes collectionNumber,
// rating.
QList<PersonalDataFieldType> PersonalDataFieldType::fromRawValues(const QVariantList &list)
{
    QList<PersonalDataFieldType> types;
    for (const QVariant &entry : list)
        if (isIntegerValue(entry))
            if (auto type = fromRawValue(entry.toLongLong()))
                types.append(*type);
    return types;
}

// The reverse of fromRawValues, in the same order.
QVariantList PersonalDataFieldType::rawValues(const QList<PersonalDataFieldType> &types)
{
    QVariantList list;
    list.reserve(types.size());
    for (const PersonalDataFieldType &type : types)
        list.append(qint64(type.rawValue()));
    return list;
}

QString PersonalDataFieldType::caseName() const
{
    return QString::fromLatin1(personalFieldInfo(m_case).caseName);
}

// Stops for purchased and estimatedValue, whose key is null. The other display-only fields do have
// a key and return it.
QString PersonalDataFieldType::dataKey() const
{
    const char *key = personalFieldInfo(m_case).dataKey;
    if (!key)
        stopForDisplayOnlyField();
    return QString::fromLatin1(key);
}

QString PersonalDataFieldType::title() const
{
    return platform::localized(QString::fromLatin1(personalFieldInfo(m_case).title));
}

// Needed where short titles coincide: purchasePrice and valuePerPrice are both "Price" in short
// form, but "Purchase Price" and "Estimated Value" here.
QString PersonalDataFieldType::longTitle() const
{
    const char *longTitle = personalFieldInfo(m_case).longTitle;
    return longTitle ? platform::localized(QString::fromLatin1(longTitle)) : title();
}

// The record writer filters items with this list and then tests them with its own acceptsItem. The
// two must agree: a type added only here would pass the filter and then stop the writer.
QList<CollectionItemType> PersonalDataFieldType::supportedItemTypes() const
{
    if (!isEditableField(m_case))
        stopForDisplayOnlyField();
    switch (m_case) {
    case PersonalCase::location:
    case PersonalCase::purchaseDate:
    case PersonalCase::purchasePrice:
    case PersonalCase::purchaseCurrency:
    case PersonalCase::purchasePlace:
    case PersonalCase::valuePerDate:
    case PersonalCase::valuePerPrice:
    case PersonalCase::valuePerCurrency:
    case PersonalCase::condition:
        return {CollectionItemType::DiscTitle, CollectionItemType::Movie};
    case PersonalCase::type:
        return {CollectionItemType::Movie, CollectionItemType::TVSeries};
    default:
        return {CollectionItemType::DiscTitle, CollectionItemType::Movie, CollectionItemType::TVSeries};
    }
}

// Every editable field can have a default value; a display-only field stops the program instead of
// returning false.
bool PersonalDataFieldType::isDefaultValueConfigurable() const
{
    if (!isEditableField(m_case))
        stopForDisplayOnlyField();
    return true;
}

QString collectionNumberOptionTitle(qint64 raw)
{
    // The position is the stored number, so reordering these titles would relabel values already
    // saved.
    return storedOptionTitle(raw, {"Do not assign", "Not Specified", "Next Number"});
}

QString dateOptionTitle(qint64 raw)
{
    return storedOptionTitle(raw, {"Selected Date", "Current Date"});
}
