/*
 * Drives the program from the login screen to the main view, the menu and the play screen, and
 * compares what it shows with the sample and the database. Each test begins with the fixture's
 * sign-in step and then waits on conditions, since replies, alerts and screens arrive through the
 * main queue. The expected titles and counts are worked out from the fixture's owned lists and
 * from queries, so most checks follow the sample when it changes.
 */
#include "DemoRunFixture.h"
#include "OverlayAlerts.h"
#include "StartupHooksReset.h"
#include "support/ScreenHarness.h"

#include "account-ui/FVLoginViewController.h"
#include "account-ui/FVUserInputViewController.h"
#include "app/FilvanoAppDelegate.h"
#include "app/StartupHooks.h"
#include "database/VOVovazuduZeridav.h"
#include "ui/services/DetailsCollaborators.h"
#include "ui/services/DetailsPlayMenu.h"
#include "details/DetailsTopViewCollectionViewCell.h"
#include "details/FVCollectionItemDetailsViewController.h"
#include "model/CollectionItem.h"
#include "model/DiscItem.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/Button.h"
#include "platform/views/CollectionView.h"
#include "platform/views/EventSimulator.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Registry.h"
#include "platform/views/SegmentedControl.h"
#include "platform/views/SlidingViewController.h"
#include "platform/views/TableView.h"
#include "platform/views/TextField.h"
#include "platform/views/Window.h"
#include "remote-ui/FVPlayViewController.h"
#include "remote-control/FVRemoteDevicesTracker.h"
#include "remote-ui/RemoteSettings.h"
#include "servers-ui/DownloadsSettings.h"
#include "settings/RemoteControlSettings.h"
#include "shell/FVMainMenuViewController.h"
#include "sync/FVNetworkOperationQueue.h"
#include "ui/cells/FVMainMenuTableViewCell.h"

#include <QHostAddress>
#include <QLineEdit>
#include <QPointer>
#include <utility>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

TEST_F(DemoRunTest, SigningInOnTheLoginScreenEndsOnTheMainViewWithTheWholeSample)
{
    // An ASSERT inside the helper only leaves the helper; this wrapper is what ends the test when
    // the sign-in fails.
    ASSERT_NO_FATAL_FAILURE(signInToTheMainView(true));
    // The start-up check finds a new account and brings in every title it owns.
    EXPECT_TRUE(settleUntil([&] { return wholeSampleIn(); }, std::chrono::seconds(120)));
    // After a wait that timed out, this second pass names each table that falls short and by how
    // much.
    for (auto it = owned.cbegin(); it != owned.cend(); ++it)
        EXPECT_EQ(present(it.key(), *it), it->size()) << it.key().toStdString();
    EXPECT_TRUE(LoginManager::sharedManager().isUserLoggedIn());
}

