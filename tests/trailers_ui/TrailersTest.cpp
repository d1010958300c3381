/*
 * Drives the trailers screen through its feeds, country choice, searches, row display and players,
 * and checks the requests sent, the rows shown and the settings stored. A typical test stores its
 * settings, shows the screen, calls the handler that a control would call, waits for the load
 * count and then compares. Settings are read when a screen is made or a load starts, so they are
 * stored before that step. Waiting for 2 loads means the first show plus one more on the same
 * screen; a newly made screen counts from 1 again.
 */
#include "TrailersFixture.h"
#include "JpegBytes.h"

#include "database/CatalogueLookups.h"
#include "database/VOVovazuduZeridav.h"
#include "details/FVCollectionItemDetailsViewController.h"
#include "players-ui/TrailerPlayers.h"
#include "releases-ui/TrailersDropdownMenuModel.h"
#include "platform/foundation/DispatchQueue.h"
#include "model/CollectionItem.h"
#include "platform/foundation/PropertyList.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "platform/views/IndexPath.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/SearchBar.h"
#include "platform/views/SegmentedControl.h"
#include "platform/views/TextField.h"
#include "ui/containers/DropdownMenuViewController.h"
#include "ui/containers/FVPopupContainerController.h"
#include "ui/controls/Chooser.h"
#include "ui/controls/ProgressView.h"

#include <QColor>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QMarginsF>
#include <QSet>
#include <QVariantMap>
#include <chrono>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

// Missing content and an empty list both give an empty result, so a test that must tell them apart
// checks has_value itself. value_or returns its list by value, and the loop keeps that list alive
// while it runs.
QStringList titlesOf(const std::optional<CollectionItemList> &items)
{
    QStringList titles;
    for (const CollectionItemPtr &item : items.value_or(CollectionItemList()))
        titles << item->value(QStringLiteral("title")).toString();
    return titles;
}

// Current is the 90 days up to today, newest first; Coming soon the 90 days from tomorrow,
// oldest first. A stored feed the screen does not serve reads as Current.
TEST_F(TrailersTest, FeedsSendTheirPeriodAndOrder)
{
    TrailersList *trailers = showTrailers();
    ASSERT_TRUE(trailers);
    // Ninety days back from March 10: 10 in March, 28 in February, 31 in January and 21 in
    // December lead to December 10, 2020.
    EXPECT_EQ(sent("datefrom"), QStringLiteral("2020-12-10"));
    EXPECT_EQ(sent("dateto"), QStringLiteral("2021-03-10"));
    EXPECT_EQ(sent("sortorder"), QStringLiteral("DESC"));
    EXPECT_EQ(sent("country"), QStringLiteral("United States"));
    EXPECT_EQ(sent("languagecode"), QStringLiteral("en"));
    EXPECT_EQ(titlesOf(trailers->mainContent()), (QStringList{QStringLiteral("Alpha Harbour"), QStringLiteral("Beta Road")}));
    EXPECT_EQ(trailers->infinityScrollView()->currentViewIndex(), 0);

    // The selector's delegate method is called directly with index 1, the same number that is
    // stored as the feed type below.
    trailers->scrollViewDidSelectViewWithIndex(trailers->infinityScrollView(), 1);
    waitForLoads(trailers, 2);
    EXPECT_EQ(UserDefaultsManager::sharedManager().trailersFeedType(), 1);
    // Coming soon starts the day after today, so no release day falls into both feeds. Its end is
    // 90 days after March 10: 21 days left in March, 30 in April, 31 in May and 8 in June.
    EXPECT_EQ(sent("datefrom"), QStringLiteral("2021-03-11"));
    EXPECT_EQ(sent("dateto"), QStringLiteral("2021-06-08"));
    EXPECT_EQ(sent("sortorder"), QStringLiteral("ASC"));
    EXPECT_EQ(titlesOf(trailers->mainContent()), (QStringList{QStringLiteral("Delta Moon"), QStringLiteral("Echo Valley")}));

    // The last request before this loop was sorted ASC, so DESC in the first pass must come from
    // the new screen's own load. The values lie above and below the two known feeds, 0 and 1.
    for (const qint64 stored : {2, 3, 7, -1}) {
        SCOPED_TRACE(stored);
        UserDefaultsManager::sharedManager().setTrailersFeedType(stored);
        EXPECT_EQ(TrailersList::storedFeedType(), TrailersList::TrailersFeedTypeCurrent);
        trailers = showTrailers();
        EXPECT_EQ(sent("sortorder"), QStringLiteral("DESC"));
        EXPECT_EQ(trailers->infinityScrollView()->currentViewIndex(), 0);
    }
}

