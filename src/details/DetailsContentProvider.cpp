/*
 * Turns a collection item and its configured layout into the sections and rows of the details
 * screen. setItem() comes first, as it loads the layout; generateDetailsTableContentWithMode()
 * then builds each section through makeDetailsSection() and the row builders, and reports how the
 * result differs from the sections held before. The other methods look up and edit that held list
 * by position, or work out what can still be added to it and where. Lookups and edits by position
 * end the program on a wrong one, so callers must keep their indexes in step with the held
 * sections.
 */
#include "details/DetailsContentProvider.h"

#include "ui/services/DetailsDataValues.h"
#include "details/DetailsFieldRows.h"
#include "details/DiscDetailsRows.h"
#include "details/GeneralDetailsRows.h"
#include "details/PersonalDetailsRows.h"
#include "model/CollectionItem.h"
#include "model/DiscItem.h"
#include "model/MovieItem.h"

#include <QtGlobal>

namespace {

using SectionCase = DetailsSectionType::Case;
using PersonalCase = PersonalDataFieldType::Case;
using Field = GeneralDataFieldType::Base;

// Country fields may hold the country-neutral value; tagline and description the English one.
enum class NeutralSource { none, country, english };

// The result decides which question detailsRow() asks the item about the value. A field missing
// from both groups keeps whatever neutral flag its row was built with.
NeutralSource neutralSourceOf(Field field)
{
    switch (field) {
    case Field::countryReleaseDate:
    case Field::countryParentalRating:
    case Field::countryWebsite:
    case Field::countryStatus:
    case Field::countryNetwork:
    case Field::countryRunningTime:
    case Field::countryFirstAired:
    case Field::countryAirDay:
    case Field::countryAirTime:
        return NeutralSource::country;
    case Field::tagline:
    case Field::description:
        return NeutralSource::english;
    default:
        return NeutralSource::none;
    }
}

template <typename Row>
DetailsSectionRowPtr sharedRow(Row row)
{
    return std::make_shared<Row>(std::move(row));
}

// Chosen over the general template for optionals; an absent row becomes a null pointer, which
// makeDetailsSection() skips.
template <typename Row>
DetailsSectionRowPtr sharedRow(std::optional<Row> row)
{
    return row ? std::make_shared<Row>(std::move(*row)) : nullptr;
}

// A neutral value is shown in the placeholder style: its text moves into the placeholder.
template <typename Row>
void moveNeutralTextToPlaceholder(Row &row)
{
    if (!row.isFieldNeutral())
        return;
    // The text has to be copied before it is cleared. A placeholder the row already had is
    // overwritten.
    row.setPlaceholder(row.text());
    row.setText(std::nullopt);
}

bool hasNoValue(const GeneralDetailsRow &row)
{
    // The placeholder counts as a value because a neutral text has been moved there by now, and
    // valid data alone also keeps a row from being empty.
    return (!row.text() || row.text()->isEmpty()) && (!row.placeholder() || row.placeholder()->isEmpty())
        && !row.data().isValid();
}

QList<DetailsSectionRowPtr> sharedRows(const QList<GeneralDetailsRow> &rows)
{
    QList<DetailsSectionRowPtr> result;
    result.reserve(rows.size());
    for (const GeneralDetailsRow &row : rows)
        result.append(std::make_shared<GeneralDetailsRow>(row));
    return result;
}

// Meant for list sections only: any case not named here ends up as the spoken languages, so a new
// list section needs its own case.
GeneralDataFieldType listFieldOf(SectionCase section)
{
    switch (section) {
    case SectionCase::persons:
        return Field::person;
    case SectionCase::audiotracks:
        return Field::audiotrack;
    case SectionCase::subtitles:
        return Field::subtitle;
    case SectionCase::productionCountries:
        return Field::productionCountry;
    default:
        return Field::spokenLanguage;
    }
}

// Gives null for a row that is no configurator; the callers then answer that it has no place.
const DetailsCollectionViewCellConfigurator *configuratorOf(const DetailsRowProtocol &row)
{
    return dynamic_cast<const DetailsCollectionViewCellConfigurator *>(&row);
}

} // namespace

