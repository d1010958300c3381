// The episodes list against the fake service: seasons and episodes modes, the friend's list,
// the owned/all switch, the row buttons and the check for changed episodes.
#include "EpisodesScreenFixture.h"

#include "ui/services/CollectionActionsInteractor.h"
#include "database/VOVovazuduZeridav.h"
#include "episodes-ui/EpisodesControllerCell.h"
#include "personal/ItemsEditor.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/foundation/Log.h"
#include "platform/views/ActivityIndicator.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Button.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/SectionIndexStrip.h"
#include "service/User.h"
#include "service/tasks/OperationCallback.h"
#include "service/tasks/OperationWrapper.h"
#include "ui/services/ContributionAddEpisodeViewControllerOptions.h"
#include "ui/services/LockForEditing.h"
#include "ui/containers/CustomAlertController.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

// An add that never ends: the test only looks at what it was handed.
class HeldAdd : public OperationWrapper<AddToCollectionOperationResult> {
public:
    QString operationHash() const override { return QStringLiteral("held"); }
    bool isCancelled() const override { return false; }
    // Cancelling changes nothing: isCancelled() goes on answering false afterwards.
    void cancel() override {}
    // The callback is dropped, not stored, so neither success nor failure is ever reported. The
    // rows waiting for this add therefore stay busy for as long as the test looks at them.
    void addCompletion(platform::DispatchQueue *, Callback) override {}
};

// Keeps the order of the list, so a comparison with the result also checks in which order the
// items were handed over.
QStringList batchIds(const CollectionItemList &items)
{
    QStringList ids;
    for (const auto &item : items)
        ids.append(item->serviceId());
    return ids;
}

// Steps shared by the tests below. Both tap helpers settle the screen after the touch, so a caller
// can check the outcome at once without waiting itself.
class EpisodesListTest : public EpisodesScreenTest {
protected:
    // Taps the alert button of that title; false when the alert on top has none.
    bool tapAlert(const QString &title)
    {
        // With no overlay on screen the loop gets an empty list and the answer is false, so a
        // missing alert fails the caller's assertion instead of crashing.
        platform::View *overlay = screen().window().topOverlay();
        for (platform::Button *button : overlay ? overlay->findChildren<platform::Button *>() : QList<platform::Button *>())
            if (button->currentTitle() == title) {
                // The search ends with this tap. The tap may close the alert, and the buttons left
                // in the list belong to it, so they must not be touched afterwards.
                screen().tap(button);
                screen().settle();
                return true;
            }
        return false;
    }

    // Taps the action button of a row through the table, as the user does.
    void tapRowButton(FVEpisodesViewController *episodes, int section, int row)
    {
        // The ASSERT macros need a function that returns void, and on failure they leave only this
        // helper. The calling test carries on, so its own expectations must still catch a tap that
        // never happened.
        auto *cell = static_cast<EpisodesControllerCell *>(ScreenHarness::cellAt(episodes->tableView(), section, row));
        ASSERT_TRUE(cell);
        ASSERT_FALSE(cell->actionButton()->isHidden());
        screen().tap(cell->actionButton());
        screen().settle();
    }

    // The series in memory, filled from the service, as the details screen hands it over.
    std::shared_ptr<SerieItem> loadedSerie()
    {
        // Unlike storeSerie(), this leaves the series out of the catalogue, which is why the
        // screen then shows all episodes without row buttons. The result of the load is ignored
        // here; a failed load would show up as missing episodes in the test.
        auto serie = SerieItem::serieWithServiceId(serieId);
        (void)offMain([&] { return serie->loadDataFromServer({{QStringLiteral("LoadDataKey"), true}, {QStringLiteral("LoadEpisodesKey"), true}}); });
        return serie;
    }

    static QString rightButtonTitle(FVEpisodesViewController *episodes)
    {
        // A missing button and a button without a title both give an empty string. Where the
        // absence itself matters, compare rightBarButtonItem() with nullptr instead.
        platform::BarButtonItem *item = episodes->navigationItem()->rightBarButtonItem();
        return item ? item->title() : QString();
    }
};

