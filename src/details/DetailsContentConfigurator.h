#pragma once

#include "details/DetailsSection.h"
#include "details/DetailsSectionType.h"

#include <QList>
#include <QMap>
#include <QString>
#include <optional>

enum class CollectionItemType;
namespace platform {
class SettingsStore;
}

// The user's layout of the details screen for one kind of item: the order of sections and the
// fields of each, stored in the settings and falling back to the factory layout wherever
// nothing is stored. Main thread only; two configurators see each other's changes only after a
// save and a new load.
class DetailsContentConfigurator {
public:
    // Reads nothing until loadConfiguration(). The store defaults to the application's.
    explicit DetailsContentConfigurator(CollectionItemType itemType);
    DetailsContentConfigurator(CollectionItemType itemType, platform::SettingsStore &store);

    CollectionItemType itemType() const { return m_itemType; }
    const QList<DetailsSectionType> &sectionsTypes() const { return m_sectionsTypes; }
    void setSectionsTypes(QList<DetailsSectionType> types) { m_sectionsTypes = std::move(types); }
    const QMap<DetailsSectionType, QList<GeneralDataFieldType>> &fieldsTypesGeneralInSection() const
    {
        return m_fieldsTypesGeneralInSection;
    }
    void setFieldsTypesGeneral(DetailsSectionType sectionType, QList<GeneralDataFieldType> fields)
    {
        m_fieldsTypesGeneralInSection.insert(sectionType, std::move(fields));
    }
    const QMap<DetailsSectionType, QList<PersonalDataFieldType>> &fieldsTypesPersonalInSection() const
    {
        return m_fieldsTypesPersonalInSection;
    }
    void setFieldsTypesPersonal(DetailsSectionType sectionType, QList<PersonalDataFieldType> fields)
    {
        m_fieldsTypesPersonalInSection.insert(sectionType, std::move(fields));
    }

    // The stored layout, else the factory one, for the listed sections.
    void loadConfiguration();
    // Writes the section list and the field lists of the listed sections.
    void saveConfiguration();
    // Takes the order of sections and the fields of each from the sections shown.
    void apply(const QList<DetailsSectionPtr> &detailsSections);
    // The factory fields back into every listed section; the section list stays, nothing is
    // written.
    void resetFieldsTypesToDefaults();
    // Adds the completeness section to a stored layout that lacks it, and stores it.
    void ensureCompletenessSection();

    // The fields of a section, the factory ones filled in first when there are none.
    QList<GeneralDataFieldType> fieldsTypesGeneral(DetailsSectionType sectionType);
    QList<PersonalDataFieldType> fieldsTypesPersonal(DetailsSectionType sectionType);
    // The section holding a field in the factory layout of this kind of item, or none.
    std::optional<DetailsSectionType> defaultSectionType(const GeneralDataFieldType &fieldType) const;
    std::optional<DetailsSectionType> defaultSectionType(PersonalDataFieldType fieldType) const;

    QString sectionsTypesDefaultsKey() const;
    QString fieldsTypesDefaultsKey(DetailsSectionType sectionType) const;

    // The upgrade step that gives layouts stored by older versions the completeness section:
    // discs, movies, series, episodes in that order.
    static void updateDetailsCompletenessSettings(platform::SettingsStore &store);
    // Hands that step to the catalogue's schema upgrade; called at start, beside the catalogue
    // services.
    static void installCompletenessSettingsUpdater();

private:
    std::optional<QList<DetailsSectionType>> storedSectionsTypes() const;
    std::optional<QList<GeneralDataFieldType>> storedGeneralFields(DetailsSectionType sectionType) const;
    std::optional<QList<PersonalDataFieldType>> storedPersonalFields() const;

    CollectionItemType m_itemType;
    platform::SettingsStore &m_store;
    QList<DetailsSectionType> m_sectionsTypes;
    QMap<DetailsSectionType, QList<GeneralDataFieldType>> m_fieldsTypesGeneralInSection;
    QMap<DetailsSectionType, QList<PersonalDataFieldType>> m_fieldsTypesPersonalInSection;
};
