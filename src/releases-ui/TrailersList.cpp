/*
 * Lists movies for one country, either released lately or coming soon, and can search the whole
 * service instead. Loads go through runLoad, and their rows come back in applyLoadedItems, where
 * m_loadIsServiceSearch tells the two kinds apart. m_mainContent holds the rows on screen, while
 * m_savedContent sets the feed rows aside during a search until Cancel restores them. The feed
 * type is read from the settings at each load, but the country comes from m_country, which the
 * constructor fills and a new choice replaces. A new feed type or country starts a load at once.
 */
#include "releases-ui/TrailersList.h"

#include "database/CatalogueLookups.h"
#include "database/VOVovazuduZeridav.h"
#include "details/DetailsScreen.h"
#include "players-ui/PlayersScreens.h"
#include "releases-ui/TrailersDropdownMenuModel.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/PropertyList.h"
#include "platform/views/Button.h"
#include "platform/views/Image.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/SearchBar.h"
#include "platform/views/SegmentedControl.h"
#include "platform/views/TableView.h"
#include "service/MainXMLParser.h"
#include "service/ServiceCommands.h"
#include "settings/DateCustoms.h"
#include "settings/ListViewSettings.h"
#include "ui/cells/FVMoviesTableViewCell.h"
#include "ui/containers/FVPopupContainerController.h"
#include "ui/containers/Storyboard.h"
#include "ui/controls/Chooser.h"
#include "ui/controls/FVInfinityScrollViewDecoration.h"
#include "ui/controls/ProgressView.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QColor>
#include <QDate>
#include <QLocale>
#include <QMarginsF>
#include <QSizeF>
#include <QTimeZone>
#include <QVariantMap>
#include <algorithm>
#include <memory>

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace {

// A static inside the function is built at the first call, so the slot is ready even if another
// file's static initialiser asks for the time.
TrailersList::Clock &trailersClockSlot()
{
    static TrailersList::Clock clock;
    return clock;
}

ListViewSettings &trailersSettings()
{
    return ListViewSettings::shared();
}

QColor trailersColor(const QString &key)
{
    return FVThemeManager::sharedManager().colorForKey(key);
}

// The display name of the default locale's territory in that locale, as ICU names it.
QString trailersTerritoryName()
{
    const QLocale locale;
    const QString code = QLocale::territoryToCode(locale.territory());
    // A locale without a territory, such as C, has no code; the empty name then matches no country
    // in initialSetup.
    if (code.isEmpty())
        return {};
    // Only the country part is given: for a device set to de_DE the code is "DE", and naming it in
    // de_DE gives "Deutschland".
    const icu::Locale territory("", code.toLatin1().constData());
    const icu::Locale display(locale.name().toLatin1().constData());
    icu::UnicodeString name;
    territory.getDisplayCountry(display, name);
    // ICU and Qt both hold UTF-16, so the buffer can be read as QChars. The QString copies them,
    // which it must, since name ends with this function.
    return QString(reinterpret_cast<const QChar *>(name.getBuffer()), name.length());
}

// Text of spaces alone counts as empty, for search texts and for trailer ids alike.
bool trailersHoldsText(const QString &text)
{
    return !text.trimmed().isEmpty();
}

QString trailersYearText(const QVariant &year)
{
    return year.isValid() && !year.isNull() ? year.toString() : QString();
}

constexpr double trailersSegmentHeight = 29;
constexpr double trailersSegmentMaxWidth = 400;

} // namespace

TrailersList::TrailersList(QObject *parent) : ListScreenFrame(parent)
{
    initialSetup();
}

TrailersList::~TrailersList() = default;

void TrailersList::setClock(Clock clock)
{
    trailersClockSlot() = std::move(clock);
}

QDateTime TrailersList::now()
{
    const Clock &clock = trailersClockSlot();
    return clock ? clock() : QDateTime::currentDateTime();
}

