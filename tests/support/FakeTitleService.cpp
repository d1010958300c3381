/*
 * Plays a title web service in memory: XML commands arrive at one address, told apart by their
 * "command" parameter, and run against catalogue pools read from a fixture and accounts kept per
 * user name. A request passes from handle() to answer(), which applies stalls, the handshake
 * check, scripted faults and replies and the credentials check, and then to dispatch(), which
 * finds the code for the command. Tests change accounts, faults and images from their own thread
 * while the peer serves requests, so this state is shared under m_mutex. The internal helpers that
 * answer() reaches expect that mutex to be held already and must not lock it again. A client needs
 * an accepted CreateHandshake before its other commands are carried out.
 */
#include "FakeTitleService.h"

#include "platform/foundation/Crypto.h"
#include "service/APIRequest.h"
#include "service/ServiceConfiguration.h"
#include "settings/Toolbox.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <chrono>
#include <utility>
#include <stdexcept>

namespace filvano::test {

namespace {

// Sets just the body; status and content type stay at the defaults of FakeResponse until a caller
// changes them.
FakeResponse xmlReply(const QByteArray &body)
{
    FakeResponse response;
    response.body = body;
    return response;
}

using Node = FakeTitleService::Node;
using Attributes = QList<QPair<QString, QString>>;

// Expects the reader on a start element and leaves it on the matching end element. Malformed input
// ends the loops quietly with a partial node, so callers must ask the reader for errors
// afterwards.
Node readNode(QXmlStreamReader &reader)
{
    Node node;
    node.name = reader.name().toString();
    for (const auto &attribute : reader.attributes())
        node.attributes.append({attribute.name().toString(), attribute.value().toString()});
    // The recursive call consumes a child's own end element, so an end element seen by this loop
    // is the one that closes this node.
    while (reader.readNext() != QXmlStreamReader::EndElement && !reader.atEnd()) {
        if (reader.isStartElement())
            node.children.append(readNode(reader));
        else if (reader.isCharacters() && !reader.isWhitespace())
            node.text += reader.text().toString();
    }
    return node;
}

// Text goes out before the children, so content that mixed the two comes back in that order and
// not in its original one.
void writeNode(QXmlStreamWriter &writer, const Node &node)
{
    writer.writeStartElement(node.name);
    for (const auto &[key, value] : node.attributes)
        writer.writeAttribute(key, value);
    if (!node.text.isEmpty())
        writer.writeCharacters(node.text);
    for (const Node &child : node.children)
        writeNode(writer, child);
    writer.writeEndElement();
}

// Returns the first match, or null. The pointer leads into `node` and lasts no longer than that
// node's list of children stays unchanged.
const Node *childNamed(const Node &node, const QString &name)
{
    for (const Node &child : node.children)
        if (child.name == name)
            return &child;
    return nullptr;
}

// Returns the children of one section below the root element. A section that is absent gives an
// empty list, while a file that is missing or malformed throws, so a broken fixture stops the test
// at construction.
QList<Node> readFixture(const QString &name, const QString &section)
{
    // A relative name is looked up in the fixtures folder beside this source file, so the result
    // does not depend on the working directory as long as the compiler is given an absolute source
    // path.
    const QString path = QFileInfo(name).isAbsolute()
        ? name
        : QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/fixtures/") + name;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing fixture " + path.toStdString());
    QXmlStreamReader reader(&file);
    while (!reader.atEnd() && !reader.isStartElement())
        reader.readNext();
    const Node root = readNode(reader);
    // Checked after the whole tree is read, because readNode() stops at an error without reporting
    // it.
    if (reader.hasError())
        throw std::runtime_error("malformed fixture " + path.toStdString());
    const Node *list = childNamed(root, section);
    return list ? list->children : QList<Node>();
}

} // namespace

// A missing attribute gives a null string, which callers testing isEmpty() treat like an empty
// one.
QString FakeTitleService::Node::attribute(const QString &key) const
{
    for (const auto &[name, value] : attributes)
        if (name == key)
            return value;
    return {};
}

const FakeTitleService::Node *FakeTitleService::Node::child(const QString &childName) const
{
    for (const Node &node : children)
        if (node.name == childName)
            return &node;
    return nullptr;
}

// Replaces the value in place, so the order of attributes is kept and no name is added twice,
// which XML would not allow.
void FakeTitleService::Node::setAttribute(const QString &key, const QString &value)
{
    for (auto &attribute : attributes) {
        if (attribute.first == key) {
            attribute.second = value;
            return;
        }
    }
    attributes.append({key, value});
}

// The pools are filled before the image and command routes are set up, since the command handler
// reads them for its answers.
FakeTitleService::FakeTitleService(const QString &fixture)
{
    m_discTitles = readFixture(fixture, QStringLiteral("Titles"));
    m_movies = readFixture(fixture, QStringLiteral("Movies"));
    m_series = readFixture(fixture, QStringLiteral("Series"));
    // Accounts are restored only when the fixture lists some; the node rebuilt here gives
    // restoreAccounts() the section element around the list that readFixture() returned.
    if (const QList<Node> accounts = readFixture(fixture, QStringLiteral("Accounts")); !accounts.isEmpty())
        restoreAccounts(Node{QStringLiteral("Accounts"), {}, {}, accounts});
    m_persons = readFixture(fixture, QStringLiteral("Persons"));
    serveCatalogueImages();
    serveEpisodeImages();
    servePersonPhotos();
    serveImdbSite();
    m_peer.route(QStringLiteral("*"), QStringLiteral("/Default.aspx"),
                 [this](const RecordedRequest &request) { return handle(request); });
}

