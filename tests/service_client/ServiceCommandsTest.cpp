/*
 * Sends service commands through the client to the fake title service and checks both ends: what
 * the caller gets back and what the service recorded. Queued commands answer through a callback on
 * the main thread, so a helper drains that thread until the answer is in; the others return their
 * result directly. Most tests seed the account first, send a command, then read the recorded
 * request or the account's new state. The last test covers commands that must be turned down
 * without any traffic.
 */
#include "ServiceClientFixture.h"

#include "service/ServiceCommands.h"

#include <optional>

namespace filvano::test {
namespace {

// What one queued command delivered on the main thread.
struct Delivered {
    QVariant result;
    platform::Error error;
};

class ServiceCommandsTest : public ServiceClientTest {
protected:
    // Runs a queued command and waits for its delivery.
    template <typename Send>
    Delivered delivered(Send send)
    {
        // Stays empty until the callback runs, which tells "nothing delivered yet" from a delivery
        // with a null error.
        std::optional<Delivered> outcome;
        send([&outcome](const QVariant &result, const platform::Error &error) { outcome = Delivered{result, error}; });
        // Draining runs the callback on this thread and ends as soon as the outcome is there, or
        // fails the test after ten seconds.
        EXPECT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(10), [&] { return outcome.has_value(); }));
        // After a time-out the caller gets a default value; the EXPECT above has already marked
        // the test as failed.
        return outcome.value_or(Delivered{});
    }
};

TEST_F(ServiceCommandsTest, ShellCommandsReachTheAccount)
{
    service->addMessage(username, {{QStringLiteral("ID"), QStringLiteral("m7")}}, QStringLiteral("Hello"));
    const Delivered messages = delivered([](auto done) { ServiceCommands::checkMessages(done); });
    ASSERT_TRUE(messages.error.isNull()) << messages.error.toString().toStdString();
    // Checked with ASSERT because first() on an empty list is not allowed.
    ASSERT_EQ(messages.result.toList().size(), 1);
    EXPECT_EQ(messages.result.toList().first().toMap().value(QStringLiteral("ID")), QStringLiteral("m7"));

    EXPECT_TRUE(delivered([](auto done) { ServiceCommands::messageDisplayed(QStringLiteral("m7"), done); }).error.isNull());
    EXPECT_TRUE(delivered([](auto done) { ServiceCommands::registerUserEvent(QStringLiteral("guide_skipped"), done); }).error.isNull());
    // Read after both commands, since this is a snapshot that later changes would not reach.
    const FakeTitleService::Account account = service->account(username);
    EXPECT_EQ(account.displayedMessages, QStringList({QStringLiteral("m7")}));
    EXPECT_EQ(account.userEvents, QStringList({QStringLiteral("guide_skipped")}));
    // Marking the message as displayed also takes it off the account's waiting list.
    EXPECT_TRUE(account.messages.isEmpty());

    // A crash report names an uploaded file; an unknown one is refused, silently.
    EXPECT_FALSE(ServiceCommands::reportCrash({{QStringLiteral("filename"), QStringLiteral("nothing-uploaded")}}).ok());
    // The refused crash report must not put an alert in front of the user.
    EXPECT_TRUE(shownAlerts().isEmpty());
}

TEST_F(ServiceCommandsTest, DetailsLoadsReadTheTrailerAndTheRating)
{
    service->setTrailerId(username, QStringLiteral("D5001"), QStringLiteral("yt-42"));
    service->setElementRating(username, QStringLiteral("D5001"), QStringLiteral("9.5"));
    // Returns its result directly, so the main thread need not be drained here.
    const platform::Result<QVariant> trailer = ServiceCommands::loadDiscTitleMobileTrailer(QStringLiteral("D5001"));
    ASSERT_TRUE(trailer.ok()) << trailer.error().toString().toStdString();
    EXPECT_EQ(trailer.value().toMap().value(QStringLiteral("youtube_trailer_id")), QStringLiteral("yt-42"));

    ASSERT_TRUE(ServiceCommands::loadElementRating(QStringLiteral("D5001"), QStringLiteral("DiscTitle")).ok());
    // Picked up before the refused call below, so it is the accepted request whose parameters are
    // checked.
    const RecordedRequest rating = service->lastRequestOf(QStringLiteral("LoadElementRating"));
    EXPECT_EQ(rating.query.value(QStringLiteral("elementid")), QStringLiteral("D5001"));
    EXPECT_EQ(rating.query.value(QStringLiteral("elementtype")), QStringLiteral("DiscTitle"));
    // The same id that works as a DiscTitle fails with the type "Person".
    EXPECT_FALSE(ServiceCommands::loadElementRating(QStringLiteral("D5001"), QStringLiteral("Person")).ok());
}