TrailersList::FeedType TrailersList::storedFeedType()
{
    // Only the two feeds are served; any other stored value (an older or damaged store) shows
    // Current rather than stopping the program.
    return trailersSettings().trailersFeedType() == TrailersFeedTypeComingSoon ? TrailersFeedTypeComingSoon
                                                                          : TrailersFeedTypeCurrent;
}

// The table maps a country's name to a list, of which the first entry is used. A missing resource,
// an unlisted country or an empty list all end in "en". The resource is read once, at the first
// call.
QString TrailersList::getLanguageCodeForCountry(const QString &country)
{
    static const QVariantMap table = [] {
        const auto plist = platform::PropertyList::readResource(QStringLiteral("CountryLanguages"));
        return plist ? plist.value().toMap() : QVariantMap();
    }();
    const QString code = table.value(country).toList().value(0).toString();
    return code.isEmpty() ? QStringLiteral("en") : code;
}

// Runs from the constructor, so m_country is set before a load can need it. A country already
// stored is kept; otherwise the device's territory is looked for in the country list.
void TrailersList::initialSetup()
{
    if (trailersSettings().trailersCountryInfo().isEmpty()) {
        const QVariantList countries = VOVovazuduZeridav::sharedManager().lookups().getAllCountries();
        const QString wanted = trailersTerritoryName().toUpper();
        // The first country is the fallback when no localized name equals the device's territory
        // name, compared in upper case. With an empty country list nothing is stored, so the next
        // screen built tries again.
        QVariantMap chosen = countries.isEmpty() ? QVariantMap() : countries.first().toMap();
        for (const QVariant &entry : countries)
            if (!wanted.isEmpty()
                && entry.toMap().value(QStringLiteral("name_localized")).toString().toUpper() == wanted) {
                chosen = entry.toMap();
                break;
            }
        if (!chosen.isEmpty())
            trailersSettings().setTrailersCountryInfo(chosen);
    }
    // The "name" entry, not the localized one, goes to the service command and to the language
    // table.
    m_country = trailersSettings().trailersCountryInfo().value(QStringLiteral("name")).toString();
}

// The position of an entry is used as the feed type by the strip and by the segmented control, so
// the order must agree with the TrailersFeedType values.
QStringList TrailersList::infinityScrollViewContent() const
{
    return {platform::localized(QStringLiteral("Current")), platform::localized(QStringLiteral("Coming soon"))};
}

// ---- view

void TrailersList::addScreenViews(platform::View *root)
{
    m_noResultsLabel = new platform::Label(root);
    m_noResultsLabel->setTextAlignment(Qt::AlignCenter);
    m_noResultsLabel->setHidden(true);
    // The phone stops here and has no segmented control, which is why applicationThemeDidChange
    // tests the container before colouring it.
    if (!platform::Device::isPad())
        return;
    m_segmentedControlContainerView = new platform::View(root);
    m_feedSC = new platform::SegmentedControl(infinityScrollViewContent(), m_segmentedControlContainerView);
    m_segmentedControlLineView = new platform::View(m_segmentedControlContainerView);
    // The guarded pointer turns the action into a no-op once the screen is destroyed.
    QPointer<TrailersList> self(this);
    m_feedSC->addAction(platform::Control::ValueChanged, [self](platform::Control *) {
        if (self)
            self->feedSCPressed();
    });
}

