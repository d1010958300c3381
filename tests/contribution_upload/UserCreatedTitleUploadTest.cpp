/*
 * Runs personal uploads, contributions of user-made titles and new series episodes against a fake
 * service, and checks what was sent, what the device kept and what listeners heard. A test stores
 * its record, notes the current ends of the command log and the request list, starts an operation
 * through the manager, waits until it is idle and then looks only at what came after those marks.
 * The fixture gathers queued operation types and synchronisation prompts, while replies and
 * failures are set on the service beforehand. The device's synchronisation stamp matters
 * throughout, because an operation asks for the service's date first and goes no further when the
 * stamp is out of date.
 */
#include "sync/SyncAlerts.h"
#include "sync/SyncFixture.h"
#include "contribution_upload/UserCreatedTitle.h"

#include "contribution/TitleDocuments.h"
#include "model/DiscItem.h"
#include "model/SerieItem.h"
#include "platform/foundation/Log.h"
#include "service/RecordService.h"
#include "settings/Toolbox.h"
#include "sync/SyncPrompts.h"

#include <QImage>
#include <latch>

namespace filvano::test {
namespace {

using Node = FakeTitleService::Node;
// These names are compared with the command log and also choose which command gets a forced reply
// or status, so a spelling that differs from the client's makes an override miss without any
// error.
const QString personalCommand = QStringLiteral("UploadPersonalTitleDataAndCovers");
const QString contributeCommand = QStringLiteral("ContributeDiscTitleDataAndCovers");
const QString upload = QStringLiteral("UploadFileV2");

// A plain picture in one colour. Each role gets its own colour (front red, back blue, evidence
// green), so the images differ in content as well as in position.
QImage picture(Qt::GlobalColor colour)
{
    // A QImage made from a size and format holds uninitialised pixels until it is filled.
    QImage image(120, 160, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A title the account made itself on another screen, stored here, then carried to the service
// through the synchroniser's queue.
class UserCreatedTitleUploadTest : public SyncTest {
protected:
    // Registers the two listeners the tests read: one records what enters the synchroniser's
    // queue, the other counts prompts to synchronise. Both capture the fixture, so TearDown has to
    // undo both.
    void SetUp() override
    {
        SyncTest::SetUp();
        m_queuedToken = platform::NotificationCenter::defaultCenter().addObserver(
            FVNetworkOperationQueue::didAddToSyncQueueNotification, nullptr, [this](const platform::Notification &n) {
                // Takes every value of the notification whatever its key, so a test that compares
                // the whole list also notices an extra entry. A value that is no number would be
                // recorded as 0.
                for (auto it = n.userInfo.cbegin(); it != n.userInfo.cend(); ++it)
                    queuedTypes.append(it.value().toLongLong());
            });
        SyncPrompts::setSynchronizationNeededAlertPresenter([this] { ++syncPrompts; });
    }

    void TearDown() override
    {
        // The presenter is set through a static call and would outlive the fixture it points to,
        // so it is emptied here, and the queue observer's token is dropped, before the base class
        // takes its own part down.
        SyncPrompts::setSynchronizationNeededAlertPresenter({});
        m_queuedToken = {};
        SyncTest::TearDown();
    }

    // The user-made title on the service and in the catalogue, with both covers when asked.
    std::shared_ptr<DiscItem> storeUserCreatedTitle(bool covers)
    {
        // The qualified name is needed: inside the class the plain name means this method, which
        // hides the free function. The values set here are the ones later looked for in
        // parameters, documents and the reloaded record.
        auto disc = test::storeUserCreatedTitle([](DiscItem &stored) {
            stored.setDataValue(QStringLiteral("4006680012345"), QStringLiteral("barcode"));
            // Stored as a double but read back as a whole number after the reload. 1435707000 is
            // far below the limit up to which a double holds integers exactly, so the comparison
            // can be exact.
            stored.setDataValue(double(1435707000), QStringLiteral("_purchase_date"));
            stored.setDataValue(12.5, QStringLiteral("_purchase_price"));
        });
        // The fatal ASSERT macros cannot be used in a function that returns a value, so a refusal
        // comes back as null and each caller asserts on the pointer before using it.
        if (!disc)
            return nullptr;
        // Covers are set after the title has been saved, since the shared helper stores it before
        // returning.
        if (covers) {
            EXPECT_TRUE(disc->setFrontCover(picture(Qt::red)).ok());
            EXPECT_TRUE(disc->setBackCover(picture(Qt::blue)).ok());
        }
        EXPECT_TRUE(disc->isInDatabase());
        return disc;
    }

    // The file ids of the uploads since `from`, in order, with their bytes.
    QList<QPair<QString, QByteArray>> uploadsSince(qsizetype requestsFrom) const
    {
        // The order of the result is what gives a file its role. With both covers and evidence the
        // tests read index 0 as front, 1 as back, 2 as evidence and the documents after them;
        // without images the documents start at index 0.
        QList<QPair<QString, QByteArray>> files;
        for (const RecordedRequest &request : service->peer().requests().mid(requestsFrom))
            if (request.query.value(QStringLiteral("command")) == upload)
                files.append({request.query.value(QStringLiteral("filename")), request.body});
        return files;
    }

    // The parameters particular to the latest request of a command. With the common ones removed,
    // a test can compare the whole map, so an unexpected parameter fails it just as a missing one
    // does.
    QMap<QString, QString> sentParameters(const QString &command) const
    {
        QMap<QString, QString> query = service->lastRequestOf(command).query;
        // What the client sends with every command.
        for (const char *standard : {"command", "username", "password", "handshake", "locale", "client", "devicemodel",
                                     "applicationname", "actorlimit", "handshakebirthday", "clientcurrenttime"})
            query.remove(QLatin1String(standard));
        return query;
    }

    // Keeps "not called" apart from "called without an error", which an empty error alone could
    // not show.
    struct Completion {
        bool called = false;
        std::optional<platform::Error> error;
        QString serviceId;
    };
    // Starts the upload and returns what its completion reported. Callers check `called` first,
    // because the other fields still hold their defaults if the callback did not arrive.
    Completion uploadPersonalTitle(const std::shared_ptr<DiscItem> &disc, const QImage &evidence)
    {
        Completion completion;
        manager().itemRequests().uploadPersonalTitleDataAndCovers(
            disc, evidence, QStringLiteral("Bought in 1999"),
            [&completion](const std::optional<platform::Error> &error, const QString &id) {
                completion = {true, error, id};
            });
        waitForIdle();
        // An idle manager does not yet mean that the callback has run, so the main queue is worked
        // off until it has, with five seconds as the limit.
        platform::DispatchQueue::drainMain(std::chrono::seconds(5), [&] { return completion.called; });
        return completion;
    }

    // Gives an empty map when nothing has stopped yet. A check that a key is absent would then
    // pass by itself, so it needs a positive check on the stop beside it.
    QVariantMap lastStop() const { return stopInfos().isEmpty() ? QVariantMap() : stopInfos().last(); }

    // Filled by the observer from SetUp, in the order of the notifications. It is not cleared
    // within a test, so it covers everything queued since SetUp.
    QList<qint64> queuedTypes;
    int syncPrompts = 0;

private:
    platform::NotificationToken m_queuedToken;
};

// Follows the full path with both covers and evidence: the files, the command that names them, the
// reload, and the stamp and values that end up on the device.
TEST_F(UserCreatedTitleUploadTest, APersonalUploadSendsTheImagesThenTheDocumentAndTakesTheServicesAnswer)
{
    const auto disc = storeUserCreatedTitle(true);
    ASSERT_TRUE(disc);
    const QString id = disc->serviceId();
    // Two marks are needed because they index different lists, the command log and the recorded
    // requests. Both are taken after the title was created, which keeps the creating requests out
    // of the checks.
    const qsizetype from = logSize();
    const qsizetype requestsFrom = service->peer().requests().size();

    const Completion done = uploadPersonalTitle(disc, picture(Qt::green));

    ASSERT_TRUE(done.called);
    // The message after the macro is evaluated only when the check fails, so the error is
    // dereferenced only when there is one.
    EXPECT_FALSE(done.error) << done.error->toString().toStdString();
    EXPECT_EQ(done.serviceId, id);
    // The uploads must come before the command, since it refers to them by file name, and the
    // reload must come after it to fetch what the service then holds.
    EXPECT_EQ(commandsSince(from),
              (QStringList{QStringLiteral("CheckCollectionSyncDate"), upload, upload, upload, upload, personalCommand,
                           QStringLiteral("LoadDiscTitleAndPersonalDataById")}));
    const auto files = uploadsSince(requestsFrom);
    ASSERT_EQ(files.size(), 4);
    const QMap<QString, QString> params = sentParameters(personalCommand);
    // Ties each parameter to a position in the upload order: swapping the two covers, or sending
    // the document before the evidence, would fail here even though four files still went up.
    EXPECT_EQ(params,
              (QMap<QString, QString>{{QStringLiteral("frontcoverfile"), files[0].first},
                                      {QStringLiteral("backcoverfile"), files[1].first},
                                      {QStringLiteral("evidenceimage"), files[2].first},
                                      {QStringLiteral("filename"), files[3].first},
                                      {QStringLiteral("dataversion"), QStringLiteral("111")},
                                      {QStringLiteral("usermessage"), QStringLiteral("Bought in 1999")},
                                      {QStringLiteral("titleid"), id}}));
    // The images went as JPEG; the service keeps the document the record wrote.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(files[i].second.startsWith("\xFF\xD8")) << i;
    const FakeTitleService::Account account = service->account(username);
    EXPECT_EQ(account.personalTitles.value(id), files[3].second);
    EXPECT_EQ(FakeTitleService::parseXml(files[3].second).name, u"Title");

    // Reloaded and saved: the purchase data came back, and the device holds the new stamp.
    const auto stored = DiscItem::discTitleWithServiceId(id);
    // Reads the record from the database, so the values below show what the reload saved.
    ASSERT_TRUE(offMain([&] { return stored->loadFromDatabase(); }).ok());
    EXPECT_EQ(stored->value(QStringLiteral("_purchase_price")).toDouble(), 12.5);
    EXPECT_EQ(stored->value(QStringLiteral("_purchase_date")).toLongLong(), 1435707000);
    EXPECT_EQ(settings().synchronizedTimestamp(), FakeTitleService::serviceDate(account.synchronizedDate));
    const qint64 type = qint64(FVNetworkOperationType::UploadPersonalData);
    // One start and one stop for the same record and type. The last field is false here and true
    // in the tests where the operation ends with an error.
    EXPECT_EQ(heard(), (QList<Heard>{{started, id, type, false}, {stopped, id, type, false}}));
    EXPECT_TRUE(alerts.isEmpty());
}

// The two kinds of missing image are sent differently: an absent cover as the word "none", absent
// evidence as an empty value.
TEST_F(UserCreatedTitleUploadTest, WithoutCoversOrEvidenceOnlyTheDocumentGoesUp)
{
    const auto disc = storeUserCreatedTitle(false);
    ASSERT_TRUE(disc);
    const qsizetype requestsFrom = service->peer().requests().size();
    const Completion done = uploadPersonalTitle(disc, QImage());
    ASSERT_TRUE(done.called);
    EXPECT_FALSE(done.error);
    const auto files = uploadsSince(requestsFrom);
    ASSERT_EQ(files.size(), 1);
    const QMap<QString, QString> params = sentParameters(personalCommand);
    EXPECT_EQ(params.value(QStringLiteral("filename")), files[0].first);
    EXPECT_EQ(params.value(QStringLiteral("frontcoverfile")), u"none");
    EXPECT_EQ(params.value(QStringLiteral("backcoverfile")), u"none");
    // Looking up a missing key gives an empty string too, so the next check would pass without the
    // parameter. This one makes sure it was really sent.
    ASSERT_TRUE(params.contains(QStringLiteral("evidenceimage")));
    EXPECT_EQ(params.value(QStringLiteral("evidenceimage")), QString());
}

// The service id of the reply names the record's cover folder: one that is no plain name is
// refused before the record takes it, and nothing is reloaded.
TEST_F(UserCreatedTitleUploadTest, AnUnsafeServiceIdInTheReplyIsRefused)
{
    const auto disc = storeUserCreatedTitle(false);
    ASSERT_TRUE(disc);
    const QString stamp = settings().synchronizedTimestamp();
    // The reply has the status "ok" and a usable date, which leaves the id as the reason for the
    // refusal. The 2030 date must not reach the settings either.
    service->setReply(personalCommand, [](const RecordedRequest &) {
        FakeResponse response;
        response.body = FakeTitleService::responseXml(QStringLiteral("ok"), {}, {{QStringLiteral("SynchronizedDate"), QStringLiteral("1/1/2030 1:00:00 AM")}},
                                                      QStringLiteral("../x"));
        return response;
    });
    const qsizetype from = logSize();
    const Completion done = uploadPersonalTitle(disc, QImage());
    ASSERT_TRUE(done.called);
    ASSERT_TRUE(done.error);
    EXPECT_EQ(done.error->code(), RecordService::invalidReplyIdCode);
    // The completion gets the id the record already had, not the one from the reply.
    EXPECT_EQ(done.serviceId, disc->serviceId());
    EXPECT_FALSE(commandsSince(from).contains(QStringLiteral("LoadDiscTitleAndPersonalDataById")));
    EXPECT_EQ(settings().synchronizedTimestamp(), stamp);
    EXPECT_EQ(heard(stopped).last(), (Heard{stopped, disc->serviceId(), qint64(FVNetworkOperationType::UploadPersonalData), true}));
}

// A failed reload must not leave the device counted as synchronised with stale local data.
TEST_F(UserCreatedTitleUploadTest, AFailingReloadReturnsItsErrorAndKeepsTheStoredStamp)
{
    const auto disc = storeUserCreatedTitle(false);
    ASSERT_TRUE(disc);
    const QString stamp = settings().synchronizedTimestamp();
    // Set only after the title has been stored, so that the fault cannot touch the preparation.
    service->setStatusOverride(QStringLiteral("LoadDiscTitleAndPersonalDataById"), QStringLiteral("failed"),
                               QStringLiteral("Service unavailable"));
    const Completion done = uploadPersonalTitle(disc, QImage());
    ASSERT_TRUE(done.called);
    ASSERT_TRUE(done.error);
    // The upload itself did reach the service; only the step after it failed.
    EXPECT_TRUE(service->account(username).personalTitles.contains(disc->serviceId()));
    EXPECT_EQ(settings().synchronizedTimestamp(), stamp);
    // Shows that the service's date has moved on, without which the unchanged stamp above would
    // prove nothing.
    EXPECT_NE(stamp, FakeTitleService::serviceDate(service->account(username).synchronizedDate));
    EXPECT_EQ(alerts.size(), 1);
}

// A contribution uploads two documents, one for the title and one for the covers, after the three
// images, which makes five files.
TEST_F(UserCreatedTitleUploadTest, AContributionSendsFiveFilesAndTenParametersAndReportsTheMessages)
{
    const auto disc = storeUserCreatedTitle(true);
    ASSERT_TRUE(disc);
    const QString id = disc->serviceId();
    settings().setSettingsCountry({{QStringLiteral("name"), QStringLiteral("Denmark")}});
    settings().setSettingsLanguage({{QStringLiteral("code"), QStringLiteral("da")}});
    // Gives three titles with a message each, the second one empty. The expected text joins the
    // general message and the two filled ones with a blank line between, so the empty one is
    // skipped and leaves no gap.
    service->setUserCreatedTitleReply(
        username, Node{QStringLiteral("Response"),
                       {{QStringLiteral("message"), QStringLiteral("Thank you.")}, {QStringLiteral("Points"), QStringLiteral("25")}},
                       {},
                       {Node{QStringLiteral("Title"), {{QStringLiteral("ID"), id}}, {}, {Node{QStringLiteral("Message"), {}, QStringLiteral("Waiting for review."), {}}}},
                        Node{QStringLiteral("Title"), {}, {}, {Node{QStringLiteral("Message"), {}, {}, {}}}},
                        Node{QStringLiteral("Title"), {}, {}, {Node{QStringLiteral("Message"), {}, QStringLiteral("Cover accepted."), {}}}}}});
    const qsizetype from = logSize();
    const qsizetype requestsFrom = service->peer().requests().size();

    manager().contributeUserCreatedItem(disc, picture(Qt::green), QStringLiteral("Please add"));
    waitForIdle();

    const qint64 type = qint64(FVNetworkOperationType::ContributeUserCreatedItem);
    EXPECT_EQ(queuedTypes, QList<qint64>{type});
    EXPECT_EQ(heard(), (QList<Heard>{{started, id, type, false}, {stopped, id, type, false}}));
    EXPECT_EQ(lastStop().value(QStringLiteral("message")).toString(), u"Thank you.\n\nWaiting for review.\n\nCover accepted.");
    EXPECT_FALSE(lastStop().contains(QStringLiteral("cancelled")));
    // Both documents go up before the command as well. As in a personal upload, the run ends with
    // a reload of the title.
    EXPECT_EQ(commandsSince(from),
              (QStringList{QStringLiteral("CheckCollectionSyncDate"), upload, upload, upload, upload, upload,
                           contributeCommand, QStringLiteral("LoadDiscTitleAndPersonalDataById")}));
    const auto files = uploadsSince(requestsFrom);
    ASSERT_EQ(files.size(), 5);
    EXPECT_EQ(sentParameters(contributeCommand),
              (QMap<QString, QString>{{QStringLiteral("titleid"), id},
                                      {QStringLiteral("xmlfile"), files[3].first},
                                      {QStringLiteral("xmlfilecovers"), files[4].first},
                                      {QStringLiteral("dataversion"), QStringLiteral("122")},
                                      {QStringLiteral("barcode"), QStringLiteral("4006680012345")},
                                      {QStringLiteral("country"), QStringLiteral("Denmark")},
                                      {QStringLiteral("usermessage"), QStringLiteral("Please add")},
                                      {QStringLiteral("evidenceimage"), files[2].first},
                                      {QStringLiteral("inheritedaddcountry"), QStringLiteral("Denmark")},
                                      {QStringLiteral("inheritedaddlanguagecode"), QStringLiteral("da")}}));
    // The stored documents name the images the command's files are.
    const Node title = FakeTitleService::parseXml(files[3].second);
    const Node covers = FakeTitleService::parseXml(files[4].second);
    // Checked fatally because the loop below reads the last child's children as cover names. The
    // covers have to stay the last element of the title document.
    ASSERT_EQ(title.children.last().name, u"Covers");
    QStringList named;
    for (const Node &c : title.children.last().children)
        named.append(c.text);
    // The document must list the images under the same uploaded names and in the same order:
    // front, back, evidence.
    EXPECT_EQ(named, (QStringList{files[0].first, files[1].first, files[2].first}));
    EXPECT_EQ(covers.children.last().name, u"WebserviceId");
    EXPECT_EQ(covers.children.last().text, id);
    const auto contributions = service->account(username).contributions;
    // Taking the last element of an empty list is not allowed, so an empty one has to end the test
    // here.
    ASSERT_FALSE(contributions.isEmpty());
    EXPECT_EQ(contributions.last().command, contributeCommand);
    EXPECT_EQ(contributions.last().document.value(QStringLiteral("Barcode")), u"4006680012345");
    EXPECT_TRUE(alerts.isEmpty());
}

// Covers the smallest input together with the smallest answer. Both documents still go up, which
// gives two files.
TEST_F(UserCreatedTitleUploadTest, AContributionWithoutImagesOrAnswerFieldsStillSucceeds)
{
    const auto disc = storeUserCreatedTitle(false);
    ASSERT_TRUE(disc);
    // Neither counts nor dates nor a message: the contribution is still done, silently.
    service->setUserCreatedTitleReply(username, Node{QStringLiteral("Response"), {}, {}, {Node{QStringLiteral("Title"), {}, {}, {}}}});
    const qsizetype requestsFrom = service->peer().requests().size();
    manager().contributeUserCreatedItem(disc, QImage(), std::nullopt);
    waitForIdle();
    EXPECT_EQ(uploadsSince(requestsFrom).size(), 2);
    const QMap<QString, QString> params = sentParameters(contributeCommand);
    // Still ten parameters: evidence and message are sent as empty values when there are none, not
    // left out.
    EXPECT_EQ(params.size(), 10);
    EXPECT_EQ(params.value(QStringLiteral("evidenceimage")), QString());
    EXPECT_EQ(params.value(QStringLiteral("usermessage")), QString());
    const Node title = FakeTitleService::parseXml(uploadsSince(requestsFrom)[0].second);
    // The image entries, if written, have no text when there are no pictures.
    for (const Node &c : title.children.last().children)
        EXPECT_EQ(c.text, QString()) << c.name.toStdString();
    // 10 is the number of the user-created-item type, which the previous test gets from the enum
    // for the same call.
    EXPECT_EQ(heard(stopped).last(), (Heard{stopped, disc->serviceId(), 10, false}));
    EXPECT_FALSE(lastStop().contains(QStringLiteral("message")));
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(UserCreatedTitleUploadTest, ContributionFailuresEndTheRunWithTheirError)
{
    const auto disc = storeUserCreatedTitle(false);
    ASSERT_TRUE(disc);
    // One way to make a contribution fail, and whether the command should still have been sent by
    // then. That tells a fault before the command from one after it.
    struct Case {
        const char *name;
        std::function<void()> fault;
        bool commandSent;
    };
    // Lives outside the case list because the reply handler keeps a reference to it and runs long
    // after the function that installed it has returned.
    int uploads = 0;
    const QList<Case> cases = {
        {"the covers document does not go up",
         [&] {
             // The first upload, the title document, gets "ok" and the second, the covers
             // document, gets "failed". No images are passed, so the second upload is surely that
             // document, and the command must not follow.
             service->setReply(upload, [&uploads](const RecordedRequest &) {
                 const bool second = ++uploads == 2;
                 FakeResponse response;
                 response.body = FakeTitleService::responseXml(second ? QStringLiteral("failed") : QStringLiteral("ok"), {}, {},
                                                               second ? QStringLiteral("Disk full") : QString());
                 return response;
             });
         },
         false},
        {"the reload after the contribution fails",
         [&] {
             service->setStatusOverride(QStringLiteral("LoadDiscTitleAndPersonalDataById"), QStringLiteral("failed"),
                                        QStringLiteral("Service unavailable"));
         },
         true},
        {"a reply the reader cannot read",
         [&] {
             // The status reads "ok" but the root element is Answer, so a good status alone must
             // not count as success.
             service->setReply(contributeCommand, [](const RecordedRequest &) {
                 FakeResponse response;
                 response.body = "<Answer status=\"ok\"/>";
                 return response;
             });
         },
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each round first removes the fault of the one before, brings the stamp up to date so
        // that the opening check passes, and empties the alerts so that the count of one belongs
        // to this case alone.
        service->clearOverrides();
        markSynchronized();
        alerts.clear();
        c.fault();
        const qsizetype from = logSize();
        manager().contributeUserCreatedItem(disc, QImage(), std::nullopt);
        waitForIdle();
        EXPECT_EQ(commandsSince(from).contains(contributeCommand), c.commandSent);
        // Stops from earlier rounds stay in the list, so only the last one is compared.
        EXPECT_EQ(heard(stopped).last(), (Heard{stopped, disc->serviceId(), 10, true}));
        EXPECT_FALSE(lastStop().contains(QStringLiteral("message")));
        EXPECT_EQ(alerts.size(), 1);
    }
}

// Queue entry and notifications carry different types for the same operation: 10 when it is
// queued, 12 when it starts and stops. Code that matches the two by number must allow for this.
TEST_F(UserCreatedTitleUploadTest, ANewEpisodeIsQueuedAsTenReportedAsTwelveAndJoinsTheSeries)
{
    auto serie = SerieItem::serieWithServiceId(QStringLiteral("S6001"));
    ASSERT_TRUE(offMain([&] { return serie->addToCollection(); }).ok());
    // Brings the stamp into line after the series was added, so that the contribution is not held
    // back as out of date.
    markSynchronized();
    ASSERT_TRUE(serie->isInDatabase());

    const qsizetype from = logSize();
    // Season 2, episode 1, with a null air date. The date parameter is then left out altogether,
    // unlike the missing evidence of a title, which is sent empty.
    manager().contributeNewEpisodeWithSerieItem(serie, 2, 1, QStringLiteral("Fog"), QStringLiteral("Fog"), QDateTime());
    waitForIdle();
    EXPECT_EQ(queuedTypes, QList<qint64>{10});
    EXPECT_EQ(heard(), (QList<Heard>{{started, QStringLiteral("S6001"), 12, false}, {stopped, QStringLiteral("S6001"), 12, false}}));
    EXPECT_TRUE(commandsSince(from).contains(QStringLiteral("AddEpisodeToSeries")));
    QMap<QString, QString> params = sentParameters(QStringLiteral("AddEpisodeToSeries"));
    EXPECT_FALSE(params.contains(QStringLiteral("firstaired")));
    EXPECT_EQ(params.value(QStringLiteral("seriesid")), u"S6001");
    EXPECT_EQ(params.value(QStringLiteral("seasonnumber")), u"2");
    EXPECT_EQ(params.value(QStringLiteral("episodenumber")), u"1");
    EXPECT_EQ(params.value(QStringLiteral("name")), u"Fog");
    // Reloaded with its episodes, and the device holds the stamp the reply carried.
    EXPECT_EQ(settings().synchronizedTimestamp(), FakeTitleService::serviceDate(service->account(username).synchronizedDate));
    // The episode must be in the local table exactly once; a second row would mean that the reload
    // had duplicated it.
    EXPECT_EQ(count(QStringLiteral("select count(*) from episode_items where title = 'Fog'")), 1);

    // A second episode with a real date shows the other branch: the parameter is present and has
    // the format of the toolbox's date function.
    const QDateTime aired(QDate(2021, 3, 4), QTime(20, 15));
    manager().contributeNewEpisodeWithSerieItem(serie, 2, 2, QStringLiteral("Rain"), QStringLiteral("Rain"), aired);
    waitForIdle();
    params = sentParameters(QStringLiteral("AddEpisodeToSeries"));
    EXPECT_EQ(params.value(QStringLiteral("firstaired")), Toolbox::localStringWithDate(aired));
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(UserCreatedTitleUploadTest, RecordsNotStoredAreRefusedWithALogLineAndABusySynchroniserQueuesNothing)
{
    QStringList lines;
    // The sink writes to a local list, so it is taken away again before that list goes out of
    // scope. The log lines are checked without waiting, which means both calls must refuse before
    // they return.
    platform::setLogSink([&lines](const QString &line) { lines.append(line); });
    manager().contributeUserCreatedItem(DiscItem::discTitleWithServiceId(QString()), QImage(), std::nullopt);
    manager().contributeNewEpisodeWithSerieItem(SerieItem::serieWithServiceId(QStringLiteral("S6001")), 1, 9,
                                                QStringLiteral("Fog"), QStringLiteral("Fog"), QDateTime());
    platform::setLogSink({});
    EXPECT_TRUE(lines.contains(QStringLiteral("Can't contribute user created item")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Can't contribute user created episode")));

    const auto disc = storeUserCreatedTitle(false);
    ASSERT_TRUE(disc);
    AlertWindow alertWindow;
    // Occupies the synchroniser with a job of its own, so the contribution below meets a busy one
    // although its record is properly stored.
    ASSERT_TRUE(manager().runControl().beginWholeCollectionJob(true));
    manager().contributeUserCreatedItem(disc, QImage(), std::nullopt);
    const auto busy = alertWindow.top();
    ASSERT_TRUE(busy);
    EXPECT_EQ(busy->title, u"Database is busy");
    alertWindow.dismissAll();
    // Ending the job and waiting shows that the contribution was turned down rather than
    // postponed: nothing is queued or started even once the synchroniser is free.
    manager().runControl().endWholeCollectionJobWithError(std::nullopt);
    waitForIdle();
    EXPECT_TRUE(queuedTypes.isEmpty());
    EXPECT_TRUE(heard().isEmpty());
}

TEST_F(UserCreatedTitleUploadTest, NotSynchronisedGivesTheErrorAndTheSyncPrompt)
{
    const auto disc = storeUserCreatedTitle(false);
    ASSERT_TRUE(disc);
    // Puts the device far behind the service. The date check is then the one command sent, and no
    // file goes up.
    settings().setSynchronizedTimestamp(QStringLiteral("1/1/2000 1:00:00 AM"));
    const qsizetype from = logSize();
    manager().contributeUserCreatedItem(disc, QImage(), std::nullopt);
    waitForIdle();
    EXPECT_EQ(commandsSince(from), QStringList{QStringLiteral("CheckCollectionSyncDate")});
    EXPECT_EQ(lastStop().value(QStringLiteral("error")).value<platform::Error>().code(), FVNetworkManager::notSyncedErrorCode);
    EXPECT_EQ(lastStop().value(QStringLiteral("operationType")).toLongLong(), 10);
    // Counted by the presenter from SetUp. The user is prompted once, in addition to the error
    // carried by the stop.
    EXPECT_EQ(syncPrompts, 1);
}

// Cancelling while the service works: the stop says "cancelled", carries neither error nor the
// service's message, and the personal upload's completion does not read as a success.
TEST_F(UserCreatedTitleUploadTest, ACancelledOperationStopsWithCancelledAndNoMessage)
{
    const auto disc = storeUserCreatedTitle(false);
    ASSERT_TRUE(disc);
    for (const QString &command : {contributeCommand, personalCommand}) {
        SCOPED_TRACE(command.toStdString());
        markSynchronized();
        // A latch can be used only once, so each command gets a new pair. The first reports that
        // the request has arrived, the second holds back the reply.
        std::latch sending(1);
        std::latch release(1);
        service->setReply(command, [&](const RecordedRequest &) {
            sending.count_down();
            release.wait();
            FakeResponse response;
            // A successful reply with a message, so its absence from the stop shows that a
            // cancelled operation ignores the answer.
            response.body = FakeTitleService::responseXml(QStringLiteral("ok"), {}, {{QStringLiteral("message"), QStringLiteral("Thanks")}});
            return response;
        });
        Completion completion;
        if (command == contributeCommand) {
            manager().contributeUserCreatedItem(disc, QImage(), std::nullopt);
        } else {
            manager().itemRequests().uploadPersonalTitleDataAndCovers(
                disc, QImage(), std::nullopt, [&completion](const std::optional<platform::Error> &error, const QString &id) {
                    completion = {true, error, id};
                });
        }
        // The order fixes the moment of the cancel: after the service has the request and before
        // it answers. Releasing first would let the reply be handled before the cancel was seen.
        sending.wait();
        manager().setIsCancelled(true);
        release.count_down();
        waitForIdle();
        // The handler refers to this round's latches, so it is removed before they go out of
        // scope.
        service->clearOverrides();
        const QVariantMap stop = lastStop();
        EXPECT_EQ(stop.value(QStringLiteral("cancelled")), QVariant(true));
        EXPECT_FALSE(stop.contains(QStringLiteral("error")));
        EXPECT_FALSE(stop.contains(QStringLiteral("message")));
        if (command == personalCommand) {
            platform::DispatchQueue::drainMain(std::chrono::seconds(5), [&] { return completion.called; });
            ASSERT_TRUE(completion.called);
            ASSERT_TRUE(completion.error);
            // Here the completion does receive an error, the cancelled code, although the stop
            // notification carries none. A caller tells a cancel from a failure by this code.
            EXPECT_EQ(completion.error->code(), FVNetworkManager::cancelledErrorCode);
        }
    }
    EXPECT_TRUE(alerts.isEmpty());
}

} // namespace
} // namespace filvano::test
