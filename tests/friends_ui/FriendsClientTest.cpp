/*
 * Exercises the friends network client without a screen, against a fake title service. The fixture
 * seeds the data and logs alice in; a test then issues commands through the shared client, waits
 * with settleFriendsQueue(), and checks the request the service recorded, the arguments of the
 * completion or the friendships the service now holds. Completions write into locals by reference,
 * so the queue has to settle before these are read or go out of scope. Commands change the
 * service's data, so the steps inside a test build on one another.
 */
#include "FriendsTestFixture.h"

#include "platform/foundation/Operation.h"

#include <future>
#include <mutex>

using namespace filvano::test;

namespace {

// Sorted, so the order in which the client appends parameters does not matter; expected lists have
// to be written alphabetically.
QStringList queryNames(const RecordedRequest &request, const QStringList &credentials)
{
    QStringList names;
    for (const auto &[name, value] : request.queryItems)
        if (!credentials.contains(name))
            names << name;
    names.sort();
    return names;
}

// What every request carries besides the command's own parameters.
QStringList transportNames(const RecordedRequest &request)
{
    QStringList names;
    for (const auto &[name, value] : request.queryItems)
        names << name;
    // Left unsorted, as it serves queryNames() only as a set of names to leave out.
    return names;
}

} // namespace

class FriendsClientTest : public FriendsTest {
protected:
    void SetUp() override
    {
        FriendsTest::SetUp();
        seedAlice();
        // The account is seeded before it can log in. A fatal failure in SetUp() makes gtest skip
        // the test body, so no test here runs without a session.
        ASSERT_TRUE(login(QStringLiteral("alice"), QStringLiteral("pw")).model);
    }
    FriendsNetworkManager &client() { return FriendsNetworkManager::sharedManager(); }
    // The names a command adds to a request, found by comparing with a parameterless "GetFriends".
    QStringList ownParameters(const QString &command)
    {
        // Needs a "GetFriends" already on record. A command's own parameter that shared a name
        // with one of the common ones would drop out of the result.
        const RecordedRequest plain = service->lastRequestOf(QStringLiteral("GetFriends"));
        return queryNames(service->lastRequestOf(command), transportNames(plain));
    }
};

TEST_F(FriendsClientTest, ParametersAreExactlyTheCommandsOwn)
{
    // Puts the request on record that ownParameters() compares the others with.
    client().loadFriendsWithCompletion({});
    settleFriendsQueue();

    client().searchFriend(QString(), {});
    settleFriendsQueue();
    EXPECT_EQ(ownParameters(QStringLiteral("SearchUsers")), (QStringList{"results", "searchstring"}));
    const RecordedRequest search = service->lastRequestOf(QStringLiteral("SearchUsers"));
    // An empty value alone would not show that the parameter was sent; the comparison of names
    // above does.
    EXPECT_EQ(search.query.value(QStringLiteral("searchstring")), QString());
    EXPECT_EQ(search.query.value(QStringLiteral("results")), QStringLiteral("15"));

    // The key need not belong to a friendship, since only the parameters of the request are looked
    // at.
    client().ignoreFriendRequestWithConfirmKey({{QStringLiteral("key"), QStringLiteral("nope")}}, {});
    settleFriendsQueue();
    EXPECT_EQ(ownParameters(QStringLiteral("IgnoreFriendRequest")), QStringList{"key"});

    auto friendUser = std::make_shared<FriendUser>();
    friendUser->setUsername(QStringLiteral("anna"));
    // Empty arguments and a false flag add nothing to the request, so "user" goes out alone.
    client().loadFriendCollectionSectionsForFriendUser(friendUser, {}, {}, {}, false, {});
    settleFriendsQueue();
    EXPECT_EQ(ownParameters(QStringLiteral("GetFriendUserCollectionSections")), QStringList{"user"});
    // Direction, group filter and flag each add a name; the argument still left empty adds none.
    client().loadFriendCollectionSectionsForFriendUser(friendUser, QStringLiteral("DESC"), {}, QStringLiteral("Owned"), true, {});
    settleFriendsQueue();
    const RecordedRequest combined = service->lastRequestOf(QStringLiteral("GetFriendUserCollectionSections"));
    EXPECT_EQ(ownParameters(QStringLiteral("GetFriendUserCollectionSections")),
              (QStringList{"combine", "groupfilter", "sortdirection", "user"}));
    EXPECT_EQ(combined.query.value(QStringLiteral("combine")), QStringLiteral("True"));
}

