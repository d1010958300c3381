// What the user does on the episode details screen: watched, rating, removal, adding, the
// phone's action sheet, the rows that open other screens and the report of incorrect data.
#include "EpisodeDetailsFixture.h"

#include "ui/services/CollectionActionsInteractor.h"
#include "details/DetailsLinkedScreens.h"
#include "friends/SocialService.h"
#include "personal/ItemsEditor.h"
#include "ui/controls/RatingView.h"
#include "personal/RatingViewController.h"
#include "platform/views/Button.h"
#include "platform/views/TableView.h"
#include "platform/views/TableViewCell.h"
#include "platform/views/TextView.h"
#include "ui/containers/FVWebBrowserViewController.h"
#include "ui/controls/TextEditor.h"

#include <QPoint>
#include <QRect>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

// A person screen that only records what it was given.
class RecordingPersonScreen : public platform::ViewController, public PersonDetailsScreen {
public:
    void setDontAllowOpenTitles(bool dont) override { dontAllowOpenTitles = dont; }
    void setAllowSelectPersons(bool) override {}
    void setPersonName(const QString &name) override { personName = name; }
    bool dontAllowOpenTitles = false;
    QString personName;
};

class EpisodeDetailsActionsTest : public EpisodeDetailsTest {
protected:
    void SetUp() override
    {
        EpisodeDetailsTest::SetUp();
        storeSerie();
    }
    EpisodeDetails *openOwned(const QString &id = QStringLiteral("E2"))
    {
        ownEpisode(id);
        return open(storedEpisode(id));
    }
    platform::Button *watchedButton(EpisodeDetails *details)
    {
        platform::BarButtonItem *item = details->buttonWithTag(EpisodeDetails::watchedTag);
        return item ? dynamic_cast<platform::Button *>(item->customView()) : nullptr;
    }
    QStringList commandsNamed(qsizetype from, const QString &name) const { return commandsSince(from).filter(name); }
};

// The toggle: an unwatched episode gets one event named "Me"; a watched one loses all its events
// in one tap. Both go through the synchroniser, and the screen follows its stop.
TEST_F(EpisodeDetailsActionsTest, WatchedTogglesThroughTheSynchroniser)
{
    service->setWatchedEvents(username, QStringLiteral("E2"),
                              {{{"Name", "Ann"}, {"Date", "1/2/2020 8:00:00 PM"}}, {{"Name", "Bob"}, {"Date", "1/3/2020 8:00:00 PM"}}});
    auto *details = openOwned();
    ASSERT_TRUE(watchedButton(details));
    EXPECT_TRUE(watchedButton(details)->isSelected());

    screen().tap(watchedButton(details));
    EXPECT_EQ(lockRequests, QStringList{"watched 0"});
    waitForIdle();
    waitForLoads(details);
    EXPECT_TRUE(service->account(username).watched.value(QStringLiteral("E2")).isEmpty());
    EXPECT_FALSE(watchedButton(details)->isSelected());

    screen().tap(watchedButton(details));
    waitForIdle();
    waitForLoads(details);
    const auto events = service->account(username).watched.value(QStringLiteral("E2"));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.first().value("Name"), QStringLiteral("Me"));
    EXPECT_TRUE(watchedButton(details)->isSelected());

    // A cancelled passcode changes nothing.
    lockAnswer = 0;
    const qsizetype from = logSize();
    screen().tap(watchedButton(details));
    waitForIdle();
    EXPECT_TRUE(commandsNamed(from, QStringLiteral("Watched")).isEmpty());
}

// With the extended option the Watched button opens the events editor (pushed on a phone, after
// the phone's lock delay); Done with an unchanged list uploads nothing and goes back.
TEST_F(EpisodeDetailsActionsTest, TheExtendedOptionOpensTheWatchedEventsEditor)
{
    platform::SettingsStore::standard().setValue(QStringLiteral("WatchedOptionExtended"), true);
    auto *details = openOwned();
    screen().tap(watchedButton(details));
    EXPECT_EQ(lockRequests, QStringList{"watched 0.6"});
    auto *editor = dynamic_cast<ItemsEditor *>(navigation()->topViewController());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->mode(), ItemsEditorMode::ItemsEditorModeWatchedEvents);
    const qsizetype from = logSize();
    editor->savePressed();
    screen().settle();
    EXPECT_EQ(navigation()->topViewController(), details);
    waitForIdle();
    EXPECT_TRUE(commandsSince(from).isEmpty()) << commandsSince(from).join(u',').toStdString();
}

