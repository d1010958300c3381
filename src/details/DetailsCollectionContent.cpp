/*
 * Supplies the collection view of the details screen with its counts, cells, headers and sizes,
 * and passes taps on to the host. Sections and rows come from the content provider, while this
 * class adds items that have no row of their own: the tablet's filler, and the "more" cell of
 * collapsed personal data. Counts, cells, sizes and selection must therefore agree on the same
 * rules, which isFillerItem and isPersonalDataCollapsed hold. registerNibs has to run before a
 * cell is dequeued. Content mode 1 is editing, where disclosure, highlighting and selection are
 * off and the fields edit mode handles deleting and moving.
 */
#include "details/DetailsCollectionContent.h"

#include "ui/cells/DetailsCollectionViewCell.h"
#include "ui/cells/DetailsCollectionViewDiscsCell.h"
#include "details/DetailsCollectionViewRatingCell.h"
#include "details/DetailsCompletenessCollectionViewCell.h"
#include "details/DetailsContentProvider.h"
#include "ui/cells/DetailsDescriptionCollectionViewCell.h"
#include "details/DetailsFieldsEditMode.h"
#include "details/DetailsFooterCollectionViewCell.h"
#include "details/DetailsMoreCell.h"
#include "details/DetailsSectionHeaderView.h"
#include "details/DetailsTopViewCollectionViewCell.h"
#include "details/DetailsTopViewModel.h"
#include "model/CompletenessInfo.h"
#include "platform/foundation/Localization.h"
#include "platform/views/CollectionView.h"
#include "platform/views/CollectionViewFlowLayout.h"
#include "platform/views/Label.h"
#include "platform/views/Registry.h"
#include "platform/views/SegmentedControl.h"
#include "settings/Toolbox.h"
#include "ui/services/ViewHelpers.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QHash>
#include <QList>
#include <QMetaType>
#include <cmath>
#include <functional>
#include <utility>

namespace {

using Case = DetailsSectionType::Case;
using Base = GeneralDataFieldType::Base;

const QString cellKey = ThemeKey::CellIdentifier;
const QString headerKey = ThemeKey::ReusableViewIdentifier;

// Falls back to a plain instance both when no nib is registered and when loading the registered
// one yields nothing, so a cell always comes back.
template <typename T>
platform::CollectionViewCell *makeCell()
{
    // The nib when one is registered, else the class itself.
    if (platform::Registry::shared().hasView(ViewHelpers::nibName<T>()))
        if (T *fromNib = ViewHelpers::loadFromNib<T>())
            return fromNib;
    return new T;
}

// Maps class names to makers. The keys must match cellClassNames() and the type names used when
// dequeuing: a name missing here would be registered with an empty function. The two sizing cells
// are made from this table too.
const QHash<QString, std::function<platform::CollectionViewCell *()>> &cellFactories()
{
    static const QHash<QString, std::function<platform::CollectionViewCell *()>> factories{
        {QStringLiteral("DetailsTopViewCollectionViewCell"), makeCell<DetailsTopViewCollectionViewCell>},
        {QStringLiteral("DetailsFooterCollectionViewCell"), makeCell<DetailsFooterCollectionViewCell>},
        {QStringLiteral("DetailsCollectionViewCell"), makeCell<DetailsCollectionViewCell>},
        {QStringLiteral("DetailsCollectionViewNoTitleCell"), makeCell<DetailsCollectionViewNoTitleCell>},
        {QStringLiteral("DetailsSubtitleCollectionViewCell"), makeCell<DetailsSubtitleCollectionViewCell>},
        {QStringLiteral("DetailsMoreCell"), makeCell<DetailsMoreCell>},
        {QStringLiteral("DetailsDescriptionCollectionViewCell"), makeCell<DetailsDescriptionCollectionViewCell>},
        {QStringLiteral("DetailsCompletenessCollectionViewCell"), makeCell<DetailsCompletenessCollectionViewCell>},
        {QStringLiteral("DetailsCollectionViewRatingCell"), makeCell<DetailsCollectionViewRatingCell>},
        {QStringLiteral("DetailsCollectionViewDiscsCell"), makeCell<DetailsCollectionViewDiscsCell>},
    };
    return factories;
}

// A registration that does not match the code stops the program.
template <typename T>
T *dequeueCell(platform::CollectionView *collectionView, const platform::IndexPath &indexPath)
{
    // The identifier is built by the same function as at registration, with the current theme, so
    // a cell made for the other theme is never reused here.
    const QString identifier = DetailsCollectionContent::cellIdentifier(ViewHelpers::typeName<T>(),
                                                                                    FVThemeManager::currentTheme());
    return ViewHelpers::dequeueReusableCell<T>(collectionView, indexPath, identifier);
}

bool isSection(const DetailsSectionType &type, std::initializer_list<Case> cases)
{
    for (Case c : cases)
        if (type == c)
            return true;
    return false;
}

} // namespace

