// The row builder and the stored defaults of the personal-data editor.
#include "personal/PersonalDataEditorContentProvider.h"

#include "settings/DateCustoms.h"
#include "settings/UserDefaultsManager.h"
#include "platform/foundation/SettingsStore.h"

#include <QHash>
#include <QTimeZone>
#include <algorithm>
#include <utility>
#include <vector>

namespace {

using Case = PersonalDataFieldType::Case;

// Gates the purchase, value, location and condition fields in recordFieldModel; a record of
// another kind yields no model for them, whatever data it holds.
bool isDiscOrMovie(const CollectionItemPtr &item)
{
    return item->itemType() == CollectionItemType::DiscTitle || item->itemType() == CollectionItemType::Movie;
}

bool isMovieOrSerie(const CollectionItemPtr &item)
{
    return item->itemType() == CollectionItemType::Movie || item->itemType() == CollectionItemType::TVSeries;
}

// Null and empty text are told apart: null means no value, while an empty non-null string passes
// through as a value in its own right.
std::optional<QString> presentText(const QString &text)
{
    return text.isNull() ? std::nullopt : std::optional<QString>(text);
}

// The variant is handed on as it is, so an integer stays an integer and a fraction stays a
// fraction instead of both being forced to one type.
std::optional<QVariant> presentNumber(const QVariant &value)
{
    return isNumberValue(value) ? std::optional<QVariant>(value) : std::nullopt;
}

// Seconds since 1970 under the key; none when the value is no number.
std::optional<QDateTime> storedSecondsDate(const CollectionItemPtr &item, const QString &key)
{
    const QVariant seconds = item->value(key);
    // The separate Bool test keeps a stored true from being taken as the number 1, which would
    // turn into a date one second after the start of 1970.
    if (!isNumberValue(seconds) || seconds.typeId() == QMetaType::Bool)
        return std::nullopt;
    // Multiplying before the cast keeps fractions of a second: 1.5 becomes 1500 ms, where casting
    // first would drop the half. The result is in UTC, so the machine's time zone does not shift
    // the stored moment.
    return QDateTime::fromMSecsSinceEpoch(qint64(seconds.toDouble() * 1000.0), QTimeZone::utc());
}

// Categories in code point order after canonical composition, so capitals come first.
QStringList sortedCategories(QStringList names)
{
    // Both sides are normalised just for the comparison. A name stored with a separate accent mark
    // therefore sorts beside its single-character form, yet the returned names keep the spelling
    // they came with.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.normalized(QString::NormalizationForm_C) < b.normalized(QString::NormalizationForm_C);
    });
    return names;
}

// Accepts a string list or a variant list holding nothing but strings, the form in which the
// export writes text lists. One entry of another type rejects the whole list rather than
// shortening it, and an empty list counts as a value, not as none.
std::optional<QStringList> storedTexts(const QVariant &stored)
{
    if (stored.typeId() == QMetaType::QStringList)
        return stored.toStringList();
    if (stored.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList texts;
    for (const QVariant &entry : stored.toList()) {
        if (entry.typeId() != QMetaType::QString)
            return std::nullopt;
        texts.append(entry.toString());
    }
    return texts;
}

// Moves a typed model into the slot type that can hold a model of any value kind, and turns a
// missing model into an empty slot. With this the switches below can return one type whatever the
// field's value is.
template <typename T>
AnyPersonalDataFieldModelSlot erased(std::optional<PersonalDataFieldModel<T>> &&model)
{
    return model ? AnyPersonalDataFieldModelSlot(std::in_place, std::move(*model)) : std::nullopt;
}

UserDefaultsManager &settingsStore()
{
    return UserDefaultsManager::sharedManager();
}

} // namespace