TEST_F(EpisodesListTest, MoreThan150EpisodesOpenTheSeasonList)
{
    // 150 episodes still list episodes; one more opens the seasons.
    QList<std::tuple<QString, int, int>> extra;
    // The service already lists four episodes in season 1, so 146 more make exactly 150. Fifty go
    // to each season from 2 on: index 0 to 49 is season 2, 50 to 99 season 3 and 100 to 145 season
    // 4, which gives the four sections of the first case.
    for (int index = 0; index < 146; ++index)
        extra.append({QStringLiteral("X%1").arg(index), 2 + index / 50, 1 + index % 50});
    addCatalogueEpisodes(extra);
    struct Case {
        int extra;
        bool seasons;
        QString title;
        int sections;
    };
    // The order of the cases matters, because the second builds on the catalogue of the first:
    // X-last makes 151. In seasons mode the two sections are "All Seasons" and the list of
    // seasons, however many seasons there are.
    for (const Case &c : {Case{0, false, QStringLiteral("Episodes"), 4}, Case{1, true, QStringLiteral("Seasons"), 2}}) {
        SCOPED_TRACE(c.title.toStdString());
        if (c.extra)
            addCatalogueEpisodes({{QStringLiteral("X-last"), 5, 1}});
        // The series is loaded anew for each case, as the episode added just before has to be in
        // it.
        auto *episodes = open(loadedSerie());
        EXPECT_EQ(episodes->episodesList().size(), 150 + c.extra);
        EXPECT_EQ(episodes->seasonsMode(), c.seasons);
        EXPECT_EQ(episodes->title(), c.title);
        EXPECT_EQ(episodes->tableView()->numberOfSections(), c.sections);
        // No section index for the season list.
        EXPECT_EQ(episodes->sectionIndexTitles(episodes->tableView()).isEmpty(), c.seasons);
    }
}

TEST_F(EpisodesListTest, SeasonsAreNamedAndIndexedWithTheSpecialsLast)
{
    // The special is added first and has the lowest season number, so its place at the end can't
    // come from either order.
    addCatalogueEpisodes({{QStringLiteral("SP1"), 0, 1}, {QStringLiteral("S2E1"), 2, 1}});
    auto *episodes = open(loadedSerie());
    platform::TableView *table = episodes->tableView();
    ASSERT_EQ(table->numberOfSections(), 3);
    QStringList headers;
    for (int section = 0; section < 3; ++section)
        headers.append(episodes->titleForHeaderInSection(table, section));
    EXPECT_EQ(headers, (QStringList{"Season 1", "Season 2", "Specials"}));
    EXPECT_EQ(episodes->sectionIndexTitles(table), (QStringList{"1", "2", "s"}));

    // A row: number, point, title; the air date under it; greyed as not in the collection.
    auto *cell = static_cast<EpisodesControllerCell *>(ScreenHarness::cellAt(table, 1, 0));
    ASSERT_TRUE(cell);
    // Section 1 is season 2, whose only episode has number 1. The number in front is the one
    // within the season, not a position in the whole list.
    EXPECT_EQ(cell->textLabel()->text(), QStringLiteral("1. Chapter 2.1"));
    // Only the start is compared, which leaves the format of the date itself open.
    EXPECT_TRUE(cell->detailTextLabel()->text().startsWith(QStringLiteral("Aired "))) << cell->detailTextLabel()->text().toStdString();
    EXPECT_TRUE(cell->isGrayed());
    // Not in the catalogue: no row buttons, all episodes, no switch.
    EXPECT_TRUE(cell->actionButton()->isHidden());
    EXPECT_TRUE(episodes->forceShowAll());
    EXPECT_FALSE(episodes->showOwned());
}

TEST_F(EpisodesListTest, AFriendsSeriesListsOnlyOwnedEpisodesWithoutButtons)
{
    // The friend owns episode 2 of the series.
    service->addAccount(QStringLiteral("bob"), QStringLiteral("pw"));
    // ownOnService() takes no account, so bob's credentials stand in the settings while it runs.
    // The handshake is cleared at each change of account, so that one made for the first user is
    // not used for the next.
    settings().setUsername(QStringLiteral("bob"));
    settings().setPassword(QStringLiteral("pw"));
    APIRequest::setHandshake({});
    ownOnService({QStringLiteral("E2")});
    settings().setUsername(username);
    settings().setPassword(password);
    APIRequest::setHandshake({});

    // The series is not loaded beforehand. The user has to be set on it before the screen opens,
    // since that decides whose episodes are listed.
    auto serie = SerieItem::serieWithServiceId(serieId);
    std::shared_ptr<User> friendUser = User::create();
    friendUser->setUsername(QStringLiteral("bob"));
    friendUser->setPermissions(UserPermissionFriend);
    serie->setUser(friendUser);
    auto *episodes = open(serie);
    // Both flags are true here, while a series outside the catalogue has forceShowAll() without
    // showOwned(). One can't be derived from the other: the first goes with the missing switch,
    // the second says which rows are listed.
    EXPECT_TRUE(episodes->forceShowAll());
    EXPECT_TRUE(episodes->showOwned());
    EXPECT_EQ(rowTexts(episodes), QStringList{"E2"});
    EXPECT_EQ(episodes->navigationItem()->rightBarButtonItem(), nullptr);
    EXPECT_TRUE(episodes->navigationController()->isToolbarHidden());
    // The one listed row is at index 0, although E2 is the second episode of its season.
    auto *cell = static_cast<EpisodesControllerCell *>(ScreenHarness::cellAt(episodes->tableView(), 0, 0));
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->actionButton()->isHidden());
}

