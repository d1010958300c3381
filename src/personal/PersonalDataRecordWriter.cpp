/*
 * Writes the values held by the editor's rows into collection items. For each row it keeps the
 * items whose type supports the field, then either hands out collection numbers by the chosen
 * option or passes the row's values to a switch that calls the matching setter. Values that were
 * not edited are skipped unless writing is forced, and values that differ between items are
 * skipped even then. The kind of a container is checked before its values are read, since the
 * reading helper relies on that check.
 */
#include "personal/PersonalDataRecordWriter.h"

#include "personal/PersonalDataEditorContentProvider.h"

#include <QDateTime>
#include <QStringList>
#include <QVariant>

namespace {

using Case = PersonalDataFieldType::Case;

const QString kFillOperation = QStringLiteral("fillWithFieldModelsContainers(_:collectionItems:forceNotEdited:)");

QString wrongModelTypeReason(PersonalDataFieldType fieldType)
{
    // Spelled out because caseName() would put the single word collectionNumber into the message.
    if (fieldType == Case::collectionNumber)
        return QStringLiteral(": wrong collection number model type: ");
    return QStringLiteral(": wrong %1 model type: ").arg(fieldType.caseName());
}

// The container must already be known to hold T, because the result of the cast is used unchecked;
// holdsKind establishes that. An empty result means there is no common value, and the setters
// below then clear the field.
template <typename T>
std::optional<T> commonValue(const PersonalDataEditorFieldModelsContainerPtr &container)
{
    const auto typed = typedContainer<T>(container);
    if (const auto common = typed->commonPersonalDataFieldModel())
        return common->value;
    return std::nullopt;
}

// Repeats the type rules of supportedItemTypes() as a last test before a setter is called, since
// fillWithFieldModelsContainers can also receive a list that was not filtered. The item must not
// be null.
bool acceptsItem(PersonalDataFieldType fieldType, const CollectionItemPtr &item)
{
    const CollectionItemType type = item->itemType();
    switch (fieldType.value()) {
    case Case::type:
        return type == CollectionItemType::Movie || type == CollectionItemType::TVSeries;
    case Case::location:
    case Case::purchaseDate:
    case Case::purchasePrice:
    case Case::purchaseCurrency:
    case Case::purchasePlace:
    case Case::valuePerDate:
    case Case::valuePerPrice:
    case Case::valuePerCurrency:
    case Case::condition:
        return type == CollectionItemType::DiscTitle || type == CollectionItemType::Movie;
    default:
        return true;
    }
}

// No value becomes an invalid QVariant, so an emptied number is cleared in the item and not left
// at its old value.
QVariant numberOrNone(const std::optional<QVariant> &value)
{
    return value ? *value : QVariant();
}

// No value becomes a null QString, which Qt keeps distinct from an empty one.
QString textOrNull(const std::optional<QString> &value)
{
    return value ? *value : QString();
}

} // namespace

// Tests by typed cast whether the container's element type fits the kind. Numbers are held as
// QVariant, so that kind does not mean an integer or floating-point container.
bool PersonalDataRecordWriter::holdsKind(const PersonalDataEditorFieldModelsContainerPtr &container, PersonalValueKind kind)
{
    switch (kind) {
    case PersonalValueKind::text:
        return bool(typedContainer<QString>(container));
    case PersonalValueKind::number:
        return bool(typedContainer<QVariant>(container));
    case PersonalValueKind::date:
        return bool(typedContainer<QDateTime>(container));
    case PersonalValueKind::texts:
        return bool(typedContainer<QStringList>(container));
    // Leaves the switch for the return below it, which gives the function a result on every path.
    case PersonalValueKind::flag:
        break;
    }
    return bool(typedContainer<bool>(container));
}