// The provider is kept by reference and must outlive this object.
DetailsCollectionContent::DetailsCollectionContent(DetailsContentProvider &content, Host host) : m_content(content), m_host(std::move(host))
{
}

// The sizing cells are never handed to the collection view, so they are deleted here. One that was
// never needed is null, and deleting null does nothing.
DetailsCollectionContent::~DetailsCollectionContent()
{
    delete m_descriptionSizingCell.data();
    delete m_completenessSizingCell.data();
}

// Prepares for another record: the caller decides whether personal data starts collapsed, texts
// opened for the previous record are cut again, and a scroll in progress is forgotten.
void DetailsCollectionContent::reset(bool hidePersonal)
{
    m_isHidePersonal = hidePersonal;
    m_openedInfo.clear();
    m_isCollectionViewScrolling = false;
}

// Puts the theme's own prefix before the class name, giving each class one identifier per theme.
// An empty theme counts as the black one.
QString DetailsCollectionContent::cellIdentifier(const QString &className, const QString &theme)
{
    const QString current = theme.isEmpty() ? FVThemeManager::blackTheme : theme;
    return FVThemeManager::sharedManager().identifierForKey(cellKey, current) + className;
}

QString DetailsCollectionContent::headerIdentifier(const QString &theme)
{
    const QString current = theme.isEmpty() ? FVThemeManager::blackTheme : theme;
    return FVThemeManager::sharedManager().identifierForKey(headerKey, current) + QStringLiteral("DetailsSectionHeaderView");
}

// A new cell class has to be added both here and to cellFactories(); registration walks this list
// and looks up the maker there.
const QStringList &DetailsCollectionContent::cellClassNames()
{
    static const QStringList names{
        QStringLiteral("DetailsTopViewCollectionViewCell"),     QStringLiteral("DetailsFooterCollectionViewCell"),
        QStringLiteral("DetailsCollectionViewCell"),            QStringLiteral("DetailsCollectionViewNoTitleCell"),
        QStringLiteral("DetailsSubtitleCollectionViewCell"),    QStringLiteral("DetailsMoreCell"),
        QStringLiteral("DetailsDescriptionCollectionViewCell"), QStringLiteral("DetailsCompletenessCollectionViewCell"),
        QStringLiteral("DetailsCollectionViewRatingCell"),      QStringLiteral("DetailsCollectionViewDiscsCell"),
    };
    return names;
}

// Ten classes in two themes make twenty cell registrations, and the section header adds one more
// for each theme.
void DetailsCollectionContent::registerNibs()
{
    platform::CollectionView *collection = collectionView();
    // Both themes up front, so a change between them needs no new registration.
    for (const QString &className : cellClassNames())
        for (const QString &theme : {FVThemeManager::whiteTheme, FVThemeManager::blackTheme})
            collection->registerCell(cellIdentifier(className, theme), cellFactories().value(className));
    for (const QString &theme : {FVThemeManager::whiteTheme, FVThemeManager::blackTheme})
        collection->registerSupplementaryView(platform::CollectionViewFlowLayout::elementKindSectionHeader(), headerIdentifier(theme), [] {
            if (platform::Registry::shared().hasView(ViewHelpers::nibName<DetailsSectionHeaderView>()))
                if (auto *fromNib = ViewHelpers::loadFromNib<DetailsSectionHeaderView>())
                    return static_cast<platform::ReusableView *>(fromNib);
            return static_cast<platform::ReusableView *>(new DetailsSectionHeaderView);
        });
}

// ---- counts

int DetailsCollectionContent::numberOfSections(platform::CollectionView *)
{
    return int(m_content.detailsSections().size());
}

// Personal data is collapsed only outside editing, while the flag is set and there are more than
// two rows. Two rows are shown in full; with five, the first two appear followed by the "more"
// cell. Editing shows all rows, whatever the flag says.
bool DetailsCollectionContent::isPersonalDataCollapsed() const
{
    if (contentMode() != 0 || !m_isHidePersonal)
        return false;
    const std::optional<int> index = m_content.sectionIndex(Case::personalData);
    return index && m_content.detailsSection(*index)->rows().size() > 2;
}