TEST_F(EpisodesListTest, OwnedOnlyEmptyShowsTheNoteAndShowAllInsertsEverySection)
{
    addCatalogueEpisodes({{QStringLiteral("SP1"), 0, 1}, {QStringLiteral("S2E1"), 2, 1}});
    auto *episodes = open(storeSerie());
    platform::TableView *table = episodes->tableView();
    EXPECT_FALSE(episodes->forceShowAll());
    EXPECT_TRUE(episodes->showOwned());
    EXPECT_TRUE(episodes->isSerieInDatabase());
    // Nothing is owned, so not even empty season sections remain. The note's alpha is what tells
    // the user why the table is blank.
    EXPECT_EQ(table->numberOfSections(), 0);
    EXPECT_EQ(episodes->noOwnedLabel()->alpha(), 1);
    EXPECT_EQ(rightButtonTitle(episodes), QStringLiteral("Show All"));
    EXPECT_FALSE(episodes->navigationController()->isToolbarHidden());

    // The table's complaint about row counts that don't fit its updates reaches the log only, so
    // the lines are collected and searched at the end.
    QStringList warnings;
    platform::setLogSink([&warnings](const QString &line) { warnings << line; });
    episodes->navigationItem()->rightBarButtonItem()->trigger();
    screen().settle();
    // Seasons 1 and 2 and the specials are inserted in one go, starting from a table with no
    // sections at all.
    EXPECT_EQ(table->numberOfSections(), 3);
    EXPECT_EQ(table->numberOfRowsInSection(0), 4);
    EXPECT_EQ(episodes->noOwnedLabel()->alpha(), 0);
    // The button names what the next tap will show, not what is shown now.
    EXPECT_EQ(rightButtonTitle(episodes), QStringLiteral("Show In Collection"));
    // And back: every section goes again.
    episodes->navigationItem()->rightBarButtonItem()->trigger();
    screen().settle();
    // The sink holds a reference to the local list and must go before the test returns. Only
    // EXPECT is used while it is set, so a failed check can't skip this line.
    platform::setLogSink({});
    EXPECT_EQ(table->numberOfSections(), 0);
    EXPECT_EQ(episodes->noOwnedLabel()->alpha(), 1);
    EXPECT_FALSE(warnings.join(u'\n').contains(QLatin1String("inconsistent"))) << warnings.join(u'\n').toStdString();
}

TEST_F(EpisodesListTest, TheSwitchAnimatesOnlyWhatAppearsAndTheTableMatchesItsContent)
{
    // Episode 2 owned: switching removes the other rows of season 1 and all of season 2.
    addCatalogueEpisodes({{QStringLiteral("S2E1"), 2, 1}});
    // Ownership is set before the series is stored, so the list opens with E2 as its only row.
    ownOnService({QStringLiteral("E2")});
    auto *episodes = open(storeSerie());
    platform::TableView *table = episodes->tableView();
    // Compares what the table believes after its animated updates with the content behind it. The
    // number of sections is checked first, so that the loop can't index past the end of the
    // content.
    const auto matches = [&] {
        if (table->numberOfSections() != episodes->tableContent().size())
            return false;
        for (int section = 0; section < table->numberOfSections(); ++section)
            if (table->numberOfRowsInSection(section) != episodes->tableContent().at(section).rows.size())
                return false;
        return true;
    };
    EXPECT_EQ(rowTexts(episodes), QStringList{"E2"});
    // The list starts with owned episodes only, so three switches go to all, back to owned and to
    // all again. The odd number leaves the full list for the last check, and both directions are
    // covered, with inserting done twice.
    for (int round = 0; round < 3; ++round) {
        episodes->showOwnedToggle();
        screen().settle();
        ASSERT_TRUE(matches()) << round;
    }
    EXPECT_EQ(rowTexts(episodes), (QStringList{"E1", "E2", "E3", "E5", "S2E1"}));
}