// The tablet's segmented control shows and stores the feed.
TEST_F(TrailersTest, TabletSegmentsChooseTheFeed)
{
    // Stored before the show, so the tablet starts on Coming soon and its first load is already
    // that feed.
    UserDefaultsManager::sharedManager().setTrailersFeedType(1);
    TrailersList *trailers = showTrailers(Harness::Device::Tablet);
    ASSERT_TRUE(trailers->feedSC());
    EXPECT_EQ(trailers->feedSC()->selectedSegmentIndex(), 1);
    EXPECT_EQ(trailers->feedSC()->titleForSegment(0), QStringLiteral("Current"));
    EXPECT_TRUE(trailers->infinityScrollView()->isHidden());
    // feedSCPressed takes no argument and finds the choice in the control, so the index has to be
    // set before the call.
    trailers->feedSC()->setSelectedSegmentIndex(0);
    trailers->feedSCPressed();
    waitForLoads(trailers, 2);
    EXPECT_EQ(UserDefaultsManager::sharedManager().trailersFeedType(), 0);
    EXPECT_EQ(sent("sortorder"), QStringLiteral("DESC"));
}

// Every country of the catalogue's table has its languages; a country that is not there, or
// has none, is asked for in English.
TEST_F(TrailersTest, CountryLanguages)
{
    const auto plist = platform::PropertyList::readResource(QStringLiteral("CountryLanguages"));
    ASSERT_TRUE(plist);
    const QVariantMap table = plist.value().toMap();
    QSet<QString> countries;
    for (const QVariant &entry : VOVovazuduZeridav::sharedManager().lookups().getAllCountries())
        countries << entry.toMap().value(QStringLiteral("name")).toString();
    // Without this check two empty sets would compare as equal below and the test would prove
    // nothing.
    ASSERT_FALSE(countries.isEmpty());
    // Comparing whole sets catches both a country without an entry and an entry for a country the
    // catalogue does not have.
    EXPECT_EQ(QSet<QString>(table.keyBegin(), table.keyEnd()), countries);
    // value(0) on an empty list gives an invalid variant, which reads as an empty string, so a
    // country with an empty language list fails here instead of crashing.
    for (auto entry = table.constBegin(); entry != table.constEnd(); ++entry)
        EXPECT_FALSE(entry.value().toList().value(0).toString().isEmpty()) << qPrintable(entry.key());

    const std::pair<const char *, const char *> cases[] = {
        {"Germany", "de"}, {"Belgium", "nl"}, {"United States", "en"}, {"Atlantis", "en"}, {"", "en"}};
    for (const auto &[country, code] : cases)
        EXPECT_EQ(TrailersList::getLanguageCodeForCountry(QString::fromLatin1(country)), QLatin1String(code)) << country;

    // An unknown stored country is still sent under its own name and only the language falls back:
    // the request carries Atlantis together with en.
    UserDefaultsManager::sharedManager().setTrailersCountryInfo({{QStringLiteral("name"), QStringLiteral("Atlantis")}});
    TrailersList *trailers = showTrailers();
    EXPECT_EQ(sent("country"), QStringLiteral("Atlantis"));
    EXPECT_EQ(sent("languagecode"), QStringLiteral("en"));
    EXPECT_EQ(trailers->languageCode(), QStringLiteral("en"));
}