// On the tablet rows lie in two columns, so an odd count leaves a gap that an empty cell fills.
// With five rows, items 0 to 4 are rows and item 5 is the filler. No row exists at that index, so
// callers must ask here before they fetch one.
bool DetailsCollectionContent::isFillerItem(const platform::IndexPath &indexPath) const
{
    if (!Toolbox::isIPad())
        return false;
    const DetailsSectionPtr section = m_content.detailsSection(indexPath.section());
    const qsizetype rows = section->rows().size();
    // The filler's index equals the row count, one past the last row. An empty section has an even
    // count and gets none.
    if (rows % 2 == 0 || indexPath.item() != rows)
        return false;
    const DetailsSectionType type = section->sectionType();
    if (isSection(type, {Case::topView, Case::footerView, Case::description, Case::extraFeatures}))
        return false;
    // A collapsed section shows two rows and the full-width "more" cell, so it has no gap to fill,
    // even when its real row count is odd.
    return !(type == Case::personalData && isPersonalDataCollapsed());
}

// Must stay in step with isFillerItem and the cell method. Five ordinary rows give six items on
// the tablet and five on the phone; collapsed personal data gives three on both.
int DetailsCollectionContent::numberOfItemsInSection(platform::CollectionView *, int sectionIndex)
{
    const DetailsSectionPtr section = m_content.detailsSection(sectionIndex);
    const DetailsSectionType type = section->sectionType();
    const int rows = int(section->rows().size());
    // The head and the footer are one cell each, however many rows their section holds.
    if (isSection(type, {Case::topView, Case::footerView}))
        return 1;
    // These cells take the full width, so an odd count needs no filler.
    if (isSection(type, {Case::description, Case::extraFeatures, Case::completeness}))
        return rows;
    if (type == Case::personalData && isPersonalDataCollapsed())
        return 3;
    return rows + (Toolbox::isIPad() && rows % 2 == 1 ? 1 : 0);
}

// ---- rules of the cells

DetailsCellDisclosureState DetailsCollectionContent::disclosureState(const DetailsCollectionViewCellConfigurator &row) const
{
    // No row leads anywhere while the fields are being edited.
    if (contentMode() == 1)
        return DetailsCellDisclosureState::disabled;
    DetailsCellDisclosureState state = DetailsCellDisclosureState::disabled;
    // A row may carry a general field, a personal field or neither. Without either the state stays
    // disabled, and a matching personal field below has the last word.
    if (const GeneralDataFieldType *field = row.generalDataFieldType()) {
        switch (field->base()) {
        case Base::connectedEpisodes:
        case Base::connectedTVSeries:
        case Base::connectedMovieItem:
        case Base::connectedDiscTitles:
        case Base::connectedChildMovieItems:
        case Base::imdbId:
        case Base::director:
        case Base::settingsCountryName:
        case Base::settingsLanguage:
        case Base::countryWebsite:
        case Base::person:
            state = DetailsCellDisclosureState::enabled;
            break;
        case Base::discItemTypes:
        case Base::digitalCopies:
        case Base::regionCodes:
        case Base::highDynamicRanges:
        case Base::genres:
        case Base::productionCompanies:
        case Base::tagline:
        case Base::parentalRating:
        case Base::studios:
        case Base::countryParentalRating:
            state = DetailsCellDisclosureState::calculated;
            break;
        // On the tablet selecting these texts does nothing and they are opened in place, so only
        // the phone shows that they lead on.
        case Base::extraFeatures:
        case Base::description:
            state = Toolbox::isIPad() ? DetailsCellDisclosureState::disabled : DetailsCellDisclosureState::enabled;
            break;
        // Among the remote fields only the one named "imdb" can be opened.
        case Base::remote:
            if (field->name() == QLatin1String("imdb"))
                state = DetailsCellDisclosureState::enabled;
            break;
        default:
            break;
        }
    }
    if (const PersonalDataFieldType *personal = row.personalDataFieldType()) {
        using P = PersonalDataFieldType::Case;
        // Built once and shared by later calls. A personal field missing from this list keeps the
        // state found so far.
        static const QList<P> opening{P::group,    P::collectionNumber,    P::rating,   P::location,  P::notes,
                                      P::tags,     P::type,                P::condition, P::categories, P::invisibleToFriends,
                                      P::excludeFromOnlineCollection, P::title, P::sortTitle, P::lent, P::purchased,
                                      P::estimatedValue};
        if (opening.contains(personal->value()))
            state = DetailsCellDisclosureState::enabled;
    }
    return state;
}

// Completed requires a completeness row that really holds a CompletenessInfo, with its data
// complete and no field left to improve. Everything else, including data of another type, counts
// as improvable.
DetailsCellCompletenessState DetailsCollectionContent::completenessState(const DetailsCollectionViewCellConfigurator &row) const
{
    const GeneralDataFieldType *field = row.generalDataFieldType();
    const QVariant data = row.data();
    if (field && field->base() == Base::completeness && data.metaType() == QMetaType::fromType<CompletenessInfo>()) {
        const CompletenessInfo info = data.value<CompletenessInfo>();
        if (info.isDataCompleted() && !info.isImprovableFieldsExist())
            return DetailsCellCompletenessState::completed;
    }
    return DetailsCellCompletenessState::canBeImproved;
}