void TrailersList::layoutScreenViews(const QRectF &bounds)
{
    // A hidden selector is moved above the top edge rather than removed. The extra 6 covers the
    // phone's decoration, which is that much taller than the strip.
    const double top = m_isScopeViewHidden ? -(stripHeight + 6) : 0;
    m_noResultsLabel->setFrame(QRectF(10, stripHeight + 20, std::max(0.0, bounds.width() - 20), 30));
    m_noResultsLabel->raise();
    if (!platform::Device::isPad()) {
        infinityScrollView()->setFrame(QRectF(0, top, bounds.width(), stripHeight));
        infinityScrollViewDecoration()->setFrame(QRectF(0, top, bounds.width(), stripHeight + 6));
        return;
    }
    // The tablet chooses the feed with the segmented control in the strip's place.
    infinityScrollView()->setHidden(true);
    infinityScrollViewDecoration()->setHidden(true);
    m_segmentedControlContainerView->setFrame(QRectF(0, top, bounds.width(), stripHeight));
    // At most 400 wide, with a margin of 10 on each side when space is short: bounds of 1024 give
    // 400 at x = 312, bounds of 320 give 300 at x = 10. The outer max keeps very narrow bounds
    // from giving a negative width.
    const double width = std::min(trailersSegmentMaxWidth, std::max(0.0, bounds.width() - 20));
    m_feedSC->setFrame(QRectF((bounds.width() - width) / 2, (stripHeight - trailersSegmentHeight) / 2, width,
                              trailersSegmentHeight));
    // The line is one device pixel thick: at a scale of 2 that is 0.5 points, placed at the bottom
    // edge of the container.
    const double pixel = 1.0 / platform::Device::scale();
    m_segmentedControlLineView->setFrame(QRectF(0, stripHeight - pixel, bounds.width(), pixel));
    m_segmentedControlContainerView->raise();
}

void TrailersList::viewDidLoad()
{
    ListScreenFrame::viewDidLoad();
    if (platform::Device::isPad()) {
        m_feedSC->setSelectedSegmentIndex(int(storedFeedType()));
    } else {
        infinityScrollView()->setInfinityScrollViewDataSource(this);
        infinityScrollView()->setInfinityScrollViewDelegate(this);
    }
    m_noResultsLabel->setText(platform::localized(QStringLiteral("No Results")));
    m_noResultsLabel->setFont(NamedFonts::labelFont());
    hideSearchBarAnimated(false);
    updateUI();
    applicationThemeDidChange();
    layoutScreenViews(view()->bounds());
}

void TrailersList::viewWillAppear(bool animated)
{
    if (navigationController())
        navigationController()->setNavigationBarHidden(false, animated);
    if (!m_mainContent)
        updateUI();
    ListScreenFrame::viewWillAppear(animated);
}

void TrailersList::applicationThemeDidChange()
{
    ListScreenFrame::applicationThemeDidChange();
    // The theme can change before the view is loaded, when there is no label to colour yet.
    // viewDidLoad calls this method itself, so the colours are set then.
    if (!isViewLoaded())
        return;
    m_noResultsLabel->setTextColor(trailersColor(ThemeKey::MainDetailColor));
    if (m_segmentedControlContainerView) {
        m_segmentedControlContainerView->setBackgroundColor(trailersColor(ThemeKey::AdditionalMainBackgroundColor));
        m_segmentedControlLineView->setBackgroundColor(trailersColor(ThemeKey::LineShadowColor));
    }
}

QString TrailersList::screenTitle() const
{
    return platform::localized(QStringLiteral("Trailers"));
}

// The leading :: picks the free function; without it the name would find this method, which takes
// no argument.
void TrailersList::sendScreenPresentedAnalyticsEvent()
{
    ::sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::trailers);
}

qint64 TrailersList::storedViewType() const
{
    return trailersSettings().trailersCollectionViewType();
}

void TrailersList::storeViewType(qint64 viewType)
{
    trailersSettings().setTrailersCollectionViewType(viewType);
}

DropdownMenuModel TrailersList::dropdownMenuModel() const
{
    return DropdownMenuModel::of<TrailersDropdownMenuModel>();
}

void TrailersList::updateUI()
{
    // Only the tablet has the view type button refreshed here; the icon shows the mode in use, not
    // the one a press would lead to.
    if (!isViewLoaded() || !platform::Device::isPad())
        return;
    const QString icon = isBigList() ? QStringLiteral("CollectionListModeIcon") : QStringLiteral("CollectionSmallListModeIcon");
    collectionViewTypeBarButton()->setImage(
        platform::Image::named(icon).withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate));
}

// ---- loading

void TrailersList::loadContentForCountry(const QString &country)
{
    // Set before the load, which reads the country and derives the language from this member.
    m_country = country;
    loadContent();
}

