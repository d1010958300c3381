/*
 * Drives the poster and backdrop selection screen against the fake service: listing, language
 * filter, choosing, rating, reporting, preview, upload and failure. Sample images are offered
 * before the screen opens, and the checks then compare the screen with the requests and account
 * data that the service recorded. Most actions end in a request followed by a reload, so the order
 * of waits matters: first the queue that sends, then the list. The language filter lives in the
 * shared user settings.
 */
#include "PostersUiFixture.h"

#include "contribution-ui/BaseContributionViewController.h"
#include "contribution/model/ContributionMovieItemMainModel.h"
#include "artwork-ui/LanguageFilterDropdownMenuModel.h"
#include "artwork-ui/PosterPreviewViewController.h"
#include "personal/RatingViewController.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Button.h"
#include "platform/views/Label.h"
#include "platform/views/Registry.h"
#include "sync/FVNetworkManager.h"
#include "ui/controls/TextEditor.h"
#include "ui/theme/ThemeKeys.h"

#include <QScopeGuard>

namespace filvano::test {

using PostersSelectionTest = PostersUiTest;

TEST_F(PostersSelectionTest, ListsTheTitlesPostersInItsLanguageWithTheirMarksAndTexts)
{
    offerSampleImages();
    // The first number after the title is the image mode: 0 lists posters, 1 lists backdrops.
    auto *selection = open(storedMovie(), 0, 0);
    // The title is English: the Dutch poster is left out, the neutral one is in its group.
    EXPECT_EQ(shownIds(selection), QStringList({"P-en-1", "P-neu-3", "P-en-4"}));
    EXPECT_EQ(service->lastRequestOf(QStringLiteral("LoadMoviePosters")).query.value(QStringLiteral("movieid")), u"M7001");
    PostersSelectionTableViewCell *first = row(selection, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->centerLabel()->text(), u"Poster #: 1");
    // There is no own rating yet, so the service's 7 stands alone. Once the user rates it with 8,
    // as in the rating test, the same row reads "8 (7)".
    EXPECT_EQ(first->ratingLabel()->text(), u"7");
    EXPECT_FALSE(first->topLineView()->isHidden());
    EXPECT_TRUE(first->bottomLineView()->isHidden());
    EXPECT_FALSE(first->posterImageView()->image().isNull());
    // The width for a poster row; the series test expects 107 for a backdrop.
    EXPECT_EQ(first->posterImageViewWidth(), 43);

    // All languages, from the menu: the Dutch poster joins, after the English group.
    selection->languageFilterBarButtonItem()->trigger();
    screen().settle();
    DropdownMenuViewController *menu = selection->dropdownMenuViewController();
    ASSERT_TRUE(menu->isShown());
    // Row 1 is the entry for all languages, after the default one. Going through the menu's own
    // handler also covers the closing of the menu and the saving of the setting.
    menu->didSelectRowAtIndexPath(menu->tableView(), platform::IndexPath(0, 1));
    waitForList(selection);
    EXPECT_FALSE(menu->isShown());
    EXPECT_EQ(UserDefaultsManager::sharedManager().postersLanguageFilter(), 1);
    EXPECT_EQ(shownIds(selection), QStringList({"P-en-1", "P-neu-3", "P-en-4", "P-nl-2"}));
    EXPECT_TRUE(selection->languageFilterBarButtonItem()->tintColor().has_value());
    // The same row again still asks the service.
    const qsizetype before = logSize();
    selection->menuRowSelected(LanguageFilterDropdownMenuModel::allRow);
    waitForList(selection);
    EXPECT_TRUE(commandsSince(before).contains(QStringLiteral("LoadMoviePosters")));
}

TEST_F(PostersSelectionTest, ChoosingQueuesTheImageChoiceAndReloadsAtItsStop)
{
    offerSampleImages();
    auto *selection = open(storedMovie(), 0, 0);
    screen().tap(row(selection, 1)->selectButton());
    // The queued choice has to be carried out before the reload it causes can be awaited. In the
    // reverse order waitForList could be satisfied by the list that is already there.
    waitForIdle();
    waitForList(selection);
    // The account files a choice under the title's id and the image type, so a poster and a
    // backdrop of one movie can be chosen side by side.
    EXPECT_EQ(service->account(username).userSelectedImages.value(QStringLiteral("M7001/Poster")), u"P-neu-3");
    // A movie's image choice is announced with type 14 and a series' with type 15, so a listener
    // can tell the two apart.
    EXPECT_TRUE(heard(stopped).contains(Heard{stopped, QStringLiteral("M7001"), 14, false}));
    // The reloaded list shows the user's choice and no yellow mark.
    ASSERT_EQ(shownIds(selection).size(), 3);
    EXPECT_TRUE(selection->postersModels().at(1).userSelected());
    EXPECT_EQ(row(selection, 0)->selectButton()->currentImage().image(),
              platform::Image::named(QStringLiteral("ScannerMarkNotSelected")).image());
    EXPECT_FALSE(selection->view()->viewWithTag(ProgressView::defaultTag));

    // Its mark again hands the choice back.
    row(selection, 1)->selectButtonDidPress();
    waitForIdle();
    waitForList(selection);
    EXPECT_FALSE(service->account(username).userSelectedImages.contains(QStringLiteral("M7001/Poster")));
    // Counting from 0 searches the whole log, which is enough because this command is not expected
    // from the choice made before.
    EXPECT_TRUE(commandsSince(0).contains(QStringLiteral("RemoveMovieUserSelectedImage")));
}

TEST_F(PostersSelectionTest, ASeriesChoiceIsTypeFifteenForEverySeason)
{
    offerSampleImages();
    auto *selection = open(storedSerie(), 1, 1);
    EXPECT_EQ(shownIds(selection), QStringList({"SB-en-1"}));
    EXPECT_EQ(service->lastRequestOf(QStringLiteral("LoadSerieBackdrops")).query.value(QStringLiteral("seriesid")), u"S6001");
    // Backdrops: the first shows the yellow mark, and a row is wide without a language button.
    PostersSelectionTableViewCell *first = row(selection, 0);
    EXPECT_EQ(first->selectButton()->currentImage().image(),
              platform::Image::named(QStringLiteral("ScannerMarkSelectedYellow")).image());
    // This is the language button, which a poster row shows and a backdrop row does without.
    EXPECT_TRUE(first->topButton()->isHidden());
    EXPECT_EQ(first->posterImageViewWidth(), 107);
    EXPECT_FALSE(selection->languageFilterBarButtonItem());

    first->selectButtonDidPress();
    waitForIdle();
    waitForList(selection);
    // Reading the request back shows what reached the service: one choice with season -1, which
    // covers every season.
    const RecordedRequest request = service->lastRequestOf(QStringLiteral("SetTVUserSelectedImage"));
    EXPECT_EQ(request.query.value(QStringLiteral("season")), u"-1");
    EXPECT_EQ(request.query.value(QStringLiteral("picturetype")), u"Backdrop");
    EXPECT_TRUE(heard(stopped).contains(Heard{stopped, QStringLiteral("S6001"), 15, false}));
}

TEST_F(PostersSelectionTest, ARefusedChoiceTakesItsOverlayAway)
{
    // The synchroniser refuses an image without an id and calls no completion.
    EXPECT_FALSE(manager().itemRequests().updateMovieUserSelectedImageForMovieItem(
        MovieItem::movieItemWithServiceId(QStringLiteral("M7001")), PosterModel(), QStringLiteral("Poster"), [] {}));
    offerSampleImages();
    auto *selection = open(storedMovie(), 0, 0);
    // While a synchronisation is marked as running, the choice is refused within the press itself,
    // so the flag can be put back at once. No completion follows a refusal, so the screen has to
    // take its overlay away on the refusal itself; otherwise it would stay.
    manager().runValues().setIsSyncing(true);
    row(selection, 0)->selectButtonDidPress();
    manager().runValues().setIsSyncing(false);
    EXPECT_FALSE(selection->view()->viewWithTag(ProgressView::defaultTag));
}

TEST_F(PostersSelectionTest, RatingSendsOnlyAChangeAndNoRatingSendsZero)
{
    offerSampleImages();
    auto *selection = open(storedMovie(), 0, 0);
    screen().tap(row(selection, 0)->ratingTapView());
    screen().settle();
    auto *picker = dynamic_cast<RatingViewController *>(navigation()->topViewController());
    ASSERT_TRUE(picker);
    // The tap stores which image is being rated. The picker's answer carries a number and no
    // image, so the later calls depend on this model.
    EXPECT_EQ(selection->selectedPosterModel()->serviceID(), u"P-en-1");

    qsizetype before = logSize();
    selection->ratingViewControllerDidSelectRating(-1); // no rating either way
    screen().settle();
    // The picker closes even though the answer changes nothing and no request goes out.
    EXPECT_EQ(navigation()->topViewController(), selection);
    // Proving that nothing was sent needs an idle queue: a request still waiting there would be
    // missing from the log and the check would pass too early.
    APIRequest::waitUntilQueueIsIdle();
    EXPECT_FALSE(commandsSince(before).contains(QStringLiteral("RateMovieImage")));

    // The picker is not opened again, since P-en-1 is still the selected model.
    selection->ratingViewControllerDidSelectRating(8);
    waitForList(selection);
    EXPECT_EQ(service->account(username).imageRatings.value(QStringLiteral("P-en-1")), u"8");
    EXPECT_EQ(row(selection, 0)->ratingLabel()->text(), u"8 (7)");
    // The demo service keeps the rating across restarts.
    service->restoreAccounts(service->accountsNode());
    EXPECT_EQ(service->account(username).imageRatings.value(QStringLiteral("P-en-1")), u"8");

    // The same value again sends nothing; "No Rating" on the rated image sends "0".
    row(selection, 0)->ratingViewDidTap();
    before = logSize();
    selection->ratingViewControllerDidSelectRating(8);
    APIRequest::waitUntilQueueIsIdle();
    EXPECT_FALSE(commandsSince(before).contains(QStringLiteral("RateMovieImage")));
    // The own rating is 8 by now, so -1 is a real change, unlike at the start of the test. It goes
    // out as "0", and the service then drops the entry instead of storing a zero.
    selection->ratingViewControllerDidSelectRating(-1);
    waitForList(selection);
    EXPECT_EQ(service->lastRequestOf(QStringLiteral("RateMovieImage")).query.value(QStringLiteral("rating")), u"0");
    EXPECT_FALSE(service->account(username).imageRatings.contains(QStringLiteral("P-en-1")));
}

TEST_F(PostersSelectionTest, AReportSendsTheImagesIdAndAnEmptyOneSendsNothing)
{
    offerSampleImages();
    auto *selection = open(storedMovie(), 0, 0);
    row(selection, 1)->reportIncorrectDataDidPress();
    screen().settle();
    auto *editor = dynamic_cast<TextEditor *>(navigation()->topViewController());
    ASSERT_TRUE(editor);
    // The editor was opened through the row, but its answer is handed over directly together with
    // the image. An empty text closes the editor and makes no report.
    selection->reportTextDidArrive(QString(), selection->postersModels().at(1));
    screen().settle();
    APIRequest::waitUntilQueueIsIdle();
    EXPECT_EQ(navigation()->topViewController(), selection);
    EXPECT_TRUE(service->account(username).incorrectDataReports.isEmpty());

    // The editor is already closed, and the call still works because the image is passed along
    // with the text.
    selection->reportTextDidArrive(QStringLiteral("Wrong film"), selection->postersModels().at(1));
    APIRequest::waitUntilQueueIsIdle();
    // The request queue being idle does not mean that the reply has been handled on the main
    // queue. This short drain lets the thank-you notice appear before it is looked for.
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(100));
    screen().settle();
    const auto reports = service->account(username).incorrectDataReports;
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].first, u"ReportMovieElementIncorrectData");
    // The service's contract: the image's own id goes under "movieid".
    EXPECT_EQ(reports[0].second.value(QStringLiteral("movieid")), u"P-neu-3");
    EXPECT_EQ(reports[0].second.value(QStringLiteral("type")), u"Poster");
    EXPECT_TRUE(screen().overlayShows(QStringLiteral("Thank you!")));
}

