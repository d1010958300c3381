/*
 * Keeps the layout of the details screen in memory as a section list and two field maps, one for
 * general and one for personal fields, and moves it to and from the settings store.
 * loadConfiguration() fills the members from stored arrays or factory defaults, apply() refills
 * them from the sections on screen, and saveConfiguration() writes them back. Stored data is
 * checked before use, so a malformed array counts as not stored. ensureCompletenessSection() is
 * different: it edits the stored layout directly and leaves the members alone.
 */
#include "details/DetailsContentConfigurator.h"

#include "database/Updater.h"
#include "ui/services/DetailsDataValues.h"
#include "model/CollectionItem.h"
#include "platform/foundation/SettingsStore.h"

namespace {

using SectionCase = DetailsSectionType::Case;

// These prefixes are part of the stored keys, so changing either one leaves saved layouts unread.
const QString sectionsTypesKeyPrefix = QStringLiteral("DetailsContentConfiguratorSectionsTypesDefaultsKey");
const QString fieldsTypesKeyPrefix = QStringLiteral("DetailsContentConfiguratorFieldsTypesDefaultsKey");

// An empty map passes, as there is no value in it to fail the test.
bool isTextDictionary(const QVariant &value)
{
    if (value.typeId() != QMetaType::QVariantMap)
        return false;
    const QVariantMap map = value.toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        if (it.value().typeId() != QMetaType::QString)
            return false;
    return true;
}

// The stored array when every element passes the test; none for anything else.
std::optional<QVariantList> storedLayoutArray(const platform::SettingsStore &store, const QString &key,
                                        bool (*elementTest)(const QVariant &))
{
    const QVariant value = store.value(key);
    // A stored empty list is still a list and is returned as such, so an empty layout stays empty
    // instead of turning into the default one.
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    const QVariantList list = value.toList();
    // One bad element rejects the whole array: a list of a number and a text is no section list at
    // all, and the caller falls back to the defaults.
    for (const QVariant &element : list)
        if (!elementTest(element))
            return std::nullopt;
    return list;
}

// The cast fixes the integer type kept in the QVariant, and storedSectionsTypes() reads it back
// with toLongLong().
QVariantList rawSectionTypes(const QList<DetailsSectionType> &types)
{
    QVariantList list;
    for (const DetailsSectionType &type : types)
        list.append(qint64(type.rawValue()));
    return list;
}

QVariantList serializedGeneralFields(const QList<GeneralDataFieldType> &fields)
{
    QVariantList list;
    for (const GeneralDataFieldType &field : fields)
        list.append(field.rawValue());
    return list;
}

} // namespace

DetailsContentConfigurator::DetailsContentConfigurator(CollectionItemType itemType)
    : DetailsContentConfigurator(itemType, platform::SettingsStore::standard())
{
}

DetailsContentConfigurator::DetailsContentConfigurator(CollectionItemType itemType, platform::SettingsStore &store)
    : m_itemType(itemType), m_store(store)
{
}

// For an item type whose value is 2 the key is the prefix followed by "-2", so each kind of item
// has its own section order.
QString DetailsContentConfigurator::sectionsTypesDefaultsKey() const
{
    return sectionsTypesKeyPrefix + QLatin1Char('-') + QString::number(static_cast<int>(m_itemType));
}

// The section's raw value is added to the key: item type 2 and section 5 give an ending of "-2-5".
// Renumbering either enum would attach stored fields to the wrong place.
QString DetailsContentConfigurator::fieldsTypesDefaultsKey(DetailsSectionType sectionType) const
{
    return fieldsTypesKeyPrefix + QLatin1Char('-') + QString::number(static_cast<int>(m_itemType))
        + QLatin1Char('-') + QString::number(sectionType.rawValue());
}

std::optional<QList<DetailsSectionType>> DetailsContentConfigurator::storedSectionsTypes() const
{
    const auto stored = storedLayoutArray(m_store, sectionsTypesDefaultsKey(), DetailsDataValues::isInteger);
    if (!stored)
        return std::nullopt;
    QList<DetailsSectionType> types;
    // An integer that names no section is skipped and the others keep their order, unlike an
    // element that is no integer, which has already rejected the array.
    for (const QVariant &raw : *stored)
        if (auto type = DetailsSectionType::fromRawValue(raw.toLongLong()))
            types.append(*type);
    return types;
}