// Rating: a reset (-1) without a rating of its own changes and uploads nothing; a rating is
// stored and uploaded; a reset of a rated episode stores and uploads -1.
TEST_F(EpisodeDetailsActionsTest, ARatingResetWithoutAStoredRatingUploadsNothing)
{
    auto *details = openOwned();
    // The row opens the rating screen behind the editing lock.
    const platform::IndexPath ratingRow = rowWithTitle(details, FVCollectionItemDetailsPersonalDataSectionName);
    ASSERT_TRUE(ratingRow.isValid());
    ASSERT_TRUE(screen().tapRow(details->tableView(), ratingRow.section(), ratingRow.row()));
    EXPECT_EQ(lockRequests, QStringList{"editing 0.6"});
    ASSERT_TRUE(dynamic_cast<RatingViewController *>(navigation()->topViewController()));

    qsizetype from = logSize();
    details->actions().changeRatingInPersonalDataCallback(-1);
    screen().settle();
    EXPECT_EQ(navigation()->topViewController(), details);
    waitForIdle();
    EXPECT_TRUE(commandsNamed(from, QStringLiteral("PostChange")).isEmpty());
    EXPECT_FALSE(details->episode()->value(QStringLiteral("_rating")).toDouble() < 0);

    details->actions().changeRatingInPersonalDataCallback(8);
    waitForIdle();
    waitForLoads(details);
    EXPECT_EQ(commandsNamed(from, QStringLiteral("PostChange")), QStringList{"PostChangeTVEpisodeInCollectionExtended"});
    EXPECT_EQ(details->topViewController()->ratingLabel()->text(), QStringLiteral("(8.0)"));

    from = logSize();
    details->actions().changeRatingInPersonalDataCallback(-1);
    waitForIdle();
    EXPECT_EQ(commandsNamed(from, QStringLiteral("PostChange")), QStringList{"PostChangeTVEpisodeInCollectionExtended"});
}

// The Personal Data row shows the rating as stars. They were made in a container the cell
// sizes later, and stayed at zero size: the row went blank once a rating was set.
TEST_F(EpisodeDetailsActionsTest, ThePersonalDataRowShowsTheRatingsStars)
{
    auto *details = openOwned();
    details->actions().changeRatingInPersonalDataCallback(8);
    waitForIdle();
    waitForLoads(details);
    screen().settle();
    const platform::IndexPath ratingRow = rowWithTitle(details, FVCollectionItemDetailsPersonalDataSectionName);
    ASSERT_TRUE(ratingRow.isValid());
    platform::TableViewCell *cell = ScreenHarness::cellAt(details->tableView(), ratingRow.section(), ratingRow.row());
    ASSERT_TRUE(cell);
    screen().settle();
    const auto stars = cell->findChildren<RatingView *>();
    ASSERT_EQ(stars.size(), 1);
    RatingView *shown = stars.first();
    EXPECT_TRUE(shown->isVisibleTo(cell));
    EXPECT_DOUBLE_EQ(shown->rating(), 8);
    const QRect drawn(shown->mapTo(cell, QPoint()), shown->geometry().size());
    EXPECT_GT(drawn.width(), 40) << "the stars have a width";
    EXPECT_GT(drawn.height(), 8) << "the stars have a height";
    EXPECT_TRUE(cell->rect().contains(drawn));
    EXPECT_TRUE(screen().layoutIsSound());
}

// Removing asks first ("Yes" on a phone) unless the passcode was just given; a cancelled
// passcode removes nothing.
TEST_F(EpisodeDetailsActionsTest, RemovalAsksUnlessThePasscodeWasJustGiven)
{
    auto *details = openOwned();
    details->actions().actionPressed();
    EXPECT_EQ(sheetEntries(details), (QStringList{"Share on Facebook", "Share on Twitter", "!Delete"}));
    EXPECT_EQ(details->currentActionSheet()->cancelTitle(),
              QStringLiteral("Cancel"));
    choose(details, QStringLiteral("Delete"));
    EXPECT_EQ(sheetEntries(details), QStringList{"!Yes"});
    EXPECT_EQ(details->currentActionSheet()->cancelTitle(),
              QStringLiteral("No"));
    lockAnswer = 0;
    choose(details, QStringLiteral("Yes"));
    waitForIdle();
    EXPECT_TRUE(service->account(username).episodes.contains(QStringLiteral("E2")));

    lockAnswer = 2;
    details->actions().deletePressed();
    choose(details, QStringLiteral("Yes"));
    waitForIdle();
    EXPECT_FALSE(service->account(username).episodes.contains(QStringLiteral("E2")));

    auto *again = openOwned(QStringLiteral("E3"));
    lockAnswer = 1;
    again->actions().deleteCollectionItemIfNeeded();
    EXPECT_FALSE(again->currentActionSheet());
    waitForIdle();
    EXPECT_FALSE(service->account(username).episodes.contains(QStringLiteral("E3")));
}

