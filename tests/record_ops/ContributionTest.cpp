/*
 * Drives contributions of title data and cover images from the record classes to the fake title
 * service, then checks both ends: the commands and contribution the service kept, and the rows,
 * files and answer on the local side. Most tests note logSize() just before the call and compare
 * commandsSince() after it, so traffic from preparing the records does not count. Failures are
 * staged with setStatusOverride() before the call, which lets a test pick the step of the upload,
 * contribute, reload chain that breaks.
 */
#include "RecordOpsFixture.h"

#include "model/DiscItem.h"
#include "model/MovieItem.h"
#include "model/SerieItem.h"
#include "service/RecordContribution.h"

#include <QFile>
#include <QImage>

namespace filvano::test {
namespace {

// The fill is needed because a new QImage of a given size starts with uninitialised pixels. The
// movie and series test expects 40 by 60 back from the uploaded bytes, so change the size in both
// places.
QImage scan(Qt::GlobalColor color)
{
    QImage image(40, 60, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Gives each test a fixed settings locale. The disc title test expects exactly these values, de
// and Germany, as the languagecode and country parameters of its contribution.
class ContributionTest : public RecordOpsTest {
protected:
    void SetUp() override
    {
        RecordOpsTest::SetUp();
        settings().setSettingsLanguage({{"code", "de"}});
        settings().setSettingsCountry({{"name", "Germany"}});
    }

    // The disc title with its movie and series stored, as a contribution finds it.
    std::shared_ptr<DiscItem> storedDisc()
    {
        // Two objects on purpose: the first only puts the title into the catalogue, the second is
        // filled from the stored row. A test therefore starts from what the database holds, not
        // from what adding left in memory.
        auto added = DiscItem::discTitleWithServiceId(QStringLiteral("D5001"));
        // EXPECT, not ASSERT, because a fatal assertion can only be used in a function returning
        // void. If adding fails, the failure is recorded and the test still runs on.
        EXPECT_TRUE(offMain([&] { return added->addToCollection(); }).ok());
        auto disc = DiscItem::discTitleWithServiceId(QStringLiteral("D5001"));
        EXPECT_TRUE(disc->loadFromDatabase().ok());
        return disc;
    }

    // Falls back to an empty contribution when nothing was sent, since last() must not be called
    // on an empty list. The comparisons in the test then fail in the ordinary way.
    FakeTitleService::Contribution lastContribution() const
    {
        const auto sent = service->account(username).contributions;
        return sent.isEmpty() ? FakeTitleService::Contribution{} : sent.last();
    }

    static QVariant stored(const char *sql) { return scalar(QLatin1String(sql)); }
};

TEST_F(ContributionTest, DiscTitleDataContributionReloadsTheTitleAndWhatTheReplyNamesTogether)
{
    auto disc = storedDisc();
    settings().setSynchronizedTimestamp(QStringLiteral("1/1/2020 1:00:00 AM"));
    // Read before the contribution, because the reload overwrites the row and the old stamp is
    // needed for the comparison at the end.
    const QVariant changedBefore = stored("select data_changed from disc_items where id_on_server = 'D5001'");
    // Changes the object in memory only; the row keeps 2005 until the reloaded title is stored.
    disc->setDataValue(qint64(2006), QStringLiteral("production_year"));
    const qsizetype from = logSize();
    const auto sent = offMain([&] {
        return disc->contributeDataKeys({QStringLiteral("production_year")}, QStringLiteral("Year on the back"));
    });
    ASSERT_TRUE(sent.ok()) << sent.error().toString().toStdString();

    const QStringList commands = commandsSince(from);
    ASSERT_GE(commands.size(), 3);
    // Only the first three commands have a checked order: the document goes up first, the
    // contribution follows, then the title itself is loaded. The loads of the movie and series may
    // come in either order, so they are looked up by name.
    EXPECT_EQ(commands.mid(0, 3), QStringList({"UploadFileV2", "AddDiscTitleMissingDataExtended",
                                               "LoadDiscTitleAndPersonalDataById"}));
    // The reply named the owned movie and series: both were loaded again.
    EXPECT_TRUE(commands.contains(QStringLiteral("LoadMovieWithPersonalData")));
    EXPECT_TRUE(commands.contains(QStringLiteral("LoadSeriesWithPersonalData")));

    const auto contribution = lastContribution();
    EXPECT_EQ(contribution.titleId, QStringLiteral("D5001"));
    // The column key production_year goes out as the service's data type ProductionYear, and the
    // integer 2006 as the text 2006.
    EXPECT_EQ(contribution.document.value("DataType"), QStringLiteral("ProductionYear"));
    EXPECT_EQ(contribution.document.value("DataValue"), QStringLiteral("2006"));
    EXPECT_EQ(contribution.document.value("UserMessage"), QStringLiteral("Year on the back"));
    EXPECT_EQ(contribution.params.value("languagecode"), QStringLiteral("de"));
    EXPECT_EQ(contribution.params.value("country"), QStringLiteral("Germany"));
    // The one file is the uploaded document; a data contribution carries no images.
    EXPECT_EQ(contribution.files.size(), 1);

    // The title's row holds what the service now says (its change stamp moved with the
    // contribution); contributions leave the time stamp alone.
    EXPECT_EQ(stored("select production_year from disc_items where id_on_server = 'D5001'").toLongLong(), 2006);
    EXPECT_NE(stored("select data_changed from disc_items where id_on_server = 'D5001'"), changedBefore);
    EXPECT_EQ(settings().synchronizedTimestamp(), QStringLiteral("1/1/2020 1:00:00 AM"));
}

TEST_F(ContributionTest, DiscTitleDataContributionStoresNothingWhenOneReloadFails)
{
    auto disc = storedDisc();
    disc->setDataValue(qint64(2006), QStringLiteral("production_year"));
    // Only the movie's load fails. The upload, the contribution and the title's own load still
    // succeed, so the error arises after the service has accepted the data.
    service->setStatusOverride(QStringLiteral("LoadMovieWithPersonalData"), QStringLiteral("failed"),
                               QStringLiteral("Movie unavailable"));
    const auto sent = offMain([&] { return disc->contributeDataKeys({QStringLiteral("production_year")}, {}); });
    ASSERT_FALSE(sent.ok());
    EXPECT_EQ(sent.error().localizedDescription(), QStringLiteral("Movie unavailable"));
    // The service took the contribution, but the title's row was not written.
    EXPECT_EQ(service->account(username).contributions.size(), 1);
    // The title had been loaded with 2006 by then, yet the row still says 2005: storing waits
    // until the related records have loaded too.
    EXPECT_EQ(stored("select production_year from disc_items where id_on_server = 'D5001'").toLongLong(), 2005);
}

TEST_F(ContributionTest, AFailedDocumentUploadSendsNothingMoreAndLeavesTheCatalogueUntouched)
{
    auto disc = storedDisc();
    disc->setDataValue(qint64(2006), QStringLiteral("production_year"));
    service->setStatusOverride(QStringLiteral("UploadFileV2"), QStringLiteral("failed"), QStringLiteral("Quota exceeded"));
    const qsizetype from = logSize();
    const auto sent = offMain([&] { return disc->contributeDataKeys({QStringLiteral("production_year")}, {}); });
    ASSERT_FALSE(sent.ok());
    EXPECT_EQ(sent.error().localizedDescription(), QStringLiteral("Quota exceeded"));
    // The whole list is compared, so neither the contribution command nor a reload may follow the
    // failed upload.
    EXPECT_EQ(commandsSince(from), QStringList({"UploadFileV2"}));
    EXPECT_TRUE(service->account(username).contributions.isEmpty());
    EXPECT_EQ(stored("select production_year from disc_items where id_on_server = 'D5001'").toLongLong(), 2005);
}

TEST_F(ContributionTest, MovieDataContributionSendsItsLocaleAndReloadsTheMovie)
{
    auto movie = MovieItem::movieItemWithServiceId(QStringLiteral("M7001"));
    ASSERT_TRUE(offMain([&] { return movie->addToCollection(); }).ok());
    movie->setDataValue(qint64(2008), QStringLiteral("production_year"));
    const qsizetype from = logSize();
    const auto sent = offMain([&] { return movie->contributeDataKeys({QStringLiteral("production_year")}, {}); });
    ASSERT_TRUE(sent.ok()) << sent.error().toString().toStdString();
    // An exact list, unlike the disc title's: a movie contribution reloads the movie alone.
    EXPECT_EQ(commandsSince(from),
              QStringList({"UploadFileV2", "AddMovieMissingDataExtended", "LoadMovieWithPersonalData"}));
    const auto contribution = lastContribution();
    EXPECT_EQ(contribution.params.value("movieid"), QStringLiteral("M7001"));
    // The expected locale is taken from the movie itself, not from the de and Germany set in
    // SetUp().
    EXPECT_EQ(contribution.params.value("languagecode"), movie->serviceLanguageCode());
    EXPECT_EQ(contribution.params.value("country"), movie->serviceCountryCountryName());
    EXPECT_EQ(contribution.document.value("DataType"), QStringLiteral("ProductionYear"));
    EXPECT_EQ(stored("select production_year from movie_items where id_on_server = 'M7001'").toLongLong(), 2008);
}

TEST_F(ContributionTest, DiscTitleCoversAwaitingReviewAreNotReloaded)
{
    // The title is not added to the catalogue first; a cover contribution works from the service
    // id alone.
    auto disc = DiscItem::discTitleWithServiceId(QStringLiteral("D5001"));
    const qsizetype from = logSize();
    const ContributionResponseModel answer = offMain([&] {
        return disc->contributeFrontCover(scan(Qt::red), scan(Qt::blue), scan(Qt::green),
                                          {{QStringLiteral("covertype"), QStringLiteral("Scan")}});
    });
    EXPECT_FALSE(answer.error().has_value());
    // One upload each for front, back and evidence image, then a single command that refers to
    // them. The list ends there, which is the point of the test: no LoadDiscTitleCovers follows
    // while the covers wait for review.
    EXPECT_EQ(commandsSince(from),
              QStringList({"UploadFileV2", "UploadFileV2", "UploadFileV2", "ContributeDiscTitleCovers"}));
    const auto contribution = lastContribution();
    EXPECT_EQ(contribution.files.size(), 3);
    // The covertype entry comes from the caller's own parameters, which are sent along with the
    // title id and the three file references.
    for (const char *parameter : {"titleid", "frontcoverfile", "backcoverfile", "evidenceimage", "covertype"})
        EXPECT_TRUE(contribution.params.contains(QLatin1String(parameter))) << parameter;
    // Zero points is a value the service gave and differs from an empty optional, which the failed
    // upload test expects.
    EXPECT_EQ(answer.points(), std::optional<qint64>(0));
    EXPECT_EQ(answer.message(), std::optional<QString>(QStringLiteral("Your covers will be reviewed.")));
    // The service's message comes first, then a blank line before the rest of the text; only that
    // beginning is fixed here.
    EXPECT_TRUE(answer.conclusiveMessage().startsWith(QStringLiteral("Your covers will be reviewed.\n\n")));
}

TEST_F(ContributionTest, DiscTitleCoversTakenOverAtOnceAreReloadedAtTheSynchronisationSize)
{
    // Removes the title's existing covers on the service before anything is sent. With no covers
    // in place the service takes the new ones at once, where the test above got a review.
    service->changeTitle(QStringLiteral("D5001"), [](FakeTitleService::Node &title) {
        for (auto &part : title.children)
            if (part.name == QLatin1String("Load"))
                part.children.removeIf([](const FakeTitleService::Node &n) { return n.name == QLatin1String("Covers"); });
    });
    auto disc = DiscItem::discTitleWithServiceId(QStringLiteral("D5001"));
    const qsizetype from = logSize();
    const ContributionResponseModel answer =
        offMain([&] { return disc->contributeFrontCover(scan(Qt::red), scan(Qt::blue), QImage(), {}); });
    ASSERT_FALSE(answer.error().has_value()) << answer.error()->toString().toStdString();
    EXPECT_EQ(commandsSince(from),
              QStringList({"UploadFileV2", "UploadFileV2", "ContributeDiscTitleCovers", "LoadDiscTitleCovers"}));
    EXPECT_FALSE(lastContribution().params.contains(QStringLiteral("evidenceimage")));
    EXPECT_EQ(answer.points(), std::optional<qint64>(10));
    EXPECT_TRUE(answer.conclusiveMessage().contains(QStringLiteral("received 10 contribution points")));
    // The size is part of the cover path, so the files are found only if the reload stored them at
    // the size set for synchronisation.
    const qint64 size = settings().synchronizationCoverSize();
    for (const CoverImageType side : {CoverImageType::Front, CoverImageType::Back})
        EXPECT_TRUE(QFile::exists(CollectionItem::coverPathForServiceId(QStringLiteral("D5001"), side, size)));
}

TEST_F(ContributionTest, AFailedFrontUploadEndsACoverContributionWithItsError)
{
    // The override applies to each UploadFileV2, so a second entry in the log would show that the
    // back cover was still tried after the front had failed.
    service->setStatusOverride(QStringLiteral("UploadFileV2"), QStringLiteral("failed"), QStringLiteral("Quota exceeded"));
    auto disc = DiscItem::discTitleWithServiceId(QStringLiteral("D5001"));
    const qsizetype from = logSize();
    const ContributionResponseModel answer =
        offMain([&] { return disc->contributeFrontCover(scan(Qt::red), scan(Qt::blue), QImage(), {}); });
    ASSERT_TRUE(answer.error().has_value());
    EXPECT_EQ(answer.error()->localizedDescription(), QStringLiteral("Quota exceeded"));
    // Points and message stay empty on failure, so a caller can tell this answer from one that
    // earned zero points.
    EXPECT_FALSE(answer.points().has_value());
    EXPECT_FALSE(answer.message().has_value());
    EXPECT_EQ(commandsSince(from), QStringList({"UploadFileV2"}));
}

TEST_F(ContributionTest, MovieAndSeriesImagesNameTheElementAndTheUploadedFile)
{
    struct Case {
        // Held by the base pointer, so one loop body can test both record classes through the same
        // contributeFrontCover() call.
        CollectionItemPtr record;
        const char *command;
    };
    const std::vector<Case> cases = {{MovieItem::movieItemWithServiceId(QStringLiteral("M7001")), "ContributeMovieImage"},
                                     {SerieItem::serieWithServiceId(QStringLiteral("S6001")), "ContributeTVImage"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        // Taken anew in each round, otherwise the series would also see the movie's commands.
        const qsizetype from = logSize();
        const ContributionResponseModel answer = offMain([&] {
            return c.record->contributeFrontCover(scan(Qt::red), scan(Qt::blue), scan(Qt::green),
                                                  {{QStringLiteral("imagetype"), QStringLiteral("poster")}});
        });
        EXPECT_FALSE(answer.error().has_value());
        EXPECT_FALSE(answer.points().has_value());
        EXPECT_FALSE(answer.message().has_value());
        // Only the front image goes for movies and series.
        EXPECT_EQ(commandsSince(from), QStringList({QStringLiteral("UploadFileV2"), QString::fromLatin1(c.command)}));
        const auto contribution = lastContribution();
        EXPECT_EQ(contribution.params.value("elementid"), c.record->serviceId());
        EXPECT_EQ(contribution.params.value("imagetype"), QStringLiteral("poster"));
        // Fatal, because first() below must not be called on an empty list.
        ASSERT_EQ(contribution.files.size(), 1);
        EXPECT_EQ(contribution.params.value("filename"), contribution.files.first());
        // What went up is the JPEG of the front image.
        const QImage uploaded = QImage::fromData(service->account(username).uploads.value(contribution.files.first()));
        EXPECT_EQ(uploaded.size(), QSize(40, 60));
    }
}

// These used to stop the program: an empty contribution, a record without a service id and a
// key without a data type are the operation's error, and nothing is sent.
TEST_F(ContributionTest, BrokenCallerInputIsTheOperationsError)
{
    auto movie = MovieItem::movieItemWithServiceId(QStringLiteral("M7001"));
    // A record made by create() has no service id. The key passed to it is a known one, so the
    // missing id is what the error must report.
    auto anonymous = MovieItem::create();
    const auto empty = offMain([&] { return movie->contributeDataKeys({}, {}); });
    EXPECT_TRUE(empty.error().is(RecordContribution::errorDomain, RecordContribution::nothingToSendCode));
    const auto noId = offMain([&] { return anonymous->contributeDataKeys({QStringLiteral("status")}, {}); });
    EXPECT_TRUE(noId.error().is(RecordService::errorDomain, RecordService::missingServiceIdCode));
    const auto cover = offMain([&] { return movie->contributeFrontCover(QImage(), QImage(), QImage(), {}); });
    // A cover answer carries its error as an optional, so it must be checked before it is
    // dereferenced.
    ASSERT_TRUE(cover.error().has_value());
    EXPECT_TRUE(cover.error()->is(RecordContribution::errorDomain, RecordContribution::nothingToSendCode));
    // Builds the document without sending it. One known and one unknown key go in, and the error
    // text has to name the unknown one.
    const auto unknown = movie->contributionDataXMLRepresentation({QStringLiteral("status"), QStringLiteral("nope")}, {});
    ASSERT_FALSE(unknown.ok());
    EXPECT_TRUE(unknown.error().localizedDescription().contains(QStringLiteral("nope")));
    // The whole log is checked, not a part of it: no record was added in this test, so even one
    // command would come from the broken calls.
    EXPECT_TRUE(service->commandLog().isEmpty());
}

// CollectionItem itself has no contribution command. Data contributions answer with an error,
// while images give an answer with no points, no message and no error, so callers cannot read an
// empty error as success.
TEST_F(ContributionTest, TheBaseRecordContributesNothing)
{
    auto plain = CollectionItem::initWithServiceId(QStringLiteral("X1"));
    const auto data = plain->contributeDataKeys({QStringLiteral("title")}, {});
    ASSERT_FALSE(data.ok());
    EXPECT_TRUE(data.error().is(QStringLiteral("API"), -1));
    const ContributionResponseModel images = plain->contributeFrontCover(scan(Qt::red), QImage(), QImage(), {});
    EXPECT_FALSE(images.points() || images.message() || images.error());
    EXPECT_TRUE(service->commandLog().isEmpty());
}

} // namespace
} // namespace filvano::test
