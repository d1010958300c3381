#include "details/DetailsContentProvider.h"

#include "details/DetailsDataValues.h"
#include "details/DiscDetailsRows.h"
#include "details/GeneralDetailsRows.h"
#include "details/PersonalDetailsRows.h"
#include "details/SerieDetailsRows.h"
#include "model/CollectionItem.h"
#include "model/DiscItem.h"
#include "model/MovieItem.h"
#include "model/SerieItem.h"

#include <QtGlobal>

namespace {

using SectionCase = DetailsSectionType::Case;
using PersonalCase = PersonalDataFieldType::Case;
using Field = GeneralDataFieldType::Base;

// Country fields may hold the country-neutral value; tagline and description the English one.
enum class NeutralSource { none, country, english };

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
    row.setPlaceholder(row.text());
    row.setText(std::nullopt);
}

bool hasNoValue(const GeneralDetailsRow &row)
{
    return (!row.text() || row.text()->isEmpty()) && (!row.placeholder() || row.placeholder()->isEmpty())
        && !row.data().isValid();
}

std::optional<GeneralDetailsRow> buildGeneralRow(CollectionItem &item, const GeneralDataFieldType &fieldType, int mode)
{
    using namespace GeneralDetailsRows;
    auto *disc = dynamic_cast<DiscItem *>(&item);
    auto *serie = dynamic_cast<SerieItem *>(&item);
    const bool isMovie = dynamic_cast<MovieItem *>(&item) != nullptr;
    switch (fieldType.base()) {
    case Field::remote:
        return remoteDetailsRow(item, fieldType.name());
    case Field::connectedEpisodes:
        if (disc)
            return DiscDetailsRows::connectedEpisodesDetailsRow(*disc, mode);
        if (serie)
            return SerieDetailsRows::connectedEpisodesDetailsRow(*serie);
        return std::nullopt;
    case Field::connectedTVSeries:
        return disc ? std::optional(DiscDetailsRows::connectedTVSeriesDetailsRow(*disc, mode)) : std::nullopt;
    case Field::connectedMovieItem:
        return disc ? std::optional(DiscDetailsRows::connectedMovieItemDetailsRow(*disc, mode)) : std::nullopt;
    case Field::connectedChildMovieItems:
        return disc ? std::optional(DiscDetailsRows::connectedChildMovieItemsDetailsRow(*disc, mode)) : std::nullopt;
    case Field::connectedDiscTitles:
        return connectedDiscTitlesDetailsRow(item, mode);
    case Field::originalTitle:
        return originalTitleDetailsRow(item, mode);
    case Field::title:
        return titleDetailsRow(item, mode);
    case Field::status:
    case Field::edition:
    case Field::tagline:
    case Field::barcode:
    case Field::aspectRatio:
    case Field::videoStandard:
    case Field::network:
    case Field::firstAiredCountry:
    case Field::extraFeatures:
    case Field::countryStatus:
    case Field::countryNetwork:
    case Field::description:
        return textDetailsRow(item, fieldType);
    case Field::releaseDate:
    case Field::firstAired:
    case Field::countryReleaseDate:
    case Field::countryFirstAired:
        return dateDetailsRow(item, fieldType);
    case Field::budget:
        return budgetDetailsRow(item);
    case Field::revenue:
        return revenueDetailsRow(item);
    case Field::countryName:
        return countryNameDetailsRow(item);
    case Field::genres:
        return genresDetailsRow(item);
    case Field::runningTime:
        return runningTimeDetailsRow(item);
    case Field::imdbId:
        return imdbIdDetailsRow(item);
    case Field::mastered4K:
        return mastered4KDetailsRow(item);
    case Field::settingsCountryName:
        return settingsCountryNameDetailsRow(item);
    case Field::settingsLanguage:
        return settingsLanguageDetailsRow(item);
    case Field::countryRunningTime:
        return countryRunningTimeDetailsRow(item);
    case Field::completeness:
        return completenessDetailsRow(item);
    case Field::mediaType:
        if (!disc)
            return std::nullopt;
        return GeneralDetailsRow(fieldType, DetailsDataValues::nonEmptyText(disc->mediaTypeLocalized()));
    case Field::discItemTypes:
        return disc ? std::optional(DiscDetailsRows::discItemTypesDetailsRow(*disc)) : std::nullopt;
    case Field::digitalCopies:
        return disc ? std::optional(DiscDetailsRows::digitalCopiesDetailsRow(*disc)) : std::nullopt;
    case Field::regionCodes:
        return disc ? std::optional(DiscDetailsRows::regionCodesDetailsRow(*disc)) : std::nullopt;
    case Field::highDynamicRanges:
        return disc ? std::optional(DiscDetailsRows::highDynamicRangesDetailsRow(*disc)) : std::nullopt;
    case Field::coverType:
        return disc ? std::optional(DiscDetailsRows::coverTypeDetailsRow(*disc)) : std::nullopt;
    case Field::parentalRating:
        return disc ? std::optional(DiscDetailsRows::parentalRatingDetailsRow(*disc)) : std::nullopt;
    case Field::discs:
        return disc ? std::optional(DiscDetailsRows::discsDetailsRow(*disc)) : std::nullopt;
    case Field::studios:
        return disc ? std::optional(DiscDetailsRows::studiosDetailsRow(*disc)) : std::nullopt;
    case Field::productionCompanies:
        return isMovie ? std::optional(GeneralDataFieldType::productionCompaniesDetailsRow(item)) : std::nullopt;
    case Field::countryWebsite:
        return isMovie ? std::optional(GeneralDataFieldType::countryWebsiteDetailsRow(item)) : std::nullopt;
    case Field::countryParentalRating:
        if (serie)
            return SerieDetailsRows::countryParentalRatingDetailsRow(*serie);
        if (isMovie)
            return GeneralDataFieldType::countryParentalRatingDetailsRow(item);
        return std::nullopt;
    case Field::airTime:
        return serie ? std::optional(SerieDetailsRows::airTimeDetailsRow(*serie)) : std::nullopt;
    case Field::countryAirDay:
        return serie ? std::optional(SerieDetailsRows::countryAirDayDetailsRow(*serie)) : std::nullopt;
    case Field::countryAirTime:
        return serie ? std::optional(SerieDetailsRows::countryAirTimeDetailsRow(*serie)) : std::nullopt;
    default:
        // Directors and the list fields are made by their sections.
        return std::nullopt;
    }
}