void TrailersList::loadContent()
{
    if (m_noResultsLabel)
        m_noResultsLabel->setHidden(true);
    // The clock is read once, so both ends of the period come from the same moment even if
    // midnight passes meanwhile.
    const QDateTime t = now();
    // Current runs from one period back up to today, newest first; Coming soon runs from tomorrow
    // to one period ahead, nearest first. On 10 June the first ends on 10 June and the second
    // starts on 11 June, so they do not share today.
    const bool comingSoon = storedFeedType() == TrailersFeedTypeComingSoon;
    // Days as the device's calendar shows them.
    const QDate from = (comingSoon ? t.addSecs(daySeconds) : t.addSecs(-periodSeconds)).toLocalTime().date();
    const QDate to = (comingSoon ? t.addSecs(periodSeconds) : t).toLocalTime().date();
    const QString sortOrder = comingSoon ? QStringLiteral("ASC") : QStringLiteral("DESC");
    // Kept in a member because movieCellDidTap hands the same language on to the details.
    m_languageCode = getLanguageCodeForCountry(m_country);
    m_loadIsServiceSearch = false;
    // The command gets copies of the country, days, language and order, so later changes to the
    // members do not reach a load already started.
    runLoad(platform::localized(QStringLiteral("Loading...")),
            [country = m_country, from, to, language = m_languageCode, sortOrder] {
                return ServiceCommands::listMoviesByPeriod(country, from, to, language, sortOrder);
            },
            MainXMLParser::movieItemsKey);
}

void TrailersList::searchInService(const QString &text)
{
    if (m_noResultsLabel)
        m_noResultsLabel->setHidden(true);
    // Set before the load starts, because applyLoadedItems decides by it where the rows go.
    m_loadIsServiceSearch = true;
    runLoad(platform::localized(QStringLiteral("Searching...")), [text] { return ServiceCommands::searchMoviesByTitle(text); },
            MainXMLParser::movieItemsKey);
}

void TrailersList::applyLoadedItems(const std::optional<CollectionItemList> &items)
{
    // A failed command has shown its alert: the list is empty.
    const CollectionItemList rows = items.value_or(CollectionItemList());
    // Service results replace only the shown rows. m_savedContent is left alone, so Cancel can
    // still bring back the feed.
    if (m_loadIsServiceSearch) {
        m_mainContent = rows;
        m_noResultsLabel->setHidden(!rows.isEmpty());
        return;
    }
    showTrailersMissingHelpIfNeeded();
    // A feed can arrive while the search bar is open, for instance after a new country is chosen
    // from the menu. The full rows are then saved for Cancel, and a title search shows them
    // filtered by the text already typed.
    if (isSearchBarActive()) {
        m_savedContent = rows;
        // A service search keeps its own rows; the feed waits for Cancel.
        if (!m_isSearchInService)
            m_mainContent = filteredSavedContent(searchBar() ? searchBar()->text() : QString());
        m_noResultsLabel->setHidden(true);
        return;
    }
    m_mainContent = rows;
    m_noResultsLabel->setHidden(!rows.isEmpty());
}

// Shows the notice once per settings store and returns whether it did so now. Without a loaded
// view the flag stays unset, so a later load can still show it.
bool TrailersList::showTrailersMissingHelpIfNeeded()
{
    if (trailersSettings().trailersMissingHelpShown() || !isViewLoaded())
        return false;
    ProgressView::showNoticeInView(
        view(),
        platform::localized(QStringLiteral(
            "Our service currently does not hold a trailers references for some movies. You can help us by adding the movie "
            "to your collection, and contribute a YouTube Trailer Id using the 'Add Missing Data' function in the bottom of "
            "the details page after adding it.")),
        missingHelpSeconds);
    trailersSettings().setTrailersMissingHelpShown(true);
    return true;
}

const CollectionItemList &TrailersList::shownRows() const
{
    // The method returns a reference, so an empty list that outlives the call is needed while
    // nothing is loaded.
    static const CollectionItemList none;
    return m_mainContent ? *m_mainContent : none;
}