TEST_F(ServiceCommandsTest, AddingCommandsSendTheirParameters)
{
    service->setBarcodeOnSticker(QStringLiteral("5012345678900"), QStringLiteral("True"));
    const Delivered sticker =
        delivered([](auto done) { ServiceCommands::isDiscTitleBarcodeOnSticker(QStringLiteral("5012345678900"), done); });
    ASSERT_TRUE(sticker.error.isNull());
    // The answer arrives as the text of the reply, so it is the string "True" and not a boolean.
    EXPECT_EQ(sticker.result.toMap().value(QStringLiteral("Response")), QStringLiteral("True"));

    // This search hands over a Result and a second value that the test ignores, so the delivered()
    // helper with its two-argument callback of result and error does not fit.
    std::optional<platform::Result<QVariant>> found;
    QObject target;
    ServiceCommands::searchDiscTitlesByBarcode(
        QStringLiteral("5012345678900"), [&found](const platform::Result<QVariant> &outcome, const QVariant &) { found = outcome; },
        &target);
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(10), [&] { return found.has_value(); }));
    EXPECT_TRUE(found->ok());
    const RecordedRequest search = service->lastRequestOf(QStringLiteral("SearchDiscTitleByBarcodeV2"));
    EXPECT_EQ(search.query.value(QStringLiteral("barcode")), QStringLiteral("5012345678900"));
    // The caller passed only the barcode; the limit of 100 and the exclusion of adult titles are
    // added by the command itself.
    EXPECT_EQ(search.query.value(QStringLiteral("results")), QStringLiteral("100"));
    EXPECT_EQ(search.query.value(QStringLiteral("includeadult")), QStringLiteral("false"));

    // Only movies and series are reported by IMDb id.
    EXPECT_EQ(ServiceCommands::reportMissingByImdb(CollectionItemType::DiscTitle, QStringLiteral("tt0000001"), {}), nullptr);
    // The delivered outcome is not looked at; the recorded request below is what counts. It shows
    // the id as given and an informexists parameter that the caller never passed.
    delivered([](auto done) { ServiceCommands::reportMissingByImdb(CollectionItemType::Movie, QStringLiteral("tt0000001"), done); });
    const RecordedRequest imdb = service->lastRequestOf(QStringLiteral("ReportMissingMovie"));
    EXPECT_EQ(imdb.query.value(QStringLiteral("imdbid")), QStringLiteral("tt0000001"));
    EXPECT_EQ(imdb.query.value(QStringLiteral("informexists")), QStringLiteral("True"));
}

// The families a screen chooses from send only their own commands: anything else fails before
// a request leaves.
TEST_F(ServiceCommandsTest, FamilyCommandsRefuseOtherCommands)
{
    // The service's command log is kept here and compared after the three refusals, which proves
    // that none of them was sent.
    const QStringList before = service->commandLog();
    // A refused queued command still calls back, with the error, so a screen waiting for its
    // answer is not left hanging.
    const Delivered search = delivered(
        [](auto done) { ServiceCommands::searchTitles(QStringLiteral("RemoveTitleFromCollection"), {}, done); });
    EXPECT_TRUE(search.error.is(ServiceCommands::errorDomain, ServiceCommands::commandNotInFamilyCode));
    const Delivered report =
        delivered([](auto done) { ServiceCommands::reportIncorrectData(QStringLiteral("SearchSeries"), {}, done); });
    EXPECT_TRUE(report.error.is(ServiceCommands::errorDomain, ServiceCommands::commandNotInFamilyCode));
    // The name begins with "Report" yet is refused, so the prefix alone does not make a command
    // part of the family. This call is synchronous and returns the error directly.
    const platform::Result<QVariant> missing = ServiceCommands::reportMissingTitle(QStringLiteral("ReportIOSCrash"), {});
    ASSERT_FALSE(missing.ok());
    EXPECT_TRUE(missing.error().is(ServiceCommands::errorDomain, ServiceCommands::commandNotInFamilyCode));
    EXPECT_EQ(service->commandLog(), before);

    // A command of the family is sent as given.
    const Delivered found = delivered([](auto done) {
        ServiceCommands::searchTitles(QStringLiteral("SearchDiscTitleByTitleV2"), {{QStringLiteral("title"), QStringLiteral("Alien")}},
                                      done);
    });
    EXPECT_TRUE(found.error.isNull()) << found.error.toString().toStdString();
    // The parameters of the caller reach the request unchanged.
    EXPECT_EQ(service->lastRequestOf(QStringLiteral("SearchDiscTitleByTitleV2")).query.value(QStringLiteral("title")),
              QStringLiteral("Alien"));
    const Delivered reported = delivered([](auto done) {
        ServiceCommands::reportIncorrectData(QStringLiteral("ReportDiscTitleIncorrectData"),
                                             {{QStringLiteral("titleid"), QStringLiteral("D5001")},
                                              {QStringLiteral("description"), QStringLiteral("wrong year")}},
                                             done);
    });
    EXPECT_TRUE(reported.error.isNull()) << reported.error.toString().toStdString();
    // Guards the first() below and shows that the report was stored exactly once.
    ASSERT_EQ(service->account(username).incorrectDataReports.size(), 1);
    // The second half of each stored report holds the parameters it was sent with.
    EXPECT_EQ(service->account(username).incorrectDataReports.first().second.value(QStringLiteral("description")),
              QStringLiteral("wrong year"));
}

} // namespace
} // namespace filvano::test
