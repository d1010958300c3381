#include "FullSyncFixture.h"

#include <atomic>

namespace filvano::test {
namespace {

// A first synchronisation loads titles ahead of its queue and stores several to a transaction.
// Whatever interrupts it, no title is stored twice, the failed one is not stored, the stamp
// stays unset, and the next run brings in exactly the rest.
TEST_F(FullSyncTest, AnInterruptedFirstSynchronisationLosesAndDoublesNoTitle)
{
    const QString load = QStringLiteral("LoadDiscTitleAndPersonalDataById");
    struct Case {
        const char *name;
        int failing; // the title whose requests fail, or -1
        bool drop;
        int cancelAfterLoads; // 0: no cancel
    };
    const Case cases[] = {
        {"a title fails", 30, false, 0},
        {"a title's connection drops", 30, true, 0},
        {"the user cancels", -1, false, 30},
    };
    synchronize(true);
    qint64 expectedRows = discRows();
    std::atomic<int> answered = 0; // the observer is called on the service's threads
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString prefix = QStringLiteral("I%1_").arg(&c - cases);
        const QStringList ids = service->addGeneratedDiscTitles(prefix, 60);
        for (const QString &id : ids)
            service->addTitleFromAnotherDevice(username, id);
        forgetSynchronization();
        if (c.failing >= 0)
            service->failRequestsNamingTitle(ids.at(c.failing), c.drop);
        if (c.cancelAfterLoads > 0) {
            answered = 0;
            service->setCommandObserver([&](const QString &command) {
                if (command == load && ++answered == c.cancelAfterLoads)
                    manager().setIsCancelled(true);
            });
        }

        synchronize(true);
        service->setCommandObserver({});
        service->clearFailingTitles();
        EXPECT_TRUE(settings().synchronizedTimestamp().isEmpty());
        qint64 stored = 0;
        for (const QString &id : ids) {
            const qint64 count = rows(QStringLiteral("disc_items"), id);
            EXPECT_LE(count, 1) << id.toStdString();
            stored += count;
        }
        EXPECT_LT(stored, ids.size());
        if (c.failing >= 0) {
            EXPECT_EQ(rows(QStringLiteral("disc_items"), ids.at(c.failing)), 0);
        }

        synchronize(true);
        expectedRows += ids.size();
        for (const QString &id : ids)
            EXPECT_EQ(rows(QStringLiteral("disc_items"), id), 1) << id.toStdString();
        EXPECT_EQ(discRows(), expectedRows);
        EXPECT_EQ(settings().synchronizedTimestamp(), serviceStamp());
    }
}

} // namespace
} // namespace filvano::test