CollectionItemList TrailersList::filteredSavedContent(const QString &text) const
{
    const CollectionItemList held = m_savedContent.value_or(CollectionItemList());
    // A blank text is no filter: all the saved rows come back.
    return trailersHoldsText(text) ? generateFilteredContentWithSearchFilter(held, text) : held;
}

// ---- rows

void TrailersList::fillCell(FVMoviesTableViewCell *cell, const CollectionItem &item, bool)
{
    cell->setDelegate(this);
    const QVariantMap data = item.data();
    // Cells are reused, and service results keep their texts under other keys than feed rows. Both
    // branches set all three labels and the button's visibility, so nothing of a cell's previous
    // row is left on it.
    if (m_isSearchInService) {
        cell->mainLabel()->setText(data.value(QStringLiteral("search_main_title")).toString());
        cell->subLabel1()->setText(trailersYearText(data.value(QStringLiteral("production_year"))));
        const QString known = data.value(QStringLiteral("search_also_known_as_title")).toString();
        cell->subLabel2()->setText(known.isEmpty() ? QString()
                                                   : platform::localized(QStringLiteral("Also known as '%@'"))
                                                         .replace(QLatin1String("%@"), known));
        cell->actionButton()->setHidden(true);
        return;
    }
    cell->mainLabel()->setText(data.value(QStringLiteral("title")).toString());
    // The date is in seconds and is turned into milliseconds: 86400 becomes 86400000, which is 2
    // January 1970 in UTC.
    const QVariant released = data.value(QStringLiteral("release_date"));
    QString dateText;
    if (released.isValid() && !released.isNull())
        // The service's release day is a UTC midnight: shown as that day wherever the device is.
        dateText = DateCustoms::stringWithDateLongFormat(
            QDateTime::fromMSecsSinceEpoch(qint64(released.toDouble() * 1000), QTimeZone::utc()));
    // Without a usable date the production year stands in, and without a year the dashes.
    if (dateText.isEmpty())
        dateText = trailersYearText(data.value(QStringLiteral("production_year")));
    cell->subLabel1()->setText(dateText.isEmpty() ? QStringLiteral("---") : dateText);
    cell->subLabel2()->setText(QString());
    platform::Button *play = cell->actionButton();
    // A reused cell already has its image, so the icon is looked up once per cell rather than for
    // each row shown.
    if (play->imageForState(platform::Control::Normal).isNull())
        play->setImage(platform::Image::named(QStringLiteral("TrailersPlayIcon"))
                           .withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate),
                       platform::Control::Normal);
    play->setHidden(false);
    // A row without a trailer id keeps its button visible but disabled.
    play->setEnabled(trailersHoldsText(data.value(QStringLiteral("youtube_trailer_id")).toString()));
}

std::optional<double> TrailersList::heightForRowAtIndexPath(platform::TableView *table, const platform::IndexPath &indexPath)
{
    if (platform::Device::isPad())
        return ListScreenFrame::heightForRowAtIndexPath(table, indexPath);
    return FVMoviesTableViewCell::cellHeight;
}

// Finds the item behind a cell in the rows shown now. The result is null when the cell is not in
// the table or its row lies past the end, as can happen when a shorter list has replaced the old
// one, so callers must test it.
CollectionItemPtr TrailersList::rowOfCell(FVMoviesTableViewCell *cell) const
{
    const platform::IndexPath path = tableView()->indexPathForCell(cell);
    const CollectionItemList &rows = shownRows();
    if (!path.isValid() || path.row() < 0 || path.row() >= rows.size())
        return {};
    return rows.at(path.row());
}

void TrailersList::movieCellDidTap(FVMoviesTableViewCell *cell)
{
    const CollectionItemPtr item = rowOfCell(cell);
    if (!item || !navigationController())
        return;
    // The country and language are written before the copy is taken, so that the copy given to the
    // details carries them.
    item->setDataValue(m_country, QStringLiteral("country_country_name"));
    item->setDataValue(m_languageCode, QStringLiteral("language"));
    openDetails(*this, {.item = item->copy(), .allowAddWhenInCollection = false, .allowRemove = false});
}