// A cancelled operation is silent even when the reply (here an error) arrives afterwards: the
// service holds the reply until the operation has been cancelled.
TEST_F(FriendsClientTest, ACancelledOperationNeverCompletes)
{
    // Two signals fix the order: arrived tells the test that the request is at the service,
    // released lets the reply go. A shared_future can be copied into the reply function, a plain
    // future cannot.
    std::promise<void> arrived;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // The reply function runs for both searches, and setting a promise twice throws. A once_flag
    // can be neither copied nor moved, so the lambda holds it through a shared pointer.
    auto arrivedOnce = std::make_shared<std::once_flag>();
    service->setReply(QStringLiteral("SearchUsers"), [&arrived, released, arrivedOnce](const RecordedRequest &) {
        std::call_once(*arrivedOnce, [&arrived] { arrived.set_value(); });
        // Bounded, so that a reply nobody releases does not hold the service for good.
        released.wait_for(std::chrono::seconds(20));
        FakeResponse reply;
        reply.body = FakeTitleService::responseXml(QStringLiteral("failed"), {}, {}, QStringLiteral("Busy"));
        return reply;
    });
    int completions = 0;
    platform::Error seen;
    const auto record = [&](const QList<FriendUserPtr> &, const platform::Error &error) {
        ++completions;
        seen = error;
    };
    auto operation = client().searchFriend(QStringLiteral("a"), record);
    ASSERT_TRUE(operation);
    ASSERT_EQ(arrived.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
    // Cancelling between arrival and release guarantees that the request was really sent and that
    // its reply comes after the cancel.
    operation->cancel();
    release.set_value();
    settleFriendsQueue();
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(alerts().isEmpty());

    // The same failure, not cancelled, reaches the caller.
    client().searchFriend(QStringLiteral("a"), record);
    // The released future stays ready, so this second reply is not held.
    settleFriendsQueue();
    // The counter runs over both searches: 1 means the cancelled one stayed silent to the end.
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(seen.isNull());
}

TEST_F(FriendsClientTest, FriendsInformationAndSearchAgainstTheFake)
{
    // Optional, to tell a completion that never ran from one that brought empty lists.
    std::optional<FriendsInformation> info;
    client().loadFriendsWithCompletion([&](const FriendsInformation &loaded, const platform::Error &error) {
        EXPECT_TRUE(error.isNull());
        info = loaded;
    });
    settleFriendsQueue();
    ASSERT_TRUE(info);
    QStringList friends, requests, blocked;
    // An unconfirmed friend gets a question mark, so one comparison covers names, order and
    // confirmation: carl reads "carl?".
    for (const auto &f : info->friends)
        friends << f->username() + (f->isConfirmed() ? "" : "?");
    for (const auto &r : info->requests)
        requests << r->username();
    for (const auto &r : info->blockedOrIgnoredRequests)
        blocked << r->username();
    EXPECT_EQ(friends, (QStringList{"anna", "bob", "carl?"}));
    EXPECT_EQ(requests, (QStringList{"dora", "eve", "finn"}));
    EXPECT_EQ(blocked, QStringList{"gus"});
    EXPECT_TRUE(info->friends.first()->isSupportPermission(UserPermissionFriend));

    // Names, user names and e-mail addresses match; related accounts and oneself are not addable.
    QMap<QString, bool> addable;
    client().searchFriend(QStringLiteral("example.invalid"), [&](const QList<FriendUserPtr> &users, const platform::Error &) {
        for (const auto &user : users)
            addable.insert(user->username(), user->isAddable());
    });
    settleFriendsQueue();
    // The map is keyed by user name, so this counts distinct users, alice herself among them.
    EXPECT_EQ(addable.size(), 8);
    EXPECT_FALSE(addable.value(QStringLiteral("alice")));
    EXPECT_FALSE(addable.value(QStringLiteral("anna")));
    // Added after the first search, so hugo does not count among its results.
    service->addAccount(QStringLiteral("hugo"), QStringLiteral("pw"));
    service->setAccountProfile(QStringLiteral("hugo"), QStringLiteral("Hugo Stranger"), QStringLiteral("h@x.invalid"));
    addable.clear();
    // Matches the display name "Hugo Stranger" although the case differs.
    client().searchFriend(QStringLiteral("STRANGER"), [&](const QList<FriendUserPtr> &users, const platform::Error &) {
        for (const auto &user : users)
            addable.insert(user->username(), user->isAddable());
    });
    settleFriendsQueue();
    EXPECT_EQ(addable, (QMap<QString, bool>{{QStringLiteral("hugo"), true}}));
}

// Each relation command moves the friendship for both accounts.
TEST_F(FriendsClientTest, RelationCommandsMoveTheFriendshipOnBothSides)
{
    service->addAccount(QStringLiteral("hugo"), QStringLiteral("pw"));
    service->setAccountProfile(QStringLiteral("hugo"), QStringLiteral("Hugo"), QStringLiteral("hugo@mail.invalid"));
    platform::Error error;
    // Keeps the outcome of the latest command.
    const auto remember = [&error](const platform::Error &e) { error = e; };
    // The address differs in case from the one in the profile and must still find hugo.
    client().addFriendWithUsernameOrEmail(QStringLiteral("HUGO@mail.invalid"), remember);
    settleFriendsQueue();
    EXPECT_TRUE(error.isNull());
    EXPECT_EQ(relation(QStringLiteral("alice"), QStringLiteral("hugo")), State::Requested);
    client().addFriendWithUsernameOrEmail(QStringLiteral("hugo"), remember);
    settleFriendsQueue();
    EXPECT_FALSE(error.isNull()) << "a second request to the same account is refused";

    // Takes the first friendship with the account on either side. This is unambiguous while the
    // account has one relation; the one between eve and finn is added after the last use.
    const auto keyOf = [this](const QString &other) {
        for (const auto &f : service->friendships())
            if (f.requester == other || f.addressee == other)
                return QVariantMap{{QStringLiteral("key"), f.key}};
        return QVariantMap{};
    };
    // An empty after means that the friendship no longer exists once the command has run.
    struct Step {
        void (FriendsNetworkManager::*command)(const QVariantMap &, FriendsNetworkManager::ErrorCompletion);
        const char *other;
        std::optional<State> after;
    };
    // The order counts: dora passes through Ignored and Blocked to Confirmed, and carl's request
    // is sent again before it is cancelled.
    const Step steps[] = {
        {&FriendsNetworkManager::ignoreFriendRequestWithConfirmKey, "dora", State::Ignored},
        {&FriendsNetworkManager::blockFriendRequestWithConfirmKey, "dora", State::Blocked},
        {&FriendsNetworkManager::approveFriendWithConfirmKey, "dora", State::Confirmed},
        {&FriendsNetworkManager::resendFriendRequestWithConfirmKey, "carl", State::Requested},
        {&FriendsNetworkManager::cancelFriendshipWithConfirmKey, "carl", std::nullopt},
        {&FriendsNetworkManager::cancelFriendRequestWithConfirmKey, "hugo", std::nullopt},
        {&FriendsNetworkManager::cancelFriendshipWithConfirmKey, "bob", std::nullopt},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.other);
        // The refused request above left its error here, so every step starts from a null one.
        error = {};
        (client().*step.command)(keyOf(QString::fromLatin1(step.other)), remember);
        settleFriendsQueue();
        EXPECT_TRUE(error.isNull()) << error.toString().toStdString();
        EXPECT_EQ(relation(QStringLiteral("alice"), QString::fromLatin1(step.other)), step.after);
    }
    // A key of somebody else's friendship is refused.
    const QString foreign = service->addFriendRelation(QStringLiteral("eve"), QStringLiteral("finn"));
    client().approveFriendWithConfirmKey({{QStringLiteral("key"), foreign}}, remember);
    settleFriendsQueue();
    EXPECT_FALSE(error.isNull());
    EXPECT_EQ(relation(QStringLiteral("eve"), QStringLiteral("finn")), State::Requested);
}