TEST_F(PostersSelectionTest, TappingAnImageOpensItsPreviewAndTheLanguageButtonExplains)
{
    offerSampleImages();
    auto *selection = open(storedMovie(), 0, 0);
    screen().tap(row(selection, 0)->topButton());
    screen().settle();
    EXPECT_TRUE(screen().overlayShows(QStringLiteral("Language")));
    // The explanation has to be dismissed first, as it lies over the rows that are tapped next.
    screen().tapOverlayButton();
    screen().settle();

    screen().tap(row(selection, 2)->posterImageView());
    screen().settle();
    auto *preview = dynamic_cast<PosterPreviewViewController *>(navigation()->topViewController());
    ASSERT_TRUE(preview);
    // The preview and the selection must agree on the image: row 2 is P-en-4 in the default
    // language's list.
    EXPECT_EQ(preview->posterModel()->serviceID(), u"P-en-4");
    EXPECT_EQ(selection->selectedPosterModel()->serviceID(), u"P-en-4");
    // The download ends in one queue and the image is handed over in another, so both are waited
    // for before the size is read.
    PosterModel::posterImageQueue().waitUntilAllOperationsAreFinished();
    platform::DispatchQueue::drainMain(std::chrono::seconds(5), [preview] { return !preview->imageView()->image().isNull(); });
    EXPECT_EQ(preview->imageView()->image().size(), QSizeF(400, 600));
}

