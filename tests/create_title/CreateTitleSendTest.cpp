/*
 * Sends new and changed personal titles through CreateTitleSend to a fake service, then checks
 * what was asked of it, what it stored and what came back. A send first checks the synchronisation
 * date, then uploads the document and covers, and last names those uploads in the title command.
 * The reply carries the title's id and a new date, which applyReply puts to use in a separate
 * step. Tests of a bare send therefore see no change in the local catalogue.
 */
#include "sync/SyncFixture.h"

#include "ui/services/CreateTitleCovers.h"
#include "contribution/CreateTitleDocument.h"
#include "adding/CreateTitleSend.h"
#include "model/DiscItem.h"

#include <QFile>
#include <QImage>

namespace filvano::test {
namespace {

const QString command = QStringLiteral("UploadPersonalTitleDataAndCovers");

// The same size and colour must give the same bytes at each call: the update test compares the
// stored upload with a second encoding rather than a kept copy.
QByteArray jpeg(int width, int height, Qt::GlobalColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return CreateTitleCovers::jpegData(image);
}

// Leaves the cover keys out, so a send of this request uploads the document alone.
QVariantMap documentRequest(const QVariantMap &values)
{
    return {{QStringLiteral("infoData"), CreateTitleDocument::xmlData(values)}, {QStringLiteral("sendInfo"), true}};
}

// Numbers are held as text, and type, country and group as maps with a name. The reload test
// follows them to the catalogue, where "12" becomes the number 12 and "2" becomes a list of two
// discs.
const QVariantMap someValues{{QStringLiteral("title"), QStringLiteral("Home Movies 1998")},
                             {QStringLiteral("type"), QVariantMap{{QStringLiteral("name"), QStringLiteral("DVD")}}},
                             {QStringLiteral("country"), QVariantMap{{QStringLiteral("name"), QStringLiteral("Denmark")}}},
                             {QStringLiteral("group"), QVariantMap{{QStringLiteral("name"), QStringLiteral("Owned")}}},
                             {QStringLiteral("colnum"), QStringLiteral("12")},
                             {QStringLiteral("discs"), QStringLiteral("2")},
                             {QStringLiteral("year"), QStringLiteral("1998")}};

class CreateTitleSendTest : public SyncTest {
protected:
    // An empty id asks for a new title, and a filled one updates the title that has it.
    platform::Result<CreateTitleSend::Reply> send(const QVariantMap &request, const QString &serviceId = {})
    {
        return offMain([&] { return CreateTitleSend::sendData(request, serviceId); });
    }
    // Works on a copy of the last recorded query and takes out the parameters listed here, so a
    // test sees what belongs to the title command itself.
    QMap<QString, QString> sentParameters() const
    {
        QMap<QString, QString> query = service->lastRequestOf(command).query;
        for (const char *standard : {"command", "username", "password", "handshake", "applicationid", "version", "language", "os"})
            query.remove(QLatin1String(standard));
        return query;
    }
};

TEST_F(CreateTitleSendTest, ANewTitleWithADocumentOnlyNamesTheDocumentAndItsVersion)
{
    const auto reply = send(documentRequest(someValues));
    ASSERT_TRUE(reply.ok()) << reply.error().toString().toStdString();
    const QMap<QString, QString> params = sentParameters();
    ASSERT_TRUE(params.contains(QStringLiteral("filename")));
    EXPECT_EQ(params.value(QStringLiteral("dataversion")), u"111");
    // A cover that was not part of the request must be left out altogether, because the value
    // "none" means that it was removed.
    for (const char *absent : {"frontcoverfile", "backcoverfile", "titleid"})
        EXPECT_FALSE(params.contains(QLatin1String(absent))) << absent;
    // The service holds the document under the id it answered, and the account owns the title.
    const FakeTitleService::Account account = service->account(username);
    EXPECT_TRUE(account.uploads.contains(params.value(QStringLiteral("filename"))));
    EXPECT_EQ(account.personalTitles.value(reply.value().titleId), CreateTitleDocument::xmlData(someValues));
    EXPECT_TRUE(account.discTitles.contains(reply.value().titleId));
    EXPECT_EQ(reply.value().synchronizedDate, FakeTitleService::serviceDate(account.synchronizedDate));
}

TEST_F(CreateTitleSendTest, AnUpdateWithTheFrontRemovedSendsNoneForItAndTheBacksNewUpload)
{
    const auto created = send(documentRequest(someValues));
    ASSERT_TRUE(created.ok());
    const QString id = created.value().titleId;
    // The send hands its new date back without storing it, so the test does that by hand. A stamp
    // out of step with the service would end the second send with "Synchronization Required".
    settings().setSynchronizedTimestamp(created.value().synchronizedDate);

    // With sendCovers set, the missing frontData means that the front was removed. There is no
    // infoData, so neither a document nor its version may be named.
    const auto updated = send({{QStringLiteral("sendCovers"), true}, {QStringLiteral("backData"), jpeg(563, 750, Qt::blue)}}, id);
    ASSERT_TRUE(updated.ok()) << updated.error().toString().toStdString();
    EXPECT_EQ(updated.value().titleId, id);
    const QMap<QString, QString> params = sentParameters();
    EXPECT_EQ(params.value(QStringLiteral("frontcoverfile")), u"none");
    EXPECT_EQ(params.value(QStringLiteral("titleid")), id);
    EXPECT_FALSE(params.contains(QStringLiteral("filename")));
    EXPECT_FALSE(params.contains(QStringLiteral("dataversion")));
    const QString back = params.value(QStringLiteral("backcoverfile"));
    EXPECT_EQ(service->account(username).uploads.value(back), jpeg(563, 750, Qt::blue));
    // Only the covers changed: the document sent first still stands.
    EXPECT_EQ(service->account(username).personalTitles.value(id), CreateTitleDocument::xmlData(someValues));
}

TEST_F(CreateTitleSendTest, FailuresEndTheSendWithTheirErrorAndSendNothingAfterThem)
{
    // One way to fail: arrange sets it up just before the send, and the other fields hold the
    // error text and the commands expected from it.
    struct Case {
        const char *name;
        std::function<void()> arrange;
        QString description;
        QStringList commands; // sent after the state check
    };
    // The request below carries a document and a front cover, which makes two uploads.
    const QStringList uploadsOnly{QStringLiteral("UploadFileV2"), QStringLiteral("UploadFileV2")};
    const QStringList everything = uploadsOnly + QStringList{command};
    const QList<Case> cases{
        {"not synchronised",
         [] { settings().setSynchronizedTimestamp(QStringLiteral("1/1/2001 1:00:00 AM")); },
         QStringLiteral("Synchronization Required"),
         {}},
        {"the front cover's upload fails",
         [this] {
             // Document and cover are uploaded by the same command, so the reply is chosen by the
             // body. JPEG data starts with the bytes FF D8: that upload fails, while the
             // document's gets "ok".
             service->setReply(QStringLiteral("UploadFileV2"), [](const RecordedRequest &request) {
                 FakeResponse response;
                 const bool isJpeg = request.body.startsWith("\xFF\xD8");
                 response.body = FakeTitleService::responseXml(isJpeg ? QStringLiteral("failed") : QStringLiteral("ok"), {}, {},
                                                               isJpeg ? QStringLiteral("Disk full") : QString());
                 return response;
             });
         },
         QStringLiteral("Disk full"),
         uploadsOnly},
        {"the service refuses", [this] { service->setStatusOverride(command, QStringLiteral("failed"), QStringLiteral("Title limit reached")); },
         QStringLiteral("Title limit reached"), everything},
        {"a reply without text", [this] { service->setStatusOverride(command, QStringLiteral("ok")); }, QStringLiteral("Empty title ID"),
         everything},
        {"a reply naming a path", [this] { service->setStatusOverride(command, QStringLiteral("ok"), QStringLiteral("../x")); },
         QStringLiteral("Invalid title ID"), everything},
    };
    const QVariantMap request{{QStringLiteral("infoData"), CreateTitleDocument::xmlData(someValues)},
                              {QStringLiteral("sendInfo"), true},
                              {QStringLiteral("frontData"), jpeg(563, 750, Qt::red)},
                              {QStringLiteral("sendCovers"), true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The order matters here. What the last case arranged is undone first, or its failing
        // upload or old stamp would end this send too early, and then the new failure is arranged.
        service->clearOverrides();
        markSynchronized();
        c.arrange();
        // Taken after the arranging, so that the comparison below covers the commands of this send
        // alone.
        const qsizetype from = logSize();
        const auto reply = send(request);
        ASSERT_FALSE(reply.ok());
        EXPECT_EQ(reply.error().localizedDescription(), c.description);
        // The date check comes first in each case. For the stale stamp it is also the last
        // command, as that case adds an empty list.
        EXPECT_EQ(commandsSince(from), QStringList{QStringLiteral("CheckCollectionSyncDate")} + c.commands);
    }
    EXPECT_TRUE(service->account(username).personalTitles.isEmpty());
}

TEST_F(CreateTitleSendTest, NotSynchronisedNamesWhatToDo)
{
    settings().setSynchronizedTimestamp(QStringLiteral("1/1/2001 1:00:00 AM"));
    const auto reply = send(documentRequest(someValues));
    ASSERT_FALSE(reply.ok());
    EXPECT_TRUE(reply.error().is(CreateTitleSend::errorDomain, -1));
    EXPECT_EQ(reply.error().localizedRecoverySuggestion(), u"Database must be syncronized to perform this action");
}

TEST_F(CreateTitleSendTest, TheNewTitleIsLoadedBackUnderTheServicesIdWithItsCover)
{
    QVariantMap request = documentRequest(someValues);
    // A front without a back: the stored title must end up with the one and lack the other.
    request.insert(QStringLiteral("frontData"), jpeg(563, 750, Qt::red));
    request.insert(QStringLiteral("sendCovers"), true);
    const qsizetype from = logSize();
    const auto reply = send(request);
    ASSERT_TRUE(reply.ok()) << reply.error().toString().toStdString();
    // The title starts without an id and gets the service's from the reply. The load that
    // applyReply starts is queued, so the catalogue can be read only after waitForIdle.
    const auto title = DiscItem::discTitleWithServiceId(QString());
    CreateTitleSend::applyReply(title, reply.value());
    waitForIdle();

    const QString id = reply.value().titleId;
    EXPECT_EQ(title->serviceId(), id);
    const QStringList commands = commandsSince(from);
    // Stops the test here if there is no fifth command. The first four have a fixed order, but the
    // load may stand anywhere after them.
    ASSERT_GE(commands.size(), 5);
    EXPECT_EQ(commands.mid(0, 4), (QStringList{QStringLiteral("CheckCollectionSyncDate"), QStringLiteral("UploadFileV2"),
                                               QStringLiteral("UploadFileV2"), command}));
    EXPECT_TRUE(commands.mid(4).contains(QStringLiteral("LoadDiscTitleAndPersonalDataById"))) << commands.join(u' ').toStdString();
    EXPECT_EQ(settings().synchronizedTimestamp(), FakeTitleService::serviceDate(service->account(username).synchronizedDate));

    // A second look-up by id reads the stored row, so these values have made the whole trip to the
    // service and back. Some keys differ from those sent: country returns as country_name and
    // colnum as _collection_num.
    const auto stored = DiscItem::discTitleWithServiceId(id);
    ASSERT_TRUE(stored->loadFromDatabase().ok());
    EXPECT_EQ(stored->value(QStringLiteral("title")), QVariant(QStringLiteral("Home Movies 1998")));
    EXPECT_EQ(stored->value(QStringLiteral("country_name")), QVariant(QStringLiteral("Denmark")));
    EXPECT_EQ(stored->value(QStringLiteral("group_name_internal")), QVariant(QStringLiteral("Owned")));
    EXPECT_EQ(stored->value(QStringLiteral("_collection_num")).toLongLong(), 12);
    EXPECT_EQ(stored->value(QStringLiteral("discs")).toList().size(), 2);
    EXPECT_FALSE(stored->frontCover().isNull());
    EXPECT_TRUE(stored->backCover().isNull());
}

TEST_F(CreateTitleSendTest, WhileASynchronisationRunsTheStampIsNotTakenSinceNoLoadIsQueued)
{
    const QString before = settings().synchronizedTimestamp();
    const auto reply = send(documentRequest(someValues));
    ASSERT_TRUE(reply.ok());
    // The reply is applied while the whole collection job runs. The title still gets its id, but
    // the old stamp has to stay: the new one would mark the catalogue as up to date without the
    // new title in it.
    ASSERT_TRUE(manager().runControl().beginWholeCollectionJob(true));
    const auto title = DiscItem::discTitleWithServiceId(QString());
    CreateTitleSend::applyReply(title, reply.value());
    // Ending the job before the wait also shows that no load was put off until its end.
    manager().runControl().endWholeCollectionJobWithError(std::nullopt);
    waitForIdle();
    EXPECT_EQ(title->serviceId(), reply.value().titleId);
    EXPECT_EQ(settings().synchronizedTimestamp(), before);
    EXPECT_EQ(rows(QStringLiteral("disc_items"), reply.value().titleId), 0);
}

} // namespace
} // namespace filvano::test