// Date counterpart of the global makeFieldModel functions; it is a member because the shown text
// comes from the provider's own formatter. Inside the class its name hides the global ones, so
// calls for other value kinds need the leading :: to compile.
std::optional<PersonalDataFieldModel<QDateTime>> PersonalDataEditorContentProvider::makeFieldModel(PersonalDataFieldType fieldType,
                                                                                                   const std::optional<QDateTime> &value)
{
    if (personalValueKind(fieldType) != PersonalValueKind::date || !value || !value->isValid())
        return std::nullopt;
    return PersonalDataFieldModel<QDateTime>{*value, dateFormatter().stringFromDate(*value), std::nullopt};
}

// Reads one field of one record in two stages. The first switch handles fields that are not tied
// to discs and movies and returns from there; what is left passes the isDiscOrMovie gate before
// the second switch. A new field must go into the right stage, or series will either lose it or
// wrongly show it. The memo is optional and changes the cost, not the result.
AnyPersonalDataFieldModelSlot PersonalDataEditorContentProvider::recordFieldModel(PersonalDataFieldType fieldType,
                                                                                  const CollectionItemPtr &item,
                                                                                  RecordReadingMemo *memo)
{
    if (!item)
        return std::nullopt;
    switch (fieldType.value()) {
    case Case::group: {
        // The model carries the internal name as its value and the localized name as its shown
        // text. Missing either one gives an empty slot, so a group without a title is not offered
        // under its raw name.
        const QString internal = item->groupNameInternal();
        if (internal.isNull())
            return std::nullopt;
        // The shown name follows from the two stored names (and the groups' settings, which a
        // build does not change): worked out once for each group.
        QString shown;
        if (memo) {
            // Both stored names are part of the key, since two records may share an internal name
            // and still differ in the other one. The newline keeps the two parts apart: "ab" with
            // "c" and "a" with "bc" would otherwise give the same key.
            const QString key = internal + QChar(u'\n') + item->groupName();
            const auto known = memo->groupTitles.constFind(key);
            shown = known != memo->groupTitles.constEnd() ? *known
                                                          : *memo->groupTitles.insert(key, item->groupNameLocalized());
        } else {
            shown = item->groupNameLocalized();
        }
        // Tested after the memo is filled, so an empty title is remembered too and is not worked
        // out again for the next record of that group.
        if (shown.isEmpty())
            return std::nullopt;
        return erased(::makeFieldModel(fieldType, presentText(internal), std::optional<QString>(shown)));
    }
    case Case::collectionNumber:
        return erased(::makeFieldModel(fieldType, presentNumber(item->collectionNumber())));
    case Case::rating:
        return erased(::makeFieldModel(fieldType, presentNumber(item->personalRating())));
    case Case::notes:
        return erased(::makeFieldModel(fieldType, presentText(item->notes())));
    case Case::tags:
        return erased(::makeFieldModel(fieldType, presentText(item->tags())));
    case Case::type:
        // A disc gets an empty slot here even if its record holds a type text.
        return isMovieOrSerie(item) ? erased(::makeFieldModel(fieldType, presentText(item->type()))) : std::nullopt;
    case Case::categories: {
        const QStringList names = item->categories();
        if (names.isEmpty())
            return std::nullopt;
        return erased(::makeFieldModel(fieldType, std::optional<QStringList>(sortedCategories(names))));
    }
    case Case::invisibleToFriends:
    case Case::excludeFromOnlineCollection: {
        // The two switches share this branch; the field decides which flag is read, and the same
        // test picks the memo row below.
        const bool on = fieldType == Case::invisibleToFriends ? item->isInvisibleToFriends()
                                                              : item->isExcludedFromOnlineCollection();
        if (!memo)
            return erased(::makeFieldModel(fieldType, std::optional<bool>(on)));
        // A switch has two models; their shown texts are looked up once.
        AnyPersonalDataFieldModelSlot &known = memo->switches[fieldType == Case::invisibleToFriends ? 0 : 1][on ? 1 : 0];
        if (!known)
            known = erased(::makeFieldModel(fieldType, std::optional<bool>(on)));
        return known;
    }
    default:
        break;
    }
    // Has to stand between the two switches: the cases below read purchase data without checking
    // the record's kind themselves.
    if (!isDiscOrMovie(item))
        return std::nullopt;
    switch (fieldType.value()) {
    case Case::location:
        return erased(::makeFieldModel(fieldType, presentText(item->location())));
    case Case::purchaseDate:
        // Dates are read from the record's raw value under the field's data key, and the
        // unqualified call reaches the member that formats them. A value that is no number ends as
        // an empty slot.
        return erased(makeFieldModel(fieldType, storedSecondsDate(item, fieldType.dataKey())));
    case Case::valuePerDate:
        return erased(makeFieldModel(fieldType, storedSecondsDate(item, fieldType.dataKey())));
    case Case::purchasePrice:
        return erased(::makeFieldModel(fieldType, presentNumber(item->purchasePrice())));
    case Case::valuePerPrice:
        return erased(::makeFieldModel(fieldType, presentNumber(item->valuePerPrice())));
    case Case::purchaseCurrency:
        return erased(::makeFieldModel(fieldType, presentText(item->purchaseCurrency())));
    case Case::valuePerCurrency:
        return erased(::makeFieldModel(fieldType, presentText(item->valuePerCurrency())));
    case Case::purchasePlace:
        return erased(::makeFieldModel(fieldType, presentText(item->purchasePlace())));
    case Case::condition: {
        // The condition arrives as a variant and counts only when it holds a string; a number is
        // not converted to text.
        const QVariant condition = item->condition();
        return condition.typeId() == QMetaType::QString ? erased(::makeFieldModel(fieldType, presentText(condition.toString())))
                                                        : std::nullopt;
    }
    default:
        // qFatal ends the program, so a field that gets this far without a case shows up at once
        // instead of as an empty row.
        qFatal("PersonalDataEditorContentProvider - recordFieldModel(): no field model for the field %s", qPrintable(fieldType.caseName()));
    }
}