// A row kept through Show All sits beside rows made after it: when the second season brings the
// section index, every row's button moves clear of it into one column.
TEST_F(EpisodesListTest, ShowAllKeepsTheButtonsInOneColumnClearOfTheIndex)
{
    addCatalogueEpisodes({{QStringLiteral("S2E1"), 2, 1}});
    ownOnService({QStringLiteral("E2")});
    auto *episodes = open(storeSerie());
    platform::TableView *table = episodes->tableView();
    ASSERT_EQ(rowTexts(episodes), QStringList{"E2"});
    // The click goes through the window at the place of the button, not through trigger() as in
    // other tests, so the layout of the bar is part of the check.
    screen().clickInWindow(episodes->navigationItem()->rightBarButtonItem()->view());
    screen().settle();
    ASSERT_EQ(table->numberOfSections(), 2);
    ASSERT_FALSE(table->sectionIndexStrip()->isHidden());

    const double indexLeft = table->width() - table->sectionIndexStrip()->frame().width();
    QList<double> rights;
    for (platform::TableViewCell *cell : table->visibleCells()) {
        platform::Button *button = static_cast<EpisodesControllerCell *>(cell)->actionButton();
        if (button->isHidden())
            continue;
        // Each button's right edge is taken from its own cell into the coordinates of the table.
        // Only there can it be compared with the index strip and with the buttons of other rows.
        const double right = table->mapFromGlobal(button->mapToGlobal(QPoint(button->width(), 0))).x();
        EXPECT_LE(right, indexLeft) << cell->textLabel()->text().toStdString();
        rights.append(right);
    }
    // With one or two buttons the comparison below would prove little. At least three means that
    // the kept row E2 is measured against rows inserted after it.
    ASSERT_GE(rights.size(), 3);
    EXPECT_EQ(std::count(rights.cbegin(), rights.cend(), rights.first()), rights.size()) << rights.size();
    EXPECT_TRUE(screen().layoutIsSound());
}

TEST_F(EpisodesListTest, AddPreviousHandsTheMissingEpisodesToOneAdd)
{
    // E6 has episode number 5 and lands in the fifth row, index 4, behind E1, E2, E3 and E5.
    addCatalogueEpisodes({{QStringLiteral("E6"), 1, 5}});
    auto *episodes = open(storeSerie());
    // Nothing is owned, so the list opens empty; the missing episodes and their add buttons appear
    // only after the switch.
    episodes->showOwnedToggle();
    screen().settle();
    QList<CollectionItemList> batches;
    // The runner replaces the real add. It records each batch and returns a task that never
    // completes, so the busy rows can still be seen at the end of the test.
    episodes->interactor()->setAddTaskRunner([&batches](const CollectionItemList &batch) {
        batches.append(batch);
        return CollectionActionsInteractor::AddTask(std::make_shared<HeldAdd>());
    });
    // Episodes 1 to 4 are missing: the add button of episode 5 asks.
    tapRowButton(episodes, 0, 4);
    ASSERT_TRUE(screen().overlayShows(QStringLiteral("Add Previous"))) << screen().overlayTexts().join(u'|').toStdString();
    ASSERT_TRUE(tapAlert(QStringLiteral("Yes")));
    // One batch means one add for all five episodes, not one for each. The earlier ones come first
    // and the tapped E6 last.
    ASSERT_EQ(batches.size(), 1);
    EXPECT_EQ(batchIds(batches.first()), (QStringList{"E1", "E2", "E3", "E5", "E6"}));
    // While they are queued their rows are busy, with no buttons.
    auto *cell = static_cast<EpisodesControllerCell *>(ScreenHarness::cellAt(episodes->tableView(), 0, 0));
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->actionButton()->isHidden());
    EXPECT_TRUE(cell->activityView()->isAnimating());
}

