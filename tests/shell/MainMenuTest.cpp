/*
 * Launches the application as far as its main view and then works the side menu: its rows and
 * counts, the synchronise button, the passcode lock, opening by URL, support mail, help pages and
 * the Statistics kind menu. Tests change a setting, the database or the fake service, drain the
 * main queue so that the menu can follow, and then look rows up by type, because their positions
 * shift as rows come and go. Several tests also judge what was really drawn, by reading pixels
 * from a grab of the window.
 */
#include "ShellFixture.h"

#include "ActionSheetAnswers.h"
#include "FakePeer.h"
#include "FakePeerPage.h"
#include "WebEngineWait.h"

#include "database/VOVovazuduZeridav.h"
#include "generator/CatalogueGenerator.h"
#include "model/DiscItem.h"
#include "platform/devices/WebView.h"
#include "platform/foundation/Device.h"
#include "platform/views/PopoverPresentation.h"
#include "platform/views/ProgressBar.h"
#include "platform/views/TableView.h"
#include "settings/UserDefaultsManager.h"
#include "platform/views/NavigationController.h"
#include "remote-control/FVRemoteDevicesTracker.h"
#include "ui/containers/PasscodeChecker.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/cells/FVMainMenuTableViewCell.h"
#include "ui/containers/FVWebBrowserViewController.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"
#include "homeserver/ServerModel.h"
#include "homeserver/DownloadFileName.h"
#include "homeserver/DownloadsManager.h"
#include "platform/foundation/NotificationCenter.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRect>
#include <QTimeZone>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

namespace filvano::test {
namespace {

class MainMenuTest : public ShellTest {
protected:
    // The launch needs the base fixture's environment, so it comes second.
    void SetUp() override
    {
        ShellTest::SetUp();
        launchToMainView();
    }
    // The mail handlers capture locals of the support test by reference, and environment variables
    // last as long as the process; both are removed before the base class closes the application.
    void TearDown() override
    {
        FVMainMenuViewController::setMailHandler({});
        qunsetenv("FILVANO_SUPPORT_EMAIL");
        ShellTest::TearDown();
    }
    // Finds the row afresh at each call, since it moves when rows above it come or go. The result
    // is null when the table has no menu cell at that place, so callers that may meet this assert
    // it first.
    FVMainMenuTableViewCell *cellOfType(qint64 type) const
    {
        return dynamic_cast<FVMainMenuTableViewCell *>(
            menu()->tableView()->cellForRowAtIndexPath(platform::IndexPath(0, rowOfType(type))));
    }
    // The reload finishes later and reports through the completion, which sets a local flag; the
    // wait therefore has to end before this returns. The extra drain lets the menu take up the new
    // counts.
    void reloadList()
    {
        bool done = false;
        VOVovazuduZeridav::sharedManager().collectionList().reloadCollectionItemsWithCompletion([&done] { done = true; });
        ASSERT_TRUE(drainUntil([&done] { return done; }));
        drain();
    }
};

TEST_F(MainMenuTest, CollectionCountShowsTheListAndTheWholeCatalogue)
{
    for (int index = 1; index <= 150; ++index)
        ASSERT_TRUE(offMain([index] { return catalogue_generator::generatedDisc(index)->saveToDatabase(); }).ok());
    // Generated titles 1-4, 71-74 and 141-144 are from 1951 to 1954: twelve in the filtered list.
    const QVariantMap twelve{{QStringLiteral("year"),
                              QVariantList{QVariantMap{{QStringLiteral("from"), QStringLiteral("1951")},
                                                       {QStringLiteral("to"), QStringLiteral("1954")}}}}};
    // One state of the list filter and the count setting, with the text the Collection row should
    // then show.
    struct Case {
        std::optional<QVariantMap> filter;
        bool showCount;
        QString shown; // empty: the count area is hidden
    };
    // With the filter the list holds 12 of 150 titles and both numbers are shown. Without it the
    // two would be equal, so a single 150 stands. The last case differs from the second by the
    // setting alone, which hides the count.
    for (const Case &c : {Case{twelve, true, QStringLiteral("12 (150)")}, Case{std::nullopt, true, QStringLiteral("150")},
                          Case{std::nullopt, false, QString()}}) {
        SCOPED_TRACE(c.shown.toStdString());
        settings().defs().setValue(QStringLiteral("ShowTitlesCount"), c.showCount);
        VOVovazuduZeridav::sharedManager().collectionList().setCollectionContentFilters(c.filter);
        reloadList();
        // Fetched again after the reload, because a cell taken earlier may no longer stand for
        // this row.
        FVMainMenuTableViewCell *cell = cellOfType(FVMainMenuViewController::Collection);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->isRightContainerViewCollapsed(), c.shown.isEmpty());
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(cell->countLabel()->text(), c.shown);
        }
    }
    // The persons count has a switch of its own. Nothing reloads the collection here, so the menu
    // is asked to rebuild its content and the table to redraw it.
    settings().defs().setValue(QStringLiteral("ShowPersonsCount"), false);
    menu()->updateTableContent();
    menu()->tableView()->reloadData();
    EXPECT_TRUE(cellOfType(FVMainMenuViewController::Persons)->isRightContainerViewCollapsed());
}