// Pairs a stored option number with the enum that belongs to the field. Everything except the
// collection number is treated as a date option, so the caller must pass just the fields that have
// an option; makeRowModel does so by leaving storedOption empty for the rest.
PersonalDataEditorFieldOptionContainerPtr PersonalDataEditorContentProvider::makeOptionContainer(PersonalDataFieldType fieldType,
                                                                                                 qint64 option)
{
    if (fieldType == Case::collectionNumber)
        return std::make_shared<PersonalDataEditorFieldOptionContainer<CollectionNumberOption>>(
            CollectionNumberOption(option), fieldType.title(), collectionNumberOptionTitle(option));
    return std::make_shared<PersonalDataEditorFieldOptionContainer<DateOption>>(DateOption(option), fieldType.title(),
                                                                               dateOptionTitle(option));
}

// Builds one row from one of three sources: stored defaults when they are asked for and a key is
// given, empty slots when they are asked for without a key, and the records otherwise. In each
// case there is one slot for each carrying container, in the same order.
PersonalDataEditorRowModelPtr PersonalDataEditorContentProvider::createPersonalDataEditorModel(
    PersonalDataFieldType fieldType, const QList<PersonalDataEditorItemContainer> &itemContainers, bool readsDefaultValues,
    const std::optional<QString> &userDefaultsKey)
{
    personalValueKind(fieldType); // the display-only fields stop here
    // The list holds pointers into itemContainers, so that list must stay alive and unchanged
    // until makeRowModel has returned.
    const QList<const PersonalDataEditorItemContainer *> kept = carryingContainers(fieldType, itemContainers);
    QList<AnyPersonalDataFieldModelSlot> data;
    if (readsDefaultValues && userDefaultsKey) {
        data = defaultFieldModels(fieldType, kept, *userDefaultsKey);
    } else {
        data.reserve(kept.size());
        for (const PersonalDataEditorItemContainer *container : kept)
            data.append(readsDefaultValues ? std::nullopt : recordFieldModel(fieldType, container->item));
    }
    return makeRowModel(fieldType, kept, std::move(data), userDefaultsKey);
}

