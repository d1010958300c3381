/*
 * Keeps the editor's rows grouped into sections and answers the table's questions about them.
 * updateSectionsModels rebuilds the whole content from records or stored defaults, while insertion
 * and removal change one row at a time. All three keep the same invariant: sections stand in the
 * order of their type, each type appears at most once, and no section is empty. A wrong index is
 * treated as a broken program and ends it through stop, so callers get no error value to test.
 */
#include "personal/PersonalDataEditorContentProvider.h"

#include "platform/foundation/Log.h"

#include <QSet>
#include <QtGlobal>
#include <utility>

namespace {

using Case = PersonalDataFieldType::Case;
using SectionType = PersonalDataEditorSectionModel::SectionType;

QString indexPathText(const platform::IndexPath &indexPath)
{
    return QStringLiteral("[%1, %2]").arg(indexPath.section()).arg(indexPath.row());
}

} // namespace

PersonalDataEditorContentProvider::PersonalDataEditorContentProvider(PersonalDataCatalogue catalogue)
    : m_catalogue(std::move(catalogue))
{
}

void PersonalDataEditorContentProvider::stop(const QString &operation, const QString &reason)
{
    // The reason brings its own separator, so the text ends like " - sectionModel(at:): wrong
    // section: 5.". Passing it through "%s" keeps percent signs in it from being read as
    // formatting.
    qFatal("%s", qPrintable(typeDescription + QStringLiteral(" - ") + operation + reason + QStringLiteral(".")));
}

const PersonalDateFormatter &PersonalDataEditorContentProvider::dateFormatter()
{
    if (!m_dateFormatter)
        m_dateFormatter = std::make_unique<PersonalDateFormatter>();
    // The reference stays valid as long as the provider lives, since the formatter is not replaced
    // once made.
    return *m_dateFormatter;
}

PersonalDataEditorSectionModel::SectionType PersonalDataEditorContentProvider::sectionType(PersonalDataFieldType fieldType)
{
    switch (fieldType.value()) {
    case Case::purchaseDate:
    case Case::purchasePrice:
    case Case::purchaseCurrency:
    case Case::purchasePlace:
        return SectionType::purchased;
    case Case::valuePerDate:
    case Case::valuePerPrice:
    case Case::valuePerCurrency:
    case Case::condition:
        return SectionType::valuePer;
    // Every accepted field not listed above lands in the common section, so a new purchase or
    // value field needs its own case.
    default:
        personalValueKind(fieldType); // the display-only fields have no section: stops
        return SectionType::common;
    }
}

int PersonalDataEditorContentProvider::numberOfRows(int section) const
{
    // Going through sectionModel means that a wrong section stops the program here too.
    return int(sectionModel(section).personalDataEditorModels.size());
}

PersonalDataEditorSectionModel PersonalDataEditorContentProvider::sectionModel(int section) const
{
    if (section < 0 || section >= m_sectionsModels.size())
        stop(QStringLiteral("sectionModel(at:)"), QStringLiteral(": wrong section: %1").arg(section));
    // Returned by value: adding or removing rows in the result leaves the provider's own section
    // as it was.
    return m_sectionsModels.at(section);
}

PersonalDataEditorRowModelPtr PersonalDataEditorContentProvider::personalDataEditorModel(const platform::IndexPath &indexPath) const
{
    const int section = indexPath.section();
    // The section is tested first, because the row limit can only be read from a section that
    // exists.
    if (section < 0 || section >= m_sectionsModels.size() || indexPath.row() < 0
        || indexPath.row() >= m_sectionsModels.at(section).personalDataEditorModels.size())
        stop(QStringLiteral("personalDataEditorModel(at:)"), QStringLiteral(": wrong indexPath: ") + indexPathText(indexPath));
    return m_sectionsModels.at(section).personalDataEditorModels.at(indexPath.row());
}

QList<PersonalDataEditorRowModelPtr> PersonalDataEditorContentProvider::allPersonalDataEditorModels() const
{
    QList<PersonalDataEditorRowModelPtr> rows;
    // Rows come in table order, section by section.
    for (const PersonalDataEditorSectionModel &section : m_sectionsModels)
        rows.append(section.personalDataEditorModels);
    return rows;
}

