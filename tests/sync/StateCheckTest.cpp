/*
 * Feeds the state check prepared replies and looks at the map it answers with, and at the settings
 * it may change. The plain form reads CheckCollectionSyncDate and the form with counters
 * CheckCollection; both set the service's stamp against the stored one. The synchronous forms are
 * run through offMain, while the asynchronous one brings its answer back to the main queue, which
 * the test has to drain.
 */
#include "SyncFixture.h"

#include "settings/ConfConstants.h"

namespace filvano::test {
namespace {

const QString stampA = QStringLiteral("5/1/2024 12:00:00 PM");
const QString stampB = QStringLiteral("5/2/2024 12:00:00 PM");

// The reply of "CheckCollectionSyncDate" or "CheckCollection" with these attributes.
void answer(FakeTitleService &service, const QString &command, const QList<QPair<QString, QString>> &attributes)
{
    // The attributes are captured by value, because the reply is built when the request comes in,
    // after answer() has returned.
    service.setReply(command, [attributes](const RecordedRequest &) {
        FakeResponse response;
        response.body = FakeTitleService::responseXml(QStringLiteral("ok"), {}, attributes);
        return response;
    });
}

TEST_F(SyncTest, TheDeviceIsSynchronisedOnlyWithTwoEqualStampsAndNoDocumentWaiting)
{
    struct Case {
        const char *name;
        QString local;
        QString server;
        bool filtersWaiting;
        bool ignoreUnuploaded;
        bool synchronized;
    };
    const QList<Case> cases = {
        {"equal", stampA, stampA, false, false, true},
        {"different", stampA, stampB, false, false, false},
        {"filters document waiting", stampA, stampA, true, false, false},
        {"waiting document ignored", stampA, stampA, true, true, true},
        {"never synchronised", {}, stampA, false, false, false},
        // A reply without a stamp must not match a device without one.
        {"no stamp on either side", {}, {}, false, false, false},
        {"no stamp from the service", stampA, {}, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both settings are written for each case, so nothing carries over from the one before.
        settings().setSynchronizedTimestamp(c.local);
        settings().saveUnuploadedPreferencesFlagWithType(ConfServiceConstant::filtersType, c.filtersWaiting);
        QList<QPair<QString, QString>> attributes;
        // An empty stamp leaves the attribute out of the reply altogether, so the check meets a
        // missing value and not an empty one.
        if (!c.server.isEmpty())
            attributes.append({QStringLiteral("SynchronizedDate"), c.server});
        answer(*service, QStringLiteral("CheckCollectionSyncDate"), attributes);

        const QVariantMap result =
            offMain([&] { return SyncStateCheck::synchronousSyncStateCheckWithIgnoreUnuploaded(c.ignoreUnuploaded); });
        EXPECT_EQ(result.value(QStringLiteral("synchronized")).toBool(), c.synchronized);
        // The local date is absent from the map when the device has none, whereas a missing
        // service stamp reads as an empty text.
        EXPECT_EQ(result.contains(QStringLiteral("LocalSynchronizedDate")), !c.local.isEmpty());
        EXPECT_EQ(result.value(QStringLiteral("syncTimestamp")).toString(), c.server);
        EXPECT_FALSE(result.contains(QStringLiteral("error")));
    }
}

TEST_F(SyncTest, AFailedCheckAnswersOnlyTheError)
{
    // Both commands fail, since the loop below uses each form once.
    service->setStatusOverride(QStringLiteral("CheckCollectionSyncDate"), QStringLiteral("failed"), QStringLiteral("Down"));
    service->setStatusOverride(QStringLiteral("CheckCollection"), QStringLiteral("failed"), QStringLiteral("Down"));
    for (const bool counters : {false, true}) {
        const QVariantMap result = offMain([&] {
            return counters ? SyncStateCheck::synchronousSyncStateCheckWithCounters() : SyncStateCheck::synchronousSyncStateCheck();
        });
        // No synchronized key may be present, so a caller has to look for error first; a plain
        // lookup would read as not synchronised.
        EXPECT_EQ(result.keys(), QStringList{QStringLiteral("error")});
        EXPECT_EQ(result.value(QStringLiteral("error")).value<platform::Error>().localizedDescription(),
                  QStringLiteral("Down"));
    }
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(SyncTest, TheCountersFormAdoptsTheStampOfAnEmptyAccountOnANewDeviceOnly)
{
    // All three counts are 0: an account with nothing in it.
    answer(*service, QStringLiteral("CheckCollection"),
           {{QStringLiteral("TitleCount"), QStringLiteral("0")}, {QStringLiteral("MovieCount"), QStringLiteral("0")},
            {QStringLiteral("SeriesCount"), QStringLiteral("0")}, {QStringLiteral("SynchronizedDate"), stampB},
            {QStringLiteral("TraktConnected"), QStringLiteral("True")}});

    // A device that already has a stamp keeps it and stays unsynchronised, although the account is
    // empty.
    settings().setSynchronizedTimestamp(stampA);
    QVariantMap result = offMain([] { return SyncStateCheck::synchronousSyncStateCheckWithCounters(); });
    EXPECT_FALSE(result.value(QStringLiteral("synchronized")).toBool());
    EXPECT_EQ(settings().synchronizedTimestamp(), stampA);

    // Without a stamp of its own the device takes over stampB and counts as synchronised at once.
    settings().setSynchronizedTimestamp({});
    result = offMain([] { return SyncStateCheck::synchronousSyncStateCheckWithCounters(); });
    EXPECT_TRUE(result.value(QStringLiteral("synchronized")).toBool());
    EXPECT_EQ(settings().synchronizedTimestamp(), stampB);
    EXPECT_TRUE(settings().lastSynchronizedDate().isValid());
    EXPECT_EQ(result.value(QStringLiteral("titleCount")).toLongLong(), 0);
    EXPECT_TRUE(settings().traktConnected());
}

TEST_F(SyncTest, TheAsynchronousCheckAnswersOnTheMainQueue)
{
    std::optional<QVariantMap> answered;
    bool onMain = false;
    SyncStateCheck::checkSyncState([&](const QVariantMap &result) {
        answered = result;
        onMain = platform::DispatchQueue::isMainThread();
    }, false, manager().shared_from_this());
    // Main-queue work runs while this call drains it; the wait ends with the answer or after 10
    // seconds.
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(10), [&] { return answered.has_value(); }));
    EXPECT_TRUE(onMain);
    EXPECT_TRUE(answered->value(QStringLiteral("synchronized")).toBool());
}

} // namespace
} // namespace filvano::test