std::optional<PersonalDetailsRow> buildPersonalRow(const CollectionItem &item, PersonalDataFieldType fieldType)
{
    using namespace PersonalDetailsRows;
    switch (fieldType.value()) {
    case PersonalCase::group:
        return groupDetailsRow(item);
    case PersonalCase::collectionNumber:
        return collectionNumberDetailsRow(item);
    case PersonalCase::rating:
        return ratingDetailsRow(item);
    case PersonalCase::categories:
        return categoriesDetailsRow(item);
    case PersonalCase::invisibleToFriends:
        return invisibleToFriendsDetailsRow(item);
    case PersonalCase::excludeFromOnlineCollection:
        return excludeFromOnlineCollectionDetailsRow(item);
    case PersonalCase::title:
        return personalTitleDetailsRow(item);
    case PersonalCase::sortTitle:
        return personalSortTitleDetailsRow(item);
    case PersonalCase::purchased:
        return purchasedDetailsRow(item);
    case PersonalCase::estimatedValue:
        return estimatedValueDetailsRow(item);
    case PersonalCase::location:
    case PersonalCase::notes:
    case PersonalCase::tags:
    case PersonalCase::type:
    case PersonalCase::condition:
    case PersonalCase::lent:
        return storedTextDetailsRow(item, fieldType);
    default:
        // The purchase and value parts are shown inside purchased and estimatedValue.
        return std::nullopt;
    }
}

QList<DetailsSectionRowPtr> sharedRows(const QList<GeneralDetailsRow> &rows)
{
    QList<DetailsSectionRowPtr> result;
    result.reserve(rows.size());
    for (const GeneralDetailsRow &row : rows)
        result.append(std::make_shared<GeneralDetailsRow>(row));
    return result;
}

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

const DetailsCollectionViewCellConfigurator *configuratorOf(const DetailsRowProtocol &row)
{
    return dynamic_cast<const DetailsCollectionViewCellConfigurator *>(&row);
}

} // namespace

void DetailsContentProvider::setItem(std::shared_ptr<CollectionItem> item)
{
    m_item = std::move(item);
    if (!m_item) {
        m_configurator.reset();
        return;
    }
    m_configurator = std::make_unique<DetailsContentConfigurator>(m_item->itemType());
    m_configurator->loadConfiguration();
}