// Only ever raises the flag and never lowers it, so a caller that wants a fresh answer clears it
// first, as the completeness cell does. Without a record the flag stays as it was.
void DetailsCollectionContent::updateAddMissingDataHidden()
{
    const CollectionItemPtr item = m_host.item();
    if (!item)
        return;
    const bool userMade = item->itemType() == CollectionItemType::DiscTitle && item->value(QStringLiteral("_personal")).toBool();
    // Any one of these is enough to hide the button: a series, a record without a service id, one
    // not in the database, or a disc title the user made.
    if (item->itemType() == CollectionItemType::TVSeries || item->serviceId().isEmpty() || !item->isInDatabase() || userMade)
        m_isAddMissingDataHidden = true;
}

// Headers are the section titles in capitals, except that the country details name their country.
// If the translations leave the words as they are, "France" gives "DETAILS (FRANCE)" and a missing
// or empty country gives "DETAILS (COUNTRY)".
QString DetailsCollectionContent::sectionHeaderTitle(int sectionIndex) const
{
    const DetailsSectionPtr section = m_content.detailsSection(sectionIndex);
    if (!(section->sectionType() == Case::detailsCountry))
        return section->title().toUpper();
    const CollectionItemPtr item = m_host.item();
    const QVariant country = item ? item->value(QStringLiteral("country_country_name")) : QVariant();
    const QString name = country.typeId() == QMetaType::QString && !country.toString().isEmpty()
        ? platform::localized(country.toString(), QStringLiteral("Database"))
        : platform::localized(QStringLiteral("Country"));
    return (platform::localized(QStringLiteral("Details")) + QStringLiteral(" (") + name + QStringLiteral(")")).toUpper();
}

// ---- cells

platform::CollectionViewCell *DetailsCollectionContent::cellForItemAtIndexPath(platform::CollectionView *collection,
                                                                                           const platform::IndexPath &indexPath)
{
    // Asked first because the filler has no row: fetching one for this index further down would go
    // past the end of the section.
    if (isFillerItem(indexPath)) {
        auto *filler = dequeueCell<DetailsCollectionViewCell>(collection, indexPath);
        filler->hideContent();
        return filler;
    }
    const DetailsSectionType type = m_content.detailsSectionType(indexPath.section());
    const bool editing = contentMode() == 1;
    // Delete buttons appear only while editing, and not in these sections even then.
    const bool deleteHidden = !editing
        || isSection(type, {Case::persons, Case::audiotracks, Case::subtitles, Case::productionCountries, Case::spokenLanguages});

    if (type == Case::topView) {
        auto *top = dequeueCell<DetailsTopViewCollectionViewCell>(collection, indexPath);
        // The record is optional, but the host's own setup runs either way, after the model, so
        // what it sets stands.
        if (const CollectionItemPtr item = m_host.item())
            top->configure(DetailsTopViewModel(*item));
        m_host.configureTopCell(top);
        top->setDelegate(this);
        return top;
    }
    if (type == Case::footerView) {
        auto *footer = dequeueCell<DetailsFooterCollectionViewCell>(collection, indexPath);
        const CollectionItemPtr item = m_host.item();
        const bool personal = item && item->itemType() == CollectionItemType::DiscTitle && item->value(QStringLiteral("_personal")).toBool();
        const bool keepBoth = item && item->itemType() != CollectionItemType::TVSeries && item->isInDatabase() && !personal;
        // Footer cells are reused, so both buttons are shown again before the rules hide any.
        footer->reportDataButtonContainer()->setHidden(false);
        footer->addMissingDataButtonContainer()->setHidden(false);
        // A movie in the database that isn't user-made keeps both buttons. A series, or a title
        // outside the database, keeps only the report button, and a user-made disc title has
        // neither.
        if (!keepBoth) {
            footer->addMissingDataButtonContainer()->setHidden(true);
            if (personal)
                footer->reportDataButtonContainer()->setHidden(true);
        }
        footer->setDelegate(this);
        return footer;
    }

    const DetailsSectionPtr section = m_content.detailsSection(indexPath.section());
    // Item 2 follows the two visible rows 0 and 1. The check has to come before the row is
    // fetched, since a real third row exists at that index and would be shown in place of the
    // button.
    if (type == Case::personalData && isPersonalDataCollapsed() && indexPath.item() == 2) {
        auto *more = dequeueCell<DetailsMoreCell>(collection, indexPath);
        more->setDelegate(this);
        return more;
    }
    const DetailsSectionRowPtr row = m_content.detailsRow(indexPath);
    const DetailsCellOptions options(deleteHidden, disclosureState(*row));

    // Phone only; on the tablet connected items fall through to the ordinary cell at the end.
    if (type == Case::connectedItems && !Toolbox::isIPad()) {
        auto *cell = dequeueCell<DetailsCollectionViewNoTitleCell>(collection, indexPath);
        cell->configure(*row, options);
        cell->setDelegate(&m_host.fieldsEditMode());
        return cell;
    }
    if (isSection(type, {Case::description, Case::extraFeatures})) {
        auto *cell = dequeueCell<DetailsDescriptionCollectionViewCell>(collection, indexPath);
        // The options must match those used in sizeForItemAtIndexPath, or the text would not fit
        // the height measured for it.
        cell->configure(*row, DetailsDescriptionCollectionViewCellOptions(true, options.disclosureState, shouldCut(*row)));
        cell->setDelegate(this);
        return cell;
    }
    // The delete buttons are hidden for these sections even in editing, so the cell gets no
    // delegate.
    if (isSection(type, {Case::persons, Case::audiotracks, Case::subtitles})) {
        auto *cell = dequeueCell<DetailsSubtitleCollectionViewCell>(collection, indexPath);
        cell->configure(*row, options);
        return cell;
    }
    if (type == Case::completeness) {
        // Cleared first because the update below can only set it; otherwise a value left from an
        // earlier record would stick.
        m_isAddMissingDataHidden = false;
        updateAddMissingDataHidden();
        auto *cell = dequeueCell<DetailsCompletenessCollectionViewCell>(collection, indexPath);
        cell->configure(*row, completenessOptions(*row));
        cell->setDelegate(this);
        return cell;
    }
    // Chosen by the field and not by the section alone, so the other personal rows go on to the
    // cells below.
    if (type == Case::personalData && row->personalDataFieldType()
        && row->personalDataFieldType()->value() == PersonalDataFieldType::Case::rating) {
        auto *cell = dequeueCell<DetailsCollectionViewRatingCell>(collection, indexPath);
        cell->configure(*row, options);
        cell->setDelegate(&m_host.fieldsEditMode());
        return cell;
    }
    // Here the section doesn't matter: a discs row gets this cell wherever it stands.
    if (row->generalDataFieldType() && row->generalDataFieldType()->base() == Base::discs) {
        auto *cell = dequeueCell<DetailsCollectionViewDiscsCell>(collection, indexPath);
        cell->configure(*row, options);
        cell->setDelegate(&m_host.fieldsEditMode());
        return cell;
    }
    auto *cell = dequeueCell<DetailsCollectionViewCell>(collection, indexPath);
    cell->configure(*row, options);
    // The delete buttons of the fields edit mode.
    cell->setDelegate(&m_host.fieldsEditMode());
    return cell;
}

