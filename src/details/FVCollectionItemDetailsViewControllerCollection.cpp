// The details screen's collection view: sections and items from the content provider, the cell
// for each row, headers, and the sizes of the flow layout (two columns on the tablet).

#include "details/FVCollectionItemDetailsViewController.h"

#include "ui/cells/DetailsCollectionViewCell.h"
#include "ui/cells/DetailsCollectionViewDiscsCell.h"
#include "details/DetailsCollectionViewRatingCell.h"
#include "details/DetailsCompletenessCollectionViewCell.h"
#include "ui/cells/DetailsDescriptionCollectionViewCell.h"
#include "details/DetailsFieldsEditMode.h"
#include "details/DetailsFooterCollectionViewCell.h"
#include "details/DetailsMediaLoader.h"
#include "details/DetailsMoreCell.h"
#include "details/DetailsSectionHeaderView.h"
#include "details/DetailsTopViewCollectionViewCell.h"
#include "details/DetailsTopViewModel.h"
#include "details/SectionsGeneratorResult.h"
#include "model/CompletenessInfo.h"
#include "model/DiscItem.h"
#include "model/SerieItem.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/views/CollectionView.h"
#include "platform/views/CollectionViewFlowLayout.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/LongPressGestureRecognizer.h"
#include "platform/views/Registry.h"
#include "platform/views/SegmentedControl.h"
#include "service/User.h"
#include "settings/NotificationName.h"
#include "settings/Toolbox.h"
#include "ui/services/ViewHelpers.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QHash>
#include <QMetaType>
#include <cmath>
#include <functional>

namespace {

using Case = DetailsSectionType::Case;
using Base = GeneralDataFieldType::Base;

// Answers the collection view's questions from the sections held by m_detailsContentProvider.
// registerNibs has to run before the first cell is dequeued, because registration and dequeuing
// meet in identifiers built from theme and class name. Item counts, cell choice and sizes are
// separate methods that must agree on two special items: the filler that completes an odd last
// line on the tablet, and the "more" cell of a collapsed personal section. updateDetailsContent
// regenerates the sections and replays the differences as one batch, while the scroll callbacks
// keep m_isCollectionViewScrolling and tell m_media when scrolling has stopped.
const QString cellKey = ThemeKey::CellIdentifier;
const QString headerKey = ThemeKey::ReusableViewIdentifier;

// Makes a new cell on every call, so it can serve both as a factory for the collection view and as
// the source of the off-screen sizing cells.
template <typename T>
platform::CollectionViewCell *makeCell()
{
    // The nib when one is registered, else the class itself.
    if (platform::Registry::shared().hasView(ViewHelpers::nibName<T>()))
        if (T *fromNib = ViewHelpers::loadFromNib<T>())
            return fromNib;
    // Also reached when a nib is registered but loading it gives no T, so the result is not null
    // in that case either.
    return new T;
}

// Maps a class name to the function that makes its cell. The keys have to match cellClassNames:
// registerNibs looks names up with value(), which gives an empty std::function for an unknown
// name, and the sizing cells call the function they find straight away.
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
    // The name is derived from T, so a class can be dequeued here once its exact type name stands
    // in both cellClassNames and cellFactories.
    const QString identifier = FVCollectionItemDetailsViewController::cellIdentifier(ViewHelpers::typeName<T>(),
                                                                                    FVThemeManager::currentTheme());
    // The cast also gives null when the identifier is registered for another class, so that
    // mismatch ends in the qFatal below as well.
    if (auto *cell = dynamic_cast<T *>(collectionView->dequeueReusableCell(identifier, indexPath)))
        return cell;
    // qFatal does not return, which is why no return statement follows.
    qFatal("CollectionView - dequeueReusableCell(indexPath:reuseIdentifier:): can't dequeue reusable cell with reuse identifier: %s.",
           qPrintable(identifier));
}

bool isSection(const DetailsSectionType &type, std::initializer_list<Case> cases)
{
    for (Case c : cases)
        if (type == c)
            return true;
    return false;
}

} // namespace