// Held replies are woken first and waited for, since stopping the peer while a handler still slept
// in its stall would have to wait for that stall to run out.
FakeTitleService::~FakeTitleService()
{
    {
        QMutexLocker lock(&m_mutex);
        m_stopping = true;
        m_stallEnded.wakeAll();
        // Waiting gives the mutex up, which the woken handlers need before they can count
        // themselves out.
        while (m_stalledReplies > 0)
            m_stallEnded.wait(&m_mutex);
    }
    // The handler reads the members below the peer, which die before it.
    m_peer.stop();
}

QString FakeTitleService::endpoint() const
{
    return m_peer.baseUrl() + QStringLiteral("/Default.aspx");
}

// Points the client's static settings at this fake. The stored handshake is cleared because a
// token issued elsewhere is not in m_issuedTokens and would be answered with "Invalid handshake".
void FakeTitleService::connectClient(std::chrono::milliseconds timeout) const
{
    ServiceConfiguration::reset();
    ServiceConfiguration::setEndpoint(QUrl(endpoint()));
    ServiceConfiguration::setApplicationId(applicationId);
    APIRequest::setHandshake({});
    APIRequest::setHandshakeBirthday(std::nullopt);
    APIRequest::setTimeoutOverride(timeout);
}

// Adding a name that exists replaces its account, collection and stamps included, with a fresh
// one.
void FakeTitleService::addAccount(const QString &username, const QString &password)
{
    QMutexLocker lock(&m_mutex);
    Account account;
    account.password = password;
    m_accounts.insert(username, account);
}

// Returns a copy, so later commands do not change what the test holds. An unknown name gives a
// default account.
FakeTitleService::Account FakeTitleService::account(const QString &username) const
{
    QMutexLocker lock(&m_mutex);
    return m_accounts.value(username);
}

// The flag shows up only in the reply to a failed login, where answer() adds "passwordchanged". An
// unknown name is created by the lookup, so add the account first.
void FakeTitleService::setPasswordChanged(const QString &username, bool changed)
{
    QMutexLocker lock(&m_mutex);
    m_accounts[username].passwordChanged = changed;
}

void FakeTitleService::setSynchronizedDate(const QString &username, const QDateTime &date)
{
    QMutexLocker lock(&m_mutex);
    m_accounts[username].synchronizedDate = date;
}

// Has the lowest rank of the scripted answers: a fault, an HTTP reply or a reply function set for
// the same command is used before it.
void FakeTitleService::setStatusOverride(const QString &command, const QString &status, const QString &text)
{
    QMutexLocker lock(&m_mutex);
    m_statusOverrides.insert(command, {status, text});
}

// The function replaces the command's normal work, so an account changes only if the function does
// it. It is called without the mutex held and may use this object's public methods.
void FakeTitleService::setReply(const QString &command, std::function<FakeResponse(const RecordedRequest &)> reply)
{
    QMutexLocker lock(&m_mutex);
    m_replies.insert(command, std::move(reply));
}

void FakeTitleService::setHttpReply(const QString &command, int status, const QByteArray &body)
{
    QMutexLocker lock(&m_mutex);
    m_httpReplies.insert(command, {status, body});
}

// The status is "ok" with three empty lists, unlike search(), which answers "notfound" when
// nothing matches.
QByteArray FakeTitleService::emptyListReply()
{
    return responseXml(QStringLiteral("ok"), {Node{QStringLiteral("Titles"), {}, {}, {}},
                                              Node{QStringLiteral("Series"), {}, {}, {}},
                                              Node{QStringLiteral("Movies"), {}, {}, {}}});
}

// A command has one fault at a time, the latest set. `stall` counts for CommandFault::Stall alone,
// and a length of zero holds nothing: the connection is then just dropped.
void FakeTitleService::setCommandFault(const QString &command, CommandFault fault, std::chrono::milliseconds stall)
{
    QMutexLocker lock(&m_mutex);
    m_commandFaults.insert(command, fault);
    if (fault == CommandFault::Stall)
        m_stalls.insert(command, stall);
}

// Returns the commands to their normal answers. Logs, accounts and images are left as they are.
void FakeTitleService::clearOverrides()
{
    QMutexLocker lock(&m_mutex);
    // This must run before m_commandFaults is cleared, as that map tells which stalls belong to a
    // fault; other entries in m_stalls stay.
    for (auto it = m_commandFaults.cbegin(); it != m_commandFaults.cend(); ++it)
        if (it.value() == CommandFault::Stall)
            m_stalls.remove(it.key());
    m_commandFaults.clear();
    m_httpReplies.clear();
    m_statusOverrides.clear();
    m_replies.clear();
    // Replies held by a stall answer now, and are carried out before the test goes on: one
    // answered later would change the account under the test's next run.
    m_stallEnded.wakeAll();
    // The limit keeps a reply still held by one of the remaining stalls from blocking the test for
    // good.
    const QDeadlineTimer deadline(std::chrono::seconds(10));
    while (m_stalledReplies > 0 && m_stallEnded.wait(&m_mutex, deadline)) {
    }
}