// The phone cuts long texts every time. The tablet cuts them until the "show more" button has
// recorded the field as opened; a field never recorded gives an invalid value and so stays cut.
bool DetailsCollectionContent::shouldCut(const DetailsCollectionViewCellConfigurator &row) const
{
    if (!Toolbox::isIPad())
        return true;
    const QString key = row.generalDataFieldType() ? row.generalDataFieldType()->dataKey() : QString();
    const QVariant opened = isOpenedForType(key);
    return !(opened.isValid() && opened.toBool());
}

// Shared by the real cell and the sizing cell, so both are configured with the same buttons and
// state.
DetailsCompletenessCollectionViewCellOptions DetailsCollectionContent::completenessOptions(
    const DetailsCollectionViewCellConfigurator &row) const
{
    DetailsCompletenessCollectionViewCellOptions options;
    options.isShowMoreButtonHidden = m_isShowMoreButtonHidden;
    options.isAddMissingDataHidden = m_isAddMissingDataHidden;
    options.completenesState = completenessState(row);
    return options;
}

platform::ReusableView *DetailsCollectionContent::viewForSupplementaryElementOfKind(platform::CollectionView *collection,
                                                                                                const QString &kind,
                                                                                                const platform::IndexPath &indexPath)
{
    // The header is dequeued under the current theme's identifier and themed again after its text
    // is set, since it may be a reused view.
    const QString identifier = headerIdentifier(FVThemeManager::currentTheme());
    auto *header = ViewHelpers::dequeueReusableSupplementaryView<DetailsSectionHeaderView>(collection, kind, indexPath, identifier);
    header->titleLabel()->setText(sectionHeaderTitle(indexPath.section()));
    header->applyTheme();
    return header;
}

bool DetailsCollectionContent::shouldHighlightItemAtIndexPath(platform::CollectionView *, const platform::IndexPath &)
{
    return contentMode() == 0;
}