// Joins the theme's identifier for cellKey with the class name. registerNibs and dequeueCell both
// build their identifiers here; building one of them in another way would break the match.
QString FVCollectionItemDetailsViewController::cellIdentifier(const QString &className, const QString &theme)
{
    // An empty theme counts as the black one, which registerNibs registers, so a lookup made
    // without a theme still finds a cell.
    const QString current = theme.isEmpty() ? FVThemeManager::blackTheme : theme;
    return FVThemeManager::sharedManager().identifierForKey(cellKey, current) + className;
}

// Same scheme as cellIdentifier, under headerKey and with a fixed class name. Registration and
// viewForSupplementaryElementOfKind share it.
QString FVCollectionItemDetailsViewController::headerIdentifier(const QString &theme)
{
    const QString current = theme.isEmpty() ? FVThemeManager::blackTheme : theme;
    return FVThemeManager::sharedManager().identifierForKey(headerKey, current) + QStringLiteral("DetailsSectionHeaderView");
}

// The classes registerNibs registers. A new cell class needs an entry here and in cellFactories
// before dequeueCell can be used for it.
const QStringList &FVCollectionItemDetailsViewController::cellClassNames()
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

// Registers ten cell classes for two themes, twenty identifiers in all, and then one header
// identifier per theme.
void FVCollectionItemDetailsViewController::registerNibs()
{
    platform::CollectionView *collection = collectionView();
    // Both themes up front, so a change between them needs no new registration.
    for (const QString &className : cellClassNames())
        for (const QString &theme : {FVThemeManager::whiteTheme, FVThemeManager::blackTheme})
            collection->registerCell(cellIdentifier(className, theme), cellFactories().value(className));
    for (const QString &theme : {FVThemeManager::whiteTheme, FVThemeManager::blackTheme})
        collection->registerSupplementaryView(platform::CollectionViewFlowLayout::elementKindSectionHeader(), headerIdentifier(theme), [] {
            // Same fallback as makeCell: the nib if it is registered and loads, else a plain
            // instance. The casts give both returns the base type that the registration works
            // with.
            if (platform::Registry::shared().hasView(ViewHelpers::nibName<DetailsSectionHeaderView>()))
                if (auto *fromNib = ViewHelpers::loadFromNib<DetailsSectionHeaderView>())
                    return static_cast<platform::ReusableView *>(fromNib);
            return static_cast<platform::ReusableView *>(new DetailsSectionHeaderView);
        });
}

void FVCollectionItemDetailsViewController::performInitialSetup()
{
    // The handler captures this and looks m_fieldsEditMode up when the gesture fires, so the
    // screen and its edit mode have to exist for as long as the recognizer can call it.
    collectionView()->addGestureRecognizer(new platform::LongPressGestureRecognizer(
        [this](platform::GestureRecognizer *recognizer) { m_fieldsEditMode->handleLongGestureWithGesture(recognizer); }));
    m_layout->setSeparatorDelegate(this);
    // One device pixel expressed in points: a scale of 2 gives 0.5, a scale of 3 about 0.33.
    m_layout->setSeparatorWidth(1.0 / platform::Device::scale());
    // Makes the layout compute again with the separator delegate and width just set.
    m_layout->invalidateLayout();
}

// ---- counts

int FVCollectionItemDetailsViewController::numberOfSections(platform::CollectionView *)
{
    return int(m_detailsContentProvider.detailsSections().size());
}

// Collapsing needs content mode 0, m_isHidePersonal and more than two rows. Two rows stay as they
// are; with seven, two rows and the "more" cell are shown. The count, the cell choice and the
// sizes all ask this method, so they switch together.
bool FVCollectionItemDetailsViewController::isPersonalDataCollapsed() const
{
    if (m_contentMode != 0 || !m_isHidePersonal)
        return false;
    // Without a personal section the index is empty and the answer is false.
    const std::optional<int> index = m_detailsContentProvider.sectionIndex(Case::personalData);
    return index && m_detailsContentProvider.detailsSection(*index)->rows().size() > 2;
}