// Gives the same kind of rows as reading the fields one at a time from the records, but walks the
// records in the outer loop and the fields in the inner one. The slots are collected in data, one
// list for each field, and turned into rows once all records have been read.
QList<PersonalDataEditorRowModelPtr> PersonalDataEditorContentProvider::createRecordRowModels(
    const QList<PersonalDataFieldType> &fieldTypes, const QList<PersonalDataEditorItemContainer> &itemContainers,
    const std::optional<QString> &userDefaultsKey)
{
    // Record by record: every field of a record is read while its data is at hand. Reading one
    // field of thousands of records and then the next fetches each record's map from memory
    // again for every row.
    std::vector<QList<CollectionItemType>> carriers;
    // Sized up front while carriers grows in step with the fields, so carriers.size() - 1 is the
    // index of the field being prepared. From then on one index addresses fieldTypes, carriers and
    // data alike.
    std::vector<QList<AnyPersonalDataFieldModelSlot>> data(size_t(fieldTypes.size()));
    carriers.reserve(size_t(fieldTypes.size()));
    for (const PersonalDataFieldType &fieldType : fieldTypes) {
        personalValueKind(fieldType); // the display-only fields stop here
        carriers.push_back(fieldType.supportedItemTypes());
        data[carriers.size() - 1].reserve(itemContainers.size());
    }
    // Lives for this one build. A memo kept longer could go on showing group titles from before a
    // change to the groups' settings.
    RecordReadingMemo memo;
    for (const PersonalDataEditorItemContainer &container : itemContainers)
        for (size_t field = 0; field < carriers.size(); ++field)
            if (carriers[field].contains(container.type))
                data[field].append(recordFieldModel(fieldTypes.at(qsizetype(field)), container.item, &memo));

    QList<PersonalDataEditorRowModelPtr> rows;
    rows.reserve(fieldTypes.size());
    for (size_t field = 0; field < carriers.size(); ++field) {
        const PersonalDataFieldType fieldType = fieldTypes.at(qsizetype(field));
        // carryingContainers applies the same item type test in the same order as the reading loop
        // above, so the pointers it returns line up with the slots in data[field]. A change to one
        // filter has to be made in the other as well.
        rows.append(makeRowModel(fieldType, carryingContainers(fieldType, itemContainers), std::move(data[field]),
                                 userDefaultsKey));
    }
    return rows;
}

// Returns addresses of the caller's elements, not copies. They go stale as soon as the caller's
// list is changed or destroyed, so they should not be stored beyond the building of a row.
QList<const PersonalDataEditorItemContainer *> PersonalDataEditorContentProvider::carryingContainers(
    PersonalDataFieldType fieldType, const QList<PersonalDataEditorItemContainer> &itemContainers)
{
    const QList<CollectionItemType> carriers = fieldType.supportedItemTypes();
    // Thousands of marked titles pass through here for each field: one slot list, reserved once.
    QList<const PersonalDataEditorItemContainer *> kept;
    kept.reserve(itemContainers.size());
    for (const PersonalDataEditorItemContainer &container : itemContainers)
        if (carriers.contains(container.type))
            kept.append(&container);
    return kept;
}