// With no country stored, constructing the list picks one from the default locale and stores it
// straight away; the screen need not be shown. A null country in the cases stands for the first
// one in the catalogue's table, which is what de_DE is expected to give.
TEST_F(TrailersTest, InitialCountryFollowsTheLocale)
{
    const QVariantList countries = VOVovazuduZeridav::sharedManager().lookups().getAllCountries();
    ASSERT_FALSE(countries.isEmpty());
    const QString first = countries.first().toMap().value(QStringLiteral("name")).toString();
    const std::pair<const char *, const char *> cases[] = {{"en_GB", "United Kingdom"}, {"de_DE", nullptr}};
    for (const auto &[locale, country] : cases) {
        SCOPED_TRACE(locale);
        // The locale must be set and the stored country cleared before the list is constructed,
        // since the choice is made there. A country left by the previous pass would otherwise be
        // kept.
        QLocale::setDefault(QLocale(QLatin1String(locale)));
        UserDefaultsManager::sharedManager().setTrailersCountryInfo({});
        TrailersList trailers;
        const QString expected = country ? QString::fromLatin1(country) : first;
        EXPECT_EQ(UserDefaultsManager::sharedManager().trailersCountryInfo().value(QStringLiteral("name")).toString(), expected);
        EXPECT_EQ(trailers.country(), expected);
    }
    // The default locale belongs to the whole process, so it is set to en_US for the tests that
    // follow.
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
}

// A country chosen in the menu's chooser is stored, asked for in its language, and the menu
// closes.
TEST_F(TrailersTest, CountryChoiceReloadsInTheCountrysLanguage)
{
    TrailersList *trailers = showTrailers();
    EXPECT_EQ(TrailersDropdownMenuModel::titleByRow(TrailersDropdownMenuModel::rowCountry), QStringLiteral("United States"));
    EXPECT_EQ(TrailersDropdownMenuModel::titleByRow(TrailersDropdownMenuModel::rowSearchInService),
              QStringLiteral("Search in Service"));
    EXPECT_FALSE(TrailersDropdownMenuModel::iconByRow(TrailersDropdownMenuModel::rowSearchInService).isNull());
    // The menu is opened first, so that the check for a closed menu at the end has something to
    // prove.
    trailers->actionButtonDidPress();
    screen->settle();
    trailers->menuRowSelected(TrailersDropdownMenuModel::rowCountry);
    screen->settle();
    auto *chooser = dynamic_cast<Chooser *>(trailers->navigationController()->topViewController());
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->title(), QStringLiteral("Country"));
    // The position in the chooser's items serves as the row to tap. Minus one means Germany was
    // not found, and the assertion below stops the test before such a row is tapped.
    int germany = -1;
    for (int index = 0; index < chooser->items().size(); ++index)
        if (chooser->items().at(index).toMap().value(QStringLiteral("name")) == QStringLiteral("Germany"))
            germany = index;
    ASSERT_GE(germany, 0);
    ASSERT_TRUE(screen->tapRow(chooser->tableView(), 0, germany));
    waitForLoads(trailers, 2);
    EXPECT_EQ(sent("country"), QStringLiteral("Germany"));
    EXPECT_EQ(sent("languagecode"), QStringLiteral("de"));
    EXPECT_EQ(trailers->country(), QStringLiteral("Germany"));
    EXPECT_EQ(UserDefaultsManager::sharedManager().trailersCountryInfo().value(QStringLiteral("name")), QStringLiteral("Germany"));
    EXPECT_EQ(titlesOf(trailers->mainContent()).first(), QStringLiteral("Alpha Harbour"));
    // Gamma Fields is not in the United States feed for the same days, so its presence shows that
    // the rows come from the new country's reply.
    EXPECT_TRUE(titlesOf(trailers->mainContent()).contains(QStringLiteral("Gamma Fields")));
    // The choice also takes the chooser off the navigation stack, leaving the trailers screen on
    // top.
    EXPECT_EQ(trailers->navigationController()->topViewController(), trailers);
    EXPECT_FALSE(trailers->dropdownMenuViewController()->isShown());
}

