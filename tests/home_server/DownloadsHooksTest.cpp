/*
 * Checks that the callbacks installed at start lead to the download queue from the details
 * collaborators, the record service, the account services and the settings. Each test calls such a
 * service and looks at the manager, its folder or the fake server for the effect. The hooks are
 * global, so they are installed after the base fixture is ready and removed before it is torn
 * down.
 */
#include "DownloadsFixture.h"
#include "app/StartupHooks.h"
#include "app/StartupHooksReset.h"
#include "service/RecordService.h"
#include "settings/SettingsServices.h"
#include "ui/services/DetailsCollaborators.h"

#include <gtest/gtest.h>

using namespace filvano::test;

namespace {

// What the application plugs in at start, seen from the callers that the hooks serve.
class DownloadsHooksTest : public DownloadsTest {
protected:
    void SetUp() override
    {
        DownloadsTest::SetUp();
        StartupHooks::install();
    }
    void TearDown() override
    {
        // The hooks go first, while the manager they lead to still exists; the base class resets
        // it afterwards.
        resetStartupHooks();
        DetailsCollaborators::reset();
        RecordService::setDownloadsRemover({});
        SettingsServices::install(nullptr);
        DownloadsTest::TearDown();
    }

    DownloadItemPtr downloadThroughTheDetailsHooks(const QString &titleId, const QString &name)
    {
        // Asks for the options, waits for the answer and adds the one with the wanted name. The
        // new item is taken from the end of the list, so nothing else may be queued meanwhile.
        std::optional<QVariantList> options;
        bool answered = false;
        DetailsCollaborators::shared().downloadOptions(titleId, false, [&](const std::optional<QVariantList> &found) {
            options = found;
            answered = true;
        });
        // ASSERT_TRUE would not compile in a function that returns a value, so a missing answer is
        // recorded here and the null return lets the caller stop.
        EXPECT_TRUE(pumpUntil([&] { return answered; }));
        if (!options)
            return nullptr;
        for (const QVariant &option : std::as_const(*options))
            if (option.toMap().value(QStringLiteral("Name")) == name)
                DetailsCollaborators::shared().addDownload(option.toMap());
        // For an empty list value() is asked for index -1 and gives a null item; the wait below
        // then fails instead of dereferencing it.
        const DownloadItemPtr item = manager().items().value(manager().items().size() - 1);
        EXPECT_TRUE(pumpUntil([&] { return item && !item->isLoading; }));
        return item;
    }
};

TEST_F(DownloadsHooksTest, DetailsActionsConvertAndDownloadThroughTheHomeServer)
{
    server->addTitle(QStringLiteral("D101"), {{QStringLiteral("1"), QStringLiteral("Main Movie"), video(4096)},
                                              {QStringLiteral("2"), QStringLiteral("Extras"), video(1024)}});
    bool converted = false;
    DetailsCollaborators::shared().homeServerRequest(WHSRequest::AddTitleToConverter, {{QStringLiteral("webserviceid"), QStringLiteral("D101")}},
                                                    true, [&](const QVariant &, const std::optional<platform::Error> &error) {
                                                        converted = !error;
                                                    });
    ASSERT_TRUE(pumpUntil([&] { return converted; }));
    EXPECT_EQ(server->commandCount(QStringLiteral("AddTitleToConverter")), 1);

    const DownloadItemPtr item = downloadThroughTheDetailsHooks(QStringLiteral("D101"), QStringLiteral("Extras"));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->playOption, 2);
    EXPECT_TRUE(contents(folderPath(QStringLiteral("D101_Extras_2.mp4"))) == video(1024));
}

TEST_F(DownloadsHooksTest, RemovedTitlesAndAnotherAccountTakeTheirDownloadsAlong)
{
    server->addTitle(QStringLiteral("D101"), {{QStringLiteral("1"), QStringLiteral("Main Movie"), video(4096)}});
    server->addTitle(QStringLiteral("D121"), {{QStringLiteral("1"), QStringLiteral("Main Movie"), video(2048)}});
    ASSERT_TRUE(downloadThroughTheDetailsHooks(QStringLiteral("D101"), QStringLiteral("Main Movie")));
    ASSERT_TRUE(downloadThroughTheDetailsHooks(QStringLiteral("D121"), QStringLiteral("Main Movie")));

    // The catalogue removes a title from its own queue.
    RecordService::deleteDownloads(QStringLiteral("D101"));
    // The removal is waited for, as it may finish after the call returns, whereas
    // deleteAllDownloads below has to be done when it returns.
    ASSERT_TRUE(pumpUntil([] { return manager().items().size() == 1; }));
    EXPECT_FALSE(QFileInfo::exists(folderPath(QStringLiteral("D101_Main Movie_1.mp4"))));

    AccountServices::current().deleteAllDownloads();
    EXPECT_TRUE(manager().items().isEmpty());
    EXPECT_TRUE(QDir(DownloadsManager::downloadsFolder()).entryList(QDir::Files).isEmpty());
}

TEST_F(DownloadsHooksTest, StoringOrClearingAnAddressReEvaluatesReachability)
{
    storeServers(nullptr, nullptr);
    EXPECT_FALSE(manager().isReachabilityMonitored());
    // The test makes no call that tells the manager: a change in the settings must reach it by
    // itself, both when an address appears and when an empty value clears it.
    settings().setExternalServer(ServerModel::create(server->httpsAddress(), ServerModel::ExternalHTTPS)->toArchive());
    EXPECT_TRUE(manager().isReachabilityMonitored());
    settings().setExternalServer(QVariant());
    EXPECT_FALSE(manager().isReachabilityMonitored());
}

} // namespace