void PersonalDataRecordWriter::fillCollectionItems(const QList<PersonalDataEditorRowModelPtr> &rows,
                                                   const CollectionItemList &collectionItems, bool forceNotEdited,
                                                   const QList<PersonalDataFieldType> &additionalFieldTypes) const
{
    // With no items the rows are not looked at, so even a display-only field among them does not
    // stop the program.
    if (collectionItems.isEmpty())
        return;
    for (const PersonalDataEditorRowModelPtr &row : rows) {
        const PersonalDataFieldType fieldType = row->personalDataFieldType();
        personalValueKind(fieldType); // the display-only fields stop here
        const QList<CollectionItemType> carriers = fieldType.supportedItemTypes();
        CollectionItemList eligible;
        // Null items are dropped here too, which lets the later steps dereference what is in the
        // filtered list.
        for (const CollectionItemPtr &item : collectionItems)
            if (item && carriers.contains(item->itemType()))
                eligible.append(item);
        // Fields in additionalFieldTypes are written even if their row was not edited; the others
        // need the edit mark unless forceNotEdited is set.
        const bool force = forceNotEdited || additionalFieldTypes.contains(fieldType);
        if (fieldType == Case::collectionNumber) {
            // Counts the items passed in, not the eligible ones. Two items of which one is null
            // still take the option path, with one item to number; a single item takes the number
            // held by the row.
            if (collectionItems.size() >= 2)
                fillCollectionNumbers(row, eligible);
            else
                fillWithFieldModelsContainers({row->dataModelsContainer()}, collectionItems, force);
            continue;
        }
        fillWithFieldModelsContainers({row->dataModelsContainer()}, eligible, force);
    }
}

// Works from the row's option alone: the edit mark and the values of the row are not consulted,
// and without an option the items keep their numbers.
void PersonalDataRecordWriter::fillCollectionNumbers(const PersonalDataEditorRowModelPtr &row, const CollectionItemList &eligible) const
{
    const auto option = typedOptionContainer<CollectionNumberOption>(row->dataOptionContainer());
    if (!option)
        return;
    switch (option->option()) {
    case CollectionNumberOption::CollectionNumberOptionNextNumber: {
        // Returns before the catalogue is asked for its largest number, as there is nothing to
        // assign.
        if (eligible.isEmpty())
            return;
        // Read once before the loop, so numbers assigned here do not shift the base. If the
        // largest is 41, three items are requested at offsets 1, 2 and 3 from 41. Without a lookup
        // function the base is 0.
        const qint64 largest = m_catalogue.maxCollectionNumber ? m_catalogue.maxCollectionNumber() : 0;
        for (qsizetype i = 0; i < eligible.size(); ++i) {
            // Past the largest integer the remaining items keep their numbers: never wrap.
            const std::optional<qint64> next = PersonalDataEditorContentProvider::nextCollectionNumber(largest, i + 1);
            // Items earlier in the list keep the numbers they have just received.
            if (!next)
                return;
            eligible.at(i)->setCollectionNumber(*next);
        }
        return;
    }
    // Clears the number of each eligible item, unlike the do-not-assign option below, which leaves
    // existing numbers alone.
    case CollectionNumberOption::CollectionNumberOptionNotSpecified:
        for (const CollectionItemPtr &item : eligible)
            item->setCollectionNumber(QVariant());
        return;
    case CollectionNumberOption::CollectionNumberOptionDoNotAssign:
        return;
    }
}