TEST_F(MainMenuTest, RowsFollowTheRemoteSettingAndKeepTheSelection)
{
    settings().setIsRemoteEnabled(true);
    drain();
    ASSERT_NE(rowOfType(FVMainMenuViewController::Remote), -1);
    // Trailers and Settings are both opened first, so that the selection is known to move before
    // the Remote row is taken away.
    selectRowOfType(FVMainMenuViewController::Trailers);
    EXPECT_EQ(top(), menu()->trailersNC());
    // Settings lie below the Remote row: their row moves up when it goes.
    selectRowOfType(FVMainMenuViewController::Settings);
    EXPECT_EQ(top(), menu()->settingsNC());
    const int before = selectedRow();

    settings().setIsRemoteEnabled(false);
    drain();
    EXPECT_EQ(rowOfType(FVMainMenuViewController::Remote), -1);
    // One row above the selection has gone, so the same Settings entry is found one place higher:
    // row 7 would become row 6.
    EXPECT_EQ(selectedRow(), before - 1);
    EXPECT_EQ(selectedRow(), rowOfType(FVMainMenuViewController::Settings));

    // Without the row, the play menus' request leaves the screen on top.
    menu()->selectRemoteTabBarItem();
    EXPECT_EQ(top(), menu()->settingsNC());
}

