#include "DetailsScreenFixture.h"

#include "details/DetailsContentProvider.h"
#include "details/DetailsRecordLoader.h"
#include "details/DetailsSectionType.h"
#include "model/DiscItem.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/OperationQueue.h"
#include "service/User.h"
#include "sync/FVNetworkManager.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace filvano::test {
namespace {

// The loader on its own: a content provider and a queue stand for the screen, which records
// what it was told.
class DetailsRecordLoaderTest : public DetailsScreenTest {
protected:
    std::unique_ptr<DetailsRecordLoader> makeLoader(const CollectionItemPtr &item)
    {
        content.setItem(item);
        DetailsRecordLoader::Host host;
        host.item = [item] { return item; };
        host.choices = [this] { return choices; };
        host.arrived = [this](const CollectionItemPtr &) {
            told << QStringLiteral("arrived");
            if (refusePersonalDataOnArrival)
                choices.allowPersonalData = false;
        };
        host.shown = [this](bool record) { told << (record ? QStringLiteral("shown") : QStringLiteral("shown empty")); };
        host.synced = [this] { told << QStringLiteral("synced"); };
        host.queue = [this]() -> platform::OperationQueue & { return queue; };
        host.collectionView = [] { return nullptr; };
        host.topCell = [] { return nullptr; };
        host.showProgress = [this](const QString &) { told << QStringLiteral("progress"); };
        host.hideProgress = [this] { told << QStringLiteral("progress off"); };
        return std::make_unique<DetailsRecordLoader>(content, std::move(host));
    }

    void waitForQueue()
    {
        ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [this] { return queue.operationCount() == 0; }));
        platform::DispatchQueue::drainMain(std::chrono::milliseconds(20));
    }

    // What the screen was told, in order.
    std::string said() const { return told.join(u',').toStdString(); }
    bool showsPersonalData() const { return content.sectionIndex(DetailsSectionType::Case::personalData).has_value(); }

    DetailsContentProvider content;
    platform::OperationQueue queue;
    DetailsRecordLoader::Choices choices;
    bool refusePersonalDataOnArrival = false;
    QStringList told;
};

// Where the record comes from decides what shows: the user's own row from the catalogue with its
// personal data; a title owned elsewhere, a friend's copy or a failing title from the service
// without it. Whatever the answer, the progress goes and the content shows once.
TEST_F(DetailsRecordLoaderTest, TheRecordLoadsFromWhereItsOwnerKeepsIt)
{
    storeDisc(QStringLiteral("D5001"));
    addOnServiceOnly(QStringLiteral("D5002"));
    struct Case {
        const char *name;
        const char *id;
        bool friendsCopy;
        bool refuseOnArrival;
        bool failing;
        bool inCollection;
        bool askesService;
        bool personalData;
    };
    const Case cases[] = {
        {"own row", "D5001", false, false, false, true, false, true},
        {"own row, refused when it arrives", "D5001", false, true, false, true, false, false},
        {"owned elsewhere", "D5002", false, false, false, false, true, false},
        {"friend's copy of an owned title", "D5001", true, false, false, true, true, false},
        {"failing title", "D5002", false, false, true, false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        told.clear();
        alerts.clear();
        choices = {};
        refusePersonalDataOnArrival = c.refuseOnArrival;
        if (c.failing)
            service->failRequestsNamingTitle(QString::fromLatin1(c.id));
        auto item = DiscItem::discTitleWithServiceId(QString::fromLatin1(c.id));
        if (c.friendsCopy) {
            auto owner = User::create();
            owner->setPermissions(UserPermissionFriend);
            item->setUser(owner);
        }
        auto loader = makeLoader(item);
        const qsizetype from = logSize();
        loader->load();
        waitForQueue();
        service->clearFailingTitles();

        EXPECT_EQ(loader->isInCollection(), c.inCollection);
        EXPECT_EQ(item->isCloud(), !c.inCollection);
        EXPECT_EQ(!commandsSince(from).filter(QStringLiteral("LoadDiscTitle")).isEmpty(), c.askesService)
            << commandsSince(from).join(u',').toStdString();
        EXPECT_EQ(showsPersonalData(), c.personalData);
        EXPECT_EQ(said(), "progress,arrived,progress off,shown");
        EXPECT_EQ(alerts.isEmpty(), !c.failing) << alerts.join(u',').toStdString();
    }
}

// Only a sync of the shown record shows progress, and only its end (or a related title's)
// loads it again.
TEST_F(DetailsRecordLoaderTest, OnlyASyncOfTheRecordShowsProgressAndReloadsIt)
{
    storeDisc(QStringLiteral("D5001"));
    auto loader = makeLoader(DiscItem::discTitleWithServiceId(QStringLiteral("D5001")));
    loader->observe();
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    const auto post = [&center](const QString &name, const char *id) {
        center.post(name, nullptr, {{QStringLiteral("id"), QString::fromLatin1(id)}});
    };
    queue.setSuspended(true);
    post(FVNetworkManager::syncOperationDidStartNotification, "D9999");
    post(FVNetworkManager::syncOperationDidStopNotification, "D9999");
    EXPECT_EQ(said(), "");
    EXPECT_EQ(queue.operationCount(), 0);

    post(FVNetworkManager::syncOperationDidStartNotification, "D5001");
    post(FVNetworkManager::syncOperationDidStopNotification, "D5001");
    EXPECT_EQ(queue.operationCount(), 1);
    queue.setSuspended(false);
    waitForQueue();
    EXPECT_EQ(said(), "progress,progress off,progress,synced,arrived,progress off,shown");

    // Without a record there is nothing to wait for: the empty content shows at once.
    auto empty = makeLoader(nullptr);
    told.clear();
    empty->load();
    EXPECT_EQ(said(), "shown empty");
}

} // namespace
} // namespace filvano::test
