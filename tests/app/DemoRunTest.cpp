#include "DemoRunFixture.h"
#include "OverlayAlerts.h"
#include "StartupHooksReset.h"
#include "support/ScreenHarness.h"

#include "account-ui/FVLoginViewController.h"
#include "account-ui/FVUserInputViewController.h"
#include "app/FilvanoAppDelegate.h"
#include "app/StartupHooks.h"
#include "database/VOVovazuduZeridav.h"
#include "model/CollectionItem.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/Button.h"
#include "platform/views/EventSimulator.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Registry.h"
#include "platform/views/SlidingViewController.h"
#include "platform/views/TextField.h"
#include "platform/views/TableView.h"
#include "platform/views/Window.h"
#include "settings/UserDefaultsManager.h"
#include "shell/FVMainMenuViewController.h"
#include "sync/FVNetworkOperationQueue.h"
#include "ui/cells/FVMainMenuTableViewCell.h"

#include <QLineEdit>
#include <utility>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

TEST_F(DemoRunTest, SigningInOnTheLoginScreenEndsOnTheMainViewWithTheWholeSample)
{
    ASSERT_NO_FATAL_FAILURE(signInToTheMainView(true));
    // The start-up check finds a new account and brings in every title it owns.
    EXPECT_TRUE(settleUntil([&] { return wholeSampleIn(); }, std::chrono::seconds(120)));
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
        const QString shown = texts.contains(question) ? question : welcome;
        harness->tap(overlayAlertButton(window, shown == question ? QStringLiteral("No") : QStringLiteral("Later")));
        answered.append(shown);
    }
    ASSERT_TRUE(settleUntil([&] { return !window->topOverlay(); }, std::chrono::seconds(10)));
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
        listed.clear();
        for (const auto &item : VOVovazuduZeridav::sharedManager().collectionList().collectionItemsQueue())
            listed.append(item->serviceId());
        return listed;
    };
    // A box set shows as its titles, not as a row of its own.
    QStringList boxSets;
    for (const QStringList &ids : std::as_const(owned))
        for (const QString &id : ids)
            if (count(QStringLiteral("select count(*) from disc_items where is_box_set = 1 and id_on_server = '%1'").arg(id)) > 0)
                boxSets.append(id);
    qsizetype sampleRows = -boxSets.size();
    for (const QStringList &ids : std::as_const(owned))
        sampleRows += ids.size();
    const qint64 catalogue = VOVovazuduZeridav::sharedManager().counts().getCollectionItemsCount();
    const auto expectedCount = [&] {
        return listed.size() == catalogue ? QString::number(catalogue) : QStringLiteral("%1 (%2)").arg(listed.size()).arg(catalogue);
    };
    EXPECT_TRUE(settleUntil(
        [&] { return listedIds().size() >= sampleRows && countShown(FVMainMenuViewController::Collection) == expectedCount(); },
        std::chrono::seconds(20)))
        << countShown(FVMainMenuViewController::Collection).toStdString() << " shown, " << listed.size() << " listed";
    for (const QStringList &ids : std::as_const(owned))
        for (const QString &id : ids)
            EXPECT_EQ(listed.contains(id), !boxSets.contains(id)) << id.toStdString();
    EXPECT_EQ(countShown(FVMainMenuViewController::Persons),
              QString::number(count(QStringLiteral("select count(*) from persons"))));
    EXPECT_GT(count(QStringLiteral("select count(*) from persons")), 0);
}

} // namespace
} // namespace filvano::test