// True for the blank item that fills the second column after an odd number of rows on the tablet.
// It has no row behind it, so callers must test for it before asking for one.
bool FVCollectionItemDetailsViewController::isFillerItem(const platform::IndexPath &indexPath) const
{
    if (!Toolbox::isIPad())
        return false;
    const DetailsSectionPtr section = m_detailsContentProvider.detailsSection(indexPath.section());
    const qsizetype rows = section->rows().size();
    // Item indexes start at zero, so the filler's index equals the row count: five rows take items
    // 0 to 4 and the filler is item 5.
    if (rows % 2 == 0 || indexPath.item() != rows)
        return false;
    const DetailsSectionType type = section->sectionType();
    // These sections are not laid out in two columns, so they get no filler;
    // numberOfItemsInSection leaves them unpadded too.
    if (isSection(type, {Case::topView, Case::footerView, Case::description, Case::extraFeatures}))
        return false;
    // A collapsed personal section ends with the "more" cell and is not padded.
    return !(type == Case::personalData && isPersonalDataCollapsed());
}

int FVCollectionItemDetailsViewController::numberOfItemsInSection(platform::CollectionView *, int sectionIndex)
{
    const DetailsSectionPtr section = m_detailsContentProvider.detailsSection(sectionIndex);
    const DetailsSectionType type = section->sectionType();
    const int rows = int(section->rows().size());
    // One item whatever the number of rows, since a single cell shows the whole section.
    if (isSection(type, {Case::topView, Case::footerView}))
        return 1;
    // These items take the full width, so an odd count needs no padding.
    if (isSection(type, {Case::description, Case::extraFeatures, Case::completeness}))
        return rows;
    // Two rows and the "more" cell, which stands at index 2. cellForItemAtIndexPath and
    // sizeForItemAtIndexPath rely on that index.
    if (type == Case::personalData && isPersonalDataCollapsed())
        return 3;
    // Rounds an odd count up to a full line on the tablet: five rows give six items there and five
    // on the phone. The extra one is what isFillerItem recognizes.
    return rows + (Toolbox::isIPad() && rows % 2 == 1 ? 1 : 0);
}

// ---- rules of the cells

DetailsCellDisclosureState FVCollectionItemDetailsViewController::disclosureState(const DetailsCollectionViewCellConfigurator &row) const
{
    // In content mode 1 no row shows disclosure, whatever its field.
    if (m_contentMode == 1)
        return DetailsCellDisclosureState::disabled;
    // Disabled is the starting point, so a field named in neither the switch nor the list below
    // stays that way.
    DetailsCellDisclosureState state = DetailsCellDisclosureState::disabled;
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
        case Base::extraFeatures:
        case Base::description:
            // The tablet shows no disclosure for long texts; there shouldCut decides from the
            // opened state whether the text is shortened.
            state = Toolbox::isIPad() ? DetailsCellDisclosureState::disabled : DetailsCellDisclosureState::enabled;
            break;
        case Base::remote:
            // A remote link discloses for the exact, case-sensitive name "imdb"; other remotes
            // stay disabled.
            if (field->name() == QLatin1String("imdb"))
                state = DetailsCellDisclosureState::enabled;
            break;
        default:
            break;
        }
    }
    if (const PersonalDataFieldType *personal = row.personalDataFieldType()) {
        using P = PersonalDataFieldType::Case;
        // The personal fields that get disclosure. The list is static and built once, as this runs
        // for every row that is configured.
        static const QList<P> opening{P::group,    P::collectionNumber,    P::rating,   P::location,  P::notes,
                                      P::tags,     P::type,                P::condition, P::categories, P::invisibleToFriends,
                                      P::excludeFromOnlineCollection, P::title, P::sortTitle, P::lent, P::purchased,
                                      P::estimatedValue};
        // Can raise the state to enabled but not lower it, so a result from the switch above
        // survives when the field is not listed.
        if (opening.contains(personal->value()))
            state = DetailsCellDisclosureState::enabled;
    }
    return state;
}

