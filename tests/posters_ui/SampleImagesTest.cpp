/*
 * Runs the client's image list requests against a fake service fed with the demo's sample
 * collection, so the demo data and the reply parser are checked together. For each sample title
 * the command is built from kind and mode, sent, and its reply turned into image models.
 */
#include "FakeTitleService.h"
#include "support/CatalogueTestFixture.h"

#include "service/APIRequest.h"
#include "service/MainXMLParser.h"
#include "service/PosterImageRequests.h"
#include "service/ServiceConfiguration.h"

#include <QFileInfo>
#include <QSet>
#include <thread>

namespace filvano::test {

namespace {

// Built from the place of this source file, so the test does not depend on the working directory
// but does need the source tree when it runs.
const QString samplePath = QFileInfo(QStringLiteral(__FILE__)).absolutePath()
    + QStringLiteral("/../../tools/demo-service/sample-collection.xml");

} // namespace

class SampleImagesTest : public CatalogueTestFixture {
protected:
    void TearDown() override
    {
        // These client settings are static and would carry over into the next test.
        APIRequest::setTimeoutOverride(std::nullopt);
        APIRequest::setHandshake({});
        ServiceConfiguration::reset();
        CatalogueTestFixture::TearDown();
    }
};

// The demo reaches the selection from a sample title: its list replies read as images in two
// languages, and a reply that is not a list of images is no list.
TEST_F(SampleImagesTest, SampleTitlesOfferImagesInTwoLanguages)
{
    FakeTitleService sample(samplePath);
    sample.connectClient(std::chrono::seconds(5));
    struct Case {
        PosterImageRequests::Kind kind;
        qint64 mode;
        const char *id;
    };
    // Both modes are asked for each kind, every time with a different title.
    const Case cases[] = {{PosterImageRequests::Kind::movie, 0, "M201"},
                          {PosterImageRequests::Kind::movie, 1, "M202"},
                          {PosterImageRequests::Kind::serie, 0, "S301"},
                          {PosterImageRequests::Kind::serie, 1, "S302"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        const QString command = PosterImageRequests::listCommand(c.kind, c.mode);
        const QVariantMap params{{c.kind == PosterImageRequests::Kind::movie ? QStringLiteral("movieid") : QStringLiteral("seriesid"),
                                  QString::fromLatin1(c.id)}};
        std::optional<platform::Result<QVariant>> reply;
        // The blocking request runs on a thread of its own. The join makes the reply safe to read
        // without a lock.
        std::thread worker([&] { reply.emplace(APIRequest::synchronousRequestWithCmd(command, params, true)); });
        worker.join();
        ASSERT_TRUE(reply->ok()) << reply->error().toString().toStdString();
        const auto images = PosterImageRequests::imagesFromReply(reply->value());
        ASSERT_TRUE(images.has_value());
        ASSERT_GE(images->size(), 2);
        QSet<QString> languages;
        for (const PosterModel &image : *images) {
            // An image without a language counts as neutral, so it cannot stand in for either of
            // the two languages expected below.
            languages.insert(image.languageCode().value_or(QStringLiteral("neutral")));
            EXPECT_TRUE(image.posterThumbURLString().startsWith(QStringLiteral("http://127.0.0.1")));
        }
        EXPECT_TRUE(languages.contains(QStringLiteral("en")));
        EXPECT_TRUE(languages.contains(QStringLiteral("nl")));
    }
    // No value is different from an empty list: the reply is well-formed but holds no image
    // section.
    EXPECT_FALSE(PosterImageRequests::imagesFromReply(QVariant(QStringLiteral("<Response/>"))).has_value());
}

} // namespace filvano::test
