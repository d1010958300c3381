/*
 * Checks that an observation made by observeWithName ends with the token it returned, whether that
 * token is reset or overwritten by assignment, and that without a queue the block runs inside
 * post().
 */
#include "UiTestFixture.h"

#include "ui/services/NotificationObserving.h"

#include <QThread>

TEST_F(UiTest, ObservationLastsAsLongAsItsToken)
{
    platform::NotificationCenter center;
    const QString name = QStringLiteral("GroupsConfigurationsDidChangeNotification");
    int calls = 0;
    // Captured by reference, as is calls, so both are declared before the tokens and outlive them.
    QThread *thread = nullptr;
    auto block = [&](const platform::Notification &) {
        ++calls;
        thread = QThread::currentThread();
    };

    platform::NotificationToken early = observeWithName(center, name, nullptr, nullptr, block);
    early.reset();
    center.post(name);
    EXPECT_EQ(calls, 0); // released before any post

    platform::NotificationToken token = observeWithName(center, name, nullptr, nullptr, block);
    center.post(name);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(thread, QThread::currentThread()); // no queue: on the posting thread, at once
    token = observeWithName(center, name, nullptr, nullptr, block); // replacing ends the old one
    center.post(name);
    // One more call, not two: a surviving first observation would have made this 3.
    EXPECT_EQ(calls, 2);
    token.reset();
    center.post(name);
    EXPECT_EQ(calls, 2);
}