// Final step shared by both builders: wraps the slots, adds the default side when there is a key,
// and attaches the option for the three fields that have one. Without a key the row has neither a
// default container nor a default option, which applyDefaultValues, clear and the export have to
// allow for.
PersonalDataEditorRowModelPtr PersonalDataEditorContentProvider::makeRowModel(
    PersonalDataFieldType fieldType, const QList<const PersonalDataEditorItemContainer *> &kept,
    QList<AnyPersonalDataFieldModelSlot> data, const std::optional<QString> &userDefaultsKey)
{
    if (fieldType == Case::purchaseCurrency || fieldType == Case::valuePerCurrency) {
        // Also true for an empty list, so a currency row without any carrying container still gets
        // the default currency.
        const bool none = std::none_of(data.begin(), data.end(), [](const auto &slot) { return slot.has_value(); });
        const QString currency = settingsStore().defaultCurrency();
        if (none && !currency.isEmpty())
            data = {erased(::makeFieldModel(fieldType, std::optional<QString>(currency)))};
    }
    const PersonalDataEditorFieldModelsContainerPtr dataContainer = makeFieldModelsContainer(fieldType, std::move(data), false);

    PersonalDataEditorFieldModelsContainerPtr defaultContainer;
    if (userDefaultsKey) {
        // The defaults are worked out from the same carrying containers as the data, so a default
        // slot exists for each record and not just for each kind.
        defaultContainer = makeFieldModelsContainer(fieldType, defaultFieldModels(fieldType, kept, *userDefaultsKey), true);
    }

    PersonalDataEditorFieldOptionContainerPtr dataOption;
    PersonalDataEditorFieldOptionContainerPtr defaultOption;
    // Stays empty for fields without an option, and that is what keeps them from getting option
    // containers below.
    std::optional<qint64> storedOption;
    if (fieldType == Case::collectionNumber)
        storedOption = settingsStore().collectionNumberOption();
    else if (fieldType == Case::purchaseDate)
        storedOption = settingsStore().purchaseDateOption();
    else if (fieldType == Case::valuePerDate)
        storedOption = settingsStore().valuePerDateOption();
    if (storedOption) {
        // When the records' numbers vary, the data side opens with "do not assign" so that the
        // stored option is not proposed for all of them together. The default side below still
        // shows the stored option.
        const bool doNotAssign = fieldType == Case::collectionNumber && dataContainer->isVarious();
        dataOption = makeOptionContainer(fieldType, doNotAssign ? qint64(CollectionNumberOption::CollectionNumberOptionDoNotAssign)
                                                                : *storedOption);
        if (userDefaultsKey)
            defaultOption = makeOptionContainer(fieldType, *storedOption);
    }
    return std::make_shared<PersonalDataEditorRowModel>(fieldType, dataContainer, defaultContainer, dataOption, defaultOption);
}

// One settings entry for each combination of editor key, item type and field. The item type goes
// in as its enum number, so renumbering CollectionItemType or changing a data key would cut
// existing users off from their stored defaults. Reading and export both build the key here.
QString PersonalDataEditorContentProvider::defaultValueKey(const QString &userDefaultsKey, CollectionItemType itemType,
                                                          PersonalDataFieldType fieldType)
{
    return QStringLiteral("%1-%2-%3").arg(userDefaultsKey).arg(int(itemType)).arg(fieldType.dataKey());
}

// With a name, looks for the group that has it; without one, takes the first group listed. The
// entry chosen settles the result: if its name or title is no string, the answer is an empty slot
// and later entries are not tried.
AnyPersonalDataFieldModelSlot PersonalDataEditorContentProvider::groupFieldModel(const std::optional<QString> &name, bool filtered)
{
    if (!m_catalogue.groups)
        return std::nullopt;
    for (const QVariant &entry : m_catalogue.groups(false, filtered, filtered)) {
        const QVariantMap group = entry.toMap();
        const QVariant internal = group.value(QStringLiteral("name"));
        if (name && internal.toString() != *name)
            continue;
        const QVariant shown = group.value(QStringLiteral("name_localized"));
        if (internal.typeId() != QMetaType::QString || shown.typeId() != QMetaType::QString)
            return std::nullopt;
        return erased(::makeFieldModel(Case::group, std::optional<QString>(internal.toString()),
                                       std::optional<QString>(shown.toString())));
    }
    return std::nullopt;
}