// Keeps the first half of the body, so 301 bytes become 150, and reports status 200 so that the
// client meets the damage in its parser and not in its status check. The malformed form adds a
// closing tag, a control character that XML 1.0 forbids and an unfinished entity.
FakeResponse FakeTitleService::damaged(FakeResponse reply, CommandFault fault)
{
    reply.status = 200;
    reply.body.truncate(reply.body.size() / 2);
    if (fault == CommandFault::MalformedBody)
        reply.body += QByteArrayLiteral("</Response>\x01<&garbage");
    return reply;
}

QStringList FakeTitleService::commandLog() const
{
    QMutexLocker lock(&m_mutex);
    return m_commandLog;
}

// Counts the handshakes that arrived, refused ones too, because a command is logged before it is
// checked.
int FakeTitleService::handshakeCount() const
{
    return int(commandLog().count(QStringLiteral("CreateHandshake")));
}

// Searches the peer's own record from the newest request back. When the command was never sent the
// result is a default request, whose query is empty.
RecordedRequest FakeTitleService::lastRequestOf(const QString &command) const
{
    const auto requests = m_peer.requests();
    for (auto it = requests.rbegin(); it != requests.rend(); ++it)
        if (it->query.value(QStringLiteral("command")) == command)
            return *it;
    return {};
}

// Gives an empty node both when there is no element and when an error turns up later, so a partly
// read tree is never returned.
FakeTitleService::Node FakeTitleService::parseXml(const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd() && !reader.isStartElement())
        reader.readNext();
    if (reader.atEnd())
        return {};
    Node node = readNode(reader);
    return reader.hasError() ? Node() : node;
}

QByteArray FakeTitleService::writeXml(const Node &node)
{
    QByteArray out;
    QXmlStreamWriter writer(&out);
    writer.writeStartDocument();
    writeNode(writer, node);
    writer.writeEndDocument();
    return out;
}

QString FakeTitleService::serviceDate(const QDateTime &date)
{
    return Toolbox::serviceStringWithDate(date);
}

// A null status leaves the attribute out, while an empty one that is not null is still written.
// The status comes before the other attributes.
QByteArray FakeTitleService::responseXml(const QString &status, const QList<Node> &children,
                                         const Attributes &attributes, const QString &text)
{
    Node response;
    response.name = QStringLiteral("Response");
    if (!status.isNull())
        response.attributes.append({QStringLiteral("status"), status});
    response.attributes += attributes;
    response.text = text;
    response.children = children;
    QByteArray out;
    QXmlStreamWriter writer(&out);
    writer.writeStartDocument();
    writeNode(writer, response);
    writer.writeEndDocument();
    return out;
}

FakeResponse FakeTitleService::ok(const QList<Node> &children, const Attributes &attributes) const
{
    return xmlReply(responseXml(QStringLiteral("ok"), children, attributes));
}

// The failure is told by the XML's status attribute; the HTTP status stays at its default.
FakeResponse FakeTitleService::failed(const QString &text) const
{
    return xmlReply(responseXml(QStringLiteral("failed"), {}, {}, text));
}

// Gives the account a new stamp in whole seconds that is always later than the one before, so a
// client comparing stamps notices two changes within one second. With a stamp of 12:00:05, a
// change at 12:00:05.700 is first cut to 12:00:05, which is not later, and so becomes 12:00:06.
QDateTime FakeTitleService::touch(Account &account)
{
    QDateTime now = QDateTime::currentDateTimeUtc();
    now.setMSecsSinceEpoch(now.toMSecsSinceEpoch() / 1000 * 1000);
    if (account.synchronizedDate.isValid() && now <= account.synchronizedDate)
        now = account.synchronizedDate.addSecs(1);
    account.synchronizedDate = now;
    return now;
}

// Wraps answer() with what must happen outside its lock: telling the observer and damaging the
// body. The observer hears of a command after it was carried out and before its reply leaves.
FakeResponse FakeTitleService::handle(const RecordedRequest &request)
{
    // Read before answering, because the fault may be lifted or replaced while answer() waits in a
    // stall.
    std::optional<CommandFault> fault;
    {
        QMutexLocker lock(&m_mutex);
        const auto found = m_commandFaults.constFind(request.query.value(QStringLiteral("command")));
        if (found != m_commandFaults.cend())
            fault = *found;
    }
    const FakeResponse reply = answer(request);
    std::function<void(const QString &)> observer;
    {
        // Copied under the lock and called after it is released, so the observer may call methods
        // that lock the mutex themselves.
        QMutexLocker lock(&m_mutex);
        observer = m_commandObserver;
    }
    if (observer)
        observer(request.query.value(QStringLiteral("command")));
    // Damage comes last, so the command has already had its effect on the account even though the
    // client cannot read the reply.
    if (fault == CommandFault::TruncatedBody || fault == CommandFault::MalformedBody)
        return damaged(reply, *fault);
    return reply;
}