TEST_F(DemoRunTest, TheMenusSyncButtonBringsInTheSampleAndTheMenuCountsIt)
{
    ASSERT_NO_FATAL_FAILURE(signInToTheMainView(false));
    // Without automatic synchronisation the start asks first; the demo's welcome message
    // comes as well. Neither is taken up here.
    const QString question = QStringLiteral("Changes have been made to your collection, would you like to synchronize now?");
    const QString welcome = QStringLiteral("Welcome to the Filvano demo. Would you like to read the beginners guide?");
    QStringList answered;
    // The two alerts may come in either order. An alert already answered does not end the wait
    // again, even if it is still on screen while it closes.
    while (answered.size() < 2) {
        QStringList texts;
        ASSERT_TRUE(settleUntil(
            [&] {
                texts = overlayAlertTexts(window);
                return (texts.contains(question) && !answered.contains(question))
                    || (texts.contains(welcome) && !answered.contains(welcome));
            },
            std::chrono::seconds(60)))
            << answered.join(QLatin1Char('|')).toStdString();
        // The condition leaves the texts of its last check in texts, so the choice rests on what
        // was on screen when the wait ended.
        const QString shown = texts.contains(question) ? question : welcome;
        harness->tap(overlayAlertButton(window, shown == question ? QStringLiteral("No") : QStringLiteral("Later")));
        answered.append(shown);
    }
    ASSERT_TRUE(settleUntil([&] { return !window->topOverlay(); }, std::chrono::seconds(10)));
    // Declining has to leave the table empty; otherwise the titles found later would not show that
    // the button brought them in.
    EXPECT_EQ(count(QStringLiteral("select count(*) from disc_items")), 0);

    container()->anchorTopViewToRightAnimated(false);
    auto *menu = qobject_cast<FVMainMenuViewController *>(container()->underLeftViewController());
    ASSERT_TRUE(menu);
    menu->view();
    harness->settle();
    harness->tap(menu->synchronizeButton());
    ASSERT_TRUE(settleUntil([&] { return wholeSampleIn(); }, std::chrono::seconds(120)));

    // The list holds every sample title, and the menu counts the list and the persons.
    const auto countShown = [menu](qint64 type) {
        // The position in the menu's content is also the row in section 0, so the type found at
        // index 3 is read from the cell at row 3. A missing row, a missing cell or a collapsed
        // count gives an empty text, which lets the wait below try again.
        const QVariantList rows = menu->tableContent();
        for (int row = 0; row < rows.size(); ++row) {
            if (rows.at(row).toMap().value(FVMainMenuViewController::rowTypeKey).toLongLong() != type)
                continue;
            auto *cell = dynamic_cast<FVMainMenuTableViewCell *>(
                menu->tableView()->cellForRowAtIndexPath(platform::IndexPath(0, row)));
            return cell && !cell->isRightContainerViewCollapsed() ? cell->countLabel()->text() : QString();
        }
        return QString();
    };
    QStringList listed;
    const auto listedIds = [&] {
        // Refreshes the shared list as well as returning it: the expected count, the failure
        // message and the checks after the wait all read listed.
        listed.clear();
        for (const auto &item : VOVovazuduZeridav::sharedManager().collectionList().collectionItemsQueue())
            listed.append(item->serviceId());
        return listed;
    };
    // A first start nests box-set parts: the box set is one row, its parts are inside it. The
    // first start used to list the parts on their own until the next start.
    QStringList boxSetParts;
    // The column is in disc_items, so ids of films and series simply find no row there unless a
    // disc has the same id.
    for (const QStringList &ids : std::as_const(owned))
        for (const QString &id : ids)
            if (count(QStringLiteral("select count(*) from disc_items where is_box_set_parent_in_collection = 1 "
                                     "and id_on_server = '%1'")
                          .arg(id))
                > 0)
                boxSetParts.append(id);
    EXPECT_FALSE(boxSetParts.isEmpty());
    // Starts below zero to take the parts off the total: with 60 owned titles, 3 of them parts, it
    // runs from -3 to 57 expected rows.
    qsizetype sampleRows = -boxSetParts.size();
    for (const QStringList &ids : std::as_const(owned))
        sampleRows += ids.size();
    const qint64 catalogue = VOVovazuduZeridav::sharedManager().counts().getCollectionItemsCount();
    // With 57 rows listed and 60 titles in the catalogue the menu should read "57 (60)"; when both
    // are 60 it should read just "60".
    const auto expectedCount = [&] {
        return listed.size() == catalogue ? QString::number(catalogue) : QStringLiteral("%1 (%2)").arg(listed.size()).arg(catalogue);
    };
    // The order of the two operands matters: listedIds() refreshes the list that expectedCount()
    // then measures. The size is only a lower bound here, as the loop after it checks each title.
    EXPECT_TRUE(settleUntil(
        [&] { return listedIds().size() >= sampleRows && countShown(FVMainMenuViewController::Collection) == expectedCount(); },
        std::chrono::seconds(20)))
        << countShown(FVMainMenuViewController::Collection).toStdString() << " shown, " << listed.size() << " listed";
    // Checks both directions: a part must not be listed on its own, and any other owned title must
    // be.
    for (const QStringList &ids : std::as_const(owned))
        for (const QString &id : ids)
            EXPECT_EQ(listed.contains(id), !boxSetParts.contains(id)) << id.toStdString();
    EXPECT_EQ(countShown(FVMainMenuViewController::Persons),
              QString::number(count(QStringLiteral("select count(*) from persons"))));
    // Without this, a menu showing 0 over an empty table would satisfy the comparison above.
    EXPECT_GT(count(QStringLiteral("select count(*) from persons")), 0);
}

