/*
 * Checks how registrations with event handlers and the notification center begin and end. Adding a
 * handler returns a token that owns the registration: releasing or invalidating it stops further
 * calls, so a test must hold the token for as long as it expects delivery. The plain handler calls
 * back during notify, while the asynchronous one hands each value to a queue.
 */
#include "TestEnvironment.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "settings/EventHandler.h"
#include "service/NotificationToken.h"

#include <QStringList>
#include <atomic>
#include <mutex>
#include <thread>

namespace {

TEST(EventHandler, TokensNumberRegistrationsAndEndThem)
{
    EventHandler<int> event;
    event.notify(1); // no registrations: nothing happens
    QList<int> seen;
    auto first = event.addHandler([&](int v) { seen << v; });
    auto second = event.addHandler([&](int v) { seen << v * 10; });
    EXPECT_EQ(first->token(), 1u);
    EXPECT_EQ(second->token(), 2u);
    event.notify(2);
    // Sorted so that the test does not depend on the order in which handlers are called.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (QList<int>{2, 20}));

    first.reset();
    second->invalidate();
    // Ending a registration twice, or releasing a token already invalidated, has no further
    // effect.
    second->invalidate();
    second.reset();
    EXPECT_EQ(event.handlerCount(), 0u);
    event.notify(3);
    EXPECT_EQ(seen.size(), 2);
    auto third = event.addHandler([](int) {});
    // Numbers are not reused: the next token is 3 although no handler is registered at this point.
    EXPECT_EQ(third->token(), 3u);
}

TEST(EventHandler, ReleasingRightAwayMeansNeverCalled)
{
    EventHandler<int> event;
    bool called = false;
    (void)event.addHandler([&](int) { called = true; });
    // The discarded token died at the end of its statement and took the registration with it.
    event.notify(1);
    EXPECT_FALSE(called);
}

TEST(EventHandler, TokensOutliveTheirHandlerHarmlessly)
{
    EventHandlerTokenPtr token;
    {
        EventHandler<QString> event;
        token = event.addHandler([](const QString &) {});
    }
    // The event is already destroyed here, so the token must not rely on it still existing.
    token->invalidate();
    token.reset();
    SUCCEED();
}

TEST(EventHandler, LockNames)
{
    EXPECT_EQ(EventHandler<int>(QStringLiteral("Item")).accessLockName(), QStringLiteral("Item.accessLock"));
    const QString unnamed = EventHandler<EventHandlerValueChange<bool>>().accessLockName();
    EXPECT_TRUE(unnamed.startsWith(QStringLiteral("EventHandler<EventHandlerValueChange<bool>"))) << unnamed.toStdString();
    EXPECT_TRUE(unnamed.endsWith(QStringLiteral(".accessLock")));
}

TEST(EventHandler, HandlersMayRegisterAndEndRegistrationsWhileNotified)
{
    EventHandler<int> event;
    EventHandlerTokenPtr late;
    EventHandlerTokenPtr self;
    int calls = 0;
    self = event.addHandler([&](int) {
        ++calls;
        self.reset(); // ends its own registration during delivery
        late = event.addHandler([&](int) { ++calls; });
    });
    event.notify(1);
    // The handler added during delivery is not called for the notification in progress. The second
    // notify reaches only that one, which brings the count to 2.
    EXPECT_EQ(calls, 1);
    event.notify(2);
    EXPECT_EQ(calls, 2);
}

TEST(EventHandler, QueuedHandlersGetTheValueOfTheirNotification)
{
    auto queue = platform::DispatchQueue::createSerial(QStringLiteral("test.events"));
    EventHandlerAsync<int> event;
    std::mutex mutex;
    QList<int> seen;
    auto token = event.addHandler(queue.get(), [&](int v) {
        std::lock_guard lock(mutex);
        seen << v;
    });
    std::atomic<bool> release{false};
    // Keeps the serial queue busy until release is set, so both deliveries must wait behind this
    // block.
    queue->async([&] {
        while (!release)
            std::this_thread::yield();
    });
    event.notify(1);
    event.notify(2);
    {
        std::lock_guard lock(mutex);
        EXPECT_TRUE(seen.isEmpty()) << "ran while the queue was busy";
    }
    release = true;
    // This empty block is queued behind both deliveries, so when sync returns they have run. Each
    // got its own value, 1 and then 2, not the latest one twice.
    queue->sync([] {});
    std::lock_guard lock(mutex);
    EXPECT_EQ(seen, (QList<int>{1, 2}));
}

TEST(NotificationTokenTest, ReleasingStopsTheBlock)
{
    platform::NotificationCenter center;
    int calls = 0;
    auto token = NotificationToken::observe(center, QStringLiteral("Ping"), [&](const platform::Notification &) { ++calls; });
    center.post(QStringLiteral("Ping"));
    token.reset();
    center.post(QStringLiteral("Ping"));
    EXPECT_EQ(calls, 1);
}

} // namespace