// Holds the mutex throughout, except while a stall waits and while a reply function runs. The
// order of the checks sets their rank: stall, failing title, handshake, fault, HTTP reply, reply
// function, status override, and then the real command.
FakeResponse FakeTitleService::answer(const RecordedRequest &request)
{
    const QString command = request.query.value(QStringLiteral("command"));
    QMutexLocker lock(&m_mutex);
    // Logged before any waiting or checking, so a test can see that a command has arrived while it
    // is still held.
    m_commandLog.append(command);
    // A command with no stall yields zero milliseconds here and goes straight on.
    if (const auto stall = m_stalls.value(command); stall.count() > 0) {
        ++m_stalledReplies;
        const QDeadlineTimer deadline(stall);
        // Until the stall ends, the fake stops, or the test lifts the command's stall.
        while (!m_stopping && m_stalls.value(command).count() > 0 && m_stallEnded.wait(&m_mutex, deadline)) {
        }
        --m_stalledReplies;
        // The waiters in clearOverrides() and the destructor cannot go on until this thread
        // releases the mutex, so a command of the normal kind is finished before they return.
        m_stallEnded.wakeAll();
        if (m_stopping)
            return failed(QStringLiteral("Stopped"));
    }
    // Compares the values of all parameters and not one named "id", since commands pass
    // identifiers under different names such as "imdbid" and "serieguid". A stored true drops the
    // connection, false gives a failed status.
    for (const QString &value : request.query) {
        if (const auto failing = m_failingTitles.constFind(value); failing != m_failingTitles.cend()) {
            if (!failing.value())
                return failed(QStringLiteral("Title unavailable"));
            FakeResponse dropped;
            dropped.dropConnection = true;
            return dropped;
        }
    }
    // Answered before the token check, as the client has no accepted token yet. It also comes
    // before the faults, so of those a handshake can meet only a stall's delay and a damaged body.
    if (command == QLatin1String("CreateHandshake"))
        return handleHandshake(request);

    // A request without a handshake parameter is looked up as an empty string and refused in the
    // same way.
    if (!m_issuedTokens.contains(request.query.value(QStringLiteral("handshake"))))
        return failed(QStringLiteral("Invalid handshake"));

    // Looked up again after the stall: if clearOverrides() lifted the fault meanwhile, the held
    // command is carried out normally instead of being dropped.
    if (const auto fault = m_commandFaults.constFind(command); fault != m_commandFaults.cend()) {
        switch (*fault) {
        case CommandFault::Stall:
            // The client gave up during the stall: a command carried out late would change the
            // account behind the next run's back.
        case CommandFault::Drop: {
            FakeResponse dropped;
            dropped.dropConnection = true;
            return dropped;
        }
        case CommandFault::ServerError: {
            FakeResponse error;
            error.status = 500;
            return error;
        }
        case CommandFault::FailedStatus:
            return failed(QStringLiteral("Service unavailable"));
        case CommandFault::ValidationFailure:
            return xmlReply(responseXml(QStringLiteral("failed"), {},
                                        {{QStringLiteral("validationfailed"), QStringLiteral("True")}}));
        // Nothing to do at this point: the command runs normally and handle() damages its reply.
        case CommandFault::TruncatedBody:
        case CommandFault::MalformedBody:
            break;
        }
    }

    if (const auto http = m_httpReplies.constFind(command); http != m_httpReplies.cend()) {
        FakeResponse reply = xmlReply(http->second);
        reply.status = http->first;
        // Redirects point back to this same endpoint, so a client that follows a 302 sends its
        // next request here too.
        if (reply.status >= 300 && reply.status < 400)
            reply.headers.insert(QStringLiteral("Location"), endpoint());
        return reply;
    }
    if (m_replies.contains(command)) {
        // The function is copied before the unlock, because the map may change as soon as the
        // mutex is free.
        auto reply = m_replies.value(command);
        lock.unlock();
        return reply(request);
    }
    if (m_statusOverrides.contains(command)) {
        const auto [status, text] = m_statusOverrides.value(command);
        return xmlReply(responseXml(status, {}, {}, text));
    }

    // Commands answered here skip the credentials check below.
    if (auto reply = dispatchOpenAccountCommand(command, request))
        return *reply;

    // Every request that names a user is checked, whatever the command.
    QString username = request.query.value(QStringLiteral("username"));
    // A request without a name passes as anonymous; dispatch() then refuses the commands that need
    // an account.
    if (!username.isEmpty()) {
        // An unknown name, an invalidated account and a wrong password get the same reply, except
        // that a known account may add "passwordchanged".
        const auto it = m_accounts.constFind(username);
        if (it == m_accounts.constEnd() || it->invalidated
            || it->password != request.query.value(QStringLiteral("password"))) {
            Attributes attributes{{QStringLiteral("validationfailed"), QStringLiteral("True")}};
            if (it != m_accounts.constEnd() && it->passwordChanged)
                attributes.append({QStringLiteral("passwordchanged"), QStringLiteral("True")});
            return xmlReply(responseXml(QStringLiteral("failed"), {}, attributes));
        }
    }
    return dispatch(command, request, username);
}

// Accepts a token that is the MD5 of the application id followed by the 32-character check code,
// both taken from the request. The client thus makes the token itself, and the fake remembers it
// beside those accepted earlier.
FakeResponse FakeTitleService::handleHandshake(const RecordedRequest &request)
{
    const QString id = request.query.value(QStringLiteral("applicationid"));
    const QString checkcode = request.query.value(QStringLiteral("checkcode"));
    const QString token = request.query.value(QStringLiteral("handshake"));
    if (id != applicationId || checkcode.size() != 32 || token != platform::md5sum(id + checkcode))
        return failed(QStringLiteral("Handshake refused"));
    m_issuedTokens.insert(token);
    return ok();
}

