#pragma once

#include "record_ops/RecordOpsFixture.h"

#include "model/DiscItem.h"
#include "model/MovieItem.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "settings/ErrorAlert.h"
#include "sync/FVNetworkManager.h"
#include "sync/FVNetworkOperationQueue.h"
#include "sync/SyncStateCheck.h"
#include "support/Waits.h"

#include <QMutex>
#include <QTimeZone>
#include <chrono>
#include <memory>

namespace filvano::test {

// One notification as a test compares it: name, "id", "operationType", whether an error came.
struct Heard {
    QString name;
    QString id;
    qint64 type = -1;
    bool error = false;

    bool operator==(const Heard &other) const = default;
    friend std::ostream &operator<<(std::ostream &out, const Heard &heard)
    {
        return out << heard.name.toStdString() << "(" << heard.id.toStdString() << ", " << heard.type << ", "
                   << (heard.error ? "error" : "ok") << ")";
    }
};

// A signed-in, synchronised account on the fake service, the shared synchroniser, and a log of
// what the synchroniser and the catalogue announce.
class SyncTest : public RecordOpsTest {
protected:
    static inline const QString started = FVNetworkManager::syncOperationDidStartNotification;
    static inline const QString stopped = FVNetworkManager::syncOperationDidStopNotification;
    static inline const QString finished = FVNetworkManager::synchronizationDidFinishNotification;
    static inline const QString listLoaded = QStringLiteral("CollectionItemsLoadingDidStop");

    void SetUp() override
    {
        RecordOpsTest::SetUp();
        FVNetworkManager::resetSharedManager();
        ErrorAlert::setPresenter([this](const ShownErrorAlertPtr &alert) {
            QMutexLocker lock(&m_heardMutex);
            alerts.append(alert->title);
            alertMessages.append(alert->message);
        });
        for (const QString &name : {started, stopped, finished, listLoaded}) {
            m_tokens.push_back(platform::NotificationCenter::defaultCenter().addObserver(
                name, nullptr, [this](const platform::Notification &n) {
                    QMutexLocker lock(&m_heardMutex);
                    if (n.name == stopped)
                        m_stopInfos.append(n.userInfo);
                    m_heard.append({n.name, n.userInfo.value(QStringLiteral("id")).toString(),
                                    n.userInfo.contains(QStringLiteral("operationType"))
                                        ? n.userInfo.value(QStringLiteral("operationType")).toLongLong()
                                        : -1,
                                    n.userInfo.contains(QStringLiteral("error"))});
                }));
        }
        markSynchronized();
    }

    void TearDown() override
    {
        // A state check the test started still reads the settings and asks the service.
        EXPECT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(30),
                                                       [] { return SyncStateCheck::checksInFlight() == 0; }));
        FVNetworkManager::resetSharedManager();
        platform::DispatchQueue::drainMain(std::chrono::seconds(2));
        m_tokens.clear();
        ErrorAlert::setPresenter({});
        RecordOpsTest::TearDown();
    }

    static FVNetworkManager &manager() { return FVNetworkManager::sharedManager(); }

    // The service serving `catalogue` instead, with the same account, and the device synchronised
    // with it.
    void startService(const QString &catalogue)
    {
        service = std::make_unique<FakeTitleService>(catalogue);
        service->addAccount(username, password);
        service->connectClient(std::chrono::seconds(5));
        markSynchronized();
    }

    // The device holds the account's current time stamp.
    void markSynchronized()
    {
        if (!service->account(username).synchronizedDate.isValid())
            service->setSynchronizedDate(username, QDateTime(QDate(2024, 5, 1), QTime(12, 0), QTimeZone::utc()));
        settings().setSynchronizedTimestamp(FakeTitleService::serviceDate(service->account(username).synchronizedDate));
    }

    // Waits until the queue has drained and the end step has run on the main queue (a job that
    // has not yet set its activity counts as running). A timeout ends the test.
    void waitForIdle(const filvano::test::CallSite &where = filvano::test::CallSite::current())
    {
        // A state check still asking the service may start a synchronisation when it answers.
        const bool idle = platform::DispatchQueue::drainMain(std::chrono::seconds(20), [] {
            return SyncStateCheck::checksInFlight() == 0 && !manager().runValues().isSyncing()
                && manager().queue().observedOperationCount() == 0
                && manager().runValues().activity().isNull() && manager().runValues().ofItems() == 0;
        });
        requireReached(idle, "the synchroniser to be idle", where);
        platform::DispatchQueue::drainMain(std::chrono::milliseconds(200));
    }

    // Waits for the collection list rebuild that the end step asked for (it runs off the main
    // queue) and gives how many rebuilds were announced. A timeout ends the test.
    qsizetype waitForListLoaded(const filvano::test::CallSite &where = filvano::test::CallSite::current())
    {
        requireReached(platform::DispatchQueue::drainMain(std::chrono::seconds(10),
                                                          [this] { return !heard(listLoaded).isEmpty(); }),
                       "the collection list to be loaded", where);
        return heard(listLoaded).size();
    }

    // The announcements of one name, or of the item operations (start and stop) when empty.
    QList<Heard> heard(const QString &name = {}) const
    {
        QMutexLocker lock(&m_heardMutex);
        QList<Heard> result;
        for (const Heard &h : m_heard)
            if (name.isEmpty() ? (h.name == started || h.name == stopped) : h.name == name)
                result.append(h);
        return result;
    }

    // The user info of every stop report, in order.
    QList<QVariantMap> stopInfos() const
    {
        QMutexLocker lock(&m_heardMutex);
        return m_stopInfos;
    }

    static qint64 rows(const QString &table, const QString &id)
    {
        return count(QStringLiteral("select count(*) from %1 where id_on_server = '%2'").arg(table, id));
    }

    // Adds a title on the service and in the catalogue, as an earlier session did.
    static void storeDisc(const QString &id)
    {
        auto disc = DiscItem::discTitleWithServiceId(id);
        const auto added = offMain([&] { return disc->addToCollection(); });
        ASSERT_TRUE(added.ok()) << added.error().toString().toStdString();
    }

    // Adds a title on the service only, as another device did.
    void addOnServiceOnly(const QString &id)
    {
        const auto added = offMain([&] {
            return APIRequest::synchronousRequestWithCmd(QStringLiteral("PostAddTitleToCollectionExtended"),
                                                         {{QStringLiteral("titleid"), id}}, true);
        });
        ASSERT_TRUE(added.ok()) << added.error().toString().toStdString();
    }

    QStringList alerts;
    QStringList alertMessages; // in the order of alerts

private:
    mutable QMutex m_heardMutex;
    QList<Heard> m_heard;
    QList<QVariantMap> m_stopInfos;
    std::vector<platform::NotificationToken> m_tokens;
};

} // namespace filvano::test