// Falls back to canBeImproved for another field, for data of another type and for incomplete data;
// completed has to be proved.
DetailsCellCompletenessState FVCollectionItemDetailsViewController::completenessState(const DetailsCollectionViewCellConfigurator &row) const
{
    const GeneralDataFieldType *field = row.generalDataFieldType();
    const QVariant data = row.data();
    // The type is checked first because value() on a variant holding something unrelated would
    // give a default-constructed CompletenessInfo, not an error.
    if (field && field->base() == Base::completeness && data.metaType() == QMetaType::fromType<CompletenessInfo>()) {
        const CompletenessInfo info = data.value<CompletenessInfo>();
        // Complete data is not enough: while improvable fields exist the row still counts as
        // improvable.
        if (info.isDataCompleted() && !info.isImprovableFieldsExist())
            return DetailsCellCompletenessState::completed;
    }
    return DetailsCellCompletenessState::canBeImproved;
}

// Sets m_isAddMissingDataHidden but does not clear it. A caller that needs a fresh answer clears
// the flag first, as cellForItemAtIndexPath does for the completeness row. Without an item the
// flag keeps its value.
void FVCollectionItemDetailsViewController::updateAddMissingDataHidden()
{
    const CollectionItemPtr item = itemObj();
    if (!item)
        return;
    // The "_personal" mark counts for disc titles alone; on another item type it is ignored.
    const bool userMade = item->itemType() == CollectionItemType::DiscTitle && item->value(QStringLiteral("_personal")).toBool();
    // One reason is enough to hide the button: a series, an empty service id, an item outside the
    // database, or a disc title marked as personal.
    if (item->itemType() == CollectionItemType::TVSeries || item->serviceId().isEmpty() || !item->isInDatabase() || userMade)
        m_isAddMissingDataHidden = true;
}

QString FVCollectionItemDetailsViewController::sectionHeaderTitle(int sectionIndex) const
{
    const DetailsSectionPtr section = m_detailsContentProvider.detailsSection(sectionIndex);
    // The country section builds its own title below; the others use the provider's title in
    // capitals.
    if (!(section->sectionType() == Case::detailsCountry))
        return section->title().toUpper();
    const CollectionItemPtr item = itemObj();
    const QVariant country = item ? item->value(QStringLiteral("country_country_name")) : QVariant();
    // With no item, a value that is not a string, or an empty name, the general word stands in.
    // Where the texts are left untranslated, "Germany" gives "DETAILS (GERMANY)" and a missing
    // name gives "DETAILS (COUNTRY)".
    const QString name = country.typeId() == QMetaType::QString && !country.toString().isEmpty()
        ? platform::localized(country.toString(), QStringLiteral("Database"))
        : platform::localized(QStringLiteral("Country"));
    return (platform::localized(QStringLiteral("Details")) + QStringLiteral(" (") + name + QStringLiteral(")")).toUpper();
}

// ---- cells