void DetailsContentProvider::setItem(std::shared_ptr<CollectionItem> item)
{
    // The sections held from the previous item stay until the next generation, which compares
    // against them. After a null item that generation makes nothing and reports each old section
    // as deleted.
    m_item = std::move(item);
    if (!m_item) {
        m_configurator.reset();
        return;
    }
    // A new configurator is made even for the same item, so layout changes that were not saved are
    // lost here.
    m_configurator = std::make_unique<DetailsContentConfigurator>(m_item->itemType());
    m_configurator->loadConfiguration();
}

SectionsGeneratorResult DetailsContentProvider::generateDetailsTableContentWithMode(int mode, bool skipPersonal,
                                                                                    bool skipConnected)
{
    // The old list is kept for the comparison below; makeDetailsSection() creates new objects, so
    // building doesn't alter the old ones.
    const QList<DetailsSectionPtr> old = m_detailsSections;
    QList<DetailsSectionPtr> made;
    if (m_configurator && m_item) {
        // A stored empty section list is accepted on loading, so this is where such a layout gets
        // the factory sections back.
        if (m_configurator->sectionsTypes().isEmpty())
            m_configurator->setSectionsTypes(DetailsSectionType::defaultSectionsTypes(m_configurator->itemType()));
        const QVariant completeness = m_item->completenessValue();
        // Only a value of -1 hides an empty completeness section; a missing or null value, or 0,
        // still shows it.
        const bool completenessShown = !completeness.isValid() || completeness.isNull()
            || completeness.toLongLong() != -1;
        const QList<DetailsSectionType> types = m_configurator->sectionsTypes();
        for (const DetailsSectionType &type : types) {
            if ((skipPersonal && type == SectionCase::personalData) || (skipConnected && type == SectionCase::connectedItems))
                continue;
            DetailsSectionPtr section = makeDetailsSection(type, mode);
            if (!section)
                continue;
            // Mode 1 keeps empty sections. In other modes a section needs rows, apart from the top
            // and footer views, which never get any, and completeness: with -1 and no rows it is
            // dropped, with -1 and one row it stays.
            if (mode == 1 || !section->rows().isEmpty() || type == SectionCase::topView || type == SectionCase::footerView
                || (type == SectionCase::completeness && completenessShown))
                made.append(section);
        }
    }
    m_detailsSections = made;

    // Sections are compared by isEqual() and not by pointer, because a rebuilt section is always a
    // new object.
    auto contains = [](const QList<DetailsSectionPtr> &list, const DetailsSectionPtr &section) {
        return std::any_of(list.cbegin(), list.cend(),
                           [&](const DetailsSectionPtr &other) { return other->isEqual(*section); });
    };
    QList<int> deleted;
    QList<int> updated;
    // Deleted and updated positions count in the old list, inserted ones in the new list. Old A, B
    // and new B, C give deleted 0, updated 0 plus 1, that is 1, and inserted 1. A section that
    // only moved is reported as updated at its old position.
    for (int i = 0; i < old.size(); ++i)
        (contains(made, old.at(i)) ? updated : deleted).append(i);
    QList<int> inserted;
    for (int j = 0; j < made.size(); ++j)
        if (!contains(old, made.at(j)))
            inserted.append(j);
    return SectionsGeneratorResult(deleted, inserted, updated);
}

DetailsSectionPtr DetailsContentProvider::makeDetailsSection(DetailsSectionType sectionType, int mode)
{
    if (!m_configurator || !m_item)
        return nullptr;
    QList<DetailsSectionRowPtr> rows;
    if (sectionType == SectionCase::topView || sectionType == SectionCase::footerView) {
        // The screen draws these itself.
    } else if (sectionType.isListSection()) {
        // An item that can't have this list gives no value, which leaves the section without rows,
        // just as an empty list does.
        if (auto listRows = listDetailsRows(listFieldOf(sectionType.value())))
            rows = *listRows;
    } else if (sectionType == SectionCase::personalData) {
        // Both field getters fill in the factory fields when the layout has none for the section,
        // so building can add entries to the configurator.
        for (const PersonalDataFieldType &field : m_configurator->fieldsTypesPersonal(sectionType))
            if (DetailsSectionRowPtr row = detailsRow(field))
                rows.append(row);
    } else {
        const QList<GeneralDataFieldType> fields = m_configurator->fieldsTypesGeneral(sectionType);
        for (const GeneralDataFieldType &field : fields) {
            // This field can give several rows, so it goes round detailsRow() and gets neither the
            // neutral handling nor the "(no data)" text from there.
            if (field.base() == Field::director)
                rows += sharedRows(GeneralDetailsRows::directorsDetailsRows(*m_item, mode));
            else if (DetailsSectionRowPtr row = detailsRow(field, mode))
                rows.append(row);
        }
        // These rows come after the configured fields, whatever position the remote fields have in
        // the layout.
        if (sectionType == SectionCase::details) {
            QList<GeneralDataFieldType> remotes;
            for (const GeneralDataFieldType &field : fields)
                if (field.base() == Field::remote)
                    remotes.append(field);
            rows += sharedRows(GeneralDetailsRows::additionalRemoteDetailsRows(*m_item, remotes));
        }
    }
    return std::make_shared<DetailsSection>(sectionType, sectionType.title(), rows);
}

