#pragma once

#include "account-ui/AccountScreenTest.h"

#include "friends-ui/FriendsViewController.h"
#include "friends/FriendsNetworkManager.h"
#include "platform/foundation/OperationQueue.h"

namespace filvano::test {

// The fake service with "alice" and the accounts around her: three incoming requests (Dora,
// Eve, Finn), one blocked request (Gus), friends "anna" and "Bob", and her own request to
// "carl" that carl has not answered.
class FriendsTest : public AccountScreenTest {
protected:
    using State = FakeTitleService::Friendship::State;

    void TearDown() override
    {
        FriendsViewController::forgetKeptFriendsInformation();
        AccountScreenTest::TearDown();
    }

    void seedAlice()
    {
        for (const auto &[username, name] : std::initializer_list<std::pair<const char *, const char *>>{
                 {"alice", "Alice"}, {"anna", "anna"}, {"bob", "Bob"}, {"carl", ""}, {"dora", "Dora"}, {"eve", "Eve"},
                 {"finn", "Finn"}, {"gus", "Gus"}}) {
            service->addAccount(QString::fromLatin1(username), QStringLiteral("pw"));
            service->setAccountProfile(QString::fromLatin1(username), QString::fromLatin1(name),
                                       QStringLiteral("%1@example.invalid").arg(QLatin1String(username)));
        }
        for (const char *requester : {"dora", "eve", "finn"})
            service->addFriendRelation(QString::fromLatin1(requester), QStringLiteral("alice"));
        service->addFriendRelation(QStringLiteral("gus"), QStringLiteral("alice"), State::Blocked);
        service->addFriendRelation(QStringLiteral("alice"), QStringLiteral("anna"), State::Confirmed);
        service->addFriendRelation(QStringLiteral("bob"), QStringLiteral("alice"), State::Confirmed);
        service->addFriendRelation(QStringLiteral("alice"), QStringLiteral("carl"));
    }

    // The state of the friendship between two accounts, none when there is none.
    std::optional<State> relation(const QString &a, const QString &b) const
    {
        for (const auto &f : service->friendships())
            if ((f.requester == a && f.addressee == b) || (f.requester == b && f.addressee == a))
                return f.state;
        return std::nullopt;
    }

    // Until the friends client's own queue is empty and the completions have run.
    void settleFriendsQueue()
    {
        FriendsNetworkManager::sharedManager().queue().waitUntilAllOperationsAreFinished();
        APIRequest::waitUntilQueueIsIdle();
        platform::DispatchQueue::drainMain(std::chrono::milliseconds(20));
        if (harness)
            harness->settle();
    }
};

} // namespace filvano::test