TEST_F(EpisodesListTest, MarkWatchedUploadsEachEpisodeAndUnmarkingAsksNothing)
{
    // E5 stays missing, which later shows that marking touches only owned episodes.
    ownOnService({QStringLiteral("E1"), QStringLiteral("E2"), QStringLiteral("E3")});
    auto *episodes = open(storeSerie());
    ASSERT_EQ(rowTexts(episodes), (QStringList{"E1", "E2", "E3"}));
    QStringList uploaded;
    // Records the call and then passes it on to the real request, so the test can check both what
    // the screen asked for and what reached the catalogue and the service.
    EpisodesSynchroniser::shared().uploadPersonalDataKeys = [&uploaded](const QStringList &keys, const CollectionItemPtr &item) {
        uploaded.append(item->serviceId() + QLatin1Char(':') + keys.join(u','));
        return FVNetworkManager::sharedManager().itemRequests().uploadPersonalDataKeys(keys, item);
    };
    // Row 2 is E3. E1 and E2 before it are owned and unwatched, which is what brings up the
    // question.
    tapRowButton(episodes, 0, 2);
    ASSERT_TRUE(screen().overlayShows(QStringLiteral("Mark Watched")));
    ASSERT_TRUE(tapAlert(QStringLiteral("Yes")));
    EXPECT_EQ(uploaded, (QStringList{"E1:watched_events", "E2:watched_events", "E3:watched_events"}));
    // The three uploads run on after the tap. Their stop notifications, the catalogue rows and the
    // service's records can be counted only when they are done.
    waitForIdle();
    QList<Heard> uploads;
    for (const Heard &h : heard(stopped))
        if (h.type == 8)
            uploads.append(h);
    EXPECT_EQ(uploads.size(), 3);
    waitForLoads(episodes);
    EXPECT_EQ(count(QStringLiteral("select count(*) from watched_events")), 3);
    // The list is loaded again from the catalogue when the uploads stop.
    for (const std::shared_ptr<EpisodeItem> &episode : episodes->episodesList())
        EXPECT_EQ(episode->isWatched(), episode->serviceId() != QLatin1String("E5")) << episode->serviceId().toStdString();
    EXPECT_EQ(service->account(username).watched.value(QStringLiteral("E3")).size(), 1);

    // A watched episode loses every event at once.
    uploaded.clear();
    tapRowButton(episodes, 0, 2);
    EXPECT_FALSE(screen().overlayShows(QStringLiteral("Mark Watched")));
    EXPECT_EQ(uploaded, QStringList{"E3:watched_events"});
    waitForIdle();
    waitForLoads(episodes);
    EXPECT_TRUE(service->account(username).watched.value(QStringLiteral("E3")).isEmpty());
}

TEST_F(EpisodesListTest, ChangedEpisodeDatesQueueOneSeriesUpdate)
{
    // The check compares dates from the service with stored ones, so the series has to be in the
    // catalogue first.
    storeSerie();
    QList<QVariantMap> updates;
    // Nothing is updated for real. All arguments of a call go into one map next to the parameters,
    // so a single comparison at the end covers the ids, both flags and any parameter that should
    // not be there.
    EpisodesSynchroniser::shared().reloadCollectionItems = [&updates](const CollectionItemList &items, const QVariantMap &params,
                                                                      bool checkSyncState, bool silent) {
        QVariantMap call = params;
        call.insert(QStringLiteral("ids"), batchIds(items));
        call.insert(QStringLiteral("check"), checkSyncState);
        call.insert(QStringLiteral("silent"), silent);
        updates.append(call);
    };
    // Opens a new screen that asks for the check and waits until it is answered. The flag is set
    // through the callback given to open(), because the check belongs to the loading of the list
    // and a later call could miss it. On a timeout the drain fails the expectation.
    const auto openChecking = [this] {
        auto *episodes = open(SerieItem::serieWithServiceId(serieId),
                              ScreenHarness::Device::Phone, ScreenHarness::Theme::White,
                              [](FVEpisodesViewController &screen) { screen.setNeedEpisodesSyncCheck(true); });
        // The check goes out once the list is loaded; wait for its answer to be handled.
        EXPECT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [episodes] {
            return !episodes->episodesChangeCheckPending();
        }));
        // The log runs through the whole test, so this is a total: 1 after the first opening and 2
        // after the second.
        const qsizetype asked = service->commandLog().count(QStringLiteral("GetUserTVSeriesLastEpisodesChange"));
        return std::make_pair(episodes, asked);
    };
    // The stored dates are the service's: nothing to update.
    EXPECT_EQ(openChecking().second, 1);
    EXPECT_TRUE(updates.isEmpty());

    // One episode changed since: one update of the series.
    service->changeTitle(QStringLiteral("E2"), [](FakeTitleService::Node &episode) {
        episode.setAttribute(QStringLiteral("GlobalDataChanged"), QStringLiteral("6/1/2024 9:00:00 AM"));
    });
    EXPECT_EQ(openChecking().second, 2);
    ASSERT_EQ(updates.size(), 1);
    // The ids name the series, not the changed E2; "sync-episodes" makes the update reach its
    // episodes.
    EXPECT_EQ(updates.first(), (QVariantMap{{"upd-data", true}, {"sync-episodes", true}, {"ids", QStringList{serieId}},
                                            {"check", false}, {"silent", true}}));
}

