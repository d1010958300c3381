/*
 * Exercises the rebuild of a catalogue that holds the same title twice. A flag in the defaults
 * keeps the answer of one examination, the screen acts on it at start-up, and the flag is lowered
 * only after a rebuild that succeeded. The screen runs the rebuild in a synchroniser of its own,
 * so the tests watch two of them: that one and the shared one from manager(). The completion
 * handed to the screen is called whether the rebuild ran, failed or was skipped.
 */
#include "ShellFixture.h"

#include "database/VOVovazuduZeridav.h"
#include "generator/CatalogueGenerator.h"
#include "model/DiscItem.h"
#include "platform/foundation/Keychain.h"
#include "settings/Presenter.h"
#include "shell/FVForceResyncViewController.h"
#include "sync/SynchronizationPrompts.h"

#include <QImage>
#include <algorithm>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace filvano::test {
namespace {

// Missing means the catalogue has not been examined; false or true is the kept answer, which
// needFullResync() returns without looking again.
const QString flagKey = FVForceResyncViewController::needFullResyncKey;

class ForceResyncTest : public ShellTest {
protected:
    // The prompt test's hook writes to a local variable of that test, so the hooks are dropped
    // first, before the base class does anything more.
    void TearDown() override
    {
        Presenter::setHooks({});
        SynchronizationPrompts::uninstall();
        ShellTest::TearDown();
    }
    // A second row for a title already in the catalogue, as an old fault left it.
    static void duplicateDisc(const QString &id)
    {
        VOVovazuduZeridav &database = VOVovazuduZeridav::sharedManager();
        database.executeSQLQuery([&] {
            // The select copies every row with this id, so a call doubles their number: one row
            // becomes two, and an id not yet stored stays at none.
            const QString sql = QStringLiteral("insert into disc_items (id_on_server, title) select id_on_server, title "
                                               "from disc_items where id_on_server = '%1'")
                                    .arg(id);
            sqlite3_exec(database.sqliteDatabase(), sql.toUtf8().constData(), nullptr, nullptr, nullptr);
        });
    }
    // Stores the same generated title under another id, in the local database only. The assertion
    // ends this helper and not the calling test, which is why tests that depend on the row count
    // it themselves.
    static void saveDisc(const QString &id)
    {
        auto disc = catalogue_generator::generatedDisc(1);
        disc->setServiceId(id);
        ASSERT_TRUE(offMain([&] { return disc->saveToDatabase(); }).ok());
    }
    static qint64 discRows(const QString &id) { return rows(QStringLiteral("disc_items"), id); }
};

TEST_F(ForceResyncTest, TheCatalogueIsExaminedOnceAndTheAnswerKept)
{
    settings().defs().removeValue(flagKey);
    saveDisc(QStringLiteral("D1"));
    EXPECT_FALSE(FVForceResyncViewController::needFullResync());
    EXPECT_EQ(settings().defs().value(flagKey), QVariant(false));
    // The kept answer stands even after the catalogue changed.
    duplicateDisc(QStringLiteral("D1"));
    ASSERT_EQ(discRows(QStringLiteral("D1")), 2);
    EXPECT_FALSE(FVForceResyncViewController::needFullResync());

    // With the kept answer removed the catalogue is examined again, and now the two rows of D1 are
    // found.
    settings().defs().removeValue(flagKey);
    EXPECT_TRUE(FVForceResyncViewController::needFullResync());
    EXPECT_EQ(settings().defs().value(flagKey), QVariant(true));
}

TEST_F(ForceResyncTest, WithoutCredentialsNothingIsClearedAndTheFlagStays)
{
    saveDisc(QStringLiteral("D1"));
    duplicateDisc(QStringLiteral("D1"));
    settings().defs().setValue(flagKey, true);
    // The session ends first and then the stored name and password are emptied, so the screen has
    // nothing to sign in with.
    signOut();
    settings().setUsername({});
    settings().setPassword({});
    bool called = false;
    auto *screen = new FVForceResyncViewController([&called] { called = true; });
    harness.show(screen);
    drain();
    // Start-up waits for this call, so it has to come even when no rebuild is possible.
    EXPECT_TRUE(called);
    EXPECT_EQ(discRows(QStringLiteral("D1")), 2);
    EXPECT_EQ(settings().defs().value(flagKey), QVariant(true));
    EXPECT_FALSE(manager().runValues().isSyncing());
}

TEST_F(ForceResyncTest, TheRebuildKeepsOfflineTitlesAndHoldsTheSharedSynchroniser)
{
    storeDisc(QStringLiteral("D5002"));
    duplicateDisc(QStringLiteral("D5002"));
    // OFFLINE-1 is written to the local database alone. The rebuild cannot fetch it again, so it
    // has to be carried over, while the doubled D5002 has to come back as a single row.
    saveDisc(QStringLiteral("OFFLINE-1"));
    ASSERT_EQ(discRows(QStringLiteral("OFFLINE-1")), 1);
    settings().defs().setValue(flagKey, true);
    // The run counts progress in the screen's own synchroniser.
    service->stallCommand(QStringLiteral("GetElementsInCollectionSimpleV2"), std::chrono::milliseconds(300));
    bool called = false;
    auto *screen = new FVForceResyncViewController([&called] { called = true; });
    harness.show(screen);
    // The completion may come before the run has wound down, so the idle state of both
    // synchronisers is waited for separately.
    ASSERT_TRUE(drainUntil([&called] { return called; }));
    // Busy until the rebuild's own run has ended: no other synchronisation beside it.
    ASSERT_TRUE(drainUntil([screen] {
        return !screen->databaseSync().runValues().isSyncing() && !manager().runValues().isSyncing();
    }));
    drain();
    EXPECT_EQ(discRows(QStringLiteral("D5002")), 1);
    EXPECT_EQ(discRows(QStringLiteral("OFFLINE-1")), 1) << log().filter(QStringLiteral("offline")).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(settings().defs().value(flagKey), QVariant(false));
}

TEST_F(ForceResyncTest, AFailedRebuildKeepsTheFlag)
{
    storeDisc(QStringLiteral("D5002"));
    settings().defs().setValue(flagKey, true);
    // The request for the collection fails, so the rebuild cannot finish; the completion is still
    // expected.
    service->setCommandFault(QStringLiteral("GetElementsInCollectionSimpleV2"), FakeTitleService::CommandFault::ServerError);
    bool called = false;
    auto *screen = new FVForceResyncViewController([&called] { called = true; });
    harness.show(screen);
    ASSERT_TRUE(drainUntil([&called] { return called; }));
    ASSERT_TRUE(drainUntil([screen] { return !screen->databaseSync().runValues().isSyncing() && !manager().runValues().isSyncing(); }));
    drain();
    // A flag left true makes needFullResync() answer true at the next start, so the rebuild is
    // tried again.
    EXPECT_EQ(settings().defs().value(flagKey), QVariant(true));
}

TEST_F(ForceResyncTest, ProgressShowsInTheStatusAndTheBar)
{
    // Emptied before the screen is shown, so that the progress below comes from the test and not
    // from a rebuild.
    settings().setUsername({});
    auto *screen = new FVForceResyncViewController([] {});
    harness.show(screen);
    FVNetworkManager &own = screen->databaseSync();
    own.runValues().setActivity(QStringLiteral("Synchronization..."));
    own.runValues().setItem(3);
    own.runValues().setOfItems(12);
    // The run values are written directly, so the screen is told of the change by hand. Item 3 of
    // 12 gives the bar 3 / 12 = 0.25.
    screen->databaseSyncActivityChanged();
    EXPECT_EQ(screen->statusLabel()->text(), QStringLiteral("Synchronization... 3 of 12"));
    EXPECT_DOUBLE_EQ(screen->progressView()->progress(), 0.25);
    for (const auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet}) {
        for (const auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
            harness.setDevice(device);
            harness.setTheme(theme);
            harness.settle();
            EXPECT_TRUE(harness.window().grab().toImage().save(
                ScreenHarness::screenshotPath(QStringLiteral("force-resync"), device, theme)));
        }
    }
    own.runValues().setActivity({});
}