platform::CollectionViewCell *FVCollectionItemDetailsViewController::cellForItemAtIndexPath(platform::CollectionView *collection,
                                                                                           const platform::IndexPath &indexPath)
{
    // Has to come before the row lookup further down, because the filler's index lies one past the
    // last row.
    if (isFillerItem(indexPath)) {
        auto *filler = dequeueCell<DetailsCollectionViewCell>(collection, indexPath);
        // The filler borrows the ordinary cell class, so a recycled one may still hold an earlier
        // row's content.
        filler->hideContent();
        return filler;
    }
    const DetailsSectionType type = m_detailsContentProvider.detailsSectionType(indexPath.section());
    const bool editing = m_contentMode == 1;
    // Delete buttons need edit mode, and even there these five sections go without them.
    const bool deleteHidden = !editing
        || isSection(type, {Case::persons, Case::audiotracks, Case::subtitles, Case::productionCountries, Case::spokenLanguages});

    if (type == Case::topView) {
        auto *top = dequeueCell<DetailsTopViewCollectionViewCell>(collection, indexPath);
        // With no item the cell is left unconfigured, but it still gets its media and its delegate
        // below.
        if (const CollectionItemPtr item = itemObj())
            top->configure(DetailsTopViewModel(*item));
        m_media->configureTopCell(top);
        top->setDelegate(this);
        return top;
    }
    if (type == Case::footerView) {
        auto *footer = dequeueCell<DetailsFooterCollectionViewCell>(collection, indexPath);
        const CollectionItemPtr item = itemObj();
        const bool personal = item && item->itemType() == CollectionItemType::DiscTitle && item->value(QStringLiteral("_personal")).toBool();
        // Both footer buttons stay for an item in the database that is neither a series nor a disc
        // title marked as personal.
        const bool keepBoth = item && item->itemType() != CollectionItemType::TVSeries && item->isInDatabase() && !personal;
        // A reused footer may have had its buttons hidden for another item, so both are shown
        // again before the rules hide them.
        footer->reportDataButtonContainer()->setHidden(false);
        footer->addMissingDataButtonContainer()->setHidden(false);
        // Three outcomes: both buttons, the report button alone (for example for a series or an
        // item not in the database), or neither for a personal disc title.
        if (!keepBoth) {
            footer->addMissingDataButtonContainer()->setHidden(true);
            if (personal)
                footer->reportDataButtonContainer()->setHidden(true);
        }
        footer->setDelegate(this);
        return footer;
    }

    const DetailsSectionPtr section = m_detailsContentProvider.detailsSection(indexPath.section());
    // Must precede the row lookup: the provider still holds all the rows, so item 2 would
    // otherwise show the third one.
    if (type == Case::personalData && isPersonalDataCollapsed() && indexPath.item() == 2) {
        auto *more = dequeueCell<DetailsMoreCell>(collection, indexPath);
        more->setDelegate(this);
        return more;
    }
    const DetailsSectionRowPtr row = m_detailsContentProvider.detailsRow(indexPath);
    // Computed once here and shared by the cell kinds below. From here on the first matching
    // branch wins, so the section checks come before the checks on a row's field.
    const DetailsCellOptions options(deleteHidden, disclosureState(*row));

    // On the tablet connected items pass this branch and can end up in the ordinary cell at the
    // bottom.
    if (type == Case::connectedItems && !Toolbox::isIPad()) {
        auto *cell = dequeueCell<DetailsCollectionViewNoTitleCell>(collection, indexPath);
        cell->configure(*row, options);
        // The cell gets a plain pointer; m_fieldsEditMode keeps ownership and must outlive its use
        // by the cell.
        cell->setDelegate(m_fieldsEditMode.get());
        return cell;
    }
    if (isSection(type, {Case::description, Case::extraFeatures})) {
        auto *cell = dequeueCell<DetailsDescriptionCollectionViewCell>(collection, indexPath);
        cell->configure(*row, DetailsDescriptionCollectionViewCellOptions(true, options.disclosureState, shouldCut(*row)));
        // The screen itself is the delegate here, not the edit mode as for the cells with delete
        // buttons.
        cell->setDelegate(this);
        return cell;
    }
    // No delegate is set for these cells; deleteHidden is true for the three sections in both
    // modes.
    if (isSection(type, {Case::persons, Case::audiotracks, Case::subtitles})) {
        auto *cell = dequeueCell<DetailsSubtitleCollectionViewCell>(collection, indexPath);
        cell->configure(*row, options);
        return cell;
    }
    if (type == Case::completeness) {
        // Cleared first because updateAddMissingDataHidden can only set the flag; otherwise a
        // button hidden once would stay hidden after the item had changed.
        m_isAddMissingDataHidden = false;
        updateAddMissingDataHidden();
        auto *cell = dequeueCell<DetailsCompletenessCollectionViewCell>(collection, indexPath);
        cell->configure(*row, completenessOptions(*row));
        cell->setDelegate(this);
        return cell;
    }
    // The field pointer is tested before its value because a row of this section may carry no
    // personal field type.
    if (type == Case::personalData && row->personalDataFieldType()
        && row->personalDataFieldType()->value() == PersonalDataFieldType::Case::rating) {
        auto *cell = dequeueCell<DetailsCollectionViewRatingCell>(collection, indexPath);
        cell->configure(*row, options);
        cell->setDelegate(m_fieldsEditMode.get());
        return cell;
    }
    // Chosen by field, not by section, so a discs row gets this cell in whichever remaining
    // section it stands.
    if (row->generalDataFieldType() && row->generalDataFieldType()->base() == Base::discs) {
        auto *cell = dequeueCell<DetailsCollectionViewDiscsCell>(collection, indexPath);
        cell->configure(*row, options);
        cell->setDelegate(m_fieldsEditMode.get());
        return cell;
    }
    auto *cell = dequeueCell<DetailsCollectionViewCell>(collection, indexPath);
    cell->configure(*row, options);
    // The delete buttons of the fields edit mode.
    cell->setDelegate(m_fieldsEditMode.get());
    return cell;
}