QList<PersonalDataFieldType> PersonalDataEditorContentProvider::editedPersonalDataFieldTypes(bool isDefault) const
{
    QList<PersonalDataFieldType> edited;
    for (const PersonalDataEditorRowModelPtr &row : allPersonalDataEditorModels()) {
        // Either container may be absent, hence the null tests below. A field is listed once per
        // row, even if both its models and its option were edited.
        const auto &models = isDefault ? row->defaultModelsContainer() : row->dataModelsContainer();
        const auto &option = isDefault ? row->defaultOptionContainer() : row->dataOptionContainer();
        if ((models && models->isEdited()) || (option && option->isEdited()))
            edited.append(row->personalDataFieldType());
    }
    return edited;
}

QList<PersonalDataFieldType> PersonalDataEditorContentProvider::supportedPersonalDataFieldTypes(
    const QList<PersonalDataFieldType> &fieldTypes, const QList<CollectionItemType> &itemTypes) const
{
    QList<PersonalDataFieldType> supported;
    for (const PersonalDataFieldType &fieldType : fieldTypes) {
        // One matching record kind is enough. The break keeps a field from being added again for
        // each further match, and the order of fieldTypes is kept. With no item types the result
        // is empty.
        const QList<CollectionItemType> carriers = fieldType.supportedItemTypes();
        for (CollectionItemType itemType : itemTypes) {
            if (carriers.contains(itemType)) {
                supported.append(fieldType);
                break;
            }
        }
    }
    return supported;
}

QList<PersonalDataFieldType> PersonalDataEditorContentProvider::addablePersonalDataFieldTypes(
    const QList<PersonalDataFieldType> &fieldTypes, const QList<CollectionItemType> &itemTypes) const
{
    const QList<PersonalDataFieldType> supported = supportedPersonalDataFieldTypes(fieldTypes, itemTypes);
    // The set drops repeated fields but also their order, so a caller that shows the result must
    // sort it. If A, B and C are supported and B has a row, A and C come back in either order.
    QSet<PersonalDataFieldType> addable(supported.begin(), supported.end());
    for (const PersonalDataEditorRowModelPtr &row : allPersonalDataEditorModels())
        addable.remove(row->personalDataFieldType());
    return addable.values();
}

void PersonalDataEditorContentProvider::updateSectionsModels(const QList<PersonalDataEditorItemContainer> &itemContainers,
                                                             const QList<PersonalDataFieldType> &personalDataFieldTypes,
                                                             bool usesDefaultValues, bool reusesExistingModels,
                                                             const std::optional<QString> &userDefaultsKey)
{
    QList<CollectionItemType> itemTypes;
    for (const PersonalDataEditorItemContainer &container : itemContainers)
        itemTypes.append(container.type);
    const QList<PersonalDataFieldType> fieldTypes = supportedPersonalDataFieldTypes(personalDataFieldTypes, itemTypes);
    // Collected before the sections are cleared further down, so the reused rows survive the
    // rebuild.
    const QList<PersonalDataEditorRowModelPtr> existing = reusesExistingModels ? allPersonalDataEditorModels()
                                                                               : QList<PersonalDataEditorRowModelPtr>();

    QList<PersonalDataEditorRowModelPtr> rows;
    rows.reserve(fieldTypes.size());
    QList<PersonalDataFieldType> missing;
    for (const PersonalDataFieldType &fieldType : fieldTypes) {
        PersonalDataEditorRowModelPtr row;
        for (const PersonalDataEditorRowModelPtr &candidate : existing) {
            if (candidate->personalDataFieldType() == fieldType) {
                row = candidate;
                break;
            }
        }
        if (!row)
            missing.append(fieldType);
        // A field without a row still adds an empty pointer, which keeps rows in step with
        // fieldTypes.
        rows.append(row);
    }
    QList<PersonalDataEditorRowModelPtr> made;
    if (usesDefaultValues) {
        for (const PersonalDataFieldType &fieldType : std::as_const(missing))
            made.append(createPersonalDataEditorModel(fieldType, itemContainers, true, userDefaultsKey));
    } else if (!missing.isEmpty()) {
        // The missing fields are built in one call and not one by one, so that the reading of the
        // records can be shared between them.
        made = createRecordRowModels(missing, itemContainers, userDefaultsKey);
    }
    // Walks through made while the loop fills the gaps, so made must hold one row per missing
    // field in the same order. For fields A, B and C with B reused, the gaps at A and C take made
    // 0 and made 1.
    qsizetype next = 0;
    // The array and the loop below rely on SectionType having the values 0 to 2; a further section
    // type needs both enlarged.
    QList<PersonalDataEditorRowModelPtr> bySection[3];
    for (qsizetype i = 0; i < fieldTypes.size(); ++i) {
        const PersonalDataEditorRowModelPtr row = rows.at(i) ? rows.at(i) : made.at(next++);
        bySection[int(sectionType(fieldTypes.at(i)))].append(row);
    }

    m_sectionsModels.clear();
    // Going through the raw values in ascending order fixes the order of the sections, and types
    // without rows are left out.
    for (int raw = 0; raw < 3; ++raw)
        if (!bySection[raw].isEmpty())
            m_sectionsModels.append({SectionType(raw), bySection[raw]});
}