// Turns a settings value back into a model and checks its type strictly, because the settings may
// hold something else under the key. An empty slot means "not usable" and lets defaultFieldModel
// fall back to the initial value.
AnyPersonalDataFieldModelSlot PersonalDataEditorContentProvider::storedFieldModel(PersonalDataFieldType fieldType, const QVariant &stored)
{
    switch (personalValueKind(fieldType)) {
    case PersonalValueKind::text:
        if (stored.typeId() != QMetaType::QString)
            return std::nullopt;
        if (fieldType == Case::group)
            return groupFieldModel(stored.toString(), false);
        return erased(::makeFieldModel(fieldType, std::optional<QString>(stored.toString())));
    case PersonalValueKind::number:
        return erased(::makeFieldModel(fieldType, presentNumber(stored)));
    case PersonalValueKind::date:
        return stored.typeId() == QMetaType::QDateTime ? erased(makeFieldModel(fieldType, stored.toDateTime())) : std::nullopt;
    case PersonalValueKind::texts:
        return erased(::makeFieldModel(fieldType, storedTexts(stored)));
    case PersonalValueKind::flag:
        if (!isNumberValue(stored))
            return std::nullopt;
        // Any number other than zero counts as on: 1 and 0.5 switch the flag on, 0 switches it
        // off.
        return erased(::makeFieldModel(fieldType, std::optional<bool>(stored.toDouble() != 0.0)));
    }
    return std::nullopt;
}

// Looks up one default for each kind and repeats it for each container of that kind. Five discs
// and three movies give eight slots from two lookups.
QList<AnyPersonalDataFieldModelSlot> PersonalDataEditorContentProvider::defaultFieldModels(
    PersonalDataFieldType fieldType, const QList<const PersonalDataEditorItemContainer *> &containers,
    const QString &userDefaultsKey)
{
    QHash<CollectionItemType, AnyPersonalDataFieldModelSlot> byKind;
    QList<AnyPersonalDataFieldModelSlot> models;
    models.reserve(containers.size());
    for (const PersonalDataEditorItemContainer *container : containers) {
        auto known = byKind.constFind(container->type);
        // Tests whether the kind is present, not whether its slot has a value, so a kind without a
        // default is also looked up just once.
        if (known == byKind.cend())
            known = byKind.insert(container->type, defaultFieldModel(fieldType, container->type, userDefaultsKey));
        models.append(*known);
    }
    return models;
}

// Works out the default in two steps: the field's stored value or option first, then
// initialFieldModel if that gave nothing. The collection number and the two dates are ruled by
// their options; the other fields go straight to the stored value.
AnyPersonalDataFieldModelSlot PersonalDataEditorContentProvider::defaultFieldModel(PersonalDataFieldType fieldType,
                                                                                   CollectionItemType itemType,
                                                                                   const QString &userDefaultsKey)
{
    personalValueKind(fieldType); // the display-only fields stop here
    AnyPersonalDataFieldModelSlot model;
    const QVariant stored = settingsStore().defs().value(defaultValueKey(userDefaultsKey, itemType, fieldType));
    if (fieldType == Case::collectionNumber) {
        // The value stored under the key plays no part for this field. The number is computed from
        // the highest one in the catalogue, with 0 as the starting point when the catalogue offers
        // no lookup.
        if (settingsStore().collectionNumberOption() == qint64(CollectionNumberOption::CollectionNumberOptionNextNumber)) {
            const qint64 largest = m_catalogue.maxCollectionNumber ? m_catalogue.maxCollectionNumber() : 0;
            if (const std::optional<qint64> next = nextCollectionNumber(largest))
                model = erased(::makeFieldModel(fieldType, std::optional<QVariant>(*next)));
        }
    } else if (fieldType == Case::purchaseDate || fieldType == Case::valuePerDate) {
        const qint64 option = fieldType == Case::purchaseDate ? settingsStore().purchaseDateOption()
                                                              : settingsStore().valuePerDateOption();
        // A selected date comes from the settings, while the current date is taken at the moment
        // of the call with its time removed. Under another option the model stays empty, and the
        // initial value for dates is empty as well.
        if (option == qint64(DateOption::DateOptionSelectedDate))
            model = storedFieldModel(fieldType, stored);
        else if (option == qint64(DateOption::DateOptionCurrentDate))
            model = erased(makeFieldModel(fieldType, DateCustoms::dateByRemovingTime(QDateTime::currentDateTime())));
    } else {
        model = storedFieldModel(fieldType, stored);
    }
    return model ? model : initialFieldModel(fieldType);
}