DetailsSectionRowPtr DetailsContentProvider::detailsRow(const GeneralDataFieldType &fieldType, int mode) const
{
    if (!m_item)
        return nullptr;
    std::optional<GeneralDetailsRow> row = DetailsFieldRows::generalRow(*m_item, fieldType, mode);
    if (!row)
        return nullptr;
    switch (neutralSourceOf(fieldType.base())) {
    case NeutralSource::country:
        row->setIsFieldNeutral(m_item->isFieldNeutral(fieldType.dataKey()));
        break;
    case NeutralSource::english:
        row->setIsFieldNeutral(m_item->isFieldEnglish(fieldType.dataKey()));
        break;
    case NeutralSource::none:
        break;
    }
    // This must come after the flag is set and before the tests for an empty row, which look at
    // the placeholder.
    moveNeutralTextToPlaceholder(*row);
    // A field without a value gets a row with "(no data)" in mode 1 and none in mode 0. Any other
    // mode returns null even for a filled field.
    if (mode == 1) {
        if (hasNoValue(*row))
            row->setPlaceholder(DetailsDataValues::tr("(no data)"));
        return sharedRow(std::move(row));
    }
    if (mode == 0 && !hasNoValue(*row))
        return sharedRow(std::move(row));
    return nullptr;
}

std::optional<QList<DetailsSectionRowPtr>> DetailsContentProvider::listDetailsRows(const GeneralDataFieldType &fieldType) const
{
    // No value means that this item can't have the list; an empty list means that it can but has
    // no entries.
    if (!m_item)
        return std::nullopt;
    auto *disc = dynamic_cast<DiscItem *>(m_item.get());
    const bool isMovie = dynamic_cast<MovieItem *>(m_item.get()) != nullptr;
    switch (fieldType.base()) {
    case Field::person:
        // A disc with inherited persons takes its rows from the disc builder; other discs and
        // other items share the general one.
        if (disc && disc->isPersonsInherited())
            return sharedRows(DiscDetailsRows::inheritedPersonsDetailsRows(*disc));
        return sharedRows(GeneralDetailsRows::personsDetailsRows(*m_item));
    case Field::productionCountry:
        if (!isMovie)
            return std::nullopt;
        return sharedRows(GeneralDataFieldType::productionCountriesDetailsRow(*m_item));
    case Field::spokenLanguage:
        if (!isMovie)
            return std::nullopt;
        return sharedRows(GeneralDataFieldType::spokenLanguagesDetailsRow(*m_item));
    case Field::audiotrack:
        return sharedRows(GeneralDetailsRows::audiotracksDetailsRows(*m_item));
    case Field::subtitle:
        if (!disc)
            return std::nullopt;
        return sharedRows(DiscDetailsRows::subtitlesDetailsRows(*disc));
    default:
        return std::nullopt;
    }
}

DetailsSectionRowPtr DetailsContentProvider::detailsRow(PersonalDataFieldType fieldType) const
{
    if (!m_item)
        return nullptr;
    std::optional<PersonalDetailsRow> row = DetailsFieldRows::personalRow(*m_item, fieldType);
    if (!row)
        return nullptr;
    // There is no mode and no test for an empty row here, so a personal field without a value
    // keeps its row.
    moveNeutralTextToPlaceholder(*row);
    return sharedRow(std::move(row));
}