// The download count was a badge nothing drew: the Server row, the item that leads to the
// server screens, shows it in its count pill, from the moment the screens come on.
TEST_F(MainMenuTest, TheServerRowDrawsTheDownloadCountBadge)
{
    // Two finished downloads the queue really holds. A count only faked for the screens was
    // overwritten by the queue's own announcement, a second after it starts, when a loaded run
    // reached the checks after that.
    for (int index : {1, 2}) {
        const std::shared_ptr<DiscItem> disc = catalogue_generator::generatedDisc(index);
        ASSERT_TRUE(offMain([disc] { return disc->saveToDatabase(); }).ok());
        // The file name is made from the title's id, the disc name and the number 1. The queue
        // finds its downloads by such files, so a name of another form would not count.
        const std::optional<QString> name = download_file_name::make(disc->serviceId(), QStringLiteral("Disc 1"), 1);
        ASSERT_TRUE(name);
        QFile file(QDir(DownloadsManager::downloadsFolder()).filePath(*name));
        // write() returns the number of bytes taken, 5 for "movie". The file is closed at the end
        // of this pass, before the queue looks at the folder.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("movie") == 5);
    }
    // The old instance has to go first: the next call to sharedManager() builds a new one, which
    // takes in the two files just written.
    DownloadsManager::resetSharedManager();
    ASSERT_EQ(DownloadsManager::sharedManager().items().size(), 2);
    settings().setInternalServer(ServerModel::create(QStringLiteral("127.0.0.9"), ServerModel::Internal, true)->toArchive());
    // The menu learns of the server through this notification; the row is looked for only after
    // the queue has been drained.
    platform::NotificationCenter::defaultCenter().post(DownloadsManager::connectionDidChangeNotification);
    drain();
    ASSERT_NE(rowOfType(FVMainMenuViewController::Server), -1);
    selectRowOfType(FVMainMenuViewController::Server);
    drain();
    // The menu slides open, as the user would see it.
    container()->anchorTopViewToRightAnimated(false);
    drain();
    FVMainMenuTableViewCell *cell = cellOfType(FVMainMenuViewController::Server);
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->isRightContainerViewCollapsed());
    EXPECT_EQ(cell->countLabel()->text(), QStringLiteral("2"));
    EXPECT_TRUE(cell->countLabel()->isVisible());
    EXPECT_FALSE(cell->countInfoButton()->isVisible()) << "the explanation is of the title counts";
    platform::View *pill = cell->countLabelContainerView();
    ASSERT_TRUE(pill && pill->isVisible() && pill->width() > 0);
    const QImage drawn = menu()->view()->grab().toImage();
    // The pill's rectangle is carried over to the coordinates of the menu's view, because that
    // view is what was grabbed.
    const QRect onMenu(pill->mapTo(menu()->view(), QPoint(0, 0)), pill->size());
    const QColor fill = FVThemeManager::sharedManager().colorForKey(ThemeKey::CountIndicatorViewBadgeBackgroundColor);
    int filled = 0;
    for (int y = onMenu.top(); y <= onMenu.bottom(); ++y)
        for (int x = onMenu.left(); x <= onMenu.right(); ++x) {
            // The grab is measured in device pixels. At a ratio of 2 the point (10, 4) of the view
            // is the pixel (20, 8) of the image.
            const QColor at = drawn.pixelColor(QPoint(x, y) * drawn.devicePixelRatio());
            // Adds 1 for a pixel whose three channel differences sum to less than 30, which allows
            // for slight blending: 9 off in each channel gives 27 and counts, 10 off in each gives
            // 30 and does not.
            filled += qAbs(at.red() - fill.red()) + qAbs(at.green() - fill.green()) + qAbs(at.blue() - fill.blue()) < 30;
        }
    // The digits and the rounded ends take up part of the rectangle, so a third is enough. In a
    // pill of 30 by 18 points more than 180 of the 540 samples must match.
    EXPECT_GT(filled, onMenu.width() * onMenu.height() / 3) << "the pill is drawn in the badge colour";

    // The last download deleted: no badge.
    DownloadsManager::sharedManager().deleteAllItems();
    drain();
    EXPECT_TRUE(cellOfType(FVMainMenuViewController::Server)->isRightContainerViewCollapsed());
}

TEST_F(MainMenuTest, LockedSettingsStayClosedForRowsAndLaunches)
{
    platform::ViewController *before = top();
    VOVovazuduZeridav &database = VOVovazuduZeridav::sharedManager();
    // A code and the ban on editing settings are both set, so opening Settings has to ask for the
    // code.
    database.parental().setParentalPincode(QStringLiteral("1234"));
    database.parental().setParentalDisallowSettingsEditing(true);
    drain();

    // The passcode pad asks; cancelled, it leaves the screen and the selection as they were.
    const auto cancelPad = [this] {
        // The pad is the top screen of a navigation controller presented by the menu. If it is not
        // there the lambda gives false, so the assertions on it also prove that the passcode was
        // asked for.
        auto *navigation = dynamic_cast<platform::NavigationController *>(menu()->presentedViewController());
        auto *pad = navigation ? dynamic_cast<PasscodeChecker *>(navigation->topViewController()) : nullptr;
        if (!pad)
            return false;
        pad->cancelButtonPressed();
        // The pad slides away on the controlled clock.
        harness.settle();
        return drainUntil([this] { return !menu()->presentedViewController(); });
    };
    selectRowOfType(FVMainMenuViewController::Settings);
    ASSERT_TRUE(cancelPad());
    // The selection goes back to the Collection row some time after the pad has closed, so it is
    // waited for.
    EXPECT_TRUE(drainUntil([&] { return selectedRow() == rowOfType(FVMainMenuViewController::Collection); }));
    EXPECT_EQ(top(), before);

    FVExternalLaunchManager &launches = FVExternalLaunchManager::sharedManager();
    // The same lock has to hold for a launch by URL, which does not pass through the menu row. The
    // URL is built from the first scheme the application lists.
    ASSERT_TRUE(launches.handleOpenURLText(launches.shemes().value(0) + QStringLiteral("://settings")));
    drain();
    ASSERT_TRUE(cancelPad());
    drain();
    EXPECT_EQ(top(), before);

    // Switched off for the moment, the lock lets the settings open.
    database.parental().setParentalDeactivated(true);
    selectRowOfType(FVMainMenuViewController::Settings);
    EXPECT_EQ(top(), menu()->settingsNC());
}