// Tells whether a long text is shortened. The phone always shortens it; the tablet does so until
// the row's data key is recorded as opened.
bool FVCollectionItemDetailsViewController::shouldCut(const DetailsCollectionViewCellConfigurator &row) const
{
    if (!Toolbox::isIPad())
        return true;
    const QString key = row.generalDataFieldType() ? row.generalDataFieldType()->dataKey() : QString();
    const QVariant opened = isOpenedForType(key);
    // An invalid variant, meaning no recorded state, counts as not opened, so the text starts out
    // cut.
    return !(opened.isValid() && opened.toBool());
}

// Copies the two button flags as they stand, so updateAddMissingDataHidden has to run beforehand;
// both the cell and the size path call it first.
DetailsCompletenessCollectionViewCellOptions FVCollectionItemDetailsViewController::completenessOptions(
    const DetailsCollectionViewCellConfigurator &row) const
{
    DetailsCompletenessCollectionViewCellOptions options;
    options.isShowMoreButtonHidden = m_isShowMoreButtonHidden;
    options.isAddMissingDataHidden = m_isAddMissingDataHidden;
    options.completenesState = completenessState(row);
    return options;
}

platform::ReusableView *FVCollectionItemDetailsViewController::viewForSupplementaryElementOfKind(platform::CollectionView *collection,
                                                                                                const QString &kind,
                                                                                                const platform::IndexPath &indexPath)
{
    const QString identifier = headerIdentifier(FVThemeManager::currentTheme());
    // A view of another class gives null here too and stops the program below, as in dequeueCell.
    auto *header = dynamic_cast<DetailsSectionHeaderView *>(collection->dequeueReusableSupplementaryView(kind, identifier, indexPath));
    if (!header)
        qFatal("CollectionView - dequeueReusableSupplementaryView(elementKind:indexPath:reuseIdentifier:): can't dequeue reusable "
               "supplementary view with reuse identifier: %s.",
               qPrintable(identifier));
    header->titleLabel()->setText(sectionHeaderTitle(indexPath.section()));
    header->applyTheme();
    return header;
}

bool FVCollectionItemDetailsViewController::shouldHighlightItemAtIndexPath(platform::CollectionView *, const platform::IndexPath &)
{
    // Cells react to touch in content mode 0 alone.
    return m_contentMode == 0;
}

// Gives null before the view is loaded, when there is no top section, or when the collection view
// returns no cell of this class for it. Callers must expect null.
DetailsTopViewCollectionViewCell *FVCollectionItemDetailsViewController::findDetailsTopViewCollectionViewCell() const
{
    if (!isViewLoaded())
        return nullptr;
    const std::optional<int> section = m_detailsContentProvider.sectionIndex(Case::topView);
    return section ? dynamic_cast<DetailsTopViewCollectionViewCell *>(collectionView()->cellForItemAtIndexPath(platform::IndexPath(*section, 0)))
                   : nullptr;
}

// The footer's counterpart of findDetailsTopViewCollectionViewCell, with the same cases of null.
DetailsFooterCollectionViewCell *FVCollectionItemDetailsViewController::findDetailsFooterCollectionViewCell() const
{
    if (!isViewLoaded())
        return nullptr;
    const std::optional<int> section = m_detailsContentProvider.sectionIndex(Case::footerView);
    return section ? dynamic_cast<DetailsFooterCollectionViewCell *>(collectionView()->cellForItemAtIndexPath(platform::IndexPath(*section, 0)))
                   : nullptr;
}

// ---- sizes

double FVCollectionItemDetailsViewController::rowHeight() const
{
    return Toolbox::isIPad() ? 45 : 44;
}