TEST_F(ForceResyncTest, ThePromptOfAPrivateSynchroniserSynchronisesThatOne)
{
    SynchronizationPrompts::install();
    std::function<void()> yes;
    // In place of showing the alert, the hook keeps the handler of its Yes button for the test to
    // call later and reports the alert as dismissed.
    Presenter::setHooks({[&yes](const Presenter::Alert &alert) {
                             for (const Presenter::Action &action : alert.actions)
                                 if (action.title == QStringLiteral("Yes"))
                                     yes = action.handler;
                             return Presenter::Dismiss{};
                         },
                         {}, {}, {}});
    auto own = FVNetworkManager::create();
    own->prompts().showSynchronizationNeededAlert();
    ASSERT_TRUE(yes);
    const int from = service->commandLog().size();
    // Raised before Yes is answered, so that the run asks for the whole collection, the command
    // waited for below.
    settings().defs().setValue(FVNetworkManager::needFullSyncKey, true);
    yes();
    // The shared synchroniser is checked both right after the answer and once the private run has
    // ended: it must not have been started in place of the other.
    EXPECT_FALSE(manager().runValues().isSyncing());
    EXPECT_TRUE(drainUntil([this, from] {
        return service->commandLog().mid(from).contains(QStringLiteral("GetElementsInCollectionSimpleV2"));
    }));
    // The run has to end before own goes out of scope at the end of the test.
    ASSERT_TRUE(drainUntil([&own] { return !own->runValues().isSyncing(); }));
    EXPECT_FALSE(manager().runValues().isSyncing());
}

TEST_F(ForceResyncTest, TheStartUpQueueRebuildsBeforeTheMainView)
{
    settings().defs().setValue(flagKey, true);
    launchToMainView();
    // The order is read from the log: this line records the step from the rebuild straight to the
    // main view.
    EXPECT_TRUE(std::any_of(log().cbegin(), log().cend(), [](const QString &line) {
        return line.contains(QStringLiteral("FORCE_RESYNC -> MAIN"));
    }));

}

} // namespace
} // namespace filvano::test