TEST_F(MainMenuTest, LaunchesOpenTheirScreenAndAZoneChoosesTheRemoteTarget)
{
    // A new tracker keeps targets from earlier tests out of the indices compared below.
    FVRemoteDevicesTracker::resetSharedTracker();
    FVRemoteDevicesTracker &tracker = FVRemoteDevicesTracker::sharedTracker();
    FVExternalLaunchManager &launches = FVExternalLaunchManager::sharedManager();
    const QVariantList twoTargets{QVariantMap{{QStringLiteral("name"), QStringLiteral("Den")}},
                                  QVariantMap{{QStringLiteral("name"), QStringLiteral("Loft")}}};
    // The targets known to the tracker, the zone named in the URL, and the index expected to be
    // current afterwards.
    struct Case {
        QVariantList targets;
        const char *zone;
        qint64 current; // the target after the launch, from 1; none without targets
    };
    for (const Case &c : {Case{{}, "Den", -1}, Case{twoTargets, "Attic", 1}, Case{twoTargets, "Den", 0}}) {
        SCOPED_TRACE(std::string(c.zone) + (c.targets.isEmpty() ? " without targets" : " with targets"));
        tracker.setRemoteServers(RemoteModel::fromVariantList(c.targets));
        // Starting from the second target tells the outcomes apart: the unknown zone Attic leaves
        // index 1, while Den moves it to 0. With an empty list there is no index to hold, and the
        // tracker answers -1.
        tracker.setCurrentServerIndex(1);
        ASSERT_TRUE(launches.handleOpenURLText(launches.shemes().value(0) + QStringLiteral("://remote?zone=")
                                               + QString::fromLatin1(c.zone)));
        drain();
        EXPECT_EQ(top(), menu()->remoteNC());
        EXPECT_EQ(tracker.currentServerIndex(), c.current);
    }

    ASSERT_TRUE(launches.handleOpenURLText(launches.shemes().value(0) + QStringLiteral("://trailers")));
    drain();
    EXPECT_EQ(top(), menu()->trailersNC());
    // The launch has to mark the menu row as well as open the screen.
    EXPECT_EQ(selectedRow(), rowOfType(FVMainMenuViewController::Trailers));
}