// Feed rows: title, release day (else year, else "---"), and a play button that works only
// with a trailer id.
TEST_F(TrailersTest, FeedRows)
{
    TrailersList *trailers = showTrailers();
    // The text after the last bar is empty because feed rows leave the second sub-label blank.
    EXPECT_EQ(rows(trailers), (QStringList{QStringLiteral("Alpha Harbour | March 1, 2021 | "),
                                           QStringLiteral("Beta Road | January 20, 2021 | ")}));
    EXPECT_FALSE(cell(trailers, 0)->actionButton()->isHidden());
    EXPECT_TRUE(cell(trailers, 0)->actionButton()->isEnabled());
    EXPECT_FALSE(cell(trailers, 1)->actionButton()->isHidden());
    EXPECT_FALSE(cell(trailers, 1)->actionButton()->isEnabled()); // an id of spaces only
    EXPECT_TRUE(trailers->noResultsLabel()->isHidden());

    // Without the release day the year shows, and without both "---".
    const CollectionItemPtr beta = trailers->mainContent()->at(1);
    // data is a copy, so changes to it reach the screen's item only through setData, and the cells
    // show them only after reloadData.
    QVariantMap data = beta->data();
    data.remove(QStringLiteral("release_date"));
    data.insert(QStringLiteral("production_year"), 2020);
    beta->setData(data);
    trailers->tableView()->reloadData();
    EXPECT_EQ(rows(trailers).at(1), QStringLiteral("Beta Road | 2020 | "));
    // The release day was already taken out of this copy above, so now both values are missing.
    data.remove(QStringLiteral("production_year"));
    beta->setData(data);
    trailers->tableView()->reloadData();
    EXPECT_EQ(rows(trailers).at(1), QStringLiteral("Beta Road | --- | "));
}

// A feed without movies and a failed request end in the same picture: no rows and the label. In
// the empty case the content is still a present, empty list, which differs from having no content;
// the failed case also raises an alert.
TEST_F(TrailersTest, EmptyOrFailedFeedShowsNoResults)
{
    setToday(QDate(2030, 1, 1));
    TrailersList *trailers = showTrailers();
    EXPECT_TRUE(trailers->mainContent().has_value());
    EXPECT_EQ(trailers->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_FALSE(trailers->noResultsLabel()->isHidden());
    EXPECT_EQ(trailers->noResultsLabel()->text(), QStringLiteral("No Results"));

    // The clock goes back to a day that has movies, so the empty list below can only be due to the
    // failure and not to the period. The failed load counts as applied too, which is why waiting
    // for 2 works.
    setToday(QDate(2021, 3, 10));
    service->setStatusOverride(QStringLiteral("ListMoviesByPeriod"), QStringLiteral("failed"), QStringLiteral("Service unavailable"));
    trailers->loadContent();
    waitForLoads(trailers, 2);
    EXPECT_EQ(trailers->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_FALSE(trailers->noResultsLabel()->isHidden());
    EXPECT_FALSE(alerts.isEmpty());
}

// The notice comes after the first finished feed load, stays its 15 seconds and never comes
// again, also not on a screen made anew. The feed is held until the screen is shown: a settle
// runs the clock while the notice waits to go, so one that came early was gone when checked.
TEST_F(TrailersTest, MissingTrailersNoticeShowsOnceEver)
{
    UserDefaultsManager::sharedManager().setTrailersMissingHelpShown(false);
    const QString feed = QStringLiteral("ListMoviesByPeriod");
    // A minute is longer than the 20 second waits, so the reply cannot arrive before the test lets
    // it go.
    service->stallCommand(feed, std::chrono::minutes(1));
    TrailersList *trailers = showTrailersLoading();
    ASSERT_TRUE(trailers);
    EXPECT_FALSE(trailers->view()->viewWithTag(ProgressView::defaultTag));
    service->stallCommand(feed, std::chrono::milliseconds(0));
    // waitForLoads is not used here because it settles the screen, which would run the clock on
    // and could take the notice away before it is checked.
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [trailers] { return trailers->appliedLoads() == 1; }));
    // The flag is stored as soon as the notice appears, not when it goes.
    EXPECT_TRUE(UserDefaultsManager::sharedManager().trailersMissingHelpShown());
    EXPECT_TRUE(trailers->view()->viewWithTag(ProgressView::defaultTag));
    // With 15 seconds this stops at 14900 ms, with the notice still up; the next 200 ms lead to
    // 15100 ms, just past its end.
    screen->advance(TrailersList::missingHelpSeconds * 1000 - 100);
    EXPECT_TRUE(trailers->view()->viewWithTag(ProgressView::defaultTag));
    screen->advance(200);
    EXPECT_FALSE(trailers->view()->viewWithTag(ProgressView::defaultTag));
    EXPECT_FALSE(trailers->showTrailersMissingHelpIfNeeded());
    trailers = showTrailers();
    EXPECT_FALSE(trailers->view()->viewWithTag(ProgressView::defaultTag));
}

