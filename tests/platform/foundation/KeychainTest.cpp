#include "support/TestEnvironment.h"

#include "platform/foundation/Keychain.h"
#include "platform/foundation/KeychainBackend.h"
#include "platform/foundation/KeychainBackendMemory.h"
#include "platform/foundation/KeychainBackendSecretService.h"
#include "platform/foundation/Log.h"

#include <qt6keychain/keychain.h>
#include <atomic>
#include <thread>

using platform::Keychain;

namespace {

class KeychainTest : public filvano::test::TestEnvironment {
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        platform::setLogSink([this](const QString &line) { m_log.append(line); });
    }
    void TearDown() override
    {
        platform::setLogSink({});
        TestEnvironment::TearDown();
    }
    QStringList m_log;
};

// A store that fails every request with the given code and counts the requests.
class FailingBackend : public platform::KeychainBackend {
public:
    FailingBackend(qint64 code, std::shared_ptr<std::atomic<int>> calls) : m_code(code), m_calls(std::move(calls)) {}
    platform::Error fail()
    {
        ++*m_calls;
        return platform::Error(Keychain::errorDomain, m_code, QStringLiteral("store says no"));
    }
    platform::Result<QString> password(const QString &, const QString &) override { return fail(); }
    platform::Status setPassword(const QString &, const QString &, const QString &) override { return fail(); }
    platform::Status removePassword(const QString &, const QString &) override { return fail(); }

private:
    qint64 m_code;
    std::shared_ptr<std::atomic<int>> m_calls;
};

} // namespace

TEST_F(KeychainTest, StoresSecretsPerServiceAndAccount)
{
    Keychain &keychain = Keychain::shared();
    const QString service = QStringLiteral("filvano");
    EXPECT_TRUE(keychain.password(service, QStringLiteral("ann")).error().is(Keychain::errorDomain, Keychain::ItemNotFound));

    ASSERT_TRUE(keychain.setPassword(service, QStringLiteral("ann"), QStringLiteral("s3cret")).ok());
    ASSERT_TRUE(keychain.setPassword(QStringLiteral("trakt"), QStringLiteral("ann"), QStringLiteral("token")).ok());
    ASSERT_TRUE(keychain.setPassword(service, QStringLiteral("bob"), QString()).ok());
    EXPECT_EQ(keychain.password(service, QStringLiteral("ann")).value(), QStringLiteral("s3cret"));
    EXPECT_EQ(keychain.password(QStringLiteral("trakt"), QStringLiteral("ann")).value(), QStringLiteral("token"));
    EXPECT_TRUE(keychain.password(service, QStringLiteral("bob")).ok()); // an empty secret is still a secret

    ASSERT_TRUE(keychain.setPassword(service, QStringLiteral("ann"), QStringLiteral("changed")).ok());
    EXPECT_EQ(keychain.password(service, QStringLiteral("ann")).value(), QStringLiteral("changed"));

    ASSERT_TRUE(keychain.removePassword(service, QStringLiteral("ann")).ok());
    EXPECT_FALSE(keychain.password(service, QStringLiteral("ann")).ok());
    EXPECT_TRUE(keychain.removePassword(service, QStringLiteral("ann")).ok()); // already gone
    EXPECT_EQ(keychain.password(QStringLiteral("trakt"), QStringLiteral("ann")).value(), QStringLiteral("token"));
    EXPECT_FALSE(keychain.isUsingMemoryFallback());
}

TEST_F(KeychainTest, EachTestStartsWithAnEmptyKeychain)
{
    // Pairs with the test above: nothing it stored may leak into this one.
    EXPECT_FALSE(Keychain::shared().password(QStringLiteral("trakt"), QStringLiteral("ann")).ok());
}

TEST_F(KeychainTest, UnreachableStoreFallsBackToMemoryAndSaysSoOnce)
{
    auto calls = std::make_shared<std::atomic<int>>(0);
    Keychain::setBackendForTesting(std::make_unique<FailingBackend>(Keychain::Unavailable, calls));
    Keychain &keychain = Keychain::shared();

    ASSERT_TRUE(keychain.setPassword(QStringLiteral("filvano"), QStringLiteral("ann"), QStringLiteral("hunter2")).ok());
    EXPECT_TRUE(keychain.isUsingMemoryFallback());
    // What is kept now is gone after a restart, and the keychain says so.
    EXPECT_FALSE(keychain.keepsSecretsAfterExit());
    EXPECT_EQ(keychain.password(QStringLiteral("filvano"), QStringLiteral("ann")).value(), QStringLiteral("hunter2"));
    ASSERT_TRUE(keychain.removePassword(QStringLiteral("filvano"), QStringLiteral("ann")).ok());
    EXPECT_FALSE(keychain.password(QStringLiteral("filvano"), QStringLiteral("ann")).ok());

    EXPECT_EQ(calls->load(), 1); // the unreachable store is not asked again
    ASSERT_EQ(m_log.size(), 1);
    EXPECT_TRUE(m_log.first().contains(QStringLiteral("memory")));
    EXPECT_FALSE(m_log.join(QLatin1Char('\n')).contains(QStringLiteral("hunter2")));
}

TEST_F(KeychainTest, OtherFailuresAreReportedNotHidden)
{
    auto calls = std::make_shared<std::atomic<int>>(0);
    Keychain::setBackendForTesting(std::make_unique<FailingBackend>(Keychain::Failed, calls));
    Keychain &keychain = Keychain::shared();

    auto stored = keychain.setPassword(QStringLiteral("filvano"), QStringLiteral("ann"), QStringLiteral("pw"));
    EXPECT_TRUE(stored.error().is(Keychain::errorDomain, Keychain::Failed));
    EXPECT_TRUE(keychain.password(QStringLiteral("filvano"), QStringLiteral("ann")).error().is(Keychain::errorDomain, Keychain::Failed));
    EXPECT_FALSE(keychain.isUsingMemoryFallback());
    EXPECT_EQ(calls->load(), 2);
}

TEST(KeychainSecretService, MapsStoreErrors)
{
    using Backend = platform::KeychainBackendSecretService;
    struct Case { int error; bool answeredBefore; qint64 code; };
    const Case cases[] = {
        {QKeychain::EntryNotFound, false, Keychain::ItemNotFound},
        {QKeychain::NoBackendAvailable, true, Keychain::Unavailable},
        {QKeychain::NotImplemented, false, Keychain::Unavailable},
        {QKeychain::OtherError, false, Keychain::Unavailable}, // first use: nothing reachable
        {QKeychain::OtherError, true, Keychain::Failed},       // a store that worked before failed now
        {QKeychain::AccessDeniedByUser, false, Keychain::Failed},
        {QKeychain::AccessDenied, true, Keychain::Failed},
        {QKeychain::CouldNotDeleteEntry, true, Keychain::Failed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(Backend::errorCodeFor(c.error, c.answeredBefore), c.code);
    }
}

TEST_F(KeychainTest, UsableFromManyThreads)
{
    Keychain &keychain = Keychain::shared();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&keychain, t] {
            const QString account = QStringLiteral("user%1").arg(t);
            for (int i = 0; i < 100; ++i) {
                const QString secret = QString::number(i);
                if (!keychain.setPassword(QStringLiteral("filvano"), account, secret).ok()
                    || keychain.password(QStringLiteral("filvano"), account).valueOr({}) != secret)
                    ADD_FAILURE() << account.toStdString() << " " << i;
            }
        });
    for (auto &thread : threads)
        thread.join();
}