// Expects the mutex held and a user name that is either empty or already checked by answer(). The
// helpers are asked in turn, and one that does not know the command returns nothing, so the first
// to answer wins; the commands handled further down are reached only when all of them pass.
FakeResponse FakeTitleService::dispatch(const QString &command, const RecordedRequest &request,
                                        const QString &username)
{
    const auto param = [&request](const char *name) { return request.query.value(QString::fromLatin1(name)); };
    static const QStringList accountCommands = {
        QStringLiteral("CheckCollectionSyncDate"), QStringLiteral("CheckCollection"),
        QStringLiteral("GetElementsInCollectionSimpleV2"), QStringLiteral("CheckPreferences"),
        QStringLiteral("PostSetPreference"), QStringLiteral("UploadFileV2"),
    };
    const bool changesAccount = command.startsWith(QLatin1String("PostAdd"))
        || command.startsWith(QLatin1String("Remove"));
    // This also protects the uses of `account` below, which is null for an anonymous request. A
    // new command that reads it must be in the list or start with "PostAdd" or "Remove".
    if ((accountCommands.contains(command) || changesAccount) && username.isEmpty())
        return xmlReply(responseXml(QStringLiteral("failed"), {},
                                             {{QStringLiteral("validationfailed"), QStringLiteral("True")}}));
    // answer() has found this name among the accounts, so the lookup does not create one.
    Account *account = username.isEmpty() ? nullptr : &m_accounts[username];
    if (auto reply = dispatchContributionCommand(command, request, username))
        return *reply;
    if (auto reply = dispatchPersonalTitleCommand(command, request, username))
        return *reply;
    if (auto reply = dispatchContributionTitlesCommand(command, request, username))
        return *reply;
    if (auto reply = dispatchDetailsCommand(command, request, username))
        return *reply;
    if (auto reply = dispatchEpisodesCommand(command, request))
        return *reply;
    if (auto reply = dispatchPostersCommand(command, request, username))
        return *reply;
    if (auto reply = dispatchPersonCommand(command, request))
        return *reply;
    if (auto reply = dispatchAddingCommand(command, request, username))
        return *reply;
    if (auto reply = dispatchSearchCommand(command, request))
        return *reply;
    if (auto reply = dispatchReleasesCommand(command, request))
        return *reply;
    if (auto reply = dispatchRecordCommand(command, request, username))
        return *reply;
    if (auto reply = dispatchFriendsCommand(command, request, username))
        return *reply;
    if (auto reply = dispatchAccountCommand(command, request, username))
        return *reply;
    if (auto reply = dispatchSyncCommand(command, request, username))
        return *reply;
    if (auto reply = dispatchPreferenceCommand(command, request, username))
        return *reply;
    if (auto reply = dispatchJobsCommand(command, username))
        return *reply;
    if (auto reply = dispatchShellCommand(command, request, username))
        return *reply;
    if (auto reply = dispatchSettingsCommand(command, request, username))
        return *reply;

    // Both state checks carry the account's stamp; the counters form adds the kinds' counts.
    if (command == QLatin1String("CheckCollectionSyncDate") || command == QLatin1String("CheckCollection")) {
        // An account that was never stamped sends no date at all.
        Attributes attributes;
        if (account->synchronizedDate.isValid())
            attributes.append({QStringLiteral("SynchronizedDate"), serviceDate(account->synchronizedDate)});
        if (command == QLatin1String("CheckCollection"))
            attributes << Attributes{{QStringLiteral("TitleCount"), QString::number(account->discTitles.size())},
                                     {QStringLiteral("SeriesCount"), QString::number(account->series.size())},
                                     {QStringLiteral("MovieCount"), QString::number(account->movies.size())}};
        return ok({}, attributes);
    }
    if (command == QLatin1String("GetElementsInCollectionSimpleV2"))
        return collectionList(username);
    if (command == QLatin1String("LoadDiscTitleAndPersonalDataById"))
        return load(m_discTitles, QStringLiteral("Title"), param("id"), username, true);
    if (command == QLatin1String("LoadDiscTitleCovers"))
        return load(m_discTitles, QStringLiteral("Title"), param("id"), username, false);
    if (command == QLatin1String("LoadMovieWithPersonalData"))
        return load(m_movies, QStringLiteral("Movie"), param("id"), username, true);
    if (command == QLatin1String("LoadSeries") || command == QLatin1String("LoadSeriesWithPersonalData"))
        return load(m_series, QStringLiteral("Serie"), param("id"), username,
                    command == QLatin1String("LoadSeriesWithPersonalData"));
    if (command == QLatin1String("PostAddTitleToCollectionExtended"))
        return add(username, QStringLiteral("Title"), param("id"));
    if (command == QLatin1String("PostAddMovieToUserCollectionExtended"))
        return add(username, QStringLiteral("Movie"), param("id"));
    if (command == QLatin1String("PostAddTVSeriesToUserCollectionExtended"))
        return add(username, QStringLiteral("Serie"), param("id"));
    if (command == QLatin1String("RemoveTitleFromCollection"))
        return remove(username, QStringLiteral("Title"), param("id"));
    if (command == QLatin1String("RemoveMovieFromUserCollection"))
        return remove(username, QStringLiteral("Movie"), param("id"));
    if (command == QLatin1String("RemoveTVSeriesFromUserCollection"))
        return remove(username, QStringLiteral("Serie"), param("id"));
    if (command == QLatin1String("UploadFileV2")) {
        const QString fileId = param("filename");
        // Without a name there is no key to store the body under. A second upload with the same
        // name replaces the first.
        if (fileId.isEmpty())
            return failed(QStringLiteral("Missing file name"));
        account->uploads.insert(fileId, request.body);
        return ok();
    }
    if (command == QLatin1String("SearchBackdrop") || command == QLatin1String("SearchSerieBackdrop")) {
        // Films are looked up by "imdbid" and series by "serieguid", both in the one map that
        // addBackdrop() fills. An id with no backdrops still gets "ok", with an empty list.
        const QString id = command == QLatin1String("SearchBackdrop") ? param("imdbid") : param("serieguid");
        return ok({Node{QStringLiteral("Backdrops"), {}, {}, m_backdrops.value(id)}});
    }
    return failed(QStringLiteral("Unknown command ") + command);
}