TEST_F(EpisodesListTest, RowsOpenTheRegisteredDetailsWhichStepsAcrossSeasons)
{
    addCatalogueEpisodes({{QStringLiteral("S2E1"), 2, 1}});
    auto *episodes = open(loadedSerie());
    // Nothing registered: a tap opens nothing.
    ASSERT_TRUE(screen().tapRow(episodes->tableView(), 0, 3));
    // The screen is still on top, so an unregistered identifier leaves the navigation as it was.
    EXPECT_EQ(episodes->navigationController()->topViewController(), episodes);

    RecordingEpisodeDetails *shown = nullptr;
    platform::Registry::shared().registerController(EpisodeScreens::episodeDetails, [&shown] {
        shown = new RecordingEpisodeDetails;
        return shown;
    });
    ASSERT_TRUE(screen().tapRow(episodes->tableView(), 0, 3));
    ASSERT_TRUE(shown);
    EXPECT_EQ(episodes->navigationController()->topViewController(), shown);
    ASSERT_TRUE(shown->shownEpisode);
    EXPECT_EQ(shown->shownEpisode->serviceId(), QStringLiteral("E5"));
    // The list itself acts as the stepper, so the details can move on without knowing the table.
    ASSERT_EQ(shown->stepper, episodes);
    // E5 is the last row of season 1, so the next episode is the first of season 2. Stepping back
    // returns to E5, and after the last row there is nothing.
    const auto next = shown->stepper->nextEpisodeForEpisode(shown->shownEpisode);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->serviceId(), QStringLiteral("S2E1"));
    EXPECT_EQ(shown->stepper->previousEpisodeForEpisode(next)->serviceId(), QStringLiteral("E5"));
    EXPECT_EQ(shown->stepper->nextEpisodeForEpisode(next), nullptr);
}

TEST_F(EpisodesListTest, ALockCheckThatNeverAnswersDoesNotFreezeTheList)
{
    // All three settings are needed for the pincode to guard editing: a code, the ban on editing
    // and parental control not switched off.
    ParentalControl &parental = VOVovazuduZeridav::sharedManager().parental();
    parental.setParentalPincode(QStringLiteral("1234"));
    parental.setParentalDisallowCollectionEditing(true);
    parental.setParentalDeactivated(false);
    auto *episodes = open(storeSerie());
    episodes->showOwnedToggle();
    screen().settle();
    // Another screen is on top: the lock check gives up without answering.
    auto *cover = new platform::ViewController;
    episodes->present(cover, false);
    screen().settle();
    // The cover hides the table from taps, so the button's handler is called directly with the
    // point by which it finds the row.
    episodes->addButtonDidPress(buttonPoint(episodes->tableView(), 0, 0));
    EXPECT_TRUE(episodes->presentingPinCodeChecker());
    // Once the cover is gone the flag must be false again. If it stayed set, the list would go on
    // waiting for an answer that never comes.
    episodes->dismiss(false);
    screen().settle();
    EXPECT_FALSE(episodes->presentingPinCodeChecker());
    // The manager is shared, so the code is taken out again when the test is done with it.
    parental.setParentalPincode({});
}

TEST_F(EpisodesListTest, RowActionsByNameAddAndTheScreenReports)
{
    const auto serie = storeSerie();
    QStringList logged;
    // Set before the screen opens, since the report of the opening is one of the expected lines.
    platform::setLogSink([&logged](const QString &line) { logged << line; });
    auto *episodes = open(serie);
    EXPECT_FALSE(episodes->performRowAction(QStringLiteral("deleteEpisode:"), {}));
    // Without the add-episode screen registered, "Add" opens nothing and says so.
    episodes->addEpisodeBarButtonItemDidPress();
    platform::setLogSink({});
    const QString log = logged.join(u'\n');
    EXPECT_TRUE(log.contains(QLatin1String("FVEpisodesViewController doesn't respond to selector deleteEpisode:"))) << log.toStdString();
    // Both parts have to stand in the same line. A search in the joined log would also accept them
    // in two unrelated lines.
    EXPECT_TRUE(std::any_of(logged.cbegin(), logged.cend(), [](const QString &line) {
        return line.contains(QLatin1String("Screen.Open")) && line.contains(QLatin1String("name = episodes}"));
    })) << log.toStdString();
    EXPECT_TRUE(log.contains(ContributionAddEpisodeScreens::identifier)) << log.toStdString();
    EXPECT_EQ(episodes->navigationController()->topViewController(), episodes);
}

} // namespace
} // namespace filvano::test