void TrailersList::actionButtonDidTap(FVMoviesTableViewCell *cell)
{
    if (const CollectionItemPtr item = rowOfCell(cell))
        playTrailer(item, cell->actionButtonGlobalRect());
}

void TrailersList::playTrailer(const CollectionItemPtr &item, const QRectF &initialRect)
{
    const QString trailerId = item ? item->value(QStringLiteral("youtube_trailer_id")).toString() : QString();
    if (!trailersHoldsText(trailerId))
        return;
    if (platform::Device::isPad()) {
        platform::View *host = navigationController() ? navigationController()->view() : view();
        platform::ViewController *player = makeTabletTrailerPlayer(trailerId);
        QPointer<TrailersList> self(this);
        // The close callback needs the popup, but the popup exists only after its constructor has
        // received the callback. The shared holder is captured empty and filled just after
        // construction. As a QPointer it turns null if the popup is destroyed in another way.
        auto shown = std::make_shared<QPointer<FVPopupContainerController>>();
        auto *popup = new FVPopupContainerController(
            [self, shown] {
                if (*shown)
                    (*shown)->deleteLater();
                if (self)
                    self->m_popupContainerController = nullptr;
            },
            this);
        *shown = popup;
        m_popupContainerController = popup;
        popup->showInView(host, player);
        return;
    }
    auto *player = Storyboard::mainForDevice().instantiateViewController<platform::ViewController>(
        phoneTrailerPlayerIdentifier());
    // A player that did not start has been handed to nobody, so it is deleted here.
    if (player && !startPhoneTrailerPlayer(player, trailerId, this, initialRect))
        delete player;
}

// ---- feed selector

platform::View *TrailersList::scrollViewViewForIndex(FVInfinityScrollView *scrollView, int index)
{
    // value() gives an empty text for an index outside the two feeds, where at() would assert.
    return stripEntryView(scrollView, infinityScrollViewContent().value(index));
}

void TrailersList::scrollViewDidSelectViewWithIndex(FVInfinityScrollView *, int index)
{
    storeFeedType(index);
}

void TrailersList::feedSCPressed()
{
    storeFeedType(m_feedSC->selectedSegmentIndex());
}

// Both the phone's strip and the tablet's segmented control end here. An index that is neither
// feed, such as -1 for no selection, changes nothing. The type is stored before the load because
// loadContent reads it from the settings.
void TrailersList::storeFeedType(int index)
{
    if (index != TrailersFeedTypeCurrent && index != TrailersFeedTypeComingSoon)
        return;
    trailersSettings().setTrailersFeedType(index);
    loadContent();
}

void TrailersList::setScopeViewHidden(bool hidden, bool animated)
{
    // The inset below is changed by adding or taking away the strip height, so a repeated call
    // with the same state would shift the list once more.
    if (hidden == m_isScopeViewHidden)
        return;
    // Set before the change runs, since layoutScreenViews places the selector by this flag.
    m_isScopeViewHidden = hidden;
    const auto change = [this, hidden] {
        QMarginsF inset = tableView()->contentInset();
        inset.setTop(inset.top() + (hidden ? -stripHeight : stripHeight));
        tableView()->setContentInset(inset);
        // A list resting at offset 0 would have its first row under the returning strip, so it is
        // scrolled to its top.
        if (!hidden && tableView()->contentOffset().y() == 0)
            tableView()->scrollRectToVisible(QRectF(0, 0, 1, 1), true);
        layoutScreenViews(view()->bounds());
    };
    if (animated)
        platform::View::animate(0.1, change);
    else
        change();
}

// ---- search

void TrailersList::searchButtonDidPress()
{
    // The full rows are set aside before the search opens, because typing replaces m_mainContent
    // with filtered ones.
    m_savedContent = m_mainContent;
    ListScreenFrame::searchButtonDidPress();
}