// The service search hides the feed selector, sends the search key's text, shows search rows
// without play buttons, and Cancel brings the feed rows back.
TEST_F(TrailersTest, ServiceSearchAndCancelRestoresTheFeed)
{
    TrailersList *trailers = showTrailers();
    // Kept to compare with: the inset shrinks by the selector's strip height during the search and
    // must be back at this value after Cancel.
    const double top = trailers->tableView()->contentInset().top();
    trailers->actionButtonDidPress();
    screen->settle();
    trailers->menuRowSelected(TrailersDropdownMenuModel::rowSearchInService);
    screen->settle();
    EXPECT_TRUE(trailers->isSearchInService());
    EXPECT_TRUE(trailers->isSearchBarActive());
    EXPECT_TRUE(trailers->isScopeViewHidden());
    EXPECT_FALSE(trailers->dropdownMenuViewController()->isShown());
    EXPECT_EQ(trailers->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(trailers->tableView()->contentInset().top(), top - ListScreenFrame::stripHeight);
    EXPECT_TRUE(trailers->navigationItem()->rightBarButtonItems().isEmpty());

    // Typing asks nothing; white space only searches nothing.
    screen->type(trailers->searchBar()->textField()->editor(), QStringLiteral("   "));
    // The settle after this call gives a wrongly sent request time to show up in the log before it
    // is counted.
    trailers->searchBarSearchButtonClicked(trailers->searchBar());
    screen->settle();
    EXPECT_EQ(requests("SearchMovieByTitleV2"), 0);
    trailers->searchBar()->setText(QStringLiteral("harbour"));
    trailers->searchBarSearchButtonClicked(trailers->searchBar());
    waitForLoads(trailers, 2);
    EXPECT_EQ(requests("SearchMovieByTitleV2"), 1);
    EXPECT_EQ(sent("title", "SearchMovieByTitleV2"), QStringLiteral("harbour"));
    for (const char *flag : {"strict", "includeadult", "includeenglish"})
        EXPECT_EQ(sent(flag, "SearchMovieByTitleV2"), QStringLiteral("false")) << flag;
    // Search rows show the year where feed rows show the full day, and a movie without a year gets
    // an empty text instead of "---". The third row uses the second sub-label for its other title.
    EXPECT_EQ(rows(trailers), (QStringList{QStringLiteral("Alpha Harbour | 2020 | "), QStringLiteral("Old Harbour | 1999 | "),
                                           QStringLiteral("Harbour Lights |  | Also known as 'Lights of the Harbour'")}));
    EXPECT_TRUE(cell(trailers, 0)->actionButton()->isHidden());

    // A row opens the details with the screen's country and language, without add or remove.
    ASSERT_EQ(cell(trailers, 2)->delegate(), trailers);
    trailers->movieCellDidTap(cell(trailers, 2));
    screen->settle();
    auto *details = dynamic_cast<FVCollectionItemDetailsViewController *>(trailers->navigationController()->topViewController());
    ASSERT_TRUE(details);
    EXPECT_FALSE(details->allowRemove());
    EXPECT_FALSE(details->allowAddWhenInCollection());
    // The item in the list itself carries the country and language after the tap, not just the
    // details screen.
    EXPECT_EQ(trailers->mainContent()->at(2)->value(QStringLiteral("country_country_name")), QStringLiteral("United States"));
    EXPECT_EQ(trailers->mainContent()->at(2)->value(QStringLiteral("language")), QStringLiteral("en"));
    trailers->navigationController()->popViewController(false);
    screen->settle();

    // During the search the feed rows are held in savedContent. Cancel moves them back and leaves
    // it without a value, and the request count of 1 at the end shows that the feed was not asked
    // for again.
    trailers->searchBarCancelButtonDidPress();
    screen->settle();
    EXPECT_FALSE(trailers->isSearchInService());
    EXPECT_FALSE(trailers->isSearchBarActive());
    EXPECT_FALSE(trailers->isScopeViewHidden());
    EXPECT_FALSE(trailers->savedContent().has_value());
    EXPECT_EQ(titlesOf(trailers->mainContent()), (QStringList{QStringLiteral("Alpha Harbour"), QStringLiteral("Beta Road")}));
    EXPECT_TRUE(trailers->noResultsLabel()->isHidden());
    EXPECT_EQ(trailers->tableView()->contentInset().top(), top);
    EXPECT_EQ(trailers->navigationItem()->title(), QStringLiteral("Trailers"));
    EXPECT_EQ(requests("ListMoviesByPeriod"), 1);
}

// The local filter works on the held feed rows and follows a change of feed.
TEST_F(TrailersTest, LocalFilterFollowsTheFeed)
{
    TrailersList *trailers = showTrailers();
    trailers->searchButtonDidPress();
    screen->settle();
    // Unlike the service search, the local filter leaves the feed selector in view, so the feed
    // can be changed while filtering.
    EXPECT_FALSE(trailers->isScopeViewHidden());
    // Upper case letters find "Alpha Harbour", so the match ignores case.
    screen->type(trailers->searchBar()->textField()->editor(), QStringLiteral("ALPHA"));
    screen->settle();
    EXPECT_EQ(titlesOf(trailers->mainContent()), QStringList{QStringLiteral("Alpha Harbour")});
    trailers->searchBar()->setText(QStringLiteral("  "));
    // The text is set and the delegate method then called with the same text, as typing would do.
    // Blank text filters nothing, so both rows are back.
    trailers->searchBarTextDidChange(trailers->searchBar(), QStringLiteral("  "));
    EXPECT_EQ(trailers->mainContent()->size(), 2);

    trailers->searchBar()->setText(QStringLiteral("moon"));
    trailers->searchBarTextDidChange(trailers->searchBar(), QStringLiteral("moon"));
    EXPECT_TRUE(trailers->mainContent()->isEmpty());
    // "moon" matches nothing in Current. After the change of feed the same text is applied to the
    // new rows and leaves Delta Moon of two, while savedContent holds both unfiltered.
    trailers->scrollViewDidSelectViewWithIndex(trailers->infinityScrollView(), 1);
    waitForLoads(trailers, 2);
    EXPECT_EQ(titlesOf(trailers->mainContent()), QStringList{QStringLiteral("Delta Moon")});
    EXPECT_EQ(titlesOf(trailers->savedContent()), (QStringList{QStringLiteral("Delta Moon"), QStringLiteral("Echo Valley")}));
    EXPECT_TRUE(trailers->noResultsLabel()->isHidden());
    EXPECT_EQ(requests("SearchMovieByTitleV2"), 0);

    trailers->searchBarCancelButtonDidPress();
    screen->settle();
    // Cancel brings back the rows of the feed chosen meanwhile, not those held when the filter was
    // opened.
    EXPECT_EQ(titlesOf(trailers->mainContent()), (QStringList{QStringLiteral("Delta Moon"), QStringLiteral("Echo Valley")}));
}

// Two loads are started back to back for different feeds. Three have then been started in all,
// counting the one of the first show, but two are applied: the first and the newest. The one in
// the middle is dropped, so the rows are those of feed 1.
TEST_F(TrailersTest, NewerLoadOvertakesOlder)
{
    TrailersList *trailers = showTrailers();
    UserDefaultsManager::sharedManager().setTrailersFeedType(0);
    trailers->loadContent();
    UserDefaultsManager::sharedManager().setTrailersFeedType(1);
    trailers->loadContent();
    waitForLoads(trailers, 2);
    // One more run of the queue gives a late result of the older load its chance to do harm before
    // the counts and rows are checked.
    platform::EventSimulator::drainMainQueue();
    EXPECT_EQ(trailers->startedLoads(), 3);
    EXPECT_EQ(trailers->appliedLoads(), 2);
    EXPECT_EQ(titlesOf(trailers->mainContent()), (QStringList{QStringLiteral("Delta Moon"), QStringLiteral("Echo Valley")}));
}

// The row height follows the stored view type: 0 gives the normal cell height, and pressing the
// button stores 1 and doubles it at once, without a new show or load.
TEST_F(TrailersTest, ViewTypeZeroShowsSmallRowsAndTheButtonStoresBig)
{
    UserDefaultsManager::sharedManager().setTrailersCollectionViewType(0);
    TrailersList *trailers = showTrailers(Harness::Device::Tablet);
    EXPECT_FALSE(trailers->isBigList());
    EXPECT_EQ(trailers->navigationItem()->rightBarButtonItems().size(), 3);
    EXPECT_EQ(trailers->heightForRowAtIndexPath(trailers->tableView(), platform::IndexPath(0, 0)),
              FVMoviesTableViewCell::cellHeight);
    trailers->collectionViewTypeBarButtonDidPress();
    EXPECT_EQ(UserDefaultsManager::sharedManager().trailersCollectionViewType(), 1);
    EXPECT_EQ(trailers->heightForRowAtIndexPath(trailers->tableView(), platform::IndexPath(0, 0)),
              FVMoviesTableViewCell::doubleSizeCellHeight);
}

// The play button starts the phone's player at the button, or the tablet's in a popup; a row
// without a trailer id plays nothing.
TEST_F(TrailersTest, PlayButtonStartsThePlayer)
{
    // Looks for the phone's player among the screen's child controllers and gives null when none
    // is playing. The parameter hides the fixture's field of the same name.
    const auto phonePlayer = [](TrailersList *screen) -> YoutubeViewController * {
        for (platform::ViewController *child : screen->childViewControllers())
            if (auto *found = qobject_cast<YoutubeViewController *>(child))
                return found;
        return nullptr;
    };
    TrailersList *trailers = showTrailers();
    // Row 1 has an id of spaces only, so the call must leave the screen without a player.
    trailers->actionButtonDidTap(cell(trailers, 1));
    EXPECT_FALSE(phonePlayer(trailers));
    FVMoviesTableViewCell *alpha = cell(trailers, 0);
    trailers->actionButtonDidTap(alpha);
    YoutubeViewController *player = phonePlayer(trailers);
    ASSERT_TRUE(player);
    EXPECT_EQ(player->youtubeID(), QStringLiteral("alpha_Trailer-1"));
    EXPECT_EQ(player->initialRect(), alpha->actionButtonGlobalRect());
    // The player is hidden and the clock run on before the phone screen is replaced, so it is not
    // cut off while still open.
    player->hide();
    screen->settle();

    trailers = showTrailers(Harness::Device::Tablet);
    // playTrailer is called without a cell here, with a default value as its second argument; the
    // popup opens without a start position. The item with the blank id must leave the popup unset.
    trailers->playTrailer(trailers->mainContent()->at(1), {});
    EXPECT_FALSE(trailers->popupContainerController());
    trailers->playTrailer(trailers->mainContent()->at(0), {});
    ASSERT_TRUE(trailers->popupContainerController());
    // The tablet's popup holds a VideoViewController, while the phone adds a YoutubeViewController
    // as a child; both are given the same trailer id.
    auto *video = qobject_cast<VideoViewController *>(trailers->popupContainerController()->containerController());
    ASSERT_TRUE(video);
    EXPECT_EQ(video->youtubeID(), QStringLiteral("alpha_Trailer-1"));
    trailers->popupContainerController()->hide();
    // The popup shrinks away on the clock and is dropped once it has gone.
    screen->settle();
    EXPECT_FALSE(trailers->popupContainerController());
}

// A click on a row's play button on the tablet opens the player's popup over the list.
TEST_F(TrailersTest, OnATabletAClickOnPlayOpensThePopup)
{
    TrailersList *trailers = showTrailers(Harness::Device::Tablet);
    // A click through the window tests more than calling the handler: the button must be visible,
    // enabled and not covered, and its signal must reach the screen.
    screen->clickInWindow(cell(trailers, 0)->actionButton());
    screen->settle();
    FVPopupContainerController *popup = trailers->popupContainerController();
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->view()->window());
    EXPECT_FALSE(popup->view()->isHidden());
    screen->saveScreenshot(QStringLiteral("trailer-popup"));
}