void DetailsContentProvider::stop(const char *operation, const QString &reason) const
{
    // qFatal() ends the program, so code after a failed check never runs with a bad index. The
    // text goes in as an argument to "%s", which keeps a percent sign in the description from
    // being read as a format.
    qFatal("%s", qPrintable(description() + QStringLiteral(" - ") + QLatin1String(operation) + reason
                            + QLatin1Char('.')));
}

void DetailsContentProvider::checkSection(int position, const char *operation) const
{
    if (position < 0 || position >= m_detailsSections.size())
        stop(operation, QStringLiteral(": wrong section: ") + QString::number(position));
}

void DetailsContentProvider::checkIndexPath(const platform::IndexPath &indexPath, const char *operation,
                                            bool forInsertion) const
{
    const int section = indexPath.section();
    bool valid = section >= 0 && section < m_detailsSections.size() && indexPath.item() >= 0;
    // Rows are looked up only once the section is known to exist.
    if (valid) {
        const qsizetype count = m_detailsSections.at(section)->rows().size();
        // Insertion may also point just past the last row: with 3 rows, item 3 is accepted for
        // inserting but stops the program for reading or removing.
        valid = forInsertion ? indexPath.item() <= count : indexPath.item() < count;
    }
    if (!valid)
        stop(operation, QStringLiteral(": wrong indexPath: ") + indexPath.toString());
}

DetailsSectionPtr DetailsContentProvider::detailsSection(int position) const
{
    checkSection(position, "detailsSection(at:)");
    return m_detailsSections.at(position);
}

DetailsSectionType DetailsContentProvider::detailsSectionType(int position) const
{
    checkSection(position, "detailsSectionType(at:)");
    return m_detailsSections.at(position)->sectionType();
}

DetailsSectionRowPtr DetailsContentProvider::detailsRow(const platform::IndexPath &indexPath) const
{
    checkIndexPath(indexPath, "detailsRow(at:)", false);
    return m_detailsSections.at(indexPath.section())->rows().at(indexPath.item());
}

std::optional<int> DetailsContentProvider::sectionIndex(DetailsSectionType sectionType) const
{
    for (int i = 0; i < m_detailsSections.size(); ++i)
        if (m_detailsSections.at(i)->sectionType() == sectionType)
            return i;
    return std::nullopt;
}

std::optional<int> DetailsContentProvider::configuredSectionIndex(const DetailsRowProtocol &detailsRow) const
{
    const DetailsCollectionViewCellConfigurator *row = configuratorOf(detailsRow);
    if (!m_configurator || !row)
        return std::nullopt;
    // The factory layout names the section and sectionIndex() tells whether it is shown; a field
    // whose section is absent from the screen gives no position.
    if (const GeneralDataFieldType *field = row->generalDataFieldType()) {
        if (auto type = m_configurator->defaultSectionType(*field))
            if (auto position = sectionIndex(*type))
                return position;
    }
    if (const PersonalDataFieldType *field = row->personalDataFieldType()) {
        if (auto type = m_configurator->defaultSectionType(*field))
            return sectionIndex(*type);
    }
    return std::nullopt;
}

void DetailsContentProvider::removeDetailsRow(const platform::IndexPath &indexPath)
{
    checkIndexPath(indexPath, "removeDetailsRow(at:)", false);
    // The section object itself is changed, so others holding the same pointer see it too. The
    // configurator learns of it only through apply().
    m_detailsSections.at(indexPath.section())->rows().removeAt(indexPath.item());
}

void DetailsContentProvider::insertDetailsRow(const DetailsSectionRowPtr &detailsRow, const platform::IndexPath &indexPath)
{
    checkIndexPath(indexPath, "insertDetailsRow(detailsRow:at:)", true);
    m_detailsSections.at(indexPath.section())->rows().insert(indexPath.item(), detailsRow);
}

void DetailsContentProvider::removeSection(int position)
{
    if (position < 0 || position >= m_detailsSections.size())
        stop("removeSection(at:)", QStringLiteral(": wrong section position: ") + QString::number(position));
    m_detailsSections.removeAt(position);
}

void DetailsContentProvider::insertSection(const DetailsSectionPtr &section, int position)
{
    // A position equal to the size is allowed and appends, unlike in removeSection().
    if (position < 0 || position > m_detailsSections.size())
        stop("insertSection(section:at:)", QStringLiteral(": wrong section position: ") + QString::number(position));
    m_detailsSections.insert(position, section);
}

