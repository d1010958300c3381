/*
 * Runs tests against the demo service's sample collection instead of the default test titles, with
 * the client signed in as the demo account. SetUp() and TearDown() change process-wide service
 * state, so they must stay in step.
 */
#pragma once

#include "record_ops/RecordOpsFixture.h"

#include "database/CatalogueServices.h"
#include "settings/SettingsServices.h"

#include <QFileInfo>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

namespace filvano::test {

// The demo service's own sample collection on the fake title service, signed in as the demo
// account, with a fresh local catalogue.
class DemoSampleFixture : public CatalogueTestFixture {
protected:
    // Built from this header's own location, so the working directory of the test run does not
    // matter.
    static inline const QString samplePath = QFileInfo(QStringLiteral(__FILE__)).absolutePath()
        + QStringLiteral("/../../tools/demo-service/sample-collection.xml");

    void SetUp() override
    {
        CatalogueTestFixture::SetUp();
        CatalogueServices::install();
        sample = std::make_unique<FakeTitleService>(samplePath);
        sample->connectClient(std::chrono::seconds(5));
        RecordOpsTest::settings().setUsername(QStringLiteral("demo"));
        RecordOpsTest::settings().setPassword(QStringLiteral("filvano-demo"));
    }
    void TearDown() override
    {
        // The service goes first, then the overrides and installed settings, so the next test
        // starts without them.
        sample.reset();
        APIRequest::setTimeoutOverride(std::nullopt);
        APIRequest::setHandshake({});
        ServiceConfiguration::reset();
        SettingsServices::install(nullptr);
        CatalogueTestFixture::TearDown();
    }

    std::unique_ptr<FakeTitleService> sample;
};

} // namespace filvano::test