// Null when there is no collection view, no head section, or no cell at that place at the moment,
// for instance when it is scrolled away. Callers must expect that.
DetailsTopViewCollectionViewCell *DetailsCollectionContent::findDetailsTopViewCollectionViewCell() const
{
    if (!collectionView())
        return nullptr;
    const std::optional<int> section = m_content.sectionIndex(Case::topView);
    return section ? dynamic_cast<DetailsTopViewCollectionViewCell *>(collectionView()->cellForItemAtIndexPath(platform::IndexPath(*section, 0)))
                   : nullptr;
}

// Follows the same rules as the search for the head cell, and may give null as well.
DetailsFooterCollectionViewCell *DetailsCollectionContent::findDetailsFooterCollectionViewCell() const
{
    if (!collectionView())
        return nullptr;
    const std::optional<int> section = m_content.sectionIndex(Case::footerView);
    return section ? dynamic_cast<DetailsFooterCollectionViewCell *>(collectionView()->cellForItemAtIndexPath(platform::IndexPath(*section, 0)))
                   : nullptr;
}

// ---- sizes

double DetailsCollectionContent::rowHeight() const
{
    return Toolbox::isIPad() ? 45 : 44;
}

// The width of one column. For a tablet width of 768 and a spacing of 1 it is (768 - 1) / 2 =
// 383.5, rounded down to 383. Rounding down keeps two cells and their gap within the line; a wider
// cell would push the second one to the next line.
double DetailsCollectionContent::gridWidth() const
{
    const double width = collectionView()->frame().width();
    // The cast is unchecked, so the collection view must use a flow layout.
    const auto *layout = static_cast<platform::CollectionViewFlowLayout *>(collectionView()->collectionViewLayout());
    const int columns = Toolbox::isIPad() ? 2 : 1;
    return std::floor((width - (columns - 1) * layout->minimumInteritemSpacing()) / columns);
}

// One cell kept off screen, made on first use and configured anew for each measurement. The cast
// relies on the table giving this class for this name.
DetailsDescriptionCollectionViewCell *DetailsCollectionContent::descriptionSizingCell()
{
    if (!m_descriptionSizingCell)
        m_descriptionSizingCell = static_cast<DetailsDescriptionCollectionViewCell *>(
            cellFactories().value(QStringLiteral("DetailsDescriptionCollectionViewCell"))());
    return m_descriptionSizingCell;
}

// Works like the description's sizing cell and is likewise deleted in the destructor.
DetailsCompletenessCollectionViewCell *DetailsCollectionContent::completenessSizingCell()
{
    if (!m_completenessSizingCell)
        m_completenessSizingCell = static_cast<DetailsCompletenessCollectionViewCell *>(
            cellFactories().value(QStringLiteral("DetailsCompletenessCollectionViewCell"))());
    return m_completenessSizingCell;
}

// Fixed heights for the head, the footer and ordinary rows; texts and completeness are measured by
// filling an off-screen cell with the same data as the real one and asking for its height at the
// full width.
std::optional<QSizeF> DetailsCollectionContent::sizeForItemAtIndexPath(platform::CollectionView *,
                                                                                   platform::CollectionViewLayout *,
                                                                                   const platform::IndexPath &indexPath)
{
    const double width = collectionView()->frame().width();
    const DetailsSectionPtr section = m_content.detailsSection(indexPath.section());
    const DetailsSectionType type = section->sectionType();
    if (type == Case::topView)
        return QSizeF(width, DetailsTopViewCollectionViewCell::cellHeight());
    if (type == Case::footerView)
        return QSizeF(width, DetailsFooterCollectionViewCell::height);
    if (isSection(type, {Case::description, Case::extraFeatures, Case::completeness})) {
        // With no rows there is nothing to measure, and fetching one would fail, so a plain row's
        // height is given.
        if (section->rows().isEmpty())
            return QSizeF(width, rowHeight());
        const DetailsSectionRowPtr row = m_content.detailsRow(indexPath);
        if (type == Case::completeness) {
            updateAddMissingDataHidden();
            DetailsCompletenessCollectionViewCell *sizing = completenessSizingCell();
            sizing->configure(*row, completenessOptions(*row));
            return sizing->fittingSize(width);
        }
        DetailsDescriptionCollectionViewCell *sizing = descriptionSizingCell();
        sizing->configure(*row, DetailsDescriptionCollectionViewCellOptions(true, disclosureState(*row), shouldCut(*row)));
        return sizing->fittingSize(width);
    }
    // The "more" cell takes a whole line below the two rows, not one column.
    if (type == Case::personalData && isPersonalDataCollapsed() && indexPath.item() == 2)
        return QSizeF(width, rowHeight());
    return QSizeF(gridWidth(), rowHeight());
}

// The head and the footer get a header of no height, so no title stands above them.
std::optional<QSizeF> DetailsCollectionContent::referenceSizeForHeaderInSection(platform::CollectionView *,
                                                                                            platform::CollectionViewLayout *, int section)
{
    const DetailsSectionType type = m_content.detailsSectionType(section);
    if (isSection(type, {Case::topView, Case::footerView}))
        return QSizeF(0, 0);
    return QSizeF(0, DetailsSectionHeaderView::height);
}

