/*
 * Exercises notification delivery: which observers a post reaches, on which thread, and for how
 * long. The tests register lambdas that record into locals, post, and check the record. An
 * observer registered without a queue is called before post() returns, while one registered with
 * the main queue runs only once the main queue is drained. A registration lasts as long as some
 * copy of its token, so tokens are kept in locals even where nothing reads them.
 */
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <atomic>
#include <mutex>
#include <thread>

using platform::DispatchQueue;
using platform::Notification;
using platform::NotificationCenter;
using platform::NotificationToken;
using namespace std::chrono_literals;

TEST(NotificationCenter, WorkerPostReachesMainQueueObserverOnlyWhenTheMainQueueDrains)
{
    NotificationCenter center;
    std::vector<Notification> received;
    bool onMainThread = false;
    auto token = center.addObserver(QStringLiteral("ItemDidChange"), nullptr,
                                    [&](const Notification &n) {
                                        onMainThread = DispatchQueue::isMainThread();
                                        received.push_back(n);
                                    },
                                    &DispatchQueue::main());
    // Only the address matters: the sender travels as a pointer and comes back unchanged in the
    // notification.
    const int sender = 0;
    std::thread worker([&] {
        center.post(QStringLiteral("ItemDidChange"), &sender, {{QStringLiteral("id"), 7}});
    });
    // Once the worker has ended, the post has happened, so an empty vector means the delivery is
    // parked on the main queue and not merely late.
    worker.join();
    EXPECT_TRUE(received.empty());

    EXPECT_TRUE(DispatchQueue::drainMain());
    ASSERT_EQ(received.size(), 1u);
    EXPECT_TRUE(onMainThread);
    EXPECT_EQ(received[0].name, QStringLiteral("ItemDidChange"));
    EXPECT_EQ(received[0].sender, &sender);
    EXPECT_EQ(received[0].userInfo.value(QStringLiteral("id")).toInt(), 7);
}

TEST(NotificationCenter, ObserversMatchByNameAndSender)
{
    NotificationCenter center;
    // Equal values on purpose: the two senders differ by address alone.
    const int senderA = 0;
    const int senderB = 0;
    QStringList log;
    std::vector<NotificationToken> tokens;
    // log is declared before tokens, so it outlives the registrations that write to it. label is
    // kept as a bare pointer, which suits string literals.
    auto observe = [&](const char *label, const QString &name, const void *sender) {
        tokens.push_back(center.addObserver(name, sender, [&log, label](const Notification &n) {
            log.append(QString::fromUtf8(label) + u':' + n.name);
        }));
    };
    // A null name matches every name and a null sender every sender.
    observe("any", QString(), nullptr);
    observe("x", QStringLiteral("X"), nullptr);
    observe("xFromA", QStringLiteral("X"), &senderA);
    observe("anyFromB", QString(), &senderB);

    struct Case { const char *name; const void *sender; QStringList expected; };
    // The expected lists follow the order of registration, so they check the order of delivery as
    // well as the matching. X from senderB skips only xFromA, which leaves any:X, x:X, anyFromB:X.
    const Case cases[] = {
        {"X", nullptr, {"any:X", "x:X"}},
        {"X", &senderA, {"any:X", "x:X", "xFromA:X"}},
        {"X", &senderB, {"any:X", "x:X", "anyFromB:X"}},
        {"Y", &senderA, {"any:Y"}},
        {"Y", &senderB, {"any:Y", "anyFromB:Y"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        center.post(QString::fromUtf8(c.name), c.sender);
        EXPECT_EQ(log, c.expected);
    }
}

TEST(NotificationCenter, ReleasingTheTokenStopsDelivery)
{
    NotificationCenter center;
    int direct = 0;
    int queued = 0;
    auto directToken = center.addObserver(QStringLiteral("N"), nullptr,
                                          [&](const Notification &) { ++direct; });
    auto queuedToken = center.addObserver(QStringLiteral("N"), nullptr,
                                          [&](const Notification &) { ++queued; },
                                          &DispatchQueue::main());
    NotificationToken copy = directToken;
    directToken.reset();
    // Also matches the queued observer, but nothing drains the main queue yet, so queued stays 0.
    center.post(QStringLiteral("N"));
    EXPECT_EQ(direct, 1); // a copy still holds the observer

    copy.reset();
    EXPECT_FALSE(copy.isActive());
    center.post(QStringLiteral("N"));
    EXPECT_EQ(direct, 1);

    // Released after the post but before the main queue ran the delivery.
    queuedToken.reset();
    // Without this drain the check of queued would prove nothing, since a pending delivery would
    // not have had its chance to run.
    EXPECT_TRUE(DispatchQueue::drainMain());
    EXPECT_EQ(queued, 0);
}

TEST(NotificationCenter, ObserverRemovedDuringDeliveryIsNotCalled)
{
    NotificationCenter center;
    // Declared ahead of the first observer, whose lambda refers to it, and filled in before the
    // post.
    NotificationToken second;
    bool secondCalled = false;
    // Registered first and so called first: it drops the second observer in the middle of the same
    // post. Whether an observer is still registered must therefore be checked just before its
    // call, not once when the post begins.
    auto first = center.addObserver(QStringLiteral("N"), nullptr,
                                    [&](const Notification &) { second.reset(); });
    second = center.addObserver(QStringLiteral("N"), nullptr,
                                [&](const Notification &) { secondCalled = true; });
    center.post(QStringLiteral("N"));
    EXPECT_FALSE(secondCalled);
}

TEST(NotificationCenter, ObserversComeAndGoWhileAnotherThreadPosts)
{
    NotificationCenter center;
    std::atomic<bool> stop{false};
    std::atomic<int> calls{0};
    std::thread poster([&] {
        while (!stop)
            center.post(QStringLiteral("Busy"));
    });
    for (int i = 0; i < 2000; ++i) {
        auto token = center.addObserver(QStringLiteral("Busy"), nullptr,
                                        [&](const Notification &) { ++calls; });
        // Odd rounds release the token by hand and even rounds at the end of the loop body, so
        // both ways of removing an observer overlap with the posting thread.
        if (i % 2)
            token.reset();
    }
    stop = true;
    // Join before reading calls, or a delivery still under way could raise the count between the
    // two reads.
    poster.join();

    const int before = calls;
    center.post(QStringLiteral("Busy"));
    EXPECT_EQ(calls.load(), before); // every token is gone
}

TEST(NotificationCenter, CentresAreIndependentAndTokensMayOutliveThem)
{
    int defaultCalls = 0;
    // The default centre outlives this test, so the observer must go before defaultCalls does.
    // defaultToken is declared later and is therefore destroyed first.
    auto defaultToken = NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("Shared"), nullptr, [&](const Notification &) { ++defaultCalls; });
    NotificationToken orphan;
    {
        // Uses the same name as the default centre's observer, so a registry shared between
        // centres would show up as a defaultCalls of 1.
        NotificationCenter local;
        orphan = local.addObserver(QStringLiteral("Shared"), nullptr, [](const Notification &) {});
        local.post(QStringLiteral("Shared"));
    }
    EXPECT_EQ(defaultCalls, 0);
    orphan.reset(); // its centre is gone

    NotificationCenter::defaultCenter().post(QStringLiteral("Shared"));
    EXPECT_EQ(defaultCalls, 1);
    EXPECT_EQ(&NotificationCenter::defaultCenter(), &NotificationCenter::defaultCenter());
}
