#include "RecordOpsFixture.h"

#include "contribution/ContributionResponseModel.h"
#include "model/DiscItem.h"
#include "model/MovieItem.h"

#include <QImage>

namespace filvano::test {
namespace {

// A stored record without a service id used to stop the program; each operation on it now
// fails with its error, and nothing reaches the service.
TEST_F(RecordOpsTest, ARecordWithoutServiceIdFailsEveryOperation)
{
    auto disc = DiscItem::initWithServiceId({});
    auto movie = MovieItem::initWithServiceId({});
    const QImage cover(4, 4, QImage::Format_RGB32);
    const qsizetype before = service->commandLog().size();

    struct Case {
        const char *name;
        std::function<platform::Error()> operation;
    };
    const Case cases[] = {
        {"save", [&] { return disc->saveToDatabase().error(); }},
        {"load", [&] { return disc->loadFromDatabase().error(); }},
        {"load from the service", [&] { return disc->loadDataFromServer({}).error(); }},
        {"upload personal data", [&] { return movie->uploadPersonalDataKeys(std::nullopt).error(); }},
        {"contribute a cover",
         [&] { return disc->contributeFrontCover(cover, {}, {}, {}).error().value_or(platform::Error()); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const platform::Error error = offMain(c.operation);
        EXPECT_TRUE(error.is(RecordService::errorDomain, RecordService::missingServiceIdCode))
            << error.toString().toStdString();
    }
    EXPECT_EQ(service->commandLog().size(), before);
    EXPECT_FALSE(disc->isInDatabase());
}

} // namespace
} // namespace filvano::test