// Width of one column after the spacing is taken off. On a tablet 768 wide with spacing 1, (768 -
// 1) / 2 = 383.5 becomes 383; two columns and the gap then take 767. Rounding down keeps both
// items within one line.
double FVCollectionItemDetailsViewController::gridWidth() const
{
    const double width = collectionView()->frame().width();
    const int columns = Toolbox::isIPad() ? 2 : 1;
    return std::floor((width - (columns - 1) * m_layout->minimumInteritemSpacing()) / columns);
}

// A cell kept for measuring and not handed to the collection view, made on first use and then
// reused. The static_cast is valid because the factory under this name makes exactly this class.
DetailsDescriptionCollectionViewCell *FVCollectionItemDetailsViewController::descriptionSizingCell()
{
    if (!m_detailsDescriptionCollectionViewCellCached)
        m_detailsDescriptionCollectionViewCellCached = static_cast<DetailsDescriptionCollectionViewCell *>(
            cellFactories().value(QStringLiteral("DetailsDescriptionCollectionViewCell"))());
    return m_detailsDescriptionCollectionViewCellCached;
}

// Same arrangement as descriptionSizingCell, for the completeness row.
DetailsCompletenessCollectionViewCell *FVCollectionItemDetailsViewController::completenessSizingCell()
{
    if (!m_detailsCompletenessCollectionViewCellCached)
        m_detailsCompletenessCollectionViewCellCached = static_cast<DetailsCompletenessCollectionViewCell *>(
            cellFactories().value(QStringLiteral("DetailsCompletenessCollectionViewCell"))());
    return m_detailsCompletenessCollectionViewCellCached;
}

std::optional<QSizeF> FVCollectionItemDetailsViewController::sizeForItemAtIndexPath(platform::CollectionView *,
                                                                                   platform::CollectionViewLayout *,
                                                                                   const platform::IndexPath &indexPath)
{
    const double width = collectionView()->frame().width();
    const DetailsSectionPtr section = m_detailsContentProvider.detailsSection(indexPath.section());
    const DetailsSectionType type = section->sectionType();
    if (type == Case::topView)
        return QSizeF(width, DetailsTopViewCollectionViewCell::cellHeight());
    if (type == Case::footerView)
        return QSizeF(width, DetailsFooterCollectionViewCell::height);
    // The height of these rows depends on their content, so a sizing cell is filled and measured
    // at full width.
    if (isSection(type, {Case::description, Case::extraFeatures, Case::completeness})) {
        // An empty section gets the plain row height, as there is no row to look up and measure.
        if (section->rows().isEmpty())
            return QSizeF(width, rowHeight());
        const DetailsSectionRowPtr row = m_detailsContentProvider.detailsRow(indexPath);
        if (type == Case::completeness) {
            // The visible buttons may affect the height, so the flag is brought up to date before
            // the options are read.
            updateAddMissingDataHidden();
            DetailsCompletenessCollectionViewCell *sizing = completenessSizingCell();
            sizing->configure(*row, completenessOptions(*row));
            return sizing->fittingSize(width);
        }
        DetailsDescriptionCollectionViewCell *sizing = descriptionSizingCell();
        // Uses the same disclosure state and cut rule as the cell on screen. If the two differed,
        // the measured height would not fit the text shown.
        sizing->configure(*row, DetailsDescriptionCollectionViewCellOptions(true, disclosureState(*row), shouldCut(*row)));
        return sizing->fittingSize(width);
    }
    // The "more" cell takes a whole line, below the two rows that stay visible.
    if (type == Case::personalData && isPersonalDataCollapsed() && indexPath.item() == 2)
        return QSizeF(width, rowHeight());
    // The filler also ends up here and gets a column's width, which completes the last line.
    return QSizeF(gridWidth(), rowHeight());
}

std::optional<QSizeF> FVCollectionItemDetailsViewController::referenceSizeForHeaderInSection(platform::CollectionView *,
                                                                                            platform::CollectionViewLayout *, int section)
{
    const DetailsSectionType type = m_detailsContentProvider.detailsSectionType(section);
    // Zero height leaves no room for a header above the top view and the footer.
    if (isSection(type, {Case::topView, Case::footerView}))
        return QSizeF(0, 0);
    return QSizeF(0, DetailsSectionHeaderView::height);
}