TEST_F(MainMenuTest, SyncButtonStartsASyncAndCancelsARunningOne)
{
    // Twelve operations: three titles kept only here go without a request, then nine new on the
    // service load one by one, and the fake holds the first load.
    for (int index = 1; index <= 3; ++index)
        ASSERT_TRUE(offMain([index] { return catalogue_generator::generatedDisc(index)->saveToDatabase(); }).ok());
    // These titles are known to the service and the user's account but not to this database, so
    // the run has to load them. Their ids run from G1 to G9.
    for (const QString &id : service->addGeneratedDiscTitles(QStringLiteral("G"), 9))
        service->addTitleFromAnotherDevice(username, id);
    settings().defs().setValue(FVNetworkManager::needFullSyncKey, false);
    // Removing every title held here would be asked first; the user has agreed already.
    manager().fullSynchronization().approveRemovalsOfNextRun();
    const QString load = QStringLiteral("LoadDiscTitleAndPersonalDataById");
    // The hold is far longer than the test needs, so the counter stands still at 3 of 12 while the
    // menu is examined.
    service->stallCommand(load, std::chrono::seconds(60));
    // The length of the log before the run, so that loads from the launch are not counted below.
    const qsizetype commands = service->commandLog().size();

    harness.tap(menu()->synchronizeButton());
    EXPECT_TRUE(drainUntil([this] {
        return menu()->synchronizedLabel()->text() == QStringLiteral("Synchronization... 3 of 12");
    })) << menu()->synchronizedLabel()->text().toStdString();
    // Three of twelve operations are done: 3 / 12 = 0.25.
    EXPECT_DOUBLE_EQ(menu()->progressView()->progress(), 0.25);
    EXPECT_GT(menu()->progressViewHeightConstraint(), 0);
    // The three removals come before the loads, so D1 is already gone while the first load is
    // held.
    EXPECT_EQ(rows(QStringLiteral("disc_items"), QStringLiteral("D1")), 0);

    // Tapped while the run goes, the button cancels it: the nine loads are not all asked for,
    // and the last title never arrives.
    harness.tap(menu()->synchronizeButton());
    EXPECT_TRUE(manager().runValues().isCancelled());
    // The hold is lifted only after the cancelling, or waiting for the idle state would last as
    // long as the held load.
    service->stallCommand(load, std::chrono::milliseconds(0));
    waitForIdle();
    // Loads already sent before the cancelling may stand in the log, so the check is for fewer
    // than nine and not for an exact number.
    EXPECT_LT(service->commandLog().mid(commands).count(load), 9);
    EXPECT_EQ(rows(QStringLiteral("disc_items"), QStringLiteral("G9")), 0);
    drain();
    EXPECT_EQ(menu()->progressViewHeightConstraint(), 0);
}

TEST_F(MainMenuTest, ContactSupportNeedsAnAddressAndAMailProgram)
{
    QList<QUrl> opened;
    // The support address from the environment, whether a mail program is present, and whether a
    // message should be opened.
    struct Case {
        const char *address;
        bool mailProgram;
        bool opens;
    };
    // Each condition is missing once before both are met, so neither alone is enough to open a
    // message.
    for (const Case &c : {Case{"", true, false}, Case{"help@filvano.invalid", false, false},
                          Case{"help@filvano.invalid", true, true}}) {
        SCOPED_TRACE(c.address);
        opened.clear();
        qputenv("FILVANO_SUPPORT_EMAIL", c.address);
        // The first function answers whether there is a mail program, and the second takes the URL
        // in its place, so no message window opens during the test.
        FVMainMenuViewController::setMailHandler(
            {[&c] { return c.mailProgram; }, [&opened](const QUrl &url) { opened.append(url); return true; }});
        menu()->contactSupport();
        drain();
        if (c.opens) {
            ASSERT_EQ(opened.size(), 1);
            EXPECT_EQ(opened.first().scheme(), QStringLiteral("mailto"));
            // In a mailto URL the address is the path and the subject is part of the query.
            EXPECT_EQ(opened.first().path(), QStringLiteral("help@filvano.invalid"));
            // Fully decoded, so that the spaces and commas of the subject can be compared as plain
            // text.
            const QString subject = opened.first().query(QUrl::FullyDecoded);
            EXPECT_TRUE(subject.startsWith(QStringLiteral("subject=Filvano  "))) << subject.toStdString();
            // It used to name the phone's system.
            EXPECT_FALSE(subject.contains(QStringLiteral("iOS"))) << subject.toStdString();
            EXPECT_TRUE(subject.contains(QStringLiteral(", Linux ") + platform::Device::systemVersion() + QStringLiteral(", ")))
                << subject.toStdString();
        } else {
            EXPECT_TRUE(opened.isEmpty());
            EXPECT_TRUE(alertTexts().contains(QStringLiteral("You can't send mail from this device")));
            ASSERT_TRUE(alertButton(QStringLiteral("OK")));
            // The alert is closed so that the next case starts without one on the screen.
            harness.tap(alertButton(QStringLiteral("OK")));
            drain();
        }
    }
}

