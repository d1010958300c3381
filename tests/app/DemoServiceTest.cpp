#include "DemoServiceFixture.h"

#include "account/LoginManagerModel.h"
#include "sync/FVNetworkOperationQueue.h"

#include <gtest/gtest.h>

namespace filvano::test {
namespace {

TEST_F(DemoServiceTest, TheDemoAccountSignsInAndSynchronisesTheWholeSample)
{
    QString username;
    QString password;
    const auto owned = ownedSampleTitles(&username, &password);
    ASSERT_FALSE(username.isEmpty());
    ASSERT_GE(owned.value(QStringLiteral("disc_items")).size() + owned.value(QStringLiteral("movie_items")).size()
                  + owned.value(QStringLiteral("serie_items")).size(),
              50);

    startService({QStringLiteral("--reset")});
    EXPECT_EQ(printed.value(QStringLiteral("account")), username + QLatin1Char(' ') + password);

    bool signedIn = false;
    platform::Error failure;
    LoginManager::sharedManager().loginFilvanoAccountWithCompletion(
        [&](const std::optional<LoginManagerModel> &model, const platform::Error &error) {
            signedIn = model.has_value();
            failure = error;
        },
        username, password, FVLoginTypeAccount, true);
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(60), [] {
        return LoginManager::sharedManager().isUserLoggedIn();
    })) << failure.toString().toStdString();

    auto &sync = FVNetworkManager::sharedManager();
    UserDefaultsManager::sharedManager().defs().setValue(FVNetworkManager::needFullSyncKey, true);
    sync.synchronizeCollectionSilent(true);
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(120), [&] {
        return !sync.isSyncing() && sync.queue().observedOperationCount() == 0;
    }));
    for (auto it = owned.cbegin(); it != owned.cend(); ++it)
        for (const QString &id : *it)
            EXPECT_EQ(count(QStringLiteral("select count(*) from %1 where id_on_server = '%2'").arg(it.key(), id)), 1)
                << it.key().toStdString() << " " << id.toStdString();
    EXPECT_GT(count(QStringLiteral("select count(*) from episode_items")), 0);
}

} // namespace
} // namespace filvano::test