void DetailsContentProvider::replaceSection(const DetailsSectionPtr &section)
{
    // Without a section of this type in the list nothing happens; the new one is not added.
    if (auto position = sectionIndex(section->sectionType()))
        m_detailsSections[*position] = section;
}

QList<DetailsSectionType> DetailsContentProvider::addableSectionsTypes() const
{
    if (!m_configurator)
        return {};
    QList<DetailsSectionType> addable;
    // Whatever the factory layout has and the held list lacks can be added, including a section
    // left out at generation because it was empty.
    for (const DetailsSectionType &type : DetailsSectionType::defaultSectionsTypes(m_configurator->itemType()))
        if (!sectionIndex(type))
            addable.append(type);
    return addable;
}

QList<DetailsSectionRowPtr> DetailsContentProvider::addableDetailsSections() const
{
    if (!m_configurator)
        return {};
    const CollectionItemType itemType = m_configurator->itemType();
    QList<DetailsSectionRowPtr> addable;
    for (const DetailsSectionType &type : DetailsSectionType::defaultSectionsTypes(itemType)) {
        const auto position = sectionIndex(type);
        // A section that isn't shown counts as having no rows, so all its factory fields are
        // offered.
        const QList<DetailsSectionRowPtr> shown = position ? m_detailsSections.at(*position)->rows()
                                                           : QList<DetailsSectionRowPtr>();
        if (type == SectionCase::personalData) {
            for (const PersonalDataFieldType &field : type.defaultPersonalFieldTypes(itemType)) {
                const bool isShown = std::any_of(shown.cbegin(), shown.cend(), [&](const DetailsSectionRowPtr &row) {
                    return row->personalDataFieldType() && *row->personalDataFieldType() == field;
                });
                // The offered row is built from the field alone, without the item's value.
                if (!isShown)
                    addable.append(std::make_shared<PersonalDetailsRow>(field));
            }
        } else {
            for (const GeneralDataFieldType &field : type.defaultGeneralFieldTypes(itemType)) {
                const bool isShown = std::any_of(shown.cbegin(), shown.cend(), [&](const DetailsSectionRowPtr &row) {
                    return row->generalDataFieldType() && *row->generalDataFieldType() == field;
                });
                if (!isShown)
                    addable.append(std::make_shared<GeneralDetailsRow>(field));
            }
        }
    }
    return addable;
}

std::optional<platform::IndexPath> DetailsContentProvider::insertionIndexPath(const DetailsRowProtocol &detailsRow)
{
    const DetailsCollectionViewCellConfigurator *row = configuratorOf(detailsRow);
    if (!m_configurator || !row)
        return std::nullopt;
    // The layout is first matched to the rows on screen, so the field appended below follows what
    // the user sees. It also keeps a repeated call from doubling the field in sections that
    // apply() rebuilds.
    m_configurator->apply(m_detailsSections);
    if (const GeneralDataFieldType *field = row->generalDataFieldType()) {
        const auto type = m_configurator->defaultSectionType(*field);
        const auto position = type ? sectionIndex(*type) : std::nullopt;
        if (!position)
            return std::nullopt;
        QList<GeneralDataFieldType> fields = m_configurator->fieldsTypesGeneral(*type);
        fields.append(*field);
        m_configurator->setFieldsTypesGeneral(*type, fields);
        // The row itself is not inserted. With 3 rows in section 2 the path is section 2, item 3,
        // which insertDetailsRow() accepts as an append.
        return platform::IndexPath(*position, int(m_detailsSections.at(*position)->rows().size()));
    }
    if (const PersonalDataFieldType *field = row->personalDataFieldType()) {
        const auto type = m_configurator->defaultSectionType(*field);
        const auto position = type ? sectionIndex(*type) : std::nullopt;
        if (!position)
            return std::nullopt;
        // As with general fields, the addition stays in memory until the configurator is saved.
        QList<PersonalDataFieldType> fields = m_configurator->fieldsTypesPersonal(*type);
        fields.append(*field);
        m_configurator->setFieldsTypesPersonal(*type, fields);
        return platform::IndexPath(*position, int(m_detailsSections.at(*position)->rows().size()));
    }
    return std::nullopt;
}