TEST_F(MainMenuTest, HelpAddressesTakeTheLanguageAndTheTheme)
{
    // Both addresses carry the placeholder %@, which is replaced by 1033 here. The theme's colour
    // is added to the help address alone; the guide stays without a query.
    qputenv("FILVANO_HELP_URL", "https://help.filvano.invalid/%@/topics");
    qputenv("FILVANO_BEGINNERS_GUIDE_URL", "https://help.filvano.invalid/%@/guide");
    settings().setApplicationTheme(FVThemeManager::whiteTheme);
    EXPECT_EQ(FVMainMenuViewController::helpAndSupportURLString(),
              QStringLiteral("https://help.filvano.invalid/1033/topics?color=white"));
    EXPECT_EQ(FVMainMenuViewController::beginnersGuideURLString(), QStringLiteral("https://help.filvano.invalid/1033/guide"));
    // TearDown removes only the support address, so these two are taken back here.
    qunsetenv("FILVANO_HELP_URL");
    qunsetenv("FILVANO_BEGINNERS_GUIDE_URL");

    // A cancelled Help and Support sheet leaves the earlier selection.
    const int before = selectedRow();
    menu()->showHelpAndSupportSheet();
    drain();
    ASSERT_TRUE(menu()->currentActionSheet());
    menu()->currentActionSheet()->dismissWithClickedButtonIndex(menu()->currentActionSheet()->cancelButtonIndex(), false);
    drain();
    EXPECT_EQ(selectedRow(), before);
    EXPECT_FALSE(menu()->currentActionSheet());
}

// Support Topics showed a white box the first time it opened: from the first frame of its sliding
// in to the loaded page, the browser's screen shows no blank white, in either theme.
TEST_F(MainMenuTest, SupportTopicsOpensWithoutABlankBoxInEitherTheme)
{
    // Set only if the environment has not chosen a backend, and before the browser is opened,
    // because Qt Quick reads the variable when it first sets up its rendering. The software
    // backend needs no graphics hardware.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    platform::WebView::setOffTheRecord(true);
    // A local server supplies the help page, so that the test does not depend on a network.
    FakePeer site;
    site.route("GET", "/help/1033/topics", [](const RecordedRequest &request) {
        return htmlPage(request, QStringLiteral("Support Topics"), QStringLiteral("<h2>Synchronizing</h2><p>The sync button.</p>"));
    });
    qputenv("FILVANO_HELP_URL", (site.baseUrl() + QStringLiteral("/help/%@/topics")).toUtf8());
    // The share of pure white pixels where the browser's page is drawn.
    const auto whiteShare = [this](FVWebBrowserViewController *browser) {
        platform::WebView *page = browser->webView();
        const QRect area = page->convertRectTo(page->bounds(), window()).toRect() & QRect(QPoint(), window()->size());
        const QImage shot = window()->grab(area).toImage();
        qint64 white = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                white += shot.pixelColor(x, y) == QColor(Qt::white);
        // The product is formed in 64 bits and divided as a double. On a page of 320 by 400 points
        // at ratio 1 there are 128000 pixels, and the limit of 0.05 allows fewer than 6400 white
        // ones.
        return shot.isNull() ? 0.0 : double(white) / (qint64(shot.width()) * shot.height());
    };
    for (const auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
        SCOPED_TRACE(theme == ScreenHarness::Theme::Black ? "black" : "white");
        harness.setTheme(theme);
        drain();
        selectRowOfType(FVMainMenuViewController::HelpAndSupport);
        FVActionSheetViewController *sheet = menu()->currentActionSheet();
        ASSERT_TRUE(sheet);
        chooseSheetEntry(harness, sheet, QStringLiteral("Support Topics"));
        // The browser may be presented by the menu or by the container around it, so the second is
        // tried when the first has none.
        platform::ViewController *shown = menu()->presentedViewController();
        if (!shown && container())
            shown = container()->presentedViewController();
        auto *navigation = qobject_cast<platform::NavigationController *>(shown);
        auto *browser = navigation ? qobject_cast<FVWebBrowserViewController *>(navigation->topViewController()) : nullptr;
        ASSERT_TRUE(browser);
        // Frame by frame while the screen slides in.
        for (int elapsed = 0; elapsed <= 400; elapsed += 50) {
            // Measured before the clock is moved, so the first of the nine samples, from 0 to 400
            // ms, shows the screen as it stands before any animation time has passed.
            EXPECT_LT(whiteShare(browser), 0.05) << "at " << elapsed << " ms";
            harness.advance(50);
        }
        // Loading goes on in the web engine and not on the controlled clock, so it needs its own
        // wait. Both the page and the browser screen have to report that nothing is loading.
        ASSERT_TRUE(waitForWebEngine([&] { return !browser->webView()->isLoading() && browser->loadingThreads() == 0; }));
        harness.settle();
        // A page that has loaded may not have been painted yet, so the final measurement waits for
        // the painting too.
        ASSERT_TRUE(waitForPagePainted(browser->webView()->engineView()));
        EXPECT_LT(whiteShare(browser), 0.05);
        // The screen under the full-screen browser (the collection beside the open menu) is not seen.
        EXPECT_TRUE(layoutIsSound(*navigation->view()));
        EXPECT_TRUE(window()->grab().toImage().save(ScreenHarness::screenshotPath(QStringLiteral("support-topics"), harness.device(), theme)));
        // Closed without animation, so that the second theme starts again from the menu.
        navigation->dismiss(false);
        drain();
    }
    qunsetenv("FILVANO_HELP_URL");
}