// The demo's sample has trailers in both feeds around its release weeks.
TEST_F(TrailersTest, DemoSampleFillsBothFeeds)
{
    // Starts the service again on the demo's data in place of the fixture movies loaded by SetUp.
    startService(QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../../tools/demo-service/sample-collection.xml"));
    // On this day Current runs from September 19 to December 18, 2026 and Coming soon from
    // December 19, 2026 to March 18, 2027; the sample needs at least three movies in each.
    setToday(QDate(2026, 12, 18));
    for (const qint64 feed : {0, 1}) {
        SCOPED_TRACE(feed);
        UserDefaultsManager::sharedManager().setTrailersFeedType(feed);
        TrailersList *trailers = showTrailers();
        ASSERT_TRUE(trailers);
        ASSERT_GE(trailers->mainContent().value_or(CollectionItemList()).size(), 3);
        // Counts the items with a trailer id. Two are enough, so the sample may also hold a movie
        // whose play button does nothing.
        int playable = 0;
        for (const CollectionItemPtr &item : *trailers->mainContent())
            playable += item->value(QStringLiteral("youtube_trailer_id")).toString().isEmpty() ? 0 : 1;
        EXPECT_GE(playable, 2);
        EXPECT_FALSE(trailers->mainContent()->first()->value(QStringLiteral("title")).toString().isEmpty());
    }
}

// Takes two pictures, feed and search, for both devices in both themes, eight in all. The checks
// make sure that the expected rows are there and the files exist; they do not compare the
// pictures.
TEST_F(TrailersTest, Screenshots)
{
    // The images are added before the screen is shown, so the covers can be served as soon as the
    // rows ask for them.
    service->addImage(QStringLiteral("m1s.jpg"), plainJpeg(QSize(94, 120), QColor(200, 120, 40)));
    service->addImage(QStringLiteral("m1b.jpg"), plainJpeg(QSize(94, 120), QColor(200, 120, 40)));
    service->addImage(QStringLiteral("m4s.jpg"), plainJpeg(QSize(94, 120), QColor(60, 110, 170)));
    for (const Harness::Device device : {Harness::Device::Phone, Harness::Device::Tablet})
        for (const Harness::Theme theme : {Harness::Theme::White, Harness::Theme::Black}) {
            // Settings outlast a screen, so each pass stores its own. The notice is marked as
            // shown to keep it out of the pictures.
            UserDefaultsManager::sharedManager().setTrailersFeedType(0);
            UserDefaultsManager::sharedManager().setTrailersMissingHelpShown(true);
            UserDefaultsManager::sharedManager().setTrailersCollectionViewType(device == Harness::Device::Tablet ? 1 : 2);
            TrailersList *trailers = showTrailers(device, theme);
            ASSERT_TRUE(trailers);
            ASSERT_EQ(trailers->tableView()->numberOfRowsInSection(0), 2);
            // An applied load means that the rows are there, not their covers, which arrive
            // separately. Without this wait the picture could show the placeholder.
            ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [this, trailers] {
                // The cell is looked up again on each check, since a reload can replace it. The
                // cache keys tell whether two images share the same data, without comparing
                // pixels.
                FVMoviesTableViewCell *first = cell(trailers, 0);
                // The placeholder shows until the cover itself arrives.
                return first && first->coverImageView()->image().image().cacheKey()
                                    != first->coverPlaceholder().image().cacheKey();
            }));
            screen->settle();
            EXPECT_TRUE(QFileInfo::exists(screen->saveScreenshot(QStringLiteral("trailers"))));

            trailers->menuRowSelected(TrailersDropdownMenuModel::rowSearchInService);
            screen->settle();
            trailers->searchBar()->setText(QStringLiteral("Harbour"));
            trailers->searchBarSearchButtonClicked(trailers->searchBar());
            // The screen is new in each pass, so 2 again means its feed load and this search.
            waitForLoads(trailers, 2);
            ASSERT_EQ(trailers->tableView()->numberOfRowsInSection(0), 3);
            EXPECT_TRUE(QFileInfo::exists(screen->saveScreenshot(QStringLiteral("trailers-search"))));
        }
}

} // namespace
} // namespace filvano::test