// A series held only through disc titles warns before an episode is added; "Cancel" adds nothing.
TEST_F(EpisodeDetailsActionsTest, AddingToASeriesOnlyOnDiscsAsksFirst)
{
    auto *details = open(storedEpisode(QStringLiteral("E1")));
    ASSERT_EQ(barTags(details), QList<int>{EpisodeDetails::addTag});
    details->episode()->serie()->setDataValue(qint64(1), QStringLiteral("_only_on_disc_item"));
    details->buttonWithTag(EpisodeDetails::addTag)->trigger();
    screen().settle();
    EXPECT_TRUE(screen().overlayShows(QStringLiteral("This TV Series is currently only in your collection")));
    ASSERT_TRUE(tapAlert(QStringLiteral("Cancel")));
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(100));
    EXPECT_FALSE(details->interactor()->isAdding());

    // A failed add is shown with its error's texts.
    service->setCommandFault(QStringLiteral("AddTVEpisodeToUserCollection"), FakeTitleService::CommandFault::FailedStatus);
    details->buttonWithTag(EpisodeDetails::addTag)->trigger();
    screen().settle();
    ASSERT_TRUE(tapAlert(QStringLiteral("OK")));
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [this] { return !alerts.isEmpty(); }));
    waitForIdle();
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [details] { return !details->interactor()->isAdding(); }));
    EXPECT_FALSE(service->account(username).episodes.contains(QStringLiteral("E1")));
    service->clearOverrides();

    details->buttonWithTag(EpisodeDetails::addTag)->trigger();
    screen().settle();
    ASSERT_TRUE(tapAlert(QStringLiteral("OK")));
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [this] {
        return service->account(username).episodes.contains(QStringLiteral("E1"));
    }));
    waitForIdle();
}

// The rows: IMDb opens the web page when no application takes the link; a person opens the
// person screen without titles; the description opens whole, read-only, titled by its section.
TEST_F(EpisodeDetailsActionsTest, RowsOpenImdbPersonsAndTheWholeDescription)
{
    enrichFirstEpisode();
    QStringList asked;
    DetailsCollaborators::shared().openApplicationURL = [&asked](const QUrl &url) {
        asked << url.toString();
        return false;
    };
    QPointer<RecordingPersonScreen> person;
    platform::Registry::shared().registerController(DetailsLinkedScreens::personDetails, [&person] {
        person = new RecordingPersonScreen;
        return person.data();
    });
    auto *details = open(onlineEpisode(QStringLiteral("E1")));

    const platform::IndexPath director = rowWithTitle(details, FVCollectionItemDetailsMainDataSectionName, QStringLiteral("Ann Director"));
    ASSERT_TRUE(screen().tapRow(details->tableView(), director.section(), director.row()));
    ASSERT_TRUE(person);
    EXPECT_EQ(person->personName, QStringLiteral("Ann Director"));
    EXPECT_TRUE(person->dontAllowOpenTitles);
    navigation()->popViewController(false);
    screen().settle();

    const platform::IndexPath description = rowWithTitle(details, FVCollectionItemDetailsDescriptionSectionName);
    ASSERT_TRUE(screen().tapRow(details->tableView(), description.section(), description.row()));
    auto *text = dynamic_cast<TextEditor *>(navigation()->topViewController());
    ASSERT_TRUE(text);
    EXPECT_FALSE(text->isEditable());
    EXPECT_EQ(text->navigationItem()->title(), QStringLiteral("Description"));
    EXPECT_TRUE(text->text().endsWith(QStringLiteral("missing its last page.")));
    navigation()->popViewController(false);
    screen().settle();

    const platform::IndexPath imdb = rowWithTitle(details, FVCollectionItemDetailsMainDataSectionName, QStringLiteral("tt0512001"));
    ASSERT_TRUE(screen().tapRow(details->tableView(), imdb.section(), imdb.row()));
    EXPECT_EQ(asked, QStringList{DetailsConfiguration::imdbApplicationURL(QStringLiteral("tt0512001")).toString()});
    auto *browserNavigation = dynamic_cast<platform::NavigationController *>(details->presentedViewController());
    ASSERT_TRUE(browserNavigation);
    EXPECT_TRUE(dynamic_cast<FVWebBrowserViewController *>(browserNavigation->topViewController()));
    details->dismiss(false);
    screen().settle();
}