TEST_F(MainMenuTest, TheStatisticsRowOpensTheKindMenu)
{
    selectRowOfType(FVMainMenuViewController::Statistics);
    drain();
    FVActionSheetViewController *sheet = menu()->currentActionSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->buttonTitleAtIndex(0), QStringLiteral("Media Formats"));
    // Opening the kind menu must not yet create a statistics screen; that depends on the kind
    // chosen.
    EXPECT_FALSE(menu()->statisticViewController());
    sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
    drain();
    EXPECT_FALSE(menu()->currentActionSheet());
}

// Cancelling the kind menu left the Statistics row marked beside the collection's row.
TEST_F(MainMenuTest, CancellingTheKindMenuMarksTheCollectionRowAlone)
{
    const int collection = selectedRow();
    ASSERT_GE(collection, 0);
    // Clicked in the window rather than selected through selectRowOfType, so that the row goes
    // through the same pressing and marking as under a user's hand.
    harness.clickInWindow(cellOfType(FVMainMenuViewController::Statistics));
    harness.settle();
    FVActionSheetViewController *sheet = menu()->currentActionSheet();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(sheet->cancelButton());
    harness.clickInWindow(sheet->cancelButton());
    harness.settle();
    EXPECT_FALSE(menu()->currentActionSheet());
    EXPECT_EQ(selectedRow(), collection);
    FVMainMenuTableViewCell *statistics = cellOfType(FVMainMenuViewController::Statistics);
    EXPECT_FALSE(statistics->isSelected());
    EXPECT_FALSE(statistics->isHighlighted());
    EXPECT_TRUE(cellOfType(FVMainMenuViewController::Collection)->isSelected());
    // Drawn as the rows that were never touched.
    const auto backdrop = [this](qint64 type) {
        FVMainMenuTableViewCell *cell = cellOfType(type);
        const QRect area = cell->convertRectTo(cell->bounds(), window()).toRect();
        return window()->grab(area).toImage().pixelColor(area.width() - 8, area.height() / 2);
    };
    EXPECT_EQ(backdrop(FVMainMenuViewController::Statistics), backdrop(FVMainMenuViewController::Persons));
    EXPECT_TRUE(layoutIsSound(*menu()->view()));
}