bool FVCollectionItemDetailsViewController::separatorLayoutShouldShowSeparators(SeparatorCollectionViewFlowLayout *,
                                                                                const platform::IndexPath &indexPath)
{
    // The layout may hand in a section index beyond the current ones; this stops the type lookup
    // from going out of range.
    if (indexPath.section() >= numberOfSections(collectionView()))
        return false;
    const DetailsSectionType type = m_detailsContentProvider.detailsSectionType(indexPath.section());
    return !isSection(type, {Case::topView, Case::footerView});
}

// Gives an empty rectangle on the phone and for an item without layout attributes, so callers must
// check for one.
QRectF FVCollectionItemDetailsViewController::itemRect(const platform::IndexPath &indexPath) const
{
    if (!Toolbox::isIPad())
        return {};
    const std::optional<platform::LayoutAttributes> attributes = collectionView()->layoutAttributesForItemAtIndexPath(indexPath);
    return attributes ? attributes->frame() : QRectF();
}

// ---- scrolling holds the backdrop back

void FVCollectionItemDetailsViewController::scrollViewWillBeginDragging(platform::ScrollView *)
{
    m_isCollectionViewScrolling = true;
}

void FVCollectionItemDetailsViewController::scrollViewDidEndDragging(platform::ScrollView *scrollView, bool willDecelerate)
{
    // Without deceleration the end of the drag is the end of the movement, so the closing step
    // runs at once. Otherwise it waits for scrollViewDidEndDecelerating.
    if (!willDecelerate)
        scrollViewDidEndDecelerating(scrollView);
}

void FVCollectionItemDetailsViewController::scrollViewDidEndDecelerating(platform::ScrollView *)
{
    // The flag falls before m_media is asked to go on, so anything that reads it from then on sees
    // scrolling as finished.
    m_isCollectionViewScrolling = false;
    m_media->startNextAnimation();
}

// ---- content updates

void FVCollectionItemDetailsViewController::updateDetailsContent()
{
    // As a load decides: a record without an owner is the device's own catalogue.
    const bool skipPersonal = m_contentMode == 0
        && !(m_allowPersonalData && m_isInCollection && itemObj() && ownerSupports(UserPermissionPersonalData));
    // Both skips need content mode 0; in edit mode personal and connected sections are not left
    // out here.
    const bool skipConnected = m_contentMode == 0 && !m_showOnDiscConnected;
    // numberOfSections reads this same provider, so the differences in the result have to reach
    // the collection view, or its sections and the provider's would disagree.
    const SectionsGeneratorResult result =
        m_detailsContentProvider.generateDetailsTableContentWithMode(int(m_contentMode), skipPersonal, skipConnected);
    platform::CollectionView *collection = collectionView();
    // The result is captured by reference, so the block has to run before this method returns. The
    // three kinds of change go into one batch to be applied together, and empty sets are left out.
    ViewHelpers::performBatchUpdatesSafe(collection, [collection, &result] {
        if (!result.deletedSections().isEmpty())
            collection->deleteSections(result.deletedSections());
        if (!result.insertedSections().isEmpty())
            collection->insertSections(result.insertedSections());
        if (!result.updatedSections().isEmpty())
            collection->reloadSections(result.updatedSections());
    });
}

void FVCollectionItemDetailsViewController::addGroupsConfigurationsObserverToNotificationCenter()
{
    // The handler is queued on the main queue and may run after the screen is gone. The QPointer
    // is null by then, so the update is skipped.
    QPointer<FVCollectionItemDetailsViewController> guard(this);
    m_groupsConfigurationsDidChangeToken = platform::NotificationCenter::defaultCenter().addObserver(
        NotificationName::groupsConfigurationsDidChange, nullptr,
        [guard](const platform::Notification &) {
            if (guard)
                guard->updateDetailsContent();
        },
        &platform::DispatchQueue::main());
}