// The report: "No" to reading about inherited data opens the editor; a text goes to the service
// as a TV episode report and is thanked for; an empty one sends nothing.
TEST_F(EpisodeDetailsActionsTest, TheReportSendsATVEpisodeAndThanks)
{
    enrichFirstEpisode();
    auto *details = open(onlineEpisode(QStringLiteral("E1")));
    const platform::IndexPath report = rowWithTitle(details, FVCollectionItemDetailsReportIncorrectDataSectionName);
    ASSERT_TRUE(report.isValid());
    const auto openEditor = [&]() -> TextEditor * {
        EXPECT_TRUE(screen().tapRow(details->tableView(), report.section(), report.row()));
        EXPECT_TRUE(screen().overlayShows(QStringLiteral("Language and country specific data")));
        EXPECT_TRUE(tapAlert(QStringLiteral("No")));
        auto *editor = dynamic_cast<TextEditor *>(navigation()->topViewController());
        if (editor) {
            EXPECT_EQ(editor->navigationItem()->title(), QStringLiteral("Issue description"));
        }
        return editor;
    };

    TextEditor *editor = openEditor();
    ASSERT_TRUE(editor);
    editor->donePressed();
    screen().settle();
    EXPECT_EQ(navigation()->topViewController(), details);
    EXPECT_TRUE(service->account(username).incorrectDataReports.isEmpty());

    editor = openEditor();
    ASSERT_TRUE(editor && editor->textView());
    editor->textView()->setText(QStringLiteral("The air date is a week early."));
    editor->donePressed();
    screen().settle();
    EXPECT_EQ(navigation()->topViewController(), details);
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(10), [this] {
        return screen().overlayShows(QStringLiteral("Thank you!"));
    }));
    const auto reports = service->account(username).incorrectDataReports;
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports.first().first, QStringLiteral("ReportTVElementIncorrectData"));
    const QMap<QString, QString> expected{{"description", "The air date is a week early."}, {"id", "E1"}, {"type", "TVEpisode"},
                                          {"country", "Neutral"}, {"language", "en"}};
    EXPECT_EQ(reports.first().second, expected);
    EXPECT_FALSE(details->view()->viewWithTag(ProgressView::defaultTag));
}

// Play pushes the play menu; closing it goes back, a remote target is handed on; Share on a
// tablet offers the two networks and posts the episode.
TEST_F(EpisodeDetailsActionsTest, PlayAndShareReachTheirSubsystems)
{
    std::function<void(const std::optional<FVPlayItem> &)> answer;
    DetailsCollaborators::shared().playMenu = [&answer](const QList<PlayMenuSection> &,
                                                        std::function<void(const std::optional<FVPlayItem> &)> chosen) {
        answer = std::move(chosen);
        return new platform::ViewController;
    };
    QList<int> targets;
    DetailsCollaborators::shared().playTarget = [&targets](platform::ViewController *, const FVPlayItem &item) {
        targets << item.playItemType;
    };
    QStringList posts;
    SocialService::setPostObserver([&posts](const CollectionItemPtr &item, const QString &type, const QStringList &) {
        posts << item->serviceId() + " " + type;
    });
    settings().setIsRemoteEnabled(true);
    ownEpisode(QStringLiteral("E2"));
    auto *details = open(storedEpisode(QStringLiteral("E2")), nullptr, ScreenHarness::Device::Tablet);
    details->buttonWithTag(EpisodeDetails::playTag)->trigger();
    screen().settle();
    ASSERT_TRUE(answer);
    EXPECT_NE(navigation()->topViewController(), details);
    answer(std::nullopt);
    screen().settle();
    EXPECT_EQ(navigation()->topViewController(), details);

    details->actions().playButtonDidPress();
    screen().settle();
    answer(FVPlayItem{7, QStringLiteral("Dune"), {}});
    screen().settle();
    EXPECT_EQ(targets, QList<int>{7});
    EXPECT_EQ(navigation()->topViewController(), details);

    details->buttonWithTag(EpisodeDetails::shareTag)->trigger();
    screen().settle();
    EXPECT_EQ(sheetEntries(details), (QStringList{"Facebook", "Twitter"}));
    choose(details, QStringLiteral("Twitter"));
    EXPECT_EQ(posts, QStringList{"E2 SocialPostTypeShareTitleT"});
    SocialService::setPostObserver({});
    settings().setIsRemoteEnabled(false);
}

} // namespace
} // namespace filvano::test