SectionsGeneratorResult DetailsContentProvider::generateDetailsTableContentWithMode(int mode, bool skipPersonal,
                                                                                    bool skipConnected)
{
    const QList<DetailsSectionPtr> old = m_detailsSections;
    QList<DetailsSectionPtr> made;
    if (m_configurator && m_item) {
        if (m_configurator->sectionsTypes().isEmpty())
            m_configurator->setSectionsTypes(DetailsSectionType::defaultSectionsTypes(m_configurator->itemType()));
        const QVariant completeness = m_item->completenessValue();
        const bool completenessShown = !completeness.isValid() || completeness.isNull()
            || completeness.toLongLong() != -1;
        const QList<DetailsSectionType> types = m_configurator->sectionsTypes();
        for (const DetailsSectionType &type : types) {
            if ((skipPersonal && type == SectionCase::personalData) || (skipConnected && type == SectionCase::connectedItems))
                continue;
            DetailsSectionPtr section = makeDetailsSection(type, mode);
            if (!section)
                continue;
            if (mode == 1 || !section->rows().isEmpty() || type == SectionCase::topView || type == SectionCase::footerView
                || (type == SectionCase::completeness && completenessShown))
                made.append(section);
        }
    }
    m_detailsSections = made;

    auto contains = [](const QList<DetailsSectionPtr> &list, const DetailsSectionPtr &section) {
        return std::any_of(list.cbegin(), list.cend(),
                           [&](const DetailsSectionPtr &other) { return other->isEqual(*section); });
    };
    QList<int> deleted;
    QList<int> updated;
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
        if (auto listRows = listDetailsRows(listFieldOf(sectionType.value())))
            rows = *listRows;
    } else if (sectionType == SectionCase::personalData) {
        for (const PersonalDataFieldType &field : m_configurator->fieldsTypesPersonal(sectionType))
            if (DetailsSectionRowPtr row = detailsRow(field))
                rows.append(row);
    } else {
        const QList<GeneralDataFieldType> fields = m_configurator->fieldsTypesGeneral(sectionType);
        for (const GeneralDataFieldType &field : fields) {
            if (field.base() == Field::director)
                rows += sharedRows(GeneralDetailsRows::directorsDetailsRows(*m_item, mode));
            else if (DetailsSectionRowPtr row = detailsRow(field, mode))
                rows.append(row);
        }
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
    std::optional<GeneralDetailsRow> row = buildGeneralRow(*m_item, fieldType, mode);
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
    moveNeutralTextToPlaceholder(*row);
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
    if (!m_item)
        return std::nullopt;
    auto *disc = dynamic_cast<DiscItem *>(m_item.get());
    const bool isMovie = dynamic_cast<MovieItem *>(m_item.get()) != nullptr;
    switch (fieldType.base()) {
    case Field::person:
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
    std::optional<PersonalDetailsRow> row = buildPersonalRow(*m_item, fieldType);
    if (!row)
        return nullptr;
    moveNeutralTextToPlaceholder(*row);
    return sharedRow(std::move(row));
}

void DetailsContentProvider::stop(const char *operation, const QString &reason) const
{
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
    if (valid) {
        const qsizetype count = m_detailsSections.at(section)->rows().size();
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
    if (position < 0 || position > m_detailsSections.size())
        stop("insertSection(section:at:)", QStringLiteral(": wrong section position: ") + QString::number(position));
    m_detailsSections.insert(position, section);
}

void DetailsContentProvider::replaceSection(const DetailsSectionPtr &section)
{
    if (auto position = sectionIndex(section->sectionType()))
        m_detailsSections[*position] = section;
}

QList<DetailsSectionType> DetailsContentProvider::addableSectionsTypes() const
{
    if (!m_configurator)
        return {};
    QList<DetailsSectionType> addable;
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
        const QList<DetailsSectionRowPtr> shown = position ? m_detailsSections.at(*position)->rows()
                                                           : QList<DetailsSectionRowPtr>();
        if (type == SectionCase::personalData) {
            for (const PersonalDataFieldType &field : type.defaultPersonalFieldTypes(itemType)) {
                const bool isShown = std::any_of(shown.cbegin(), shown.cend(), [&](const DetailsSectionRowPtr &row) {
                    return row->personalDataFieldType() && *row->personalDataFieldType() == field;
                });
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
    m_configurator->apply(m_detailsSections);
    if (const GeneralDataFieldType *field = row->generalDataFieldType()) {
        const auto type = m_configurator->defaultSectionType(*field);
        const auto position = type ? sectionIndex(*type) : std::nullopt;
        if (!position)
            return std::nullopt;
        QList<GeneralDataFieldType> fields = m_configurator->fieldsTypesGeneral(*type);
        fields.append(*field);
        m_configurator->setFieldsTypesGeneral(*type, fields);
        return platform::IndexPath(*position, int(m_detailsSections.at(*position)->rows().size()));
    }
    if (const PersonalDataFieldType *field = row->personalDataFieldType()) {
        const auto type = m_configurator->defaultSectionType(*field);
        const auto position = type ? sectionIndex(*type) : std::nullopt;
        if (!position)
            return std::nullopt;
        QList<PersonalDataFieldType> fields = m_configurator->fieldsTypesPersonal(*type);
        fields.append(*field);
        m_configurator->setFieldsTypesPersonal(*type, fields);
        return platform::IndexPath(*position, int(m_detailsSections.at(*position)->rows().size()));
    }
    return std::nullopt;
}