// Writes each container's common value to the given items. Containers are independent: one that is
// skipped does not hold up the next.
void PersonalDataRecordWriter::fillWithFieldModelsContainers(const QList<PersonalDataEditorFieldModelsContainerPtr> &containers,
                                                             const CollectionItemList &collectionItems, bool forceNotEdited)
{
    for (const PersonalDataEditorFieldModelsContainerPtr &container : containers) {
        // Differing values are skipped even when writing is forced, because there is no single
        // value to write and each item should keep its own. The null test comes first, as the
        // other two dereference the container.
        if (!container || (!forceNotEdited && !container->isEdited()) || container->isVarious())
            continue;
        const PersonalDataFieldType fieldType = container->fieldType();
        // Done once per container and before its first item, so a container of the wrong kind
        // changes no item, and commonValue can rely on the cast in the cases below.
        if (!holdsKind(container, personalValueKind(fieldType)))
            PersonalDataEditorContentProvider::stop(kFillOperation, wrongModelTypeReason(fieldType) + container->description());
        for (const CollectionItemPtr &item : collectionItems) {
            // Tested item by item, so items earlier in the list have already been written when a
            // later one is refused.
            if (!acceptsItem(fieldType, item))
                PersonalDataEditorContentProvider::stop(kFillOperation, QStringLiteral(": wrong item: ") + item->description());
            // In each case a missing common value is written as well, which is how emptying a
            // field in the editor reaches the items.
            switch (fieldType.value()) {
            case Case::group:
                item->setGroupNameInternal(textOrNull(commonValue<QString>(container)));
                break;
            case Case::collectionNumber:
                item->setCollectionNumber(numberOrNone(commonValue<QVariant>(container)));
                break;
            case Case::rating:
                item->setPersonalRating(numberOrNone(commonValue<QVariant>(container)));
                break;
            case Case::location:
                item->setLocation(textOrNull(commonValue<QString>(container)));
                break;
            case Case::notes:
                item->setNotes(textOrNull(commonValue<QString>(container)));
                break;
            case Case::tags:
                item->setTags(textOrNull(commonValue<QString>(container)));
                break;
            case Case::type: {
                const std::optional<QString> type = commonValue<QString>(container);
                // Goes through the generic setter, with the same key that the field table lists
                // for type.
                item->setDataValue(type ? QVariant(*type) : QVariant(), QStringLiteral("_type"));
                break;
            }
            case Case::purchaseDate:
                // Without a date an invalid QDateTime is passed, which stands for no date.
                item->setPurchaseDate(commonValue<QDateTime>(container).value_or(QDateTime()));
                break;
            case Case::purchasePrice:
                item->setPurchasePrice(numberOrNone(commonValue<QVariant>(container)));
                break;
            case Case::purchaseCurrency:
                item->setPurchaseCurrency(textOrNull(commonValue<QString>(container)));
                break;
            case Case::purchasePlace:
                item->setPurchasePlace(textOrNull(commonValue<QString>(container)));
                break;
            case Case::valuePerDate:
                item->setValuePerDate(commonValue<QDateTime>(container).value_or(QDateTime()));
                break;
            case Case::valuePerPrice:
                item->setValuePerPrice(numberOrNone(commonValue<QVariant>(container)));
                break;
            case Case::valuePerCurrency:
                item->setValuePerCurrency(textOrNull(commonValue<QString>(container)));
                break;
            case Case::condition: {
                const std::optional<QString> condition = commonValue<QString>(container);
                // Passed as a QVariant, so no condition is an invalid variant and not a variant
                // holding a null string.
                item->setCondition(condition ? QVariant(*condition) : QVariant());
                break;
            }
            case Case::categories:
                // The optional is passed on unchanged, so the setter can tell no categories value
                // from an empty list.
                item->setCategories(commonValue<QStringList>(container));
                break;
            case Case::invisibleToFriends:
                // A flag has no unset state here: without a common value it is written as false,
                // as is the online collection flag below.
                item->setIsInvisibleToFriends(commonValue<bool>(container).value_or(false));
                break;
            case Case::excludeFromOnlineCollection:
                item->setIsExcludedFromOnlineCollection(commonValue<bool>(container).value_or(false));
                break;
            // personalValueKind has already stopped on display-only fields, so this catches a
            // field that has a value kind but no setter in this switch.
            default:
                qFatal("PersonalDataEditorContentProvider - fillWithFieldModelsContainers(): the field %s is not written to records",
                       qPrintable(fieldType.caseName()));
            }
        }
    }
}