TEST_F(PostersSelectionTest, ThumbnailsLoadOnlyForRowsOnScreenAndStopWhenTheyLeave)
{
    QList<Offered> many;
    // The images differ in id and number alone. With equal language, rating and resolution the
    // number decides the order, which puts P1 in row 0 and P30 in row 29.
    for (int number = 1; number <= 30; ++number)
        many.append({QStringLiteral("P%1").arg(number), QStringLiteral("en"), 5, 1000, number});
    offerImages(QStringLiteral("M7001"), many, {});
    // The loads wait, so what is pending is what the rows asked for.
    PosterModel::posterImageQueue().setSuspended(true);
    auto *selection = open(storedMovie(), 0, 0);
    ASSERT_EQ(selection->postersModels().size(), 30);
    const auto pending = [] { return PosterModel::pendingLoads().keys(); };
    // A pending load is known by the image's hash and a suffix: "-0" for the thumbnail and "-1"
    // for the full image.
    EXPECT_TRUE(pending().contains(QStringLiteral("P1-hash-0")));
    EXPECT_FALSE(pending().contains(QStringLiteral("P30-hash-0")));
    // Fewer than 30 pending loads confirm that opening the list does not ask for every thumbnail.
    EXPECT_LT(pending().size(), 30);

    // The jump to the last row moves P1 off the screen. Its load has not started, as the queue is
    // suspended, so its absence afterwards means that it was withdrawn and not that it finished.
    selection->tableView()->scrollToRowAtIndexPath(platform::IndexPath(0, 29), platform::TableView::ScrollPosition::Bottom, false);
    screen().settle();
    EXPECT_TRUE(pending().contains(QStringLiteral("P30-hash-0")));
    EXPECT_FALSE(pending().contains(QStringLiteral("P1-hash-0")));
    EXPECT_FALSE(pending().contains(QStringLiteral("P1-hash-1"))); // never a full image in the list
}

