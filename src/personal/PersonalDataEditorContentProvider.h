#pragma once

#include "personal/PersonalDataCatalogue.h"
#include "personal/PersonalDataEditorContentProviderInterface.h"
#include "personal/PersonalDateFormatter.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <memory>

// The personal-data editor's table model: rows of one personal field each, in the sections
// common, purchased and value; the row builder, the stored defaults and the write-back into
// records. Main thread only.
class PersonalDataEditorContentProvider final : public PersonalDataEditorContentProviderInterface {
public:
    // The start of every fatal message, as the program has always named the type.
    static inline const QString typeDescription = QStringLiteral("Filvano_2.PersonalDataEditorContentProvider");

    explicit PersonalDataEditorContentProvider(PersonalDataCatalogue catalogue = PersonalDataCatalogue::shared());

    const QList<PersonalDataEditorSectionModel> &sectionsModels() const { return m_sectionsModels; }
    // Made on first use and kept.
    const PersonalDateFormatter &dateFormatter();

    static PersonalDataEditorSectionModel::SectionType sectionType(PersonalDataFieldType fieldType);

    int numberOfSections() const override { return int(m_sectionsModels.size()); }
    int numberOfRows(int section) const override;
    PersonalDataEditorSectionModel sectionModel(int section) const override;
    PersonalDataEditorRowModelPtr personalDataEditorModel(const platform::IndexPath &indexPath) const override;
    QList<PersonalDataEditorRowModelPtr> allPersonalDataEditorModels() const override;

    QList<PersonalDataFieldType> editedPersonalDataFieldTypes(bool isDefault) const override;
    QList<PersonalDataFieldType> supportedPersonalDataFieldTypes(const QList<PersonalDataFieldType> &fieldTypes,
                                                                 const QList<CollectionItemType> &itemTypes) const override;
    QList<PersonalDataFieldType> addablePersonalDataFieldTypes(const QList<PersonalDataFieldType> &fieldTypes,
                                                               const QList<CollectionItemType> &itemTypes) const override;

    void updateSectionsModels(const QList<PersonalDataEditorItemContainer> &itemContainers,
                              const QList<PersonalDataFieldType> &personalDataFieldTypes, bool usesDefaultValues,
                              bool reusesExistingModels, const std::optional<QString> &userDefaultsKey) override;
    PersonalDataEditorRowModelPtr createPersonalDataEditorModel(PersonalDataFieldType fieldType,
                                                                const QList<PersonalDataEditorItemContainer> &itemContainers,
                                                                bool readsDefaultValues,
                                                                const std::optional<QString> &userDefaultsKey) override;
    platform::IndexPath insertPersonalDataEditorModel(const PersonalDataEditorRowModelPtr &row,
                                                      const std::optional<platform::IndexPath> &indexPath) override;
    void removePersonalDataEditorModel(const platform::IndexPath &indexPath) override;

    // Field models. The date maker needs the provider's formatter; the other kinds are the free
    // makeFieldModel functions.
    std::optional<PersonalDataFieldModel<QDateTime>> makeFieldModel(PersonalDataFieldType fieldType,
                                                                    const std::optional<QDateTime> &value);
    // "<list key>-<kind>-<data key>".
    static QString defaultValueKey(const QString &userDefaultsKey, CollectionItemType itemType, PersonalDataFieldType fieldType);
    // The stored default of a field for one record kind, else its fresh default.
    AnyPersonalDataFieldModelSlot defaultFieldModel(PersonalDataFieldType fieldType, CollectionItemType itemType,
                                                    const QString &userDefaultsKey);
    // defaultFieldModel for each container, worked out once per kind: the next collection number
    // asks the catalogue for its largest, a scan of every title, and a batch edit holds thousands.
    QList<AnyPersonalDataFieldModelSlot> defaultFieldModels(PersonalDataFieldType fieldType,
                                                            const QList<const PersonalDataEditorItemContainer *> &containers,
                                                            const QString &userDefaultsKey);
    AnyPersonalDataFieldModelSlot initialFieldModel(PersonalDataFieldType fieldType);

    void applyDefaultValues(const PersonalDataEditorRowModelPtr &row, bool isDefault, const QList<CollectionItemType> &itemTypes,
                            const std::optional<QString> &userDefaultsKey) override;
    void exportToDefaults(const QList<CollectionItemType> &itemTypes, const QString &userDefaultsKey) override;
    void clear(const PersonalDataEditorRowModelPtr &row, bool isDefault) override;

    // Through PersonalDataRecordWriter.
    void fillCollectionItems(const CollectionItemList &collectionItems, bool forceNotEdited,
                             const QList<PersonalDataFieldType> &additionalFieldTypes) override;

    // The next collection number after the largest stored one; none (and a log line) when the
    // largest is already the largest integer.
    static std::optional<qint64> nextCollectionNumber(qint64 largest, qint64 offset = 1);
    // A broken invariant of the content: stops the program with the operation and the reason.
    [[noreturn]] static void stop(const QString &operation, const QString &reason);

private:
    // What the records of one build share: the shown group names by stored names, and the two
    // models of each switch.
    struct RecordReadingMemo {
        QHash<QString, QString> groupTitles;
        AnyPersonalDataFieldModelSlot switches[2][2];
    };
    AnyPersonalDataFieldModelSlot recordFieldModel(PersonalDataFieldType fieldType, const CollectionItemPtr &item,
                                                   RecordReadingMemo *memo = nullptr);
    // The rows of the fields, read from the records as createPersonalDataEditorModel reads them.
    QList<PersonalDataEditorRowModelPtr> createRecordRowModels(const QList<PersonalDataFieldType> &fieldTypes,
                                                               const QList<PersonalDataEditorItemContainer> &itemContainers,
                                                               const std::optional<QString> &userDefaultsKey);
    // The marked records of a kind that carries the field, in their order.
    static QList<const PersonalDataEditorItemContainer *> carryingContainers(
        PersonalDataFieldType fieldType, const QList<PersonalDataEditorItemContainer> &itemContainers);
    // The row of a field from the models of its carrying records (`data`, in the order of `kept`).
    PersonalDataEditorRowModelPtr makeRowModel(PersonalDataFieldType fieldType,
                                               const QList<const PersonalDataEditorItemContainer *> &kept,
                                               QList<AnyPersonalDataFieldModelSlot> data,
                                               const std::optional<QString> &userDefaultsKey);
    AnyPersonalDataFieldModelSlot storedFieldModel(PersonalDataFieldType fieldType, const QVariant &stored);
    AnyPersonalDataFieldModelSlot groupFieldModel(const std::optional<QString> &name, bool filtered);
    PersonalDataEditorFieldOptionContainerPtr makeOptionContainer(PersonalDataFieldType fieldType, qint64 option);
    void exportDefaultModelsContainers(const QList<PersonalDataEditorFieldModelsContainerPtr> &containers,
                                       const QList<CollectionItemType> &itemTypes, const QString &userDefaultsKey);

    QList<PersonalDataEditorSectionModel> m_sectionsModels;
    std::unique_ptr<PersonalDateFormatter> m_dateFormatter;
    PersonalDataCatalogue m_catalogue;
};