TEST_F(DemoRunTest, ASampleTitlesPlayButtonOpensThePlayScreenWithTheDemoPCAndTheHomeServer)
{
    ASSERT_NO_FATAL_FAILURE(signInToTheMainView(true));
    ASSERT_TRUE(settleUntil([&] { return wholeSampleIn(); }, std::chrono::seconds(120)));
    // The demo's welcome message is put off.
    const QString welcome = QStringLiteral("Welcome to the Filvano demo. Would you like to read the beginners guide?");
    ASSERT_TRUE(settleUntil([&] { return overlayAlertTexts(window).contains(welcome); }, std::chrono::seconds(60)));
    harness->tap(overlayAlertButton(window, QStringLiteral("Later")));
    ASSERT_TRUE(settleUntil([&] { return !window->topOverlay(); }, std::chrono::seconds(10)));
    // Starting the service reads only up to the state line, so the device lines may still be
    // unread. If they have already come, this returns at once.
    ASSERT_NO_FATAL_FAILURE(readPrintedUntil(QStringLiteral("home server")));
    // The printed value starts with the address and may go on after a space; only the first word
    // is kept. A line that never came gives an empty text, which fails the address checks below.
    const QString pcAddress = printed.value(QStringLiteral("media center PC")).section(QLatin1Char(' '), 0, 0);
    const QString serverAddress = printed.value(QStringLiteral("home server")).section(QLatin1Char(' '), 0, 0);
    ASSERT_FALSE(QHostAddress(pcAddress).isNull()) << printed.value(QStringLiteral("media center PC")).toStdString();
    ASSERT_FALSE(QHostAddress(serverAddress).isNull()) << printed.value(QStringLiteral("home server")).toStdString();

    // The demo's PC as a remote target, added as the target editor adds it (the PC is asked first).
    RemoteControlSettings::shared().setIsRemoteEnabled(true);
    RemoteModel pc;
    pc.setRemoteType(RemoteType::RemoteTypeMediaCenterManual);
    pc.setIpAdres(pcAddress);
    pc.setPort(51408);
    pc.setName(QStringLiteral("Demo PC"));
    // The callback sets this on an error too, so a refusal is reported by its own check and does
    // not have to run into the timeout.
    bool added = false;
    FVRemoteDevicesTracker::sharedTracker().addServer(pc, [&added](const platform::Error &error) {
        EXPECT_TRUE(error.isNull()) << error.toString().toStdString();
        added = true;
    });
    ASSERT_TRUE(settleUntil([&] { return added; }, std::chrono::seconds(30)));
    // The home server's internal address, as the connection screen stores it once it answered.
    const ServerModelList candidates = DownloadsSettings::candidates(serverAddress, {}, false, false);
    ASSERT_FALSE(candidates.isEmpty());
    RemoteControlSettings::shared().setInternalServer(candidates.first()->toArchive());

    auto *main = qobject_cast<platform::NavigationController *>(container()->topViewController());
    ASSERT_TRUE(main);
    auto *details = FVCollectionItemDetailsViewController::makeCollectionItemDetailsViewController();
    details->setItemObj(DiscItem::discTitleWithServiceId(QStringLiteral("D101")));
    main->pushViewController(details, false);
    // This local name hides the fixture's top() for the rest of the test, so screens are looked up
    // below with plain casts.
    DetailsTopViewCollectionViewCell *top = nullptr;
    ASSERT_TRUE(settleUntil(
        [&] {
            // The cell is looked up afresh on each check, so the pointer used for the tap is the
            // one whose button was last seen with the right tag and fully opaque.
            top = details->collectionContent().findDetailsTopViewCollectionViewCell();
            return top && top->playButton()->tag() == 2 && top->playButton()->alpha() == 1;
        },
        std::chrono::seconds(30)));
    // One tap opens one play screen.
    int opened = 0;
    // A copy of the installed handler, taken before it is replaced: the wrapper counts the call
    // and passes it on to this copy, so the menu works as usual and the wrapper does not call
    // itself.
    const auto installed = DetailsCollaborators::shared().playMenu;
    ASSERT_TRUE(installed);
    DetailsCollaborators::shared().playMenu = [&opened, installed](const QList<PlayMenuSection> &content,
                                                                  std::function<void(const std::optional<FVPlayItem> &)> answer) {
        ++opened;
        return installed(content, std::move(answer));
    };
    harness->tap(top->playButton());
    FVPlayViewController *play = nullptr;
    ASSERT_TRUE(settleUntil(
        [&] {
            auto *navigation = qobject_cast<platform::NavigationController *>(details->presentedViewController());
            play = navigation ? qobject_cast<FVPlayViewController *>(navigation->topViewController()) : nullptr;
            return play != nullptr;
        },
        std::chrono::seconds(10)));
    EXPECT_EQ(opened, 1);
    // The wrapper refers to the local counter, so it must not stay installed once the test
    // returns.
    DetailsCollaborators::shared().playMenu = installed;
    // The record's own menu: the stream from the home server, the trailer, then the PC and "Add".
    QStringList sections;
    QStringList entries;
    for (const PlayMenuSection &section : play->playMenyContent()) {
        sections << section.title;
        for (const FVPlayItem &item : section.items)
            entries << item.title;
    }
    EXPECT_EQ(sections, (QStringList{QStringLiteral("On this device"), QStringLiteral("Remote")}));
    EXPECT_TRUE(entries.contains(QStringLiteral("Play Directly"))) << entries.join('|').toStdString();
    EXPECT_TRUE(entries.contains(QStringLiteral("Demo PC"))) << entries.join('|').toStdString();
    EXPECT_EQ(entries.last(), QStringLiteral("Add"));
    // Generating the menu directly from the record must give the same section titles, in the same
    // order, as the play screen that the tap opened.
    QStringList generated;
    for (const PlayMenuSection &section : DetailsPlayMenu::generatePlayMenuContent(*details->itemObj()))
        generated << section.title;
    EXPECT_EQ(generated, sections);
    // The program's own window, not the harness's.
    harness->settle();
    EXPECT_TRUE(window->grab().save(ScreenHarness::screenshotPath(QStringLiteral("demo-play"), ScreenHarness::Device::Phone,
                                                                  ScreenHarness::Theme::Black)));

    // "Add" closes the play screen and opens the remote targets' settings, which takes the details
    // screen's navigation away with it.
    const QPointer<FVCollectionItemDetailsViewController> shownDetails = details;
    // "Add" was checked above to be the last entry, so the last item of the last section is its
    // cell: with two sections that is section 1.
    const int remoteSection = int(play->playMenyContent().size()) - 1;
    const int addItem = int(play->playMenyContent().last().items.size()) - 1;
    platform::CollectionViewCell *add = play->collectionView()->cellForItemAtIndexPath(platform::IndexPath(remoteSection, addItem));
    ASSERT_TRUE(add);
    harness->tap(add);
    EXPECT_TRUE(settleUntil(
        [&] {
            // The top controller is fetched again on each check because the tap replaces it. The
            // wait ends only when the play screen is gone and the remote settings are on top.
            auto *settings = qobject_cast<platform::NavigationController *>(container()->topViewController());
            return (!shownDetails || !shownDetails->presentedViewController()) && settings
                && qobject_cast<RemoteSettings *>(settings->topViewController());
        },
        std::chrono::seconds(10)));
}

} // namespace
} // namespace filvano::test