TEST_F(PostersSelectionTest, TheLanguageMenuMarksTheChosenRow)
{
    using Menu = LanguageFilterDropdownMenuModel;
    using Accessory = platform::TableViewCell::AccessoryType;
    UserDefaultsManager &settings = UserDefaultsManager::sharedManager();
    EXPECT_EQ(Menu::menuRows(), QStringList({Menu::defaultRow, Menu::allRow}));
    // A row name that the menu does not know gives an empty title and no error.
    EXPECT_EQ(Menu::titleByRow(QStringLiteral("OtherRow")), QString());
    // The menu keeps no state of its own: its functions read the shared setting when called, so
    // changing the setting is enough to move the checkmark.
    settings.setPostersLanguageFilter(1);
    EXPECT_EQ(Menu::accessoryTypeForRow(Menu::allRow), Accessory::Checkmark);
    EXPECT_EQ(Menu::accessoryTypeForRow(Menu::defaultRow), Accessory::None);
    EXPECT_EQ(Menu::iconTintColorByRow(Menu::allRow), FVThemeManager::sharedManager().colorForKey(ThemeKey::MainGreenColor));
    // An invalid colour means that the row's icon has no tint.
    EXPECT_FALSE(Menu::iconTintColorByRow(Menu::defaultRow).isValid());
    settings.setPostersLanguageFilter(0);
    EXPECT_EQ(Menu::accessoryTypeForRow(Menu::defaultRow), Accessory::Checkmark);
    // The checkmark and the tint follow different rules. The default row gets the checkmark when
    // chosen but no tint, so with filter 0 neither icon is tinted.
    EXPECT_FALSE(Menu::iconTintColorByRow(Menu::defaultRow).isValid());
    EXPECT_FALSE(Menu::iconTintColorByRow(Menu::allRow).isValid());
}

