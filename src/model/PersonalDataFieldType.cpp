/*
 * Describes each personal field by one row of a constant table, indexed by the field's raw value.
 * Stored numbers enter through fromRawValue(), whose range check the list and decoding functions
 * build on; the instance methods then index the table without checking again. Fields up to
 * excludeFromOnlineCollection can be edited and the later ones are only displayed. Asking a
 * display-only field for a fact it lacks ends the program, so stored lists meant for the editor go
 * through editableFromStored() first.
 */
#include "model/PersonalDataFieldType.h"

#include "model/CollectionItem.h"
#include "model/PersonalFieldValues.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "settings/TitleDefaultsSettings.h"

#include <QtGlobal>

namespace {

using PersonalCase = PersonalDataFieldType::Case;

// One row per case, placed by raw value. The array has a fixed size, so a forgotten row still
// compiles: the rows after it shift up and the last one is left with null pointers.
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

const PersonalFieldInfo &personalFieldInfo(PersonalCase value)
{
    // No range check here; it relies on the case having come from the enum or from fromRawValue().
    return kPersonalFields[static_cast<int>(value)];
}

// Display-only fields never reach the editor (editableFromStored keeps them out of its lists),
// so asking one for an editor fact is a programming error.
[[noreturn]] void stopForDisplayOnlyField(PersonalCase value, const char *asked)
{
    // qFatal() ends the process, which is what makes [[noreturn]] true.
    qFatal("PersonalDataFieldType - %s: the display-only field %s is not edited", asked, personalFieldInfo(value).caseName);
}

QString storedOptionTitle(qint64 raw, std::initializer_list<const char *> titles)
{
    // Checked before indexing, as the number may come from storage. With two titles, 1 gives the
    // second and 2 gives an empty text.
    if (raw < 0 || raw >= qint64(titles.size()))
        return QStringLiteral("");
    return platform::localized(QString::fromLatin1(titles.begin()[raw]));
}

} // namespace

std::optional<PersonalDataFieldType> PersonalDataFieldType::fromRawValue(qint64 raw)
{
    // Has to come before the cast, since a case outside the enum would read past the table.
    if (raw < 0 || raw >= caseCount)
        return std::nullopt;
    return PersonalDataFieldType(static_cast<Case>(raw));
}

platform::Result<PersonalDataFieldType> PersonalDataFieldType::decode(const QVariant &value)
{
    // The integer test comes first because toLongLong() turns a text that is no number into 0,
    // which would decode as the first field, group.
    const auto type = isIntegerValue(value) ? fromRawValue(value.toLongLong()) : std::nullopt;
    if (!type)
        return platform::Error(QStringLiteral("Decoding"), 1,
                               QStringLiteral("No personal field for the stored value \"%1\"").arg(value.toString()));
    return *type;
}

QList<PersonalDataFieldType> PersonalDataFieldType::fromRawValues(const QVariantList &list)
{
    // Entries that match no field are skipped without a log line, and display-only fields are
    // kept. Order and repeats stay as stored: 8, 99, 2 gives purchasePrice and rating.
    QList<PersonalDataFieldType> types;
    for (const QVariant &entry : list)
        if (isIntegerValue(entry))
            if (auto type = fromRawValue(entry.toLongLong()))
                types.append(*type);
    return types;
}

QList<PersonalDataFieldType> PersonalDataFieldType::editableFromStored(const QList<int> &stored, const QString &key)
{
    QList<PersonalDataFieldType> types;
    for (int raw : stored) {
        const std::optional<PersonalDataFieldType> type = fromRawValue(raw);
        // Stricter than fromRawValues(): a known but display-only field is dropped too. From 7 and
        // 20 only purchaseDate is kept, and 20, which is lent, is logged with the list's key.
        if (type && type->isEditable())
            types.append(*type);
        else
            platform::logLine(QStringLiteral("Personal field list %1: dropped the stored value %2, not an editable field")
                                  .arg(key)
                                  .arg(raw));
    }
    return types;
}

std::optional<QList<PersonalDataFieldType>> PersonalDataFieldType::storedEditableFields(const QString &key)
{
    const std::optional<QList<int>> stored = TitleDefaultsSettings::shared().personalDataFieldTypes(key);
    // Nothing stored gives nullopt, while a stored list without one editable field gives an empty
    // list, so a caller can fall back to defaults only in the first case.
    if (!stored)
        return std::nullopt;
    return editableFromStored(*stored, key);
}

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

bool PersonalDataFieldType::isEditable() const
{
    // Depends on the order of the cases: 17, excludeFromOnlineCollection, is the last editable one
    // and 18, title, the first that is not. An editable field added after it would be treated as
    // display-only.
    return static_cast<int>(m_case) <= static_cast<int>(PersonalCase::excludeFromOnlineCollection);
}

QString PersonalDataFieldType::dataKey() const
{
    const char *key = personalFieldInfo(m_case).dataKey;
    // Only purchased and estimatedValue have no key. The display-only title, sortTitle and lent do
    // have one and are answered normally, although supportedItemTypes() stops for them.
    if (!key)
        stopForDisplayOnlyField(m_case, "dataKey()");
    return QString::fromLatin1(key);
}

QString PersonalDataFieldType::title() const
{
    return platform::localized(QString::fromLatin1(personalFieldInfo(m_case).title));
}

QString PersonalDataFieldType::longTitle() const
{
    const char *longTitle = personalFieldInfo(m_case).longTitle;
    // The short titles repeat, "Price" standing for both purchasePrice and valuePerPrice; the long
    // ones, "Purchase Price" and "Estimated Value", tell them apart. Rating has no long title and
    // gives "Rating" in both.
    return longTitle ? platform::localized(QString::fromLatin1(longTitle)) : title();
}

QList<CollectionItemType> PersonalDataFieldType::supportedItemTypes() const
{
    // Needed ahead of the switch, whose default branch would otherwise claim that display-only
    // fields suit all three kinds.
    if (!isEditable())
        stopForDisplayOnlyField(m_case, "supportedItemTypes()");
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
    // Reached by group, collectionNumber, rating, notes, tags, categories and the two sharing
    // switches. A new case lands here too unless it is listed above.
    default:
        return {CollectionItemType::DiscTitle, CollectionItemType::Movie, CollectionItemType::TVSeries};
    }
}

bool PersonalDataFieldType::isDefaultValueConfigurable() const
{
    if (!isEditable())
        stopForDisplayOnlyField(m_case, "isDefaultValueConfigurable()");
    // True for every editable field; a display-only one never gets this far.
    return true;
}

QString collectionNumberOptionTitle(qint64 raw)
{
    // The position in the list is the stored number, so 0 is "Do not assign" and 2 is "Next
    // Number". Reordering the titles would change the meaning of saved settings.
    return storedOptionTitle(raw, {"Do not assign", "Not Specified", "Next Number"});
}

QString dateOptionTitle(qint64 raw)
{
    // Likewise by position: 0 is "Selected Date" and 1 is "Current Date".
    return storedOptionTitle(raw, {"Selected Date", "Current Date"});
}
