/*
 * Checks the title search from the request it builds up to the whole screen working against the
 * fake service. The first test calls the request rules alone; the others open the search screen,
 * set its segments and text through the fixture's search(), and wait until reply and fills are
 * through. They then compare the list, labels and alerts with the requests the service recorded.
 * The settings are shared with the screen, so a country or store type set by a step stays in force
 * for the next one. A fill replaces the records in the list, so tests that need the current state
 * read the first item again.
 */
#include "TitleSearchFixture.h"

#include "Contrast.h"

#include "ui/cells/TitleResultCell.h"
#include "adding/TitleSearchAdding.h"
#include "adding/TitleSearchRules.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/SearchBar.h"
#include "platform/views/TextField.h"
#include "ui/controls/Chooser.h"
#include "model/MovieItem.h"
#include "sync/FVNetworkOperation.h"
#include "ui/controls/FVInfinityScrollView.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <latch>

#include <gtest/gtest.h>

namespace filvano::test {
namespace {

using TitleSearchRules::SearchKind;

// Needs no service or screen, since makeRequest only turns kind, text, disc type and country into
// a command with parameters.
TEST(TitleSearchRequests, EachKindSendsItsCommandAndParameters)
{
    const QVariantMap germany{{QStringLiteral("name"), QStringLiteral("Germany")}};
    struct Case {
        SearchKind kind;
        const char *text;
        QVariantMap country;
        const char *command;
        // The full set of parameter names: a missing one fails and so does an extra one. Movie and
        // series are given Germany but do not list "country", which shows that the country goes
        // only with a barcode.
        QStringList sent;
    };
    // For 501234567890 the digits in odd places add up to 30 and those in even places to 20; 30 +
    // 3 * 20 = 90, so the check digit is 0. The text ending in 0 is thus a barcode and the one
    // ending in 1 a title.
    const Case cases[] = {
        // A right EAN-13 check digit makes a barcode; a wrong one a title.
        {SearchKind::discTitle, "5012345678900", germany, "SearchDiscTitleByBarcodeV2",
         {"strict", "includeadult", "results", "includeenglish", "type", "barcode", "country"}},
        {SearchKind::discTitle, "5012345678901", {}, "SearchDiscTitleByTitleV2",
         {"strict", "includeadult", "results", "includeenglish", "type", "title"}},
        {SearchKind::movie, "Quiet", germany, "SearchMovieByTitleV2", {"strict", "includeadult", "results", "includeenglish", "title"}},
        {SearchKind::tvSeries, "Harbour", germany, "SearchSeries", {"strict", "includeadult", "maxResults", "useEnglish", "title"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        const auto request = TitleSearchRules::makeRequest(c.kind, QLatin1String(c.text), 3, c.country);
        ASSERT_TRUE(request);
        EXPECT_EQ(request->command, QLatin1String(c.command));
        QStringList sent = request->params.keys();
        QStringList expected = c.sent;
        // Both lists are sorted because only the names matter, not their order.
        sent.sort();
        expected.sort();
        EXPECT_EQ(sent, expected);
        // Series name their limit "maxResults" and the other kinds "results"; whichever is present
        // must be 25.
        for (const QString &count : {QStringLiteral("results"), QStringLiteral("maxResults")})
            if (request->params.contains(count)) {
                EXPECT_EQ(request->params.value(count).toString(), u"25");
            }
    }
    // Disc type 3 is what segment 1 gives below, and it travels as the name "Blu-ray", not as the
    // number.
    EXPECT_EQ(TitleSearchRules::makeRequest(SearchKind::discTitle, "x", 3, {})->params.value("type").toString(), u"Blu-ray");
    // Segments read DVD, Blu-ray, 4K Ultra HD, HD DVD; anything else sends nothing.
    EXPECT_EQ(QList<int>({TitleSearchRules::discTypeForSegment(0), TitleSearchRules::discTypeForSegment(1),
                          TitleSearchRules::discTypeForSegment(2), TitleSearchRules::discTypeForSegment(3),
                          TitleSearchRules::discTypeForSegment(4)}),
              QList<int>({1, 3, 4, 2, 0}));
    // Type 0 is the answer for a segment outside the four, and it must lead to no request at all.
    EXPECT_FALSE(TitleSearchRules::makeRequest(SearchKind::discTitle, "x", 0, {}));
}

// Adds nothing to the fixture; it gives the screen tests a suite name of their own.
class SearchScreenTest : public TitleSearchTest {};

TEST_F(SearchScreenTest, SearchesAgainstTheServiceAndStampsMoviesWithTheSettings)
{
    settings().setSettingsCountry({{QStringLiteral("name"), QStringLiteral("Neutral")}});
    settings().setSettingsLanguage({{QStringLiteral("code"), QStringLiteral("de")}});
    SearchCollectionItemViewController *screen = openSearch();

    // Kind segment 0 is disc titles and disc segment 1 is Blu-ray, the edition that D5001 is found
    // as.
    search(screen, 0, QStringLiteral("5012345678900"), 1);
    EXPECT_EQ(service->lastRequestOf(QStringLiteral("SearchDiscTitleByBarcodeV2")).query.value("barcode"), u"5012345678900");
    ASSERT_EQ(resultCount(screen), 1);
    EXPECT_EQ(screen->results().items()->first()->serviceId(), u"D5001");

    // The same digits with a wrong check digit go out as a title search, which finds nothing.
    search(screen, 0, QStringLiteral("5012345678901"), 1);
    EXPECT_EQ(service->lastRequestOf(QStringLiteral("SearchDiscTitleByTitleV2")).query.value("title"), u"5012345678901");
    EXPECT_EQ(resultCount(screen), 0);
    EXPECT_FALSE(screen->noResultsLabel()->isHidden());
    EXPECT_FALSE(alertTexts().contains(QStringLiteral("No movies found"))); // a title search that finds nothing asks nothing

    search(screen, 1, QStringLiteral("quiet"));
    const RecordedRequest movie = service->lastRequestOf(QStringLiteral("SearchMovieByTitleV2"));
    // The disc segment and the country belong to disc searches, so a movie request must carry
    // neither.
    EXPECT_FALSE(movie.query.contains("type"));
    EXPECT_FALSE(movie.query.contains("country"));
    ASSERT_EQ(resultCount(screen), 1);
    // The request carried no country, so this value comes from the settings made at the start; the
    // language is stamped in the same way.
    EXPECT_EQ(screen->results().items()->first()->value("country_country_name").toString(), u"Neutral");
    EXPECT_EQ(screen->results().items()->first()->value("language").toString(), u"de");

    search(screen, 2, QStringLiteral("harbour"));
    const RecordedRequest series = service->lastRequestOf(QStringLiteral("SearchSeries"));
    EXPECT_EQ(series.query.value("title"), u"harbour");
    // The client sends parameter names in lower case.
    EXPECT_EQ(series.query.value("maxresults"), u"25");
    EXPECT_EQ(series.query.value("useenglish"), u"false");
    ASSERT_EQ(resultCount(screen), 1);
    EXPECT_EQ(screen->results().items()->first()->serviceId(), u"S6001");
}

// The rows loaded the found titles' covers and then dropped them as meant for another title.
TEST_F(SearchScreenTest, FoundTitlesShowTheCoversTheServiceHas)
{
    SearchCollectionItemViewController *screen = openSearch();
    screen->setAddItemCountry({{QStringLiteral("name"), QStringLiteral("Germany")}, {QStringLiteral("name_localized"), QStringLiteral("Germany")}});
    search(screen, 0, QStringLiteral("Quiet Water"), 0); // DVD: D5002, whose front cover the service has
    ASSERT_EQ(resultCount(screen), 1);
    auto *cell = qobject_cast<TitleResultCell *>(screen->tableView()->cellForRowAtIndexPath(platform::IndexPath(0, 0)));
    ASSERT_TRUE(cell);
    EXPECT_TRUE(waitFor([cell] { return !cell->coverImageView()->image().isNull(); }));
    // Exactly one request: the loaded cover must reach the cell, and refreshing the row must not
    // fetch it again.
    EXPECT_EQ(service->peer().requestCount(QStringLiteral("/images/d5002-front-0.jpg")), 1);
}

// Thirty Blu-ray titles match the text, five more than one search may show. The same text under
// DVD finds none, so the disc type narrows the search as well.
TEST_F(SearchScreenTest, OneSearchShowsAtMostTwentyFiveTitlesOfTheChosenDiscType)
{
    service->addGeneratedDiscTitles(QStringLiteral("G"), 30); // Blu-ray titles
    SearchCollectionItemViewController *screen = openSearch();
    search(screen, 0, QStringLiteral("Generated"), 1);
    EXPECT_EQ(resultCount(screen), 25);
    search(screen, 0, QStringLiteral("Generated"), 0); // DVD
    EXPECT_EQ(resultCount(screen), 0);
}

// Walks through the gap between a fill's work in the background and its delivery on the main
// thread, and makes a check in that gap. The order of the steps is the test: draining the main
// queue any earlier would close the gap.
TEST_F(SearchScreenTest, ARefillWorksOnCopiesAndKeepsACheckMadeMeanwhile)
{
    SearchCollectionItemViewController *screen = openSearch();
    search(screen, 1, QStringLiteral("Quiet Water"));
    ASSERT_EQ(resultCount(screen), 1);
    const CollectionItemPtr shown = screen->results().items()->first();
    // Stored after the search, so the list was filled before this disc was in the database.
    storeDisc(QStringLiteral("D5002"));
    std::optional<CollectionItemList> filled;
    screen->results().fillItems({shown}, [&filled](const CollectionItemList &records) { filled = records; });
    // Waits for the background work only; the completion still lies in the main queue until
    // drainMain runs below.
    screen->results().waitUntilFillsFinished();
    // The refill has run but not come back to the main thread: the shown record is untouched.
    EXPECT_FALSE(TitleSearchRules::userInfoFlag(shown, TitleSearchRules::isInDatabaseKey));
    // Marks the old record, after the fill has already made its copy. The delivery has to carry
    // this check over or it would be lost.
    screen->results().checkButtonDidPress(0);
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(50));
    ASSERT_TRUE(filled);
    const CollectionItemPtr now = screen->results().items()->first();
    // The list now holds the filled copy instead of the old record, and the completion was given
    // that same copy. A pointer taken before a fill is therefore out of date after it.
    EXPECT_NE(now, shown);
    EXPECT_EQ(filled->first(), now);
    EXPECT_TRUE(TitleSearchRules::userInfoFlag(now, TitleSearchRules::isCheckedKey));
}

TEST_F(SearchScreenTest, ACountryThatFindsNothingOffersTheOtherCountries)
{
    SearchCollectionItemViewController *screen = openSearch();
    screen->setAddItemCountry({{QStringLiteral("name"), QStringLiteral("Germany")}, {QStringLiteral("name_localized"), QStringLiteral("Deutschland")}});
    // Marks the place in the log, so that only the commands of this one search are compared.
    const qsizetype before = logSize();
    search(screen, 0, QStringLiteral("5012345678900"), 1); // Blu-ray: only the British edition
    // One press sends the command twice: first with Germany, which finds nothing, then without a
    // country to see whether others have the title. The last request therefore has no "country".
    EXPECT_EQ(commandsSince(before), QStringList({"SearchDiscTitleByBarcodeV2", "SearchDiscTitleByBarcodeV2"}));
    EXPECT_FALSE(service->lastRequestOf(QStringLiteral("SearchDiscTitleByBarcodeV2")).query.contains("country"));
    // The question names the country by its localized name, which is why the two names set above
    // differ.
    EXPECT_TRUE(alertTexts().contains(QStringLiteral("No items found for Deutschland")));
    EXPECT_TRUE(alertTexts().contains(QStringLiteral("Show results for other countries?")));
    harness->tap(alertButton(QStringLiteral("No")));
    // Declining leaves an empty list that counts as searched (0, not -1), with the no-results
    // label on show.
    EXPECT_EQ(resultCount(screen), 0);
    EXPECT_FALSE(screen->noResultsLabel()->isHidden());

    // The declined offer is not remembered: the same search asks again, and "Show" then fills the
    // list with the result found without a country.
    search(screen, 0, QStringLiteral("5012345678900"), 1);
    harness->tap(alertButton(QStringLiteral("Show")));
    ASSERT_EQ(resultCount(screen), 1);
    EXPECT_EQ(screen->results().items()->first()->serviceId(), u"D5001");
    EXPECT_TRUE(screen->noResultsLabel()->isHidden());

    // Without a country, an unknown barcode asks to report it.
    screen->setAddItemCountry({});
    // The check digit is right (20 + 3 * 23 = 89, so 1), which makes this a barcode search. With
    // no country to drop there is no second question to the service, only the offer to report the
    // title.
    search(screen, 0, QStringLiteral("4006381333931"));
    EXPECT_TRUE(alertTexts().contains(QStringLiteral("No movies found")));
    EXPECT_TRUE(alertTexts().contains(QStringLiteral("Report this title as missing?")));
    harness->tap(alertButton(QStringLiteral("No")));
}

// Runs each choice against a list that has just been filled with one title. Afterwards the count
// must be -1, meaning no list at all, rather than 0, which would mean a search that found nothing.
TEST_F(SearchScreenTest, ChoicesThatChangeTheSearchEmptyTheList)
{
    SearchCollectionItemViewController *screen = openSearch();
    const std::vector<std::pair<const char *, std::function<void()>>> clearers{
        {"kind", [&] {
             // Goes to movies and back, so the screen ends on the kind it started with and only
             // the emptied list remains as a difference.
             screen->collectionItemTypeSegmentedControl()->setSelectedSegmentIndex(1);
             screen->collectionItemTypeSCDidPress();
             screen->collectionItemTypeSegmentedControl()->setSelectedSegmentIndex(0);
             screen->collectionItemTypeSCDidPress();
         }},
        {"disc type", [&] { screen->discTypeSegmentedControlDidPress(); }},
        {"text deleted", [&] { screen->searchBarTextDidChange(screen->searchBar(), QString()); }},
        {"country chosen", [&] {
             screen->addItemCountrySegmentedControlDidPress();
             harness->settle();
             auto *chooser = dynamic_cast<Chooser *>(screen->navigationController()->topViewController());
             ASSERT_TRUE(chooser);
             EXPECT_EQ(chooser->title(), u"Country");
             // Takes the first row of the last section; the test needs some country, not a certain
             // one.
             const int section = chooser->numberOfSections(chooser->tableView()) - 1;
             ASSERT_GT(chooser->numberOfRowsInSection(chooser->tableView(), section), 0);
             chooser->didSelectRowAtIndexPath(chooser->tableView(), platform::IndexPath(section, 0));
             // Choosing a row may already have closed the chooser, so it is only confirmed when it
             // is still on top.
             if (screen->navigationController()->topViewController() == chooser)
                 chooser->doneAction();
             harness->settle();
             EXPECT_EQ(screen->navigationController()->topViewController(), screen);
             // The choice has to arrive in two places: stored in the settings, and shown by its
             // localized name on the first country segment.
             const QVariantMap chosen = settings().addItemCountry();
             EXPECT_FALSE(chosen.isEmpty());
             EXPECT_EQ(screen->discCountrySegmentedControl()->titleForSegment(0), chosen.value("name_localized").toString());
         }},
    };
    for (const auto &[name, clear] : clearers) {
        SCOPED_TRACE(name);
        // A country left in the settings would narrow the barcode search, and the one expected
        // result might not come.
        settings().setAddItemCountry({});
        search(screen, 0, QStringLiteral("5012345678900"), 1);
        ASSERT_EQ(resultCount(screen), 1);
        clear();
        EXPECT_EQ(resultCount(screen), -1);
        EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0);
    }

    // "None" in one picker: both labels say so, and the other picker follows.
    settings().setAddItemStoreType(QStringLiteral("Feature Film"));
    // The store type was changed in the settings directly, behind the screen's back, so the labels
    // have to be brought up to date by hand.
    screen->updateUI();
    for (platform::Label *label : screen->typeLabels())
        EXPECT_EQ(label->text(), u"Add as 'Feature Film' title");
    // View 0 is the "None" entry. Picking it in the first picker empties the stored type, and the
    // last picker must then move to 0 as well.
    screen->scrollViewDidSelectViewWithIndex(screen->infinityScrollViews().first(), 0);
    EXPECT_TRUE(settings().addItemStoreType().isEmpty());
    for (platform::Label *label : screen->typeLabels())
        EXPECT_EQ(label->text(), u"Type not Selected");
    EXPECT_EQ(screen->currentViewIndexInScrollView(screen->infinityScrollViews().last()), 0);
}

// The field's placeholder kept Qt's grey, made for a light field: on the dark theme's field
// "Title or Barcode" could hardly be read.
TEST_F(SearchScreenTest, TheFieldsPlaceholderStandsOutFromTheFieldInBothThemes)
{
    for (const auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
        SCOPED_TRACE(theme == ScreenHarness::Theme::White ? "white" : "black");
        settings().setApplicationTheme(theme == ScreenHarness::Theme::Black ? FVThemeManager::blackTheme
                                                                            : FVThemeManager::whiteTheme);
        // The appearance is set up before the root and the search screen are built anew, so that
        // their views are made in the theme under test.
        FVThemeManager::sharedManager().setupAppearance();
        showRoot(ScreenHarness::Device::Phone, theme);
        SearchCollectionItemViewController *screen = openSearch();
        platform::TextField *field = screen->searchBar()->textField();
        // Any text would hide the placeholder, and the measurement would then be of the wrong
        // thing.
        ASSERT_TRUE(field->text().isEmpty());
        harness->clickInWindow(field);
        EXPECT_TRUE(harness->layoutIsSound());

        // The field as shown, its rounded edge left out: the text that differs most from the
        // field's own colour is the placeholder's.
        const QImage shown = harness->shownOnScreen();
        // Leaves out 8 at the sides and 6 above and below. A field 300 wide at x = 0 gives an area
        // from 8 to 291.
        const QRect area = QRectF(field->mapTo(&harness->window(), QPoint(0, 0)), QSizeF(field->size()))
                               .toRect()
                               .adjusted(8, 6, -8, -6);
        // Samples the field's own colour near the right end, clear of the placeholder at the left:
        // x = 287 in that example. Image pixels are device pixels, so at a ratio of 2 the point
        // read is x = 574.
        const QColor background = shown.pixelColor(QPoint(area.right() - 4, area.center().y()) * shown.devicePixelRatio());
        // Looks only at the left half, from x = 24 to the centre at 149 in the same example, and
        // compares each find with the sampled colour.
        const int strongest = strongestLightnessDifference(
            shown, QRect(QPoint(area.left() + 16, area.top()), QPoint(area.center().x(), area.bottom())), background);
        EXPECT_GE(strongest, 60) << qPrintable(background.name());
        // Closes this theme's window before the next round builds its own.
        harness->close();
    }
}

// Compares two kinds of stored title: a disc in the collection, which cannot be checked again, and
// a film held only through its disc, which can. Adding the film must queue a personal-data upload
// and leave the adding interactor alone.
TEST_F(SearchScreenTest, StoredTitlesShowTheirMarksAndOnlyDiscHeldMoviesUploadPersonalData)
{
    storeDisc(QStringLiteral("D5001"));
    // The disc's film is in the catalogue only through the disc.
    if (rows(QStringLiteral("movie_items"), QStringLiteral("M7001")) == 0) {
        const auto added = offMain([] { return MovieItem::movieItemWithServiceId(QStringLiteral("M7001"))->addToCollection(); });
        ASSERT_TRUE(added.ok());
    }
    // Writes the state straight into the table, so it holds whether the film came with the disc or
    // was added just above.
    ASSERT_TRUE(exec(QStringLiteral("update movie_items set _only_on_disc_item = 1, _disc_connected = 1 where id_on_server = 'M7001'")).ok());
    SearchCollectionItemViewController *screen = openSearch();
    search(screen, 0, QStringLiteral("5012345678900"), 1);
    ASSERT_EQ(resultCount(screen), 1);
    const CollectionItemPtr disc = screen->results().items()->first();
    EXPECT_TRUE(TitleSearchRules::userInfoFlag(disc, TitleSearchRules::isInDatabaseKey));
    EXPECT_EQ(TitleSearchRules::markForItem(disc).imageName, u"ScannerMarkDenied");
    // The press is refused because the disc is already in the database, and so the check stays
    // off.
    screen->results().checkButtonDidPress(0);
    EXPECT_FALSE(TitleSearchRules::userInfoFlag(screen->results().items()->first(), TitleSearchRules::isCheckedKey));

    // The disc's film is held only through it: it can be checked and goes to a personal-data upload.
    search(screen, 1, QStringLiteral("Harbour Lights: The Film"));
    ASSERT_EQ(resultCount(screen), 1);
    // This record is kept on purpose: the values checked at the end are read from it, whatever the
    // list holds by then.
    const CollectionItemPtr movie = screen->results().items()->first();
    ASSERT_TRUE(TitleSearchRules::isOnlyOnDisc(movie));
    screen->results().checkButtonDidPress(0);
    EXPECT_TRUE(TitleSearchRules::userInfoFlag(screen->results().items()->first(), TitleSearchRules::isCheckedKey));
    QStringList titles;
    for (platform::BarButtonItem *item : screen->toolbarItems())
        titles << item->title();
    // The number in the toolbar title counts the checked results, here the film alone.
    EXPECT_TRUE(titles.contains(QStringLiteral("Add (1)")));

    settings().setAddItemStoreType(QStringLiteral("Feature Film"));
    settings().setPersonalizationType(0);
    // An operation ahead of it keeps the upload waiting in the queue.
    std::latch open(1);
    auto gate = std::make_shared<FVNetworkOperation>();
    gate->setServiceId(QStringLiteral("D5002"));
    gate->setOperationType(FVNetworkOperationType::UploadPersonalData);
    // The block holds the latch by reference and waits on it, so the latch must outlive the
    // operation. Until it is released at the end, use EXPECT and not ASSERT: an early return would
    // destroy the latch while the operation still waits.
    gate->addExecutionBlock([&open](const std::weak_ptr<FVNetworkOperation> &) { open.wait(); });
    manager().runControl().queueOperations({gate});
    screen->addCollectionItemsBarButtonItemDidPress();
    harness->settle();
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(100));
    EXPECT_TRUE(manager().isCollectionItemInQueueWithServiceId(QStringLiteral("M7001"), 8));
    // The upload runs through the sync queue, so the interactor is idle while the row is busy all
    // the same. Its check is gone already, before the upload has even started.
    EXPECT_FALSE(screen->adding().interactor()->isAdding());
    EXPECT_TRUE(screen->results().isBusy(screen->results().items()->first()));
    EXPECT_FALSE(TitleSearchRules::userInfoFlag(screen->results().items()->first(), TitleSearchRules::isCheckedKey));
    // Adding makes the film a title in its own right: both marks of the disc-only state are
    // cleared and the store type from the settings becomes its type.
    EXPECT_EQ(movie->value("_only_on_disc_item").toLongLong(), 0);
    EXPECT_EQ(movie->value("_disc_connected").toLongLong(), 0);
    EXPECT_EQ(movie->value("_type").toString(), u"Feature Film");
    // Lets the gate finish and the upload behind it run; waiting for idle afterwards keeps the
    // latch alive until nothing uses it.
    open.count_down();
    waitForIdle();
}

} // namespace
} // namespace filvano::test
