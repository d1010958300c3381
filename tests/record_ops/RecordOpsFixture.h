#pragma once

#include "FakeTitleService.h"
#include "support/CatalogueTestFixture.h"

#include "service/APIRequest.h"
#include "service/RecordService.h"
#include "service/ServiceConfiguration.h"

#include <QStringList>
#include <memory>
#include <optional>
#include <thread>
#include <type_traits>

namespace filvano::test {

// A signed-in account on the fake title service with the record-operations catalogue, and a
// fresh local catalogue in a temporary data root.
class RecordOpsTest : public CatalogueTestFixture {
protected:
    static inline const QString username = QStringLiteral("alice");
    static inline const QString password = QStringLiteral("secret");

    void SetUp() override
    {
        CatalogueTestFixture::SetUp();
        service = std::make_unique<FakeTitleService>(QStringLiteral("record-ops.xml"));
        service->addAccount(username, password);
        service->connectClient(std::chrono::seconds(5));
        settings().setUsername(username);
        settings().setPassword(password);
    }

    void TearDown() override
    {
        RecordService::setSocialPoster({});
        RecordService::setDownloadsRemover({});
        APIRequest::setTimeoutOverride(std::nullopt);
        APIRequest::setHandshake({});
        ServiceConfiguration::reset();
        service.reset();
        CatalogueTestFixture::TearDown();
    }

public:
    using CatalogueTestFixture::count;
    static UserDefaultsManager &settings() { return UserDefaultsManager::sharedManager(); }

    // Runs an operation on a thread of its own, as the synchroniser and the task framework do.
    template <typename F>
    static auto offMain(F operation)
    {
        std::optional<std::invoke_result_t<F>> result;
        std::thread worker([&] { result.emplace(operation()); });
        worker.join();
        return std::move(*result);
    }

protected:
    // The commands sent since `from` entries of the log, handshakes left out.
    QStringList commandsSince(qsizetype from) const
    {
        QStringList commands = service->commandLog().mid(from);
        commands.removeAll(QStringLiteral("CreateHandshake"));
        return commands;
    }
    qsizetype logSize() const { return service->commandLog().size(); }

    std::unique_ptr<FakeTitleService> service;
};

} // namespace filvano::test