bool DetailsCollectionContent::separatorLayoutShouldShowSeparators(SeparatorCollectionViewFlowLayout *,
                                                                                const platform::IndexPath &indexPath)
{
    // The layout's index is checked against the current count before the provider is asked, so one
    // past the last section just gets no separator.
    if (indexPath.section() >= numberOfSections(collectionView()))
        return false;
    const DetailsSectionType type = m_content.detailsSectionType(indexPath.section());
    return !isSection(type, {Case::topView, Case::footerView});
}

// Gives an empty rectangle on the phone, and on the tablet when the layout has no attributes for
// the item.
QRectF DetailsCollectionContent::itemRect(const platform::IndexPath &indexPath) const
{
    if (!Toolbox::isIPad())
        return {};
    const std::optional<platform::LayoutAttributes> attributes = collectionView()->layoutAttributesForItemAtIndexPath(indexPath);
    return attributes ? attributes->frame() : QRectF();
}

// ---- scrolling holds the backdrop back

void DetailsCollectionContent::scrollViewWillBeginDragging(platform::ScrollView *)
{
    m_isCollectionViewScrolling = true;
}

// A drag that stops dead gets no deceleration, so the end is reported from here; otherwise it
// waits until the movement has run out.
void DetailsCollectionContent::scrollViewDidEndDragging(platform::ScrollView *scrollView, bool willDecelerate)
{
    if (!willDecelerate)
        scrollViewDidEndDecelerating(scrollView);
}

void DetailsCollectionContent::scrollViewDidEndDecelerating(platform::ScrollView *)
{
    // Lowered before the host is told, so work the host resumes already finds the scrolling over.
    m_isCollectionViewScrolling = false;
    m_host.scrollingEnded();
}


// ---- selection and reordering

void DetailsCollectionContent::didSelectItemAtIndexPath(platform::CollectionView *collection, const platform::IndexPath &indexPath)
{
    // Deselected before any of the early returns, so no path leaves the cell marked.
    collection->deselectItemAtIndexPath(indexPath, false);
    const DetailsSectionType type = m_content.detailsSectionType(indexPath.section());
    if (contentMode() == 1 || type == Case::topView || type == Case::footerView)
        return;
    // While collapsed the section has three items, so the last index, 2, is the "more" cell. It is
    // handled before the row is fetched, which would open the hidden third row instead.
    if (type == Case::personalData && isPersonalDataCollapsed()
        && indexPath.item() == numberOfItemsInSection(collection, indexPath.section()) - 1) {
        expandPersonalData();
        return;
    }
    // On the tablet these texts are opened by their own button, not by selection.
    if (Toolbox::isIPad() && (type == Case::description || type == Case::extraFeatures))
        return;
    // The filler has no row to open.
    if (isFillerItem(indexPath))
        return;
    m_host.openRow(m_content.detailsRow(indexPath), indexPath);
}

bool DetailsCollectionContent::canMoveItemAtIndexPath(platform::CollectionView *, const platform::IndexPath &indexPath)
{
    // The fields edit mode alone decides about reordering; this and the next two methods only pass
    // the question on.
    return m_host.fieldsEditMode().canMoveItemAtIndexPath(indexPath);
}

platform::IndexPath DetailsCollectionContent::targetIndexPathForMoveFromItemAtIndexPath(platform::CollectionView *,
                                                                                      const platform::IndexPath &from,
                                                                                      const platform::IndexPath &proposed)
{
    return m_host.fieldsEditMode().targetIndexPathForMove(from, proposed);
}

void DetailsCollectionContent::moveItemAtIndexPath(platform::CollectionView *, const platform::IndexPath &from,
                                                   const platform::IndexPath &to)
{
    m_host.fieldsEditMode().moveItemAtIndexPath(from, to);
}

// ---- collapsed personal data

void DetailsCollectionContent::expandPersonalData()
{
    const std::optional<int> section = m_content.sectionIndex(Case::personalData);
    if (!section)
        return;
    // The host hears of it while the old layout and counts still hold.
    m_host.personalDataExpanding();
    platform::CollectionView *collection = collectionView();
    // Counted on both sides of the flag change, which alone alters the result. With five rows on
    // the tablet, n is 3 and m is 6, filler included; on the phone m is 5.
    const int n = numberOfItemsInSection(collection, *section);
    m_isHidePersonal = false;
    const int m = numberOfItemsInSection(collection, *section);
    const int s = *section;
    ViewHelpers::performBatchUpdatesSafe(collection, [collection, n, m, s] {
        // Deletions are numbered by the old layout and insertions by the new one, so index n - 1
        // can appear in both. In the tablet example item 2 goes and items 2 to 5 come: 3 - 1 + 4 =
        // 6, the count the collection view will ask for afterwards.
        collection->deleteItemsAtIndexPaths({platform::IndexPath(s, n - 1)});
        QList<platform::IndexPath> inserted;
        for (int i = n - 1; i < m; ++i)
            inserted.append(platform::IndexPath(s, i));
        collection->insertItemsAtIndexPaths(inserted);
    });
}

