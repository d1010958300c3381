#include "RecordOpsFixture.h"

#include "model/DiscItem.h"
#include "model/MovieItem.h"
#include "model/RecordContribution.h"

#include <QImage>

namespace filvano::test {
namespace {

// A stored record without a service id, an empty contribution or an empty cover used to stop
// the program; each is now the operation's error, and nothing reaches the service.
TEST_F(RecordOpsTest, ABrokenRecordOrAnEmptyContributionIsTheOperationsError)
{
    const auto isMissingId = [](const platform::Error &error) {
        return error.is(RecordService::errorDomain, RecordService::missingServiceIdCode);
    };
    const auto isNothingToSend = [](const platform::Error &error) {
        return error.is(RecordContribution::errorDomain, RecordContribution::nothingToSendCode);
    };
    auto noId = DiscItem::initWithServiceId({});
    auto movieNoId = MovieItem::initWithServiceId({});
    auto stored = DiscItem::discTitleWithServiceId(QStringLiteral("D5001"));
    const QImage cover(4, 4, QImage::Format_RGB32);
    const qsizetype before = service->commandLog().size();

    struct Case {
        const char *name;
        std::function<platform::Error()> operation;
        std::function<bool(const platform::Error &)> expected;
    };
    const Case cases[] = {
        {"save", [&] { return noId->saveToDatabase().error(); }, isMissingId},
        {"load", [&] { return noId->loadFromDatabase().error(); }, isMissingId},
        {"load from the service", [&] { return noId->loadDataFromServer({}).error(); }, isMissingId},
        {"upload personal data", [&] { return movieNoId->uploadPersonalDataKeys(std::nullopt).error(); }, isMissingId},
        {"contribute data", [&] { return noId->contributeDataKeys({QStringLiteral("title")}, std::nullopt).error(); },
         isMissingId},
        {"contribute a cover", [&] { return noId->contributeFrontCover(cover, {}, {}, {}).error().value_or(platform::Error()); }, isMissingId},
        {"contribute no keys", [&] { return stored->contributeDataKeys({}, std::nullopt).error(); }, isNothingToSend},
        {"contribute an empty cover", [&] { return stored->contributeFrontCover(QImage(), {}, {}, {}).error().value_or(platform::Error()); },
         isNothingToSend},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const platform::Error error = offMain(c.operation);
        EXPECT_TRUE(c.expected(error)) << error.toString().toStdString();
    }
    EXPECT_EQ(service->commandLog().size(), before);
    EXPECT_FALSE(noId->isInDatabase());
}

} // namespace
} // namespace filvano::test