// On a tablet the kind menu hung from the middle of the window, not from the row.
TEST_F(MainMenuTest, OnATabletTheKindMenuHangsFromTheStatisticsRow)
{
    // The size has to be applied to the window before the row is selected, because the kind menu
    // is placed when it opens.
    harness.setDevice(ScreenHarness::Device::Tablet);
    window()->applyDeviceSize();
    drain();
    selectRowOfType(FVMainMenuViewController::Statistics);
    drain();
    FVActionSheetViewController *sheet = menu()->currentActionSheet();
    ASSERT_TRUE(sheet);
    platform::TableView *table = menu()->tableView();
    // The row's rectangle is converted from the table to the menu's view, because a popover's
    // source rectangle is measured in its source view.
    const QRectF row = table->convertRectTo(table->rectForRowAtIndexPath(platform::IndexPath(0, rowOfType(FVMainMenuViewController::Statistics))),
                                            menu()->view());
    EXPECT_EQ(sheet->popoverPresentationController()->sourceView(), menu()->view());
    EXPECT_EQ(sheet->popoverPresentationController()->sourceRect(), row);
    sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
    drain();
}

// On a tablet a click beside the kind menu, over the collection, closes it as a popover closes.
// Drawn scaled to fit a smaller screen, every click after the row's went back to that row.
TEST_F(MainMenuTest, OnATabletAClickBesideTheKindMenuClosesIt)
{
    harness.setDevice(ScreenHarness::Device::Tablet);
    window()->applyDeviceSize();
    // The tablet window is made to fit 1000 by 1200 points, so that the clicks below have to pass
    // through the scaling.
    window()->showFitting(QSizeF(1000, 1200));
    drain();
    harness.clickInWindow(cellOfType(FVMainMenuViewController::Statistics));
    harness.settle();
    FVActionSheetViewController *sheet = menu()->currentActionSheet();
    ASSERT_TRUE(sheet);
    // The point lies 60 points in from the lower right corner, over the collection and away from
    // the menu. It is given in the window's own unscaled coordinates.
    const QRectF bounds = window()->bounds();
    harness.clickInWindow(window(), QPointF(bounds.width() - 60, bounds.height() - 60));
    harness.settle();
    EXPECT_FALSE(menu()->currentActionSheet());
    // The overlay has to go together with the sheet, or it would stay above the window and take
    // later clicks.
    EXPECT_EQ(window()->topOverlay(), nullptr);
}

// Saves the menu in two states, synchronised and synchronising, for two devices and two themes:
// eight pictures in all.
TEST_F(MainMenuTest, Screenshots)
{
    for (const auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet}) {
        for (const auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
            harness.setDevice(device);
            harness.setTheme(theme);
            window()->applyDeviceSize();
            container()->anchorTopViewToRightAnimated(false);
            // A fixed date keeps the label of the last synchronisation from changing between runs.
            settings().setLastSynchronizedDate(QDateTime(QDate(2026, 12, 16), QTime(21, 5), QTimeZone::utc()));
            manager().runValues().setActivity({});
            menu()->updateUI();
            drain();
            // The assertion inside returns from this lambda only, so one picture that cannot be
            // saved fails the test without stopping the others.
            const auto save = [&](const QString &name) {
                const QImage shot = window()->grab().toImage();
                ASSERT_TRUE(shot.save(ScreenHarness::screenshotPath(name, device, theme)));
            };
            save(QStringLiteral("main-menu-synced"));
            // No synchronisation is started: the values are written directly, and updateUI() then
            // brings them to the label and the bar.
            manager().runValues().setActivity(QStringLiteral("Synchronization..."));
            manager().runValues().setItem(3);
            manager().runValues().setOfItems(12);
            menu()->updateUI();
            drain();
            save(QStringLiteral("main-menu-syncing"));
            // Put back to idle, so that the next round does not begin with a run still shown.
            manager().runValues().setActivity({});
            manager().runValues().setItem(0);
            manager().runValues().setOfItems(0);
            menu()->updateUI();
        }
    }
}

} // namespace
} // namespace filvano::test