// ---- cell buttons

void DetailsCollectionContent::detailsDescriptionCollectionViewCellDidTapDeleteButton(DetailsDescriptionCollectionViewCell *cell,
                                                                                      platform::Button *)
{
    m_host.fieldsEditMode().removeRowForCell(cell);
}

void DetailsCollectionContent::detailsDescriptionCollectionViewCellDidTapShowMoreButton(DetailsDescriptionCollectionViewCell *cell,
                                                                                        platform::Button *)
{
    platform::CollectionView *collection = collectionView();
    // The cell may no longer belong to the collection view when the tap arrives; then there is no
    // path and nothing to open.
    const platform::IndexPath path = collection->indexPathForCell(cell);
    if (!path.isValid())
        return;
    const DetailsSectionRowPtr row = m_content.detailsRow(path);
    const GeneralDataFieldType *field = row->generalDataFieldType();
    // Recorded before the batch, because the new cell and its size are both worked out from it
    // through shouldCut.
    setIsOpened(true, field ? field->dataKey() : QString());
    // Configured again uncut and measured again.
    ViewHelpers::performBatchUpdatesSafe(collection, [collection, path] {
        // Removing and inserting the same place keeps the number of items unchanged.
        collection->deleteItemsAtIndexPaths({path});
        collection->insertItemsAtIndexPaths({path});
    });
}

void DetailsCollectionContent::detailsCompletenessCollectionViewCellDidTapAddMissingDataButton(DetailsCompletenessCollectionViewCell *,
                                                                                               platform::Button *)
{
    m_host.perform(Action::addMissingData);
}

void DetailsCollectionContent::detailsCompletenessCollectionViewCellDidTapShowMoreButton(DetailsCompletenessCollectionViewCell *cell,
                                                                                         platform::Button *)
{
    platform::CollectionView *collection = collectionView();
    const platform::IndexPath path = collection->indexPathForCell(cell);
    if (!path.isValid())
        return;
    // Set before the reload so that the measured height and the new cell both leave the button
    // out.
    m_isShowMoreButtonHidden = true;
    collection->reloadItemsAtIndexPaths({path});
}

void DetailsCollectionContent::detailsFooterCollectionViewCellDidTapReportDataButton(DetailsFooterCollectionViewCell *, platform::Button *)
{
    m_host.perform(Action::reportData);
}

void DetailsCollectionContent::detailsFooterCollectionViewCellDidTapAddMissingDataButton(DetailsFooterCollectionViewCell *,
                                                                                         platform::Button *)
{
    // Leads to the same action as the button in the completeness cell.
    m_host.perform(Action::addMissingData);
}

void DetailsCollectionContent::detailsMoreCellDidTapShowMoreButton(DetailsMoreCell *, platform::Button *)
{
    expandPersonalData();
}

void DetailsCollectionContent::detailsTopViewCellDidPressPlayButton(DetailsTopViewCollectionViewCell *, platform::SegmentedControl *control)
{
    // The tag of the pressed control tells the host what to play; without a control it is 0.
    m_host.play(control ? control->tag() : 0);
}

void DetailsCollectionContent::detailsTopViewCellDidTapRatingContainer(DetailsTopViewCollectionViewCell *, platform::View *view)
{
    // The tablet passes the tapped area in the collection view's coordinates. The phone, or a
    // missing view, gives an empty rectangle, so the host must accept one.
    if (Toolbox::isIPad() && view)
        m_host.rate(view->convertRectTo(view->bounds(), collectionView()));
    else
        m_host.rate(QRectF());
}

// The cover taps carry no data; each is turned into its own action, and the host decides what it
// opens.
void DetailsCollectionContent::detailsTopViewCellDidTapCoverFront(DetailsTopViewCollectionViewCell *, platform::View *)
{
    m_host.perform(Action::tapCoverFront);
}

void DetailsCollectionContent::detailsTopViewCellDidDoubleTapCoverFront(DetailsTopViewCollectionViewCell *, platform::View *)
{
    m_host.perform(Action::doubleTapCoverFront);
}

void DetailsCollectionContent::detailsTopViewCellDidTapCoverBack(DetailsTopViewCollectionViewCell *, platform::View *)
{
    m_host.perform(Action::tapCoverBack);
}