std::optional<QList<GeneralDataFieldType>> DetailsContentConfigurator::storedGeneralFields(DetailsSectionType sectionType) const
{
    const auto stored = storedLayoutArray(m_store, fieldsTypesDefaultsKey(sectionType), isTextDictionary);
    if (!stored)
        return std::nullopt;
    // A dictionary naming no field (a newer version's layout, a damaged setting) is dropped.
    return GeneralDataFieldType::fromRawValues(*stored);
}

std::optional<QList<PersonalDataFieldType>> DetailsContentConfigurator::storedPersonalFields() const
{
    const auto stored = storedLayoutArray(m_store, fieldsTypesDefaultsKey(SectionCase::personalData), DetailsDataValues::isInteger);
    if (!stored)
        return std::nullopt;
    return PersonalDataFieldType::fromRawValues(*stored);
}

// Sections are loaded first because they decide which field keys are read. Entries of sections
// outside the list are neither read nor cleared, so a second load can leave older ones in the
// maps.
void DetailsContentConfigurator::loadConfiguration()
{
    m_sectionsTypes = storedSectionsTypes().value_or(DetailsSectionType::defaultSectionsTypes(m_itemType));
    for (const DetailsSectionType &type : std::as_const(m_sectionsTypes)) {
        if (type == SectionCase::personalData)
            m_fieldsTypesPersonalInSection.insert(
                type, storedPersonalFields().value_or(type.defaultPersonalFieldTypes(m_itemType)));
        else
            m_fieldsTypesGeneralInSection.insert(
                type, storedGeneralFields(type).value_or(type.defaultGeneralFieldTypes(m_itemType)));
    }
}

void DetailsContentConfigurator::saveConfiguration()
{
    // Only listed sections are written below; the field keys of a section that has left the list
    // keep their stored value.
    m_store.setValue(sectionsTypesDefaultsKey(), rawSectionTypes(m_sectionsTypes));
    for (const DetailsSectionType &type : std::as_const(m_sectionsTypes)) {
        const QString key = fieldsTypesDefaultsKey(type);
        if (type == SectionCase::personalData) {
            const auto entry = m_fieldsTypesPersonalInSection.constFind(type);
            // A listed section without an entry has its key removed, so that the next load gives
            // it the factory fields and not an outdated list.
            if (entry == m_fieldsTypesPersonalInSection.cend())
                m_store.removeValue(key);
            else
                m_store.setValue(key, PersonalDataFieldType::rawValues(*entry));
        } else {
            const auto entry = m_fieldsTypesGeneralInSection.constFind(type);
            if (entry == m_fieldsTypesGeneralInSection.cend())
                m_store.removeValue(key);
            else
                m_store.setValue(key, serializedGeneralFields(*entry));
        }
    }
}

// Changes memory only; saveConfiguration() must follow for the layout to last. A field without a
// row on screen drops out of its section's list.
void DetailsContentConfigurator::apply(const QList<DetailsSectionPtr> &detailsSections)
{
    m_sectionsTypes.clear();
    for (const DetailsSectionPtr &section : detailsSections)
        m_sectionsTypes.append(section->sectionType());
    for (const DetailsSectionPtr &section : detailsSections) {
        const DetailsSectionType type = section->sectionType();
        // List sections show their list whatever is configured.
        if (type.isListSection())
            continue;
        if (type == SectionCase::personalData) {
            // A section with no matching rows gets an empty list, not a missing entry. The
            // difference counts: fieldsTypesPersonal() fills in the defaults only when the entry
            // is missing.
            QList<PersonalDataFieldType> fields;
            for (const DetailsSectionRowPtr &row : section->rows())
                if (const PersonalDataFieldType *field = row->personalDataFieldType())
                    fields.append(*field);
            m_fieldsTypesPersonalInSection.insert(type, fields);
        } else {
            QList<GeneralDataFieldType> fields;
            for (const DetailsSectionRowPtr &row : section->rows())
                if (const GeneralDataFieldType *field = row->generalDataFieldType())
                    fields.append(*field);
            m_fieldsTypesGeneralInSection.insert(type, fields);
        }
    }
}

