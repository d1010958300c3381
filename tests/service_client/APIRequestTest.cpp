/*
 * Drives APIRequest from end to end against a fake title service and checks both sides: the result
 * or error the caller gets, and the requests the service recorded. The tests go from the handshake
 * and query building through parsing and filtering to error mapping, resending, logging and the
 * request queue. The fixture supplies the service, a movable clock, the password prompt, the alert
 * list and the log. Token, endpoint, credentials and parental provider are set through static
 * calls, so a test that needs a particular value establishes it before its first request.
 */
#include "ServiceClientFixture.h"

#include "model/CollectionItem.h"
#include "service/HTTPTransport.h"
#include "service/MainXMLParser.h"
#include "service/ParentalFilter.h"
#include "service/ReplyParserRegistry.h"
#include "service/XMLDocument.h"

#include <QSet>
#include <QUrlQuery>

namespace filvano::test {
namespace {

// Collects names only, and a set folds repeats together: a key sent twice looks the same as one
// sent once, so a test that cares about repeats also compares queryItems.size().
QSet<QString> queryNames(const RecordedRequest &request)
{
    QSet<QString> names;
    for (const auto &item : request.queryItems)
        names.insert(item.first);
    return names;
}

// Reads a title list whether the variant holds a CollectionItemList or a generic list of item
// pointers. A missing key arrives as an invalid variant, whose toList() is empty, so an empty
// answer alone does not prove that the key was there.
CollectionItemList listOf(const QVariant &value)
{
    if (value.typeId() == qMetaTypeId<CollectionItemList>())
        return value.value<CollectionItemList>();
    CollectionItemList items;
    for (const QVariant &entry : value.toList())
        items.append(entry.value<CollectionItemPtr>());
    return items;
}

// The age is counted in whole seconds and the token is renewed once it exceeds 600: at 600.9 s the
// age is 600 and the token stays, at 601.0 s it is 601 and the next command fetches another one
// first.
TEST_F(ServiceClientTest, OneHandshakeServesManyCommandsUntilItIs601SecondsOld)
{
    ASSERT_TRUE(APIRequest::runRequest("CheckCollectionSyncDate", {}, {}, false).ok());
    ASSERT_TRUE(APIRequest::runRequest("CheckCollection", {}, {}, false).ok());
    EXPECT_EQ(service->handshakeCount(), 1);
    const QString token = APIRequest::handshake();
    EXPECT_EQ(token.size(), 47);
    EXPECT_EQ(service->lastRequestOf("CheckCollection").query.value("handshake"), token);

    advanceClock(600'900); // 600.9 s: 600 whole seconds
    ASSERT_TRUE(APIRequest::runRequest("CheckCollection", {}, {}, false).ok());
    EXPECT_EQ(service->handshakeCount(), 1);

    advanceClock(100); // 601.0 s
    ASSERT_TRUE(APIRequest::runRequest("CheckCollection", {}, {}, false).ok());
    EXPECT_EQ(service->handshakeCount(), 2);
    EXPECT_NE(APIRequest::handshake(), token);
    // The log so far holds one handshake and three commands at indexes 0 to 3, so mid(4) shows
    // just the renewal, with the handshake ahead of the command that needed it.
    EXPECT_EQ(service->commandLog().mid(4), QStringList({"CreateHandshake", "CheckCollection"}));

    // A birthday in the future (clock turned back) keeps the token as well.
    advanceClock(-590'000);
    // The second token was born at 601 s and the clock now stands at 11 s, so the age is -590 s,
    // which is not above the limit.
    ASSERT_TRUE(APIRequest::runRequest("CheckCollection", {}, {}, false).ok());
    EXPECT_EQ(service->handshakeCount(), 2);
}

// The handshake runs inside runRequest, so its refusal comes back as the error of CheckCollection,
// with code 0 and the handshake's own text.
TEST_F(ServiceClientTest, RefusedHandshakeSendsNoCommandAndKeepsNoToken)
{
    ServiceConfiguration::setApplicationId(QStringLiteral("00000000-0000-0000-0000-000000000000"));
    const auto result = APIRequest::runRequest("CheckCollection", {}, {}, false);
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error().is("kFVAPIErrorDomain", 0));
    EXPECT_EQ(result.error().localizedDescription(), QStringLiteral("Handshake refused"));
    EXPECT_EQ(service->commandLog(), QStringList({"CreateHandshake"}));
    EXPECT_TRUE(APIRequest::handshake().isEmpty());

    // The next command tries again.
    ServiceConfiguration::setApplicationId(FakeTitleService::applicationId);
    EXPECT_TRUE(APIRequest::runRequest("CheckCollection", {}, {}, false).ok());
}

TEST_F(ServiceClientTest, QueryCarriesExactlyTheStandardAndCallerParameters)
{
    const auto result = APIRequest::runRequest("SearchDiscTitleByTitleV2", {{"title", "C++ & Co = 1?"}}, {}, false);
    ASSERT_TRUE(result.ok()) << result.error().toString().toStdString();
    const RecordedRequest request = service->lastRequestOf("SearchDiscTitleByTitleV2");
    EXPECT_EQ(request.method, QStringLiteral("GET"));
    EXPECT_EQ(queryNames(request), QSet<QString>({"command", "handshake", "locale", "username", "password",
                                                  "handshakebirthday", "clientcurrenttime", "title"}));
    // The set above hides repeats; eight items for eight names prove that each was sent once.
    EXPECT_EQ(request.queryItems.size(), 8);
    EXPECT_EQ(request.query.value("locale"), QStringLiteral("1033"));
    EXPECT_EQ(request.query.value("password"), password);
    EXPECT_EQ(request.query.value("handshakebirthday"), QStringLiteral("1/1/2026 12:00:00 PM"));
    // "+", "&" and "?" are encoded; "=" travels as it is.
    EXPECT_TRUE(request.rawQuery.contains("title=C%2B%2B%20%26%20Co%20=%201%3F")) << request.rawQuery.toStdString();
    // A bare + would be read as a space by a form decoder, and a bare & would end the value after
    // "C++ ", so the decoded title has to match the caller's text character for character.
    EXPECT_EQ(request.query.value("title"), QStringLiteral("C++ & Co = 1?"));
}

// Calls urlWithInfo with a hand-made entry, so that the flags can be combined freely and no
// request is sent.
TEST_F(ServiceClientTest, StandardParametersFollowTheEntry)
{
    ServiceConfiguration::setEndpoint(QUrl("https://service.example/Default.aspx"));
    ServiceConfiguration::setClientText(QStringLiteral("Filvano Linux"));
    ServiceConfiguration::setBundleIdentifier(QStringLiteral("com.filvano.test"));
    APIRequest::setHandshakeBirthday(std::nullopt);
    const QVariantMap entry{{"command", "LoadSeries"}, {"addCredentials", false}, {"addClient", true},
                            {"addDeviceModel", true}, {"addBundleIdentifier", true}, {"addPersLim", true}};
    const QUrl url = APIRequest::urlWithInfo(entry, {{"Username", "bob"}, {"handshake", "mine"}, {"flag", true}},
                                             QStringLiteral("TOKEN"));
    EXPECT_EQ(url.scheme(), QStringLiteral("https"));
    EXPECT_EQ(url.path(), QStringLiteral("/Default.aspx"));
    QList<QPair<QString, QString>> items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    // A list per name keeps repeats visible: if the caller's handshake were added beside TOKEN,
    // the list would hold both values and the comparison with "mine" alone would fail.
    QMap<QString, QStringList> byName;
    for (const auto &[name, value] : items)
        byName[name].append(value);
    // QMap returns its keys sorted, so the expected names stand in alphabetical order. The
    // caller's Username shows up as username, because names reach the URL in lower case.
    EXPECT_EQ(byName.keys(), QStringList({"actorlimit", "applicationname", "client", "client_version", "command",
                                          "devicemodel", "flag", "handshake", "locale", "username"}));
    EXPECT_EQ(byName.value("handshake"), QStringList({"mine"})); // the caller's key replaces
    EXPECT_EQ(byName.value("username"), QStringList({"bob"}));    // no credentials: only the caller's
    EXPECT_EQ(byName.value("flag"), QStringList({"1"}));
    EXPECT_EQ(byName.value("actorlimit"), QStringList({"0"}));
    EXPECT_EQ(byName.value("client"), QStringList({"Filvano Linux"}));
    EXPECT_EQ(byName.value("applicationname"), QStringList({"com.filvano.test"}));
}

// Replacement compares the key as the caller wrote it, before it is put in lower case. "Username"
// is therefore not the standard key "username", and both values travel under the one name.
TEST_F(ServiceClientTest, CallerKeysOnlyReplaceTheExactStandardKey)
{
    const QVariantMap entry{{"command", "CheckCollection"}};
    const QUrl url = APIRequest::urlWithInfo(entry, {{"Username", "bob"}}, QStringLiteral("T"));
    QStringList usernames;
    for (const auto &[name, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
        if (name == QLatin1String("username"))
            usernames.append(value);
    // The order of the two items does not matter, so it is sorted away; the expected list relies
    // on the fixture's account name sorting before "bob".
    usernames.sort();
    EXPECT_EQ(usernames, QStringList({username, "bob"}));

    // Without a password nothing of the account is sent.
    UserDefaultsManager::sharedManager().setPassword(QString());
    const QUrl anonymous = APIRequest::urlWithInfo(entry, {}, QStringLiteral("T"));
    EXPECT_FALSE(QUrlQuery(anonymous).hasQueryItem("username"));
    EXPECT_FALSE(QUrlQuery(anonymous).hasQueryItem("password"));
}

TEST_F(ServiceClientTest, BarcodeSearchGivesFilledDiscTitles)
{
    const auto result = APIRequest::synchronousRequestWithCmd("SearchDiscTitleByBarcodeV2",
                                                              {{"barcode", "5051889004021"}}, true);
    ASSERT_TRUE(result.ok()) << result.error().toString().toStdString();
    const QVariantMap lists = result.value().toMap();
    // The three lists are there even when one is empty, as movieItems is here. The keys are
    // checked first because listOf gives an empty list for a missing key too.
    EXPECT_EQ(QSet<QString>(lists.keyBegin(), lists.keyEnd()), QSet<QString>({"discItems", "serieItems", "movieItems"}));
    const CollectionItemList discs = listOf(lists.value("discItems"));
    ASSERT_EQ(discs.size(), 2);
    EXPECT_EQ(discs[0]->serviceId(), QStringLiteral("D1001"));
    EXPECT_EQ(discs[1]->serviceId(), QStringLiteral("D1002"));
    const QVariantMap data = discs[0]->data();
    EXPECT_EQ(data.value("barcode"), QStringLiteral("5051889004021"));
    EXPECT_EQ(data.value("title"), QStringLiteral("The Long Night"));
    EXPECT_EQ(data.value("disc_item_type_name"), QStringLiteral("Blu-ray"));
    EXPECT_EQ(data.value("production_year").toLongLong(), 2008);
    EXPECT_EQ(data.value("parental_rating").toLongLong(), 12);
    EXPECT_EQ(data.value("movie_item_id_on_server"), QStringLiteral("M2001"));
    EXPECT_EQ(data.value("data_changed").toDouble(), 1614877509.0);
    // A search result has no collection number; the listing of the user's own titles in
    // AddListAndRemoveChangeTheAccount does, and gets 1 there.
    EXPECT_FALSE(data.contains("_collection_num"));
    EXPECT_EQ(discs[0]->userInfo().value(MainXMLParser::imageURLSmallKey),
              QStringLiteral("https://img.example/d1001s.jpg"));
    EXPECT_TRUE(listOf(lists.value("movieItems")).isEmpty());

    // A search that finds nothing is no error.
    const auto none = APIRequest::synchronousRequestWithCmd("SearchDiscTitleByBarcodeV2", {{"barcode", "1"}}, true);
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(listOf(none.value().toMap().value("discItems")).isEmpty());
}

// D1001 is rated 12 and stays, because a rating equal to parentalMaxAllowed still passes; the
// other disc with this barcode, D1002, is dropped. With the filter deactivated both come back.
TEST_F(ServiceClientTest, SearchesFollowTheParentalSettings)
{
    ParentalSettings settings;
    settings.parentalDeactivated = false;
    settings.parentalAllowUnrated = false;
    settings.parentalMaxAllowed = 12;
    // The lambda reads settings by reference, so the flag changed further down takes effect
    // without a new provider. It refers to a local variable and must not stay installed after this
    // test.
    ParentalFilter::setProvider([&settings] { return settings; });
    const auto filtered = APIRequest::runRequest("SearchDiscTitleByBarcodeV2", {{"barcode", "5051889004021"}}, {}, false);
    ASSERT_TRUE(filtered.ok());
    ASSERT_EQ(listOf(filtered.value().toMap().value("discItems")).size(), 1);
    EXPECT_EQ(listOf(filtered.value().toMap().value("discItems"))[0]->serviceId(), QStringLiteral("D1001"));

    settings.parentalDeactivated = true;
    const auto all = APIRequest::runRequest("SearchDiscTitleByBarcodeV2", {{"barcode", "5051889004021"}}, {}, false);
    EXPECT_EQ(listOf(all.value().toMap().value("discItems")).size(), 2);
    ParentalFilter::setProvider({});
}

// Runs an add, a listing, a sync date check and a removal on one account. Each step reads what the
// earlier ones left there, so they cannot be reordered.
TEST_F(ServiceClientTest, AddListAndRemoveChangeTheAccount)
{
    const auto added = APIRequest::synchronousRequestWithCmd("PostAddTitleToCollectionExtended", {{"id", "D1003"}},
                                                             QByteArray("<PersonalData/>"));
    ASSERT_TRUE(added.ok()) << added.error().toString().toStdString();
    EXPECT_EQ(added.value().toMap().value("TitleList").toStringList(), QStringList({"D1003"}));
    EXPECT_TRUE(added.value().toMap().contains("SynchronizedDate"));
    // This command goes out as POST and its body arrives unchanged, whereas the title search
    // above, with an empty body, uses GET.
    EXPECT_EQ(service->lastRequestOf("PostAddTitleToCollectionExtended").method, QStringLiteral("POST"));
    EXPECT_EQ(service->lastRequestOf("PostAddTitleToCollectionExtended").body, QByteArray("<PersonalData/>"));
    EXPECT_EQ(service->account(username).discTitles, QStringList({"D1003"}));

    const auto list = APIRequest::runRequest("GetElementsInCollectionSimpleV2", {}, {}, false);
    ASSERT_TRUE(list.ok());
    const CollectionItemList discs = listOf(list.value().toMap().value("discItems"));
    ASSERT_EQ(discs.size(), 1);
    EXPECT_EQ(discs[0]->value("_collection_num").toLongLong(), 1);
    EXPECT_EQ(discs[0]->value("title"), QStringLiteral("C++ in Action"));

    const auto sync = APIRequest::runRequest("CheckCollectionSyncDate", {}, {}, false);
    ASSERT_TRUE(sync.ok());
    // The date is handed on as the text the service wrote, so it is compared with the service's
    // own formatting.
    EXPECT_EQ(sync.value().toMap().value("SynchronizedDate"),
              FakeTitleService::serviceDate(service->account(username).synchronizedDate));

    ASSERT_TRUE(APIRequest::runRequest("RemoveTitleFromCollection", {{"id", "D1003"}}, {}, false).ok());
    EXPECT_TRUE(service->account(username).discTitles.isEmpty());
}

// The table names no parser for this command, so the result is the reply itself as an XMLDocument,
// which callers read by XPath.
TEST_F(ServiceClientTest, LoadCommandsGiveTheReplyDocument)
{
    const auto result = APIRequest::runRequest("LoadDiscTitleAndPersonalDataById", {{"id", "D1001"}}, {}, false);
    ASSERT_TRUE(result.ok());
    // Asserted before value<XMLDocument>(): for another type that call would give a default
    // document, and the XPath check would fail without showing why.
    ASSERT_EQ(result.value().typeId(), qMetaTypeId<XMLDocument>());
    const XMLDocument document = result.value().value<XMLDocument>();
    EXPECT_EQ(document.stringForXPath("/Response/Title/LocalTitle"), QVariant(QStringLiteral("The Long Night")));
    EXPECT_EQ(service->lastRequestOf("LoadDiscTitleAndPersonalDataById").query.value("actorlimit"), QStringLiteral("0"));
}

TEST_F(ServiceClientTest, UploadStoresTheFileUnderItsNewId)
{
    // The length is given because this is raw data: 1 byte for \x89, 3 for PNG, 1 space, then 6 +
    // 1 + 4 + 1 + 4, 21 in all. The first byte is not valid UTF-8 by itself, and + and & have a
    // meaning in forms, so a text or form conversion on the way would change the file.
    const QByteArray file("\x89PNG binary+data&more", 21);
    const auto id = APIRequest::synchronousPostData(file, false);
    ASSERT_TRUE(id.ok()) << id.error().toString().toStdString();
    EXPECT_EQ(id.value().size(), 36);
    EXPECT_EQ(service->account(username).uploads.value(id.value()), file);
    EXPECT_EQ(queryNames(service->lastRequestOf("UploadFileV2")).contains("filename"), true);

    // A failed upload gives no id and shows nothing, even when not silent.
    service->setStatusOverride("UploadFileV2", "failed", "Quota exceeded");
    const auto failed = APIRequest::synchronousPostData(file, false);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().localizedDescription(), QStringLiteral("Quota exceeded"));
    // An alert would be shown through the main queue, so the queue gets 100 ms to run before the
    // empty list counts as proof.
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(100));
    EXPECT_TRUE(shownAlerts().isEmpty());
}

TEST_F(ServiceClientTest, FailedStatusesBecomeServiceErrors)
{
    struct Case {
        const char *status;
        const char *text;
        bool ok;
        const char *description;
    };
    // The service's text becomes the description, and "Invalid server response" stands in when it
    // is empty. Matching is exact: "OK" in capitals is an error, although "ok" is a success
    // status, while notfound and selectoption count as success.
    const Case cases[] = {
        {"failed", "Down for maintenance", false, "Down for maintenance"},
        {"failed", "", false, "Invalid server response"},
        {"OK", "", false, "Invalid server response"},
        {"error", "Try later", false, "Try later"},
        {"notfound", "", true, ""},
        {"selectoption", "", true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        service->setStatusOverride("CheckCollection", c.status, c.text);
        const auto result = APIRequest::runRequest("CheckCollection", {}, {}, false);
        EXPECT_EQ(result.ok(), c.ok);
        if (!c.ok) {
            EXPECT_TRUE(result.error().is("kFVAPIErrorDomain", 0));
            EXPECT_EQ(result.error().localizedDescription(), QString::fromUtf8(c.description));
        }
    }
    // None of these errors is about credentials, so the password prompt must not have appeared in
    // any of the six rounds.
    EXPECT_EQ(prompt->requests, 0);
}

// One counter is carried through three phases: it rises to 1 with the first rejected command and
// must still be 1 after the account check and after the unknown user.
TEST_F(ServiceClientTest, RejectedPasswordAsksForANewOneOnce)
{
    service->setPasswordChanged(username, true);
    UserDefaultsManager::sharedManager().setPassword(QStringLiteral("old password"));

    const auto result = APIRequest::synchronousRequestWithCmd("CheckCollectionSyncDate", {}, true);
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error().is("kFVAPIErrorDomain", 1));
    EXPECT_EQ(result.error().localizedRecoverySuggestion(), QStringLiteral("Password could not be verified"));
    EXPECT_EQ(prompt->requests, 1);
    EXPECT_EQ(prompt->lastTitle, QStringLiteral("Filvano"));
    EXPECT_TRUE(prompt->lastMessage.startsWith("Your credentials was changed since you logged in."));

    // The account check turns the prompt off: the failed status is the error then.
    const auto check = APIRequest::runRequest("CheckCollection", {}, {}, true);
    ASSERT_FALSE(check.ok());
    // With the prompt turned off by the last argument of runRequest, the same rejected password
    // gives code 0 instead of 1.
    EXPECT_TRUE(check.error().is("kFVAPIErrorDomain", 0));
    EXPECT_EQ(prompt->requests, 1);

    // An unknown user (code 2) never prompts.
    UserDefaultsManager::sharedManager().setUsername(QStringLiteral("nobody"));
    EXPECT_FALSE(APIRequest::runRequest("CheckCollection", {}, {}, false).ok());
    EXPECT_EQ(prompt->requests, 1);
}

// The validationfailed attribute outranks the status: the reply says "ok" and even carries a
// TitleCount, yet the outcome is an error with code 2.
TEST_F(ServiceClientTest, ValidationFailureIsNeverReturnedAsSuccess)
{
    // validationfailed with a success status used to come back as a result beside the error.
    service->setReply("CheckCollection", [](const RecordedRequest &) {
        FakeResponse response;
        response.body = FakeTitleService::responseXml("ok", {}, {{"validationfailed", "True"}, {"TitleCount", "3"}});
        return response;
    });
    const auto result = APIRequest::runRequest("CheckCollection", {}, {}, false);
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error().is("kFVAPIErrorDomain", 2));
    // A stale error never spoils the next request.
    service->clearOverrides();
    EXPECT_TRUE(APIRequest::runRequest("CheckCollection", {}, {}, false).ok());
}

// When the connection drops before the response, the client cannot tell whether the service acted
// on the request. Repeating a read does no harm, but repeating an add could apply the change
// twice, so the add fails with the transport error instead.
TEST_F(ServiceClientTest, ReadsAreResentAfterADroppedConnectionButChangesAreNot)
{
    ASSERT_TRUE(APIRequest::runRequest("CheckCollection", {}, {}, false).ok()); // handshake first

    service->peer().injectFault(Fault::DropBeforeResponse, 1);
    const auto read = APIRequest::runRequest("CheckCollection", {}, {}, false);
    EXPECT_TRUE(read.ok());
    // The handshake and the first CheckCollection account for the 2 taken off; what remains is the
    // dropped request and its resend.
    EXPECT_EQ(service->peer().requestCount() - 2, 2);
    EXPECT_EQ(logCount("Bad connection, retrying..."), 1);

    service->peer().clearRequests();
    service->peer().injectFault(Fault::DropBeforeResponse, 1);
    const auto add = APIRequest::runRequest("PostAddTitleToCollectionExtended", {{"id", "D1001"}}, QByteArray("x"), false);
    ASSERT_FALSE(add.ok());
    EXPECT_TRUE(add.error().is(HTTPTransport::errorDomain, HTTPTransport::Failed));
    EXPECT_EQ(service->peer().requestCount(), 1);
    // The log is not cleared along with the requests: the 1 is still the entry from the read, so
    // the add wrote none.
    EXPECT_EQ(logCount("Bad connection, retrying..."), 1);
}

TEST_F(ServiceClientTest, AStallAfterSendingIsNotResent)
{
    // Gets the handshake done before the short timeout and the fault are set, so that the stall
    // hits the add itself and not CreateHandshake.
    ASSERT_TRUE(APIRequest::runRequest("CheckCollection", {}, {}, false).ok());
    APIRequest::setTimeoutOverride(std::chrono::milliseconds(500));
    service->peer().clearRequests();
    // The peer stalls for two seconds against a timeout of half a second, so it is the client that
    // gives up.
    service->peer().injectFault(Fault::Stall, 1, 500, std::chrono::seconds(2));
    const auto add = APIRequest::runRequest("PostAddTitleToCollectionExtended", {{"id", "D1001"}}, QByteArray("x"), false);
    ASSERT_FALSE(add.ok());
    EXPECT_EQ(service->peer().requestCount(), 1);
    EXPECT_EQ(logCount("Bad connection, retrying..."), 0);
    EXPECT_TRUE(service->account(username).discTitles.isEmpty());
}

// A connection that was never made cannot have delivered anything, so here even a command that
// changes the account is resent: one attempt and two retries, each retry with its log line.
TEST_F(ServiceClientTest, AnUnreachedServiceIsTriedThreeTimes)
{
    // The inner block takes the address of a running FakePeer and then destroys it, which leaves a
    // URL where nobody listens.
    QUrl closed;
    {
        FakePeer gone;
        closed = QUrl(gone.baseUrl() + "/Default.aspx");
    }
    ServiceConfiguration::setEndpoint(closed);
    // A token with an age of zero makes the client skip the handshake; otherwise CreateHandshake
    // would be the request that fails and the add would not be tried at all.
    APIRequest::setHandshake(QStringLiteral("00-11"));
    APIRequest::setHandshakeBirthday(APIRequest::now());
    const auto add = APIRequest::runRequest("PostAddTitleToCollectionExtended", {{"id", "D1001"}}, QByteArray("x"), false);
    ASSERT_FALSE(add.ok());
    EXPECT_TRUE(HTTPTransport::neverReachedPeer(add.error())) << add.error().toString().toStdString();
    EXPECT_EQ(logCount("Bad connection, retrying..."), 2);
}

// The refusal must come from the URL and not from a failed connection, which the InsecureURL code
// shows. Plain http is accepted for the loopback host, by IPv4 or IPv6, and https for another
// host; ftp is refused even for loopback.
TEST_F(ServiceClientTest, CredentialsStayOffPlainHttpToOtherHosts)
{
    ServiceConfiguration::setEndpoint(QUrl("http://192.0.2.1/Default.aspx"));
    const auto result = APIRequest::runRequest("CheckCollection", {}, {}, false);
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error().is(HTTPTransport::errorDomain, HTTPTransport::InsecureURL));
    EXPECT_TRUE(ServiceConfiguration::isAcceptableEndpoint(QUrl("https://service.example/Default.aspx")));
    EXPECT_TRUE(ServiceConfiguration::isAcceptableEndpoint(QUrl("http://127.0.0.1:8080/Default.aspx")));
    EXPECT_TRUE(ServiceConfiguration::isAcceptableEndpoint(QUrl("http://[::1]:8080/Default.aspx")));
    EXPECT_FALSE(ServiceConfiguration::isAcceptableEndpoint(QUrl("ftp://127.0.0.1/Default.aspx")));
}

// Takes several paths that could write a secret, namely a plain run, a resend, a failed status
// that is not silent and an upload, and reads the log only after them.
TEST_F(ServiceClientTest, PasswordsAndTokensNeverReachTheLog)
{
    ASSERT_TRUE(APIRequest::runRequest("CheckCollection", {{"Password", "caller secret"}}, {}, false).ok());
    service->peer().injectFault(Fault::DropBeforeResponse, 1);
    APIRequest::runRequest("CheckCollection", {}, {}, false);
    service->setStatusOverride("CheckCollection", "failed", "Nope");
    APIRequest::synchronousRequestWithCmd("CheckCollection", {}, false);
    APIRequest::synchronousPostData("file", true);

    // The URL carries the password in encoded form, so a search for the plain text alone could
    // miss a logged URL.
    const QString encodedPassword = QString::fromLatin1(APIRequest::encodeParameterValue(password));
    const QStringList lines = log();
    // These lines give the parameter names and the body size without values: Password without its
    // text, and 4 for the bytes of "file".
    EXPECT_TRUE(lines.contains("Running req cmd=CheckCollection params=Password post data=0"));
    EXPECT_TRUE(lines.contains("Running req cmd=UploadFileV2 params=filename post data=4"));
    for (const QString &line : lines) {
        SCOPED_TRACE(line.toStdString());
        EXPECT_FALSE(line.contains(password));
        EXPECT_FALSE(line.contains(encodedPassword));
        EXPECT_FALSE(line.contains("caller secret"));
        // A token must be held at this point: contains() is true for an empty string, so an empty
        // handshake would fail on every line.
        EXPECT_FALSE(line.contains(APIRequest::handshake()));
    }
}

TEST_F(ServiceClientTest, QueuedRequestsDeliverOnTheMainThread)
{
    QVariant received;
    platform::Error receivedError;
    bool onMain = false;
    int calls = 0;
    APIRequest::performRequestWithCmd("CheckCollection", {}, true,
                                      [&](const QVariant &result, const platform::Error &error) {
                                          received = result;
                                          receivedError = error;
                                          onMain = platform::DispatchQueue::isMainThread();
                                          ++calls;
                                      });
    // Callbacks run while the main thread drains its queue, so the test has to pump it. The wait
    // ends once the callback has run; ten seconds is only the upper limit.
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(10), [&] { return calls > 0; }));
    EXPECT_TRUE(onMain);
    EXPECT_TRUE(receivedError.isNull());
    EXPECT_EQ(received.toMap().value("TitleCount"), QStringLiteral("0"));

    // The target form hands back the caller's tag, and the error alone on failure.
    service->setStatusOverride("CheckCollection", "failed", "Nope");
    QObject target;
    QVariant tag;
    // The optional tells a callback that has not run yet from one that delivered an error, and the
    // wait below depends on that difference.
    std::optional<platform::Result<QVariant>> outcome;
    APIRequest::performRequestWithCmd(
        "CheckCollection", {}, true,
        [&](const platform::Result<QVariant> &r, const QVariant &t) {
            outcome = r;
            tag = t;
        },
        &target, QVariant(42));
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(10), [&] { return outcome.has_value(); }));
    EXPECT_FALSE(outcome->ok());
    EXPECT_EQ(outcome->error().localizedDescription(), QStringLiteral("Nope"));
    EXPECT_EQ(tag, QVariant(42));
    EXPECT_TRUE(shownAlerts().isEmpty()); // silent
}

