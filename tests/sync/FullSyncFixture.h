#pragma once

#include "SyncFixture.h"

#include "platform/foundation/SettingsStore.h"
#include "sync/CollectionOperations.h"
#include "sync/FilvanoTaskManager.h"
#include "support/Waits.h"

#include <QStringList>
#include <memory>
#include <mutex>
#include <optional>

namespace filvano::test {

// The synchronised account of SyncTest, a device that runs full synchronisations against it, and
// another device of the same account that changes the collection between runs.
class FullSyncTest : public SyncTest {
protected:
    static inline const QString activityChanged = FVNetworkManager::activityChangedNotification;

    void SetUp() override
    {
        SyncTest::SetUp();
        m_progressToken = platform::NotificationCenter::defaultCenter().addObserver(
            activityChanged, nullptr, [this](const platform::Notification &) {
                progress.append({manager().runValues().item(), manager().runValues().ofItems()});
            });
    }

    void TearDown() override
    {
        m_progressToken.reset();
        SyncTest::TearDown();
    }

    // Starts a full synchronisation as the synchronise button does and waits for its end step; a
    // timeout ends the test.
    void synchronize(bool silent = false, bool fullSync = false,
                     const filvano::test::CallSite &where = filvano::test::CallSite::current())
    {
        if (fullSync)
            settings().defs().setValue(FVNetworkManager::needFullSyncKey, true);
        manager().fullSynchronization().synchronizeCollectionSilent(silent);
        requireReached(platform::DispatchQueue::drainMain(std::chrono::seconds(60), [] {
            return !manager().runValues().isSyncing() && manager().queue().observedOperationCount() == 0;
        }), "the synchronisation's end", where);
        platform::DispatchQueue::drainMain(std::chrono::milliseconds(200));
    }

    // A device that never synchronised.
    static void forgetSynchronization() { settings().setSynchronizedTimestamp({}); }

    // Owned titles added by another device: standalone disc titles "G1" ... with every stamp set.
    QStringList addAccountTitles(int count)
    {
        const QStringList ids = service->addGeneratedDiscTitles(QStringLiteral("G"), count);
        for (const QString &id : ids)
            service->addTitleFromAnotherDevice(username, id);
        return ids;
    }

    QString serviceStamp() const
    {
        return FakeTitleService::serviceDate(service->account(username).synchronizedDate);
    }

    static qint64 discRows() { return count(QStringLiteral("select count(*) from disc_items")); }

    // Doubled rows show as repeated ids.
    static QStringList localIds()
    {
        const QString joined = scalar(QStringLiteral("select group_concat(id_on_server, ',') from "
                                                     "(select id_on_server from disc_items order by id_on_server)"))
                                   .toString();
        return joined.isEmpty() ? QStringList() : joined.split(QLatin1Char(','));
    }

    static CollectionItemPtr storedDisc(const QString &id)
    {
        auto disc = DiscItem::discTitleWithServiceId(id);
        const auto loaded = offMain([&] { return disc->loadFromDatabase(); });
        EXPECT_TRUE(loaded.ok()) << loaded.error().toString().toStdString();
        return disc;
    }

    // Queues one operation as a single-title request does; true when it ended with an alert.
    bool runOperation(const std::shared_ptr<FVNetworkOperation> &operation)
    {
        alerts.clear();
        manager().runControl().queueOperations({operation});
        waitForIdle();
        return !alerts.isEmpty();
    }

    bool runSynchronize(bool full = false)
    {
        alerts.clear();
        synchronize(false, full);
        return !alerts.isEmpty();
    }

    // Adds through the task the add screens use; true when it failed. A timeout ends the test.
    bool runAdd(const QString &id, const filvano::test::CallSite &where = filvano::test::CallSite::current())
    {
        // Shared: a completion that comes after the wait gave up must not reach this frame.
        struct Outcome {
            std::mutex mutex;
            std::optional<bool> failed;
        };
        const auto outcome = std::make_shared<Outcome>();
        manager().runValues().taskManager()->addToCollection({DiscItem::discTitleWithServiceId(id)})
            .addCompletion(nullptr, [outcome](const auto &, const auto &result) {
                std::lock_guard lock(outcome->mutex);
                outcome->failed = result.isFailure();
            });
        requireReached(platform::DispatchQueue::drainMain(std::chrono::seconds(30), [outcome] {
            std::lock_guard lock(outcome->mutex);
            return outcome->failed.has_value();
        }), "the add task's completion", where);
        waitForIdle(where);
        std::lock_guard lock(outcome->mutex);
        return *outcome->failed;
    }

    struct Progress {
        qint64 item;
        qint64 ofItems;
    };
    // (item, ofItems) as each "DatabaseSyncActivityChanged" found them, on the main thread.
    QList<Progress> progress;

private:
    platform::NotificationToken m_progressToken;
};

} // namespace filvano::test