// The value a field has when nothing is stored for it. defaultFieldModel uses it as its last
// resort and clear uses it to reset a row, so a change here affects both.
AnyPersonalDataFieldModelSlot PersonalDataEditorContentProvider::initialFieldModel(PersonalDataFieldType fieldType)
{
    switch (fieldType.value()) {
    case Case::group:
        return groupFieldModel(std::nullopt, true);
    case Case::purchaseCurrency:
    case Case::valuePerCurrency: {
        const QString currency = settingsStore().defaultCurrency();
        return currency.isEmpty() ? std::nullopt : erased(::makeFieldModel(fieldType, std::optional<QString>(currency)));
    }
    case Case::invisibleToFriends:
    case Case::excludeFromOnlineCollection:
        return erased(::makeFieldModel(fieldType, std::optional<bool>(false)));
    default:
        personalValueKind(fieldType); // the display-only fields stop here
        return std::nullopt;
    }
}

// Loads the stored defaults into one side of an existing row. Fields with an option may get just
// the option refreshed; the others get one candidate for each item type, and the row is left alone
// when those candidates disagree.
void PersonalDataEditorContentProvider::applyDefaultValues(const PersonalDataEditorRowModelPtr &row, bool isDefault,
                                                           const QList<CollectionItemType> &itemTypes,
                                                           const std::optional<QString> &userDefaultsKey)
{
    const PersonalDataFieldType fieldType = row->personalDataFieldType();
    personalValueKind(fieldType); // the display-only fields stop here
    const PersonalDataEditorFieldModelsContainerPtr models = isDefault ? row->defaultModelsContainer() : row->dataModelsContainer();
    if (!models)
        return;
    const PersonalDataEditorFieldOptionContainerPtr option = isDefault ? row->defaultOptionContainer() : row->dataOptionContainer();
    const QString key = userDefaultsKey.value_or(QString());

    if (fieldType == Case::collectionNumber) {
        const qint64 stored = settingsStore().collectionNumberOption();
        // With two or more item types, or on the default side, the option alone is refreshed and
        // no number is written. For a single type on the data side the computed number goes into
        // the models, unless the option is "do not assign".
        if (isDefault || itemTypes.size() >= 2) {
            if (auto typed = typedOptionContainer<CollectionNumberOption>(option)) {
                typed->setOption(CollectionNumberOption(stored));
                typed->setDisplayTitle(collectionNumberOptionTitle(stored));
            }
        } else if (itemTypes.size() == 1 && stored != qint64(CollectionNumberOption::CollectionNumberOptionDoNotAssign)) {
            models->updatePersonalDataFieldModels({defaultFieldModel(fieldType, itemTypes.first(), key)});
        }
        return;
    }
    // Applies to the default side alone. On the data side the dates go on to the candidates below,
    // where defaultFieldModel turns the option into an actual date.
    if ((fieldType == Case::purchaseDate || fieldType == Case::valuePerDate) && isDefault) {
        const qint64 stored = fieldType == Case::purchaseDate ? settingsStore().purchaseDateOption()
                                                              : settingsStore().valuePerDateOption();
        if (auto typed = typedOptionContainer<DateOption>(option)) {
            typed->setOption(DateOption(stored));
            typed->setDisplayTitle(dateOptionTitle(stored));
        }
        return;
    }
    QList<AnyPersonalDataFieldModelSlot> candidates;
    for (CollectionItemType itemType : itemTypes)
        candidates.append(defaultFieldModel(fieldType, itemType, key));
    // The candidates' variety is judged by a scratch container of the field's kind.
    if (makeFieldModelsContainer(fieldType, candidates, false)->isVarious())
        return;
    models->updatePersonalDataFieldModels(candidates);
}