QString FakeTitleService::addImage(const QString &name, const QByteArray &bytes, const QString &contentType)
{
    QMutexLocker lock(&m_mutex);
    serveImage(name, bytes, contentType);
    return imageUrl(name);
}

// Puts off the cost of drawing until the image is first asked for; the result is then kept and
// served again.
QString FakeTitleService::addDrawnImage(const QString &name, std::function<QByteArray()> draw, const QString &contentType)
{
    QMutexLocker lock(&m_mutex);
    serveImage(name, {}, contentType);
    // Must follow serveImage(), which removes the drawer stored under this name.
    m_imageDrawers.insert(name, std::move(draw));
    return imageUrl(name);
}

// Expects the mutex held. Serving a known name again replaces the bytes but adds no second route,
// because the handler looks the image up by name at each request.
void FakeTitleService::serveImage(const QString &name, const QByteArray &bytes, const QString &contentType)
{
    const bool known = m_images.contains(name);
    m_images.insert(name, {bytes, contentType});
    // A drawer left from an earlier call would overwrite the new bytes at the next request.
    m_imageDrawers.remove(name);
    if (known)
        return;
    m_peer.route(QStringLiteral("GET"), QStringLiteral("/images/") + name, [this, name](const RecordedRequest &) {
        QMutexLocker lock(&m_mutex);
        FakeResponse response;
        // A status other than 200 goes before a fault, so with both set the client gets the HTML
        // error page.
        response.status = m_imageStatuses.value(name, 200);
        if (response.status != 200) {
            response.body = "<html><body>Not here</body></html>";
            response.contentType = QStringLiteral("text/html");
            return response;
        }
        switch (m_imageFaults.value(name, ImageFault::None)) {
        case ImageFault::None:
            break;
        case ImageFault::Drop:
            response.dropConnection = true;
            return response;
        // The response is returned as it was created, with status 200 and no bytes.
        case ImageFault::EmptyBody:
            return response;
        case ImageFault::Oversize:
            // A JPEG's start, then far more than a cover holds.
            response.body = QByteArray("\xff\xd8\xff\xe0", 4) + QByteArray(oversizeImageBytes, '\0');
            return response;
        }
        // Runs once and is then erased, after its bytes have been stored. It is called with the
        // mutex held, so a drawer that calls one of this object's locking methods would deadlock.
        if (const auto drawer = m_imageDrawers.find(name); drawer != m_imageDrawers.end()) {
            m_images[name].first = (*drawer)();
            m_imageDrawers.erase(drawer);
        }
        const auto image = m_images.value(name);
        response.body = image.first;
        response.contentType = image.second;
        return response;
    });
}

// Setting 200 removes the entry, which is the same as never having set one. The name need not be
// served yet.
void FakeTitleService::setImageStatus(const QString &name, int status)
{
    QMutexLocker lock(&m_mutex);
    if (status == 200)
        m_imageStatuses.remove(name);
    else
        m_imageStatuses.insert(name, status);
}

void FakeTitleService::setImageFault(const QString &name, ImageFault fault)
{
    QMutexLocker lock(&m_mutex);
    if (fault == ImageFault::None)
        m_imageFaults.remove(name);
    else
        m_imageFaults.insert(name, fault);
}

// Takes no lock, which lets addImage() and addDrawnImage() call it while they hold the mutex.
QString FakeTitleService::imageUrl(const QString &name) const
{
    return m_peer.baseUrl() + QStringLiteral("/images/") + name;
}

// Entries are kept in the order added, and SearchBackdrop lists them in that order; adding the
// same one twice lists it twice.
void FakeTitleService::addBackdrop(const QString &id, const QList<QPair<QString, QString>> &attributes)
{
    QMutexLocker lock(&m_mutex);
    m_backdrops[id].append(Node{QStringLiteral("Backdrop"), attributes, {}, {}});
}

void FakeTitleService::clearBackdrops(const QString &id)
{
    QMutexLocker lock(&m_mutex);
    m_backdrops.remove(id);
}

