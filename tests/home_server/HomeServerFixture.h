/*
 * Gives home server tests a fresh fake server, stored credentials and a way to run one command to
 * its end. SetUp resets the shared managers before it stores the user name and password, and
 * TearDown undoes the global settings a test may have changed. Completions arrive through the main
 * dispatch queue, so a test has to pump that queue, which run does through pumpUntil.
 */
#pragma once

#include "FakePeerHomeServer.h"
#include "TestEnvironment.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/SettingsStore.h"
#include "remote-control/RemoteConfiguration.h"
#include "homeserver/DownloadsManager.h"
#include "homeserver/HomeServerTransport.h"
#include "homeserver/NetworkInfo.h"
#include "homeserver/ServerModel.h"
#include "homeserver/WHSRequest.h"
#include "settings/UserDefaultsManager.h"

#include <QVariant>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace filvano::test {

// What a command's completion delivered.
struct CommandOutcome {
    // A status-only command can complete with neither result nor error, so this flag is the only
    // sure sign that the completion ran.
    bool done = false;
    std::optional<QVariant> result;
    platform::Error error;
};

class HomeServerTest : public TestEnvironment {
protected:
    // An address nothing listens on: connecting fails at once.
    static inline const QString deadAddress = QStringLiteral("127.0.0.6");

    void SetUp() override
    {
        TestEnvironment::SetUp();
        // A queue an earlier test left scanned that test's data root, and one made in this test
        // pings the addresses stored by then: each test makes its own.
        DownloadsManager::resetSharedManager();
        UserDefaultsManager::resetSharedManager();
        RemoteConfiguration::setMediaCenterClientText(QStringLiteral("client-text"));
        settings().setUsername(QStringLiteral("ann"));
        settings().setPassword(QStringLiteral("secret"));
        server = std::make_unique<FakeHomeServer>();
    }

    void TearDown() override
    {
        // The manager goes before the server, and the queue is drained afterwards so that late
        // callbacks run while the test environment still exists.
        DownloadsManager::resetSharedManager();
        server.reset();
        platform::DispatchQueue::drainMain(std::chrono::milliseconds(200));
        NetworkInfo::setCellularProvider({});
        HomeServerTransport::setCertificateAuthorityFile({});
        RemoteConfiguration::reset();
        TestEnvironment::TearDown();
    }

    static UserDefaultsManager &settings() { return UserDefaultsManager::sharedManager(); }

    [[nodiscard]] static bool pumpUntil(const std::function<bool()> &condition,
                          std::chrono::milliseconds timeout = std::chrono::seconds(20))
    {
        platform::DispatchQueue::drainMain(timeout, condition);
        // The condition is evaluated again after draining, so a timeout returns false.
        return condition();
    }

    // Runs one command silently and waits for its completion.
    static CommandOutcome run(int command, const QVariantMap &params = {},
                              std::optional<ServerModelList> servers = std::nullopt)
    {
        // Shared with the completion, which may still run after a timed-out wait has returned; a
        // captured reference to a local would then dangle.
        auto outcome = std::make_shared<CommandOutcome>();
        WHSRequest::requestWithCmd(
            command, params, true,
            [outcome](const std::optional<QVariant> &result, const platform::Error &error) {
                outcome->done = true;
                outcome->result = result;
                outcome->error = error;
            },
            std::move(servers));
        EXPECT_TRUE(pumpUntil([outcome] { return outcome->done; }));
        return *outcome;
    }

    // A null pointer stores an invalid QVariant, which leaves that slot without an address.
    static void storeServers(const ServerModelPtr &internal, const ServerModelPtr &external)
    {
        settings().setInternalServer(internal ? QVariant(internal->toArchive()) : QVariant());
        settings().setExternalServer(external ? QVariant(external->toArchive()) : QVariant());
    }

    static QString lastAnsweringKey()
    {
        return platform::SettingsStore::standard().value(WHSRequest::serverKeyDefaultsKey).toString();
    }

    std::unique_ptr<FakeHomeServer> server;
};

} // namespace filvano::test