// Cancelling suppresses the callback and nothing else: the command still reaches the service, and
// its failure still raises the alert.
TEST_F(ServiceClientTest, CancelledRequestsStillRunButDeliverNothing)
{
    service->setStatusOverride("CheckCollection", "failed", "Nope");
    bool called = false;
    auto request = APIRequest::performRequestWithCmd("CheckCollection", {}, false,
                                                     [&](const QVariant &, const platform::Error &) { called = true; });
    request->cancelRequest();
    // First the request has to finish, then the main queue is drained. A callback would be posted
    // at the end of the request, so draining earlier could miss it and the test would prove
    // nothing.
    APIRequest::waitUntilQueueIsIdle();
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(300));
    EXPECT_FALSE(called);
    EXPECT_TRUE(request->requestCanceled());
    EXPECT_EQ(service->commandLog().count("CheckCollection"), 1);
    // Not silent: its alert is shown all the same.
    EXPECT_EQ(shownAlerts(), QStringList({"Nope"}));
    EXPECT_TRUE(log().contains("Request canceled"));
}

TEST_F(ServiceClientTest, QueuedRequestsRunOneAtATimeInOrder)
{
    QStringList order;
    // The lambda captures command by value because the loop has moved on by the time it runs;
    // order is shared by reference and appended to on the main thread.
    for (const char *command : {"CheckCollection", "CheckCollectionSyncDate", "GetElementsInCollectionSimpleV2"})
        APIRequest::performRequestWithCmd(command, {}, true, [&order, command](const QVariant &, const platform::Error &) {
            order.append(QString::fromLatin1(command));
        });
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(10), [&] { return order.size() == 3; }));
    EXPECT_EQ(order, QStringList({"CheckCollection", "CheckCollectionSyncDate", "GetElementsInCollectionSimpleV2"}));
    // No token is held at the start, so one handshake comes first and serves all three requests.
    EXPECT_EQ(service->commandLog(),
              QStringList({"CreateHandshake", "CheckCollection", "CheckCollectionSyncDate", "GetElementsInCollectionSimpleV2"}));
}

} // namespace
} // namespace filvano::test