// Looks an id up through an index kept per pool, keyed by the pool's address, so `pool` must be a
// lasting list and not a temporary. The pointer returned is good until that pool changes. Where
// titles share an id, a freshly built index gives the first.
const Node *FakeTitleService::find(const QList<Node> &pool, const QString &id) const
{
    const QString idName = QStringLiteral("ID");
    PoolIndex &index = m_poolIndexes[&pool];
    // The size is the only sign of change checked here. For ids a, b, a the loop stores a at 2, b
    // at 1 and then a at 0, leaving the first one.
    if (index.size != pool.size()) {
        // Inserting from the end keeps the first of titles that share an id.
        index.at.clear();
        for (qsizetype i = pool.size() - 1; i >= 0; --i)
            index.at.insert(pool[i].attribute(idName), i);
        index.size = pool.size();
    }
    // The id is compared again because a title may have been edited or moved without changing the
    // pool's size.
    if (const auto at = index.at.constFind(id); at != index.at.constEnd() && pool[*at].attribute(idName) == id)
        return &pool[*at];
    // Reached when the index has no valid entry. An id that is truly absent costs a full scan.
    for (const Node &node : pool)
        if (node.attribute(idName) == id) {
            // No pool has this size, so the next lookup rebuilds the outdated index.
            index.size = -1;
            return &node;
        }
    return nullptr;
}

// Makes the short form of a title used in lists: the "Load" child, whose content load() sends, is
// taken out of a copy. With a user name, the account's collection number and change date are added
// over any values from the fixture.
Node FakeTitleService::listEntry(const Node &title, const QString &username, const QString &kind) const
{
    Node entry = title;
    entry.children.removeIf([](const Node &child) { return child.name == QLatin1String("Load"); });
    if (!username.isEmpty()) {
        const Account &account = m_accounts[username];
        const QString id = title.attribute(QStringLiteral("ID"));
        if (account.collectionNumbers.contains(id))
            entry.setAttribute(QStringLiteral("CollectionNumber"), QString::number(account.collectionNumbers.value(id)));
        if (account.personalDataChanged.contains(id))
            entry.setAttribute(kind == QLatin1String("Title") ? QStringLiteral("PersonalDataChanged")
                                                              : QStringLiteral("PersonalDatachanged"),
                               serviceDate(account.personalDataChanged.value(id)));
    }
    return entry;
}

// A disc title found by a search lists the thumbnails of its front cover, as the service does,
// unless its entry names thumbnails of its own. A movie lists its first poster (else its
// inherited cover) as "thumbnail" and "bigthumbnail", a series its first poster as a Posters
// element, both on the image host.
FakeTitleService::Node FakeTitleService::withListThumbnails(Node entry, const Node &title)
{
    // Read from `title` and not from `entry`, since listEntry() has already taken the "Load" child
    // out of the entry.
    const Node *load = childNamed(title, QStringLiteral("Load"));
    const Node *posters = load ? childNamed(*load, QStringLiteral("Posters")) : nullptr;
    const Node *poster = posters ? childNamed(*posters, QStringLiteral("Poster")) : nullptr;
    if (entry.name == QLatin1String("Movie") && entry.attribute(QStringLiteral("thumbnail")).isEmpty()) {
        if (!poster)
            poster = childNamed(title, QStringLiteral("InheritedCover"));
        // With neither a poster nor an inherited cover the attributes are left out. A poster
        // without a big thumbnail gives its small one for both.
        if (poster) {
            const QString small = poster->attribute(QStringLiteral("ThumbFile"));
            const QString big = poster->attribute(QStringLiteral("BigThumbFile"));
            entry.setAttribute(QStringLiteral("thumbnail"), small);
            entry.setAttribute(QStringLiteral("bigthumbnail"), big.isEmpty() ? small : big);
        }
        return entry;
    }
    if (entry.name == QLatin1String("Serie") && poster && !childNamed(entry, QStringLiteral("Posters"))) {
        Node listed{QStringLiteral("Poster"), {}, {}, {}};
        const QString big = poster->attribute(QStringLiteral("BigThumbFile"));
        listed.setAttribute(QStringLiteral("ThumbFile"), poster->attribute(QStringLiteral("ThumbFile")));
        // "File" carries the big thumbnail when there is one and the poster's full file otherwise.
        listed.setAttribute(QStringLiteral("File"), big.isEmpty() ? poster->attribute(QStringLiteral("File")) : big);
        entry.children.append(Node{QStringLiteral("Posters"), {}, {}, {listed}});
        return entry;
    }
    if (entry.name != QLatin1String("Title") || !entry.attribute(QStringLiteral("thumbnail")).isEmpty())
        return entry;
    // Walks the path Load, Covers, Front. The names are tested in the innermost loop so that one
    // return leaves all three; the first front cover decides, even if it names no thumbnails.
    for (const Node &load : title.children)
        for (const Node &covers : load.children)
            for (const Node &front : covers.children)
                if (load.name == QLatin1String("Load") && covers.name == QLatin1String("Covers")
                    && front.name == QLatin1String("Front")) {
                    for (const auto &[from, to] : {std::pair{"Thumb", "thumbnail"}, std::pair{"BigThumb", "bigthumbnail"}})
                        if (const QString url = front.attribute(QLatin1String(from)); !url.isEmpty())
                            entry.setAttribute(QLatin1String(to), url);
                    return entry;
                }
    return entry;
}

// Results keep the order of the pool and carry no personal data, as the entry is made for an empty
// user name.
FakeResponse FakeTitleService::search(const QList<Node> &pool, const QString &listName,
                                      const std::function<bool(const Node &)> &match)
{
    Node list;
    list.name = listName;
    for (const Node &title : pool)
        if (match(title))
            list.children.append(withListThumbnails(listEntry(title, {}, title.name), title));
    // The empty list element is still sent along with the "notfound" status.
    if (list.children.isEmpty())
        return xmlReply(responseXml(QStringLiteral("notfound"), {list}));
    return ok({list});
}