namespace filvano::test {
namespace {

TEST_F(EpisodesListTest, ASeasonOpensItsOwnListWhoseSwitchAlsoTurnsTheSeasons)
{
    // With the four episodes of season 1 these 147 make 151, just enough for the seasons. X0 falls
    // into season 2, which gets fifty episodes.
    QList<std::tuple<QString, int, int>> extra;
    for (int index = 0; index < 147; ++index)
        extra.append({QStringLiteral("X%1").arg(index), 2 + index / 50, 1 + index % 50});
    addCatalogueEpisodes(extra);
    ownOnService({QStringLiteral("E1"), QStringLiteral("X0")});
    auto *seasons = open(storeSerie());
    ASSERT_TRUE(seasons->seasonsMode());
    // Owned only: "All Seasons" and the two seasons with owned episodes.
    EXPECT_EQ(rowTexts(seasons), (QStringList{"All Seasons", "Season 1", "Season 2"}));
    seasons->showOwnedToggle();
    screen().settle();
    // One row for "All Seasons" and one for each of the seasons 1 to 4.
    EXPECT_EQ(rowTexts(seasons).size(), 1 + 4);

    // Section 0 holds only "All Seasons", so row 1 of section 1 is season 2.
    ASSERT_TRUE(screen().tapRow(seasons->tableView(), 1, 1));
    auto *season = dynamic_cast<FVEpisodesViewController *>(seasons->navigationController()->topViewController());
    // The seasons screen is of the same class, so the cast alone doesn't prove that a new screen
    // opened. The checks of seasonsMode() and selectedSeason() do.
    ASSERT_TRUE(season);
    waitForLoads(season);
    EXPECT_FALSE(season->seasonsMode());
    EXPECT_EQ(season->selectedSeason(), std::optional<qint64>(2));
    // The new screen takes over the state of the switch from the seasons screen, which was just
    // set to show all.
    EXPECT_FALSE(season->showOwned());
    EXPECT_EQ(season->tableContent().size(), 1);
    EXPECT_EQ(season->tableContent().first().rows.size(), 50);
    // Its switch turns the seasons screen below it too.
    season->navigationItem()->rightBarButtonItem()->trigger();
    screen().settle();
    EXPECT_TRUE(season->showOwned());
    EXPECT_EQ(rowTexts(season), QStringList{"X0"});
    EXPECT_TRUE(seasons->showOwned());
    EXPECT_EQ(rowTexts(seasons), (QStringList{"All Seasons", "Season 1", "Season 2"}));
}

TEST_F(EpisodesListTest, TheExtendedWatchedEditorLoadsTheEpisodeFirstAndUploadsOnlyAChange)
{
    ownOnService({QStringLiteral("E1")});
    // With this setting the row button opens the editor instead of marking the episode at once.
    platform::SettingsStore::standard().setValue(QStringLiteral("WatchedOptionExtended"), true);
    auto *episodes = open(storeSerie());
    int uploads = 0;
    // Counts and accepts without sending anything, so only the decision to upload is tested.
    EpisodesSynchroniser::shared().uploadPersonalDataKeys = [&uploads](const QStringList &, const CollectionItemPtr &) {
        ++uploads;
        return true;
    };
    tapRowButton(episodes, 0, 0);
    // The episode's data is not loaded yet: it is fetched, then the editor opens.
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [episodes] {
        return dynamic_cast<ItemsEditor *>(episodes->navigationController()->topViewController()) != nullptr;
    }));
    screen().settle();
    auto *editor = dynamic_cast<ItemsEditor *>(episodes->navigationController()->topViewController());
    EXPECT_EQ(editor->mode(), ItemsEditorMode::ItemsEditorModeWatchedEvents);
    EXPECT_EQ(editor->titleId(), std::optional<QString>(QStringLiteral("E1")));
    // Saved without a change: nothing to upload, and the editor goes.
    editor->savePressed();
    screen().settle();
    EXPECT_EQ(uploads, 0);
    EXPECT_EQ(episodes->navigationController()->topViewController(), episodes);
    // With an event added, the list goes up.
    tapRowButton(episodes, 0, 0);
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [episodes] {
        return dynamic_cast<ItemsEditor *>(episodes->navigationController()->topViewController()) != nullptr;
    }));
    screen().settle();
    // The first editor was closed by its save and the second tap opened another, so the old
    // pointer must not be used.
    editor = dynamic_cast<ItemsEditor *>(episodes->navigationController()->topViewController());
    editor->addWatchedEvent({{QStringLiteral("date"), 1.7e9}, {QStringLiteral("name"), QStringLiteral("Me")}});
    editor->savePressed();
    screen().settle();
    EXPECT_EQ(uploads, 1);
    EXPECT_EQ(episodes->navigationController()->topViewController(), episodes);
}

} // namespace
} // namespace filvano::test