void TrailersList::searchBarTextDidChange(platform::SearchBar *, const QString &text)
{
    // A service search does not follow the typing; it runs when the search button is pressed.
    if (m_isSearchInService)
        return;
    // Each filtering starts from the saved rows, not from those shown, so deleting a letter brings
    // back the rows it had ruled out.
    m_mainContent = filteredSavedContent(text);
    tableView()->reloadData();
}

void TrailersList::searchBarSearchButtonClicked(platform::SearchBar *bar)
{
    ListScreenFrame::searchBarSearchButtonClicked(bar);
    // A blank text sends no command.
    if (m_isSearchInService && bar && trailersHoldsText(bar->text()))
        searchInService(bar->text());
}

void TrailersList::presentSearchInService()
{
    m_isSearchInService = true;
    m_savedContent = m_mainContent;
    // With no content shownRows gives the empty list, so the feed rows leave the table until
    // results arrive.
    m_mainContent.reset();
    tableView()->reloadData();
    closeDropDownMenu();
    showSearchBarAnimated(true);
    // The strip chooses between feeds, which has no bearing on a service search.
    setScopeViewHidden(true, true);
}

void TrailersList::restoreMainContent()
{
    // Nothing was set aside, so the rows on screen stay. The reset below makes a second call end
    // here too.
    if (!m_savedContent)
        return;
    m_mainContent = m_savedContent;
    m_savedContent.reset();
    // "No Results" of a search is not about the feed rows coming back.
    m_noResultsLabel->setHidden(!m_mainContent->isEmpty());
    tableView()->reloadData();
}

void TrailersList::searchBarCancelButtonDidPress()
{
    if (searchBar())
        searchBar()->setText({});
    // Cleared before the rows are restored: fillCell would otherwise read the feed rows by the
    // service search's keys.
    m_isSearchInService = false;
    restoreMainContent();
    hideSearchBarAnimated(true);
    setScopeViewHidden(false, true);
}

// ---- menu

void TrailersList::menuRowSelected(const QString &row)
{
    if (row == TrailersDropdownMenuModel::rowCountry)
        presentCountryChooser();
    else if (row == TrailersDropdownMenuModel::rowSearchInService)
        presentSearchInService();
}

void TrailersList::presentCountryChooser()
{
    const QVariantList countries = VOVovazuduZeridav::sharedManager().lookups().getAllCountries();
    const QVariantMap stored = trailersSettings().trailersCountryInfo();
    QVariantList chosen;
    for (const QVariant &entry : countries)
        if (!stored.isEmpty() && entry.toMap().value(QStringLiteral("name")) == stored.value(QStringLiteral("name")))
            chosen << entry;
    QPointer<TrailersList> self(this);
    auto *chooser = new Chooser(countries, QStringLiteral("name_localized"), QStringLiteral("icon_name"), chosen, false,
                                [self](const QVariantList &items, bool) {
                                    if (self)
                                        self->chooseCountry(items);
                                });
    chooser->setTitle(platform::localized(QStringLiteral("Country")));
    pushChooser(chooser);
}

void TrailersList::chooseCountry(const QVariantList &chosen)
{
    // Closing the chooser without a choice keeps the country, the rows and the menu as they are.
    if (chosen.isEmpty())
        return;
    const QVariantMap entry = chosen.first().toMap();
    const QVariant name = entry.value(QStringLiteral("name"));
    // Checked before storing, so an entry without a name as text never reaches the settings.
    if (name.typeId() != QMetaType::QString)
        return;
    trailersSettings().setTrailersCountryInfo(entry);
    loadContentForCountry(name.toString());
    closeDropDownMenu();
}

void TrailersList::closeDropDownMenu()
{
    if (platform::Device::isPad()) {
        closeMenuAfterChoice();
        return;
    }
    // On the phone another controller on top, such as the country chooser, means the choice was
    // made there, and closeMenuAfterChoice deals with it. With this screen on top only the menu
    // itself has to close, and only if it is open.
    if (navigationController() && navigationController()->topViewController() != this) {
        closeMenuAfterChoice();
        return;
    }
    if (dropdownMenuViewController() && dropdownMenuViewController()->isShown())
        dropdownMenuViewController()->closeAnimated(true);
}