TEST_F(PostersSelectionTest, UploadOpensTheContributionScreenWithAPosterRowAndHelpExplainsTheMarks)
{
    offerSampleImages();
    auto *selection = open(storedMovie(), 1, 0);
    // Without the contribution screens the button does nothing.
    selection->uploadBarButtonItem()->trigger();
    screen().settle();
    EXPECT_EQ(navigation()->topViewController(), selection);

    const QString backdropScreen = QStringLiteral("ContributionBackdropViewControllerStoryboardIdentifier");
    const QString storyboard = QStringLiteral("Contribution_Storyboard");
    // The upload button finds its screen by this identifier and storyboard name, so registering
    // the pair is what brings the button to life.
    platform::Registry::shared().registerController(backdropScreen, [] { return new BaseContributionViewController; }, storyboard);
    // The registry is shared by the whole process. The guard removes the entry on every way out,
    // including an ASSERT that returns early, so that a later test again finds the button without
    // a screen.
    const auto unregister = qScopeGuard([&] { platform::Registry::shared().unregisterController(backdropScreen, storyboard); });
    selection->uploadBarButtonItem()->trigger();
    screen().settle();
    auto *contribution = dynamic_cast<BaseContributionViewController *>(navigation()->topViewController());
    ASSERT_TRUE(contribution);
    EXPECT_EQ(contribution->collectionItem()->serviceId(), u"M7001");
    const ContributionMainModelPtr model = contribution->contributionMainModel();
    ASSERT_TRUE(dynamic_cast<ContributionMovieItemMainModel *>(model.get()));
    EXPECT_EQ(model->modelType(), ContributionMainModelType::backdrop);
    // The number is checked beside the name, so that reordering the enumeration does not go
    // unnoticed.
    EXPECT_EQ(int(model->modelType()), 32);
    EXPECT_EQ(model->title(), u"Backdrop");
    EXPECT_FALSE(model->discItemType().has_value());
    // The selection has to be on top again before its help is opened.
    navigation()->popViewController(false);
    screen().settle();

    const QList<HelpItem> items = selection->helpItems();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[1].itemTitle, u"This backdrop is selected by the system based on ratings and other criteria.");
    selection->helpBarButtonItem()->trigger();
    screen().settle();
    // Help is presented over the screen and not pushed, so it is looked for as the presented
    // controller and not on the navigation stack.
    EXPECT_TRUE(dynamic_cast<HelpViewController *>(selection->presentedViewController()));
}

TEST_F(PostersSelectionTest, AFailedListClosesTheScreen)
{
    offerSampleImages();
    const CollectionItemPtr movie = storedMovie();
    // The fault concerns this one command, so the movie is stored normally and just the loading of
    // its list fails.
    service->setCommandFault(QStringLiteral("LoadMoviePosters"), FakeTitleService::CommandFault::FailedStatus);
    auto *selection = open(movie, 0, 0);
    // The screen may already have been removed when open returns, so the pointer is not used. A
    // single controller left on the stack shows that the selection closed itself.
    Q_UNUSED(selection);
    EXPECT_EQ(navigation()->viewControllers().size(), 1);
    EXPECT_FALSE(alerts.isEmpty());
}

TEST_F(PostersSelectionTest, ATitleWithoutServiceIdSendsNothing)
{
    const qsizetype before = logSize();
    // With an empty id there is nothing to ask the service for: the list stays empty and the
    // command must be missing from the log.
    auto *selection = open(MovieItem::movieItemWithServiceId(QString()), 0, 0);
    EXPECT_TRUE(selection->postersModels().isEmpty());
    EXPECT_FALSE(commandsSince(before).contains(QStringLiteral("LoadMoviePosters")));
}

TEST_F(PostersSelectionTest, Screenshots)
{
    offerSampleImages();
    const CollectionItemPtr movie = storedMovie();
    for (auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet})
        for (auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black})
            for (unsigned mode : {0u, 1u}) {
                // Filter 1 is set in each round, so that the pictures include the Dutch poster as
                // well. Two devices, two themes and two modes make eight pictures from one stored
                // movie.
                UserDefaultsManager::sharedManager().setPostersLanguageFilter(1);
                auto *selection = open(movie, mode, 0, device, theme);
                ASSERT_FALSE(selection->postersModels().isEmpty());
                screen().saveScreenshot(mode == 0 ? QStringLiteral("posters-selection") : QStringLiteral("backdrops-selection"));
            }
}

} // namespace filvano::test