void DetailsContentConfigurator::resetFieldsTypesToDefaults()
{
    for (const DetailsSectionType &type : std::as_const(m_sectionsTypes)) {
        if (type == SectionCase::personalData)
            m_fieldsTypesPersonalInSection.insert(type, type.defaultPersonalFieldTypes(m_itemType));
        else
            m_fieldsTypesGeneralInSection.insert(type, type.defaultGeneralFieldTypes(m_itemType));
    }
}

void DetailsContentConfigurator::ensureCompletenessSection()
{
    // With nothing stored there is nothing to extend, since loading then takes the factory
    // sections. A layout that already has the section is left alone too, so running this twice
    // changes nothing more.
    auto stored = storedSectionsTypes();
    if (!stored || stored->contains(DetailsSectionType(SectionCase::completeness)))
        return;
    // The new section goes right below a leading top view, otherwise first: top view, details
    // becomes top view, completeness, details, while details alone becomes completeness, details.
    // The empty test comes first because first() needs an element.
    const qsizetype position = !stored->isEmpty() && stored->first() == SectionCase::topView ? 1 : 0;
    stored->insert(position, SectionCase::completeness);
    m_store.setValue(sectionsTypesDefaultsKey(), rawSectionTypes(*stored));
    const DetailsSectionType completeness(SectionCase::completeness);
    // This replaces whatever was stored under the section's field key. Members already loaded
    // don't show the change until the next loadConfiguration().
    m_store.setValue(fieldsTypesDefaultsKey(completeness),
                     serializedGeneralFields(completeness.defaultGeneralFieldTypes(m_itemType)));
}

QList<GeneralDataFieldType> DetailsContentConfigurator::fieldsTypesGeneral(DetailsSectionType sectionType)
{
    auto entry = m_fieldsTypesGeneralInSection.find(sectionType);
    // The defaults filled in here stay in the map, so for a listed section a later
    // saveConfiguration() writes them as if they had been chosen.
    if (entry == m_fieldsTypesGeneralInSection.end())
        entry = m_fieldsTypesGeneralInSection.insert(sectionType, sectionType.defaultGeneralFieldTypes(m_itemType));
    return *entry;
}

QList<PersonalDataFieldType> DetailsContentConfigurator::fieldsTypesPersonal(DetailsSectionType sectionType)
{
    auto entry = m_fieldsTypesPersonalInSection.find(sectionType);
    if (entry == m_fieldsTypesPersonalInSection.end())
        entry = m_fieldsTypesPersonalInSection.insert(sectionType, sectionType.defaultPersonalFieldTypes(m_itemType));
    return *entry;
}

std::optional<DetailsSectionType> DetailsContentConfigurator::defaultSectionType(const GeneralDataFieldType &fieldType) const
{
    // The search goes through the factory layout, so sections the user moved or removed don't
    // affect the answer. If several sections list the field, the first wins.
    for (const DetailsSectionType &type : DetailsSectionType::defaultSectionsTypes(m_itemType)) {
        if (type == SectionCase::personalData)
            continue;
        if (type.defaultGeneralFieldTypes(m_itemType).contains(fieldType))
            return type;
    }
    return std::nullopt;
}

std::optional<DetailsSectionType> DetailsContentConfigurator::defaultSectionType(PersonalDataFieldType fieldType) const
{
    const DetailsSectionType personal(SectionCase::personalData);
    // Both tests are needed: this kind of item must have the personal section, and that section
    // must include the field.
    if (DetailsSectionType::defaultSectionsTypes(m_itemType).contains(personal)
        && personal.defaultPersonalFieldTypes(m_itemType).contains(fieldType))
        return personal;
    return std::nullopt;
}

void DetailsContentConfigurator::updateDetailsCompletenessSettings(platform::SettingsStore &store)
{
    // The short-lived configurators need no loadConfiguration(), because
    // ensureCompletenessSection() reads the store itself.
    for (CollectionItemType itemType : {CollectionItemType::DiscTitle, CollectionItemType::Movie,
                                        CollectionItemType::TVSeries, CollectionItemType::Episode})
        DetailsContentConfigurator(itemType, store).ensureCompletenessSection();
}

void DetailsContentConfigurator::installCompletenessSettingsUpdater()
{
    // The standard store is looked up when the lambda runs, not when it is registered.
    Updater::setDetailsCompletenessSettingsUpdater(
        [] { updateDetailsCompletenessSettings(platform::SettingsStore::standard()); });
}