// Ids that the catalogue does not hold are skipped without an error, so this list can be shorter
// than the counts that CheckCollection reports.
FakeResponse FakeTitleService::collectionList(const QString &username)
{
    const Account &account = m_accounts[username];
    Node titles{QStringLiteral("Titles"), {}, {}, {}};
    Node series{QStringLiteral("Series"), {}, {}, {}};
    Node movies{QStringLiteral("Movies"), {}, {}, {}};
    for (const QString &id : account.discTitles)
        if (const Node *t = find(m_discTitles, id))
            titles.children.append(listEntry(*t, username, QStringLiteral("Title")));
    for (const QString &id : account.series)
        if (const Node *t = find(m_series, id))
            series.children.append(listEntry(*t, username, QStringLiteral("Serie")));
    for (const QString &id : account.movies)
        if (const Node *t = find(m_movies, id))
            movies.children.append(listEntry(*t, username, QStringLiteral("Movie")));
    Attributes attributes;
    if (account.synchronizedDate.isValid())
        attributes.append({QStringLiteral("SynchronizedDate"), serviceDate(account.synchronizedDate)});
    return ok({titles, series, movies}, attributes);
}

// Answers with the content of the title's "Load" child under the element name in `section`. A
// title without that child gives an empty element and still "ok".
FakeResponse FakeTitleService::load(const QList<Node> &pool, const QString &section, const QString &id,
                                    const QString &username, bool personal)
{
    const Node *title = find(pool, id);
    // A title marked "Unloadable" is still found by searches and collection lists; only loading it
    // fails.
    if (!title || title->attribute(QStringLiteral("Unloadable")) == QLatin1String("True"))
        return failed(QStringLiteral("Title not found"));
    Node loaded{section, {}, {}, {}};
    if (const Node *content = childNamed(*title, QStringLiteral("Load")))
        loaded.children = content->children;
    QList<Node> children{loaded};
    if (personal && !username.isEmpty()) {
        const Account &account = m_accounts[username];
        const QString personalName = section == QLatin1String("Title") ? QStringLiteral("PersonalData")
            : section == QLatin1String("Serie")                         ? QStringLiteral("SeriesPersonal")
                                                                        : QStringLiteral("Personal");
        Node personalNode{personalName, {}, {}, {}};
        // The personal element is sent even when the user does not own the title; it then has no
        // collection number.
        if (account.collectionNumbers.contains(id))
            personalNode.setAttribute(QStringLiteral("CollectionNumber"),
                                      QString::number(account.collectionNumbers.value(id)));
        children.append(personalNode);
    }
    return ok(children);
}

// Adding a title that is already owned keeps its number and added date, but still moves the
// account's stamp and the title's change date.
FakeResponse FakeTitleService::add(const QString &username, const QString &kind, const QString &id)
{
    Account &account = m_accounts[username];
    const bool isTitle = kind == QLatin1String("Title");
    const bool isMovie = kind == QLatin1String("Movie");
    const QList<Node> &pool = isTitle ? m_discTitles : isMovie ? m_movies : m_series;
    QStringList &owned = isTitle ? account.discTitles : isMovie ? account.movies : account.series;
    if (!find(pool, id))
        return failed(QStringLiteral("Title not found"));
    if (!owned.contains(id)) {
        owned.append(id);
        // Takes one more than the highest number in use over all three kinds, so gaps are not
        // filled: 1, 2 and 5 lead to 6, and an empty collection starts at 1.
        int next = 1;
        for (int number : account.collectionNumbers)
            next = qMax(next, number + 1);
        account.collectionNumbers.insert(id, next);
        account.addedDates.insert(id, QDateTime::currentDateTimeUtc());
    }
    // The same stamp goes to the account, the title and the reply, so the client can store the
    // reply's date and find itself up to date.
    const QDateTime stamp = touch(account);
    account.personalDataChanged.insert(id, stamp);
    const QString listName = isTitle ? QStringLiteral("TitleList") : isMovie ? QStringLiteral("MoviesList")
                                                                            : QStringLiteral("TVSeriesList");
    const QString itemName = isTitle ? QStringLiteral("Title") : isMovie ? QStringLiteral("Movie")
                                                                        : QStringLiteral("TVSeries");
    // The id is the element's text. Series are named "TVSeries" here, while the loading command
    // names them "Serie".
    Node list{listName, {}, {}, {Node{itemName, {}, id, {}}}};
    return ok({list}, {{QStringLiteral("SynchronizedDate"), serviceDate(stamp)}});
}

// Removing a title that is not owned answers "notfound" and leaves the account's stamp alone, as
// nothing has changed.
FakeResponse FakeTitleService::remove(const QString &username, const QString &kind, const QString &id)
{
    Account &account = m_accounts[username];
    const bool isTitle = kind == QLatin1String("Title");
    const bool isMovie = kind == QLatin1String("Movie");
    QStringList &owned = isTitle ? account.discTitles : isMovie ? account.movies : account.series;
    if (!owned.removeOne(id))
        return xmlReply(responseXml(QStringLiteral("notfound"), {}));
    // All records of the title go, so adding it again gives it a newly computed number and a new
    // added date.
    account.collectionNumbers.remove(id);
    account.personalDataChanged.remove(id);
    account.addedDates.remove(id);
    return ok({}, {{QStringLiteral("SynchronizedDate"), serviceDate(touch(account))}});
}

} // namespace filvano::test