platform::IndexPath PersonalDataEditorContentProvider::insertPersonalDataEditorModel(const PersonalDataEditorRowModelPtr &row,
                                                                                     const std::optional<platform::IndexPath> &indexPath)
{
    const SectionType type = sectionType(row->personalDataFieldType());
    if (indexPath) {
        const int section = indexPath->section();
        // A row equal to the section's size is allowed here, unlike in the lookups, because it
        // means adding at the end.
        if (section < 0 || section >= m_sectionsModels.size() || indexPath->row() < 0
            || indexPath->row() > m_sectionsModels.at(section).personalDataEditorModels.size())
            stop(QStringLiteral("insertPersonalDataEditorModel(_:at:)"), QStringLiteral(": wrong indexPath: ") + indexPathText(*indexPath));
        // A given index path can only name an existing section of the row's own type; a new
        // section is made only when no path is given.
        if (m_sectionsModels.at(section).sectionType != type)
            stop(QStringLiteral("insertPersonalDataEditorModel(_:at:)"),
                 QStringLiteral(": attempt to insert to wrong section: ") + indexPathText(*indexPath));
        m_sectionsModels[section].personalDataEditorModels.insert(indexPath->row(), row);
        return *indexPath;
    }

    int position = int(m_sectionsModels.size());
    for (int section = 0; section < m_sectionsModels.size(); ++section) {
        PersonalDataEditorSectionModel &model = m_sectionsModels[section];
        if (model.sectionType == type) {
            model.personalDataEditorModels.append(row);
            return {section, int(model.personalDataEditorModels.size()) - 1};
        }
        // Remembers the first section of a later type; the second test keeps later ones from
        // replacing it. With sections of types 0 and 2 and a row of type 1, position becomes 1 and
        // the new section goes between them.
        if (int(model.sectionType) > int(type) && position == m_sectionsModels.size())
            position = section;
    }
    m_sectionsModels.insert(position, {type, {row}});
    // Row 0 also tells the caller that the section is new, since appending to an existing,
    // non-empty section gives at least row 1.
    return {position, 0};
}

void PersonalDataEditorContentProvider::removePersonalDataEditorModel(const platform::IndexPath &indexPath)
{
    const int section = indexPath.section();
    if (section < 0 || section >= m_sectionsModels.size() || indexPath.row() < 0
        || indexPath.row() >= m_sectionsModels.at(section).personalDataEditorModels.size())
        stop(QStringLiteral("removePersonalDataEditorModel(at:)"), QStringLiteral(": wrong indexPath: ") + indexPathText(indexPath));
    m_sectionsModels[section].personalDataEditorModels.removeAt(indexPath.row());
    // Dropping the emptied section moves the later ones down by one, so index paths kept for them
    // no longer fit.
    if (m_sectionsModels.at(section).personalDataEditorModels.isEmpty())
        m_sectionsModels.removeAt(section);
}

std::optional<qint64> PersonalDataEditorContentProvider::nextCollectionNumber(qint64 largest, qint64 offset)
{
    qint64 next = 0;
    // An offset below 1 would give a number already passed, so it is refused as well. The addition
    // is checked before its result is used: 41 with offset 1 gives 42, while 9223372036854775807
    // with offset 1 overflows and gives none.
    if (offset < 1 || qAddOverflow(largest, offset, &next)) {
        platform::logLine(QStringLiteral("Personal data: no collection number after %1, none assigned").arg(largest));
        return std::nullopt;
    }
    return next;
}