namespace filvano::test {
namespace {

// A refused upload (a full synchronisation runs) used to leave the new mark on the record,
// shown as watched though nothing was stored or sent.
TEST_F(EpisodesListTest, ARefusedUploadLeavesTheEpisodeAsItWas)
{
    ownOnService({QStringLiteral("E1")});
    auto *episodes = open(storeSerie());
    int asked = 0;
    // Returning false is the refusal. E1 has no earlier episodes, so the tap goes straight to the
    // upload without a question.
    EpisodesSynchroniser::shared().uploadPersonalDataKeys = [&asked](const QStringList &, const CollectionItemPtr &) {
        ++asked;
        return false;
    };
    tapRowButton(episodes, 0, 0);
    // Shows that the upload was really attempted. Without this, an unwatched episode at the end
    // could also mean that the tap did nothing.
    EXPECT_EQ(asked, 1);
    const auto &listed = episodes->tableContent().first().rows.first().episode;
    ASSERT_TRUE(listed);
    EXPECT_FALSE(listed->isWatched());
}

} // namespace
} // namespace filvano::test

namespace filvano::test {
namespace {

TEST_F(EpisodesListTest, QueuedUploadsMakeRowsBusyAndTheirStopReloads)
{
    ownOnService({QStringLiteral("E1"), QStringLiteral("E2")});
    auto *episodes = open(storeSerie());
    // The hook reads this variable at each call, so the test can empty the queue later without
    // replacing the hook.
    bool queued = true;
    EpisodesSynchroniser::shared().isCollectionItemInQueueWithServiceId = [&queued](const QString &id, quint64 type) {
        return queued && type == 8 && id == QLatin1String("E2");
    };
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    center.post(QStringLiteral("nCollectionItemDidAddToSyncQueue"), nullptr, {{QStringLiteral("E2"), 8}});
    // The screen hears it on the main queue, which settling runs.
    screen().settle();
    auto *busy = static_cast<EpisodesControllerCell *>(ScreenHarness::cellAt(episodes->tableView(), 0, 1));
    ASSERT_TRUE(busy);
    EXPECT_TRUE(busy->activityView()->isAnimating());
    EXPECT_TRUE(busy->actionButton()->isHidden());
    // A busy episode opens nothing.
    platform::Registry::shared().registerController(EpisodeScreens::episodeDetails, [] { return new RecordingEpisodeDetails; });
    ASSERT_TRUE(screen().tapRow(episodes->tableView(), 0, 1));
    EXPECT_EQ(episodes->navigationController()->topViewController(), episodes);

    // The upload's end: the list is loaded again and the row is back.
    queued = false;
    const qsizetype before = logSize();
    center.post(FVNetworkManager::syncOperationDidStopNotification, nullptr,
                {{QStringLiteral("id"), QStringLiteral("E2")}, {QStringLiteral("operationType"), 8}});
    // Its delivery on the main queue asks for the load that this waits for.
    waitForLoads(episodes);
    EXPECT_EQ(logSize(), before); // from the catalogue, not the service
    auto *back = static_cast<EpisodesControllerCell *>(ScreenHarness::cellAt(episodes->tableView(), 0, 1));
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->activityView()->isAnimating());
    EXPECT_FALSE(back->actionButton()->isHidden());
}

TEST_F(EpisodesListTest, AFailedAddShowsTheErrorAndReloads)
{
    auto *episodes = open(storeSerie());
    // One of the two ids is not in the list, and the failure is still handled once: one reload and
    // one alert for both.
    episodes->rowActions().addToCollectionDidFail({QStringLiteral("E1"), QStringLiteral("OTHER")},
                                                  platform::Error(QStringLiteral("API"), 5, QStringLiteral("Title unavailable")));
    // The reload is already requested when the call returns, before the main queue has run.
    EXPECT_EQ(episodes->pendingLoads(), 1);
    waitForLoads(episodes);
    EXPECT_EQ(alerts.size(), 1) << alerts.join(u',').toStdString();
}

} // namespace
} // namespace filvano::test
