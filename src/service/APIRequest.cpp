/*
 * Sends commands to the service and turns the XML replies into values or errors. Both the
 * synchronous calls and the queued requests end in runRequest, which renews the handshake, builds
 * the URL, sends with limited retries, checks the reply's head, parses and filters. Queued
 * requests run one at a time on a private queue and deliver their callbacks on the main thread.
 * The handshake, its birthday, the clock and the timeout override are shared by the whole process
 * and guarded by two locks.
 */
#include "service/APIRequest.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/foundation/Crypto.h"
#include "service/APICommandTable.h"
#include "service/APIPasswordPrompt.h"
#include "service/HTTPTransport.h"
#include "service/ParentalFilter.h"
#include "service/ReplyParserRegistry.h"
#include "service/ReplyValidator.h"
#include "service/ServiceConfiguration.h"
#include "service/ServiceCrypto.h"
#include "settings/AccountSettings.h"
#include "settings/ErrorAlert.h"
#include "settings/Toolbox.h"

#include <QNetworkInterface>
#include <QRecursiveMutex>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

namespace {

// Class-wide state: one set for the whole process.
struct ClientState {
    // Guards the token and its birthday. It is recursive, so a thread already holding it may still
    // call the handshake accessors.
    QRecursiveMutex handshakeLock;
    QString handshake;
    std::optional<QDateTime> birthday;

    // Guards the clock and the timeout override. updateHandshake takes it while holding
    // handshakeLock, so code holding this one must not ask for handshakeLock.
    std::mutex settingsMutex;
    APIRequest::Clock clock;
    std::optional<std::chrono::milliseconds> timeoutOverride;
};

ClientState &state()
{
    static ClientState instance;
    return instance;
}

platform::OperationQueue &requestQueue()
{
    // Allocated once and not deleted, so the queue is not torn down by static destructors at exit.
    // A limit of one keeps queued requests from overlapping; synchronous calls do not pass through
    // it.
    static platform::OperationQueue *queue = [] {
        auto *q = new platform::OperationQueue(QStringLiteral("APIRequest.requestQueue"));
        q->setMaxConcurrentOperationCount(1);
        return q;
    }();
    return *queue;
}

bool entryFlag(const QVariantMap &entry, const QString &key, bool fallback)
{
    // A key that is present wins over the fallback, even when its value is false.
    const auto it = entry.constFind(key);
    return it == entry.constEnd() ? fallback : it.value().toBool();
}

QString parameterText(const QVariant &value)
{
    // Booleans need their own case because QVariant would turn them into "true" and "false".
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (value.typeId() == QMetaType::QDateTime)
        return Toolbox::serviceStringWithDate(value.toDateTime());
    return value.toString();
}

// The override wins over the table. Without it, an entry of 60 gives 60 seconds, while a missing,
// zero, negative or unreadable value gives 30.
std::chrono::milliseconds timeoutFor(const QVariantMap &entry)
{
    {
        std::lock_guard lock(state().settingsMutex);
        if (state().timeoutOverride)
            return *state().timeoutOverride;
    }
    const qint64 seconds = entry.value(APICommandTable::timeoutKey, 30).toLongLong();
    return std::chrono::seconds(seconds > 0 ? seconds : 30);
}

// With wait set, a worker thread blocks until the alert call has run on the main thread. The main
// thread calls it directly, since a sync onto its own queue would wait for itself.
void showOnMain(const platform::Error &error, bool wait)
{
    auto show = [error] { ErrorAlert::showInAlertView(error); };
    if (platform::DispatchQueue::isMainThread())
        show();
    else if (wait)
        platform::DispatchQueue::main().sync(show);
    else
        platform::DispatchQueue::main().async(show);
}

// A reply that cannot be read whole is a failed reply; the parser's reason goes to the log.
platform::Error unreadableReply(const platform::Error &reason)
{
    platform::logLine(QStringLiteral("Invalid server response: ") + reason.toString());
    return platform::Error(ReplyValidator::apiErrorDomain, ReplyValidator::ServiceFailure,
                           platform::localized(QStringLiteral("Invalid server response")), {},
                           {{QStringLiteral("reason"), reason.toString()}});
}

// A transport error passes through unchanged, so callers can still tell it from a reply that
// arrived but could not be parsed.
platform::Result<XMLDocument> parseReply(const platform::Result<QByteArray> &reply)
{
    if (!reply.ok())
        return reply.error();
    auto document = XMLDocument::fromData(reply.value());
    if (document.ok())
        return document;
    return unreadableReply(document.error());
}

// The reply's result read in one pass by the parser's stream form: no tree for large replies.
platform::Result<QVariant> streamReply(const QByteArray &reply, const ReplyParserRegistry::StreamParser &makeParser,
                                       ReplyHead &head)
{
    // The parser is declared before the reader that refers to it, so it is destroyed after it. One
    // pass over the data fills both the reader's head and the parser's result.
    const std::unique_ptr<ReplyStreamParser> parser = makeParser();
    ReplyHeadReader reader(*parser);
    const platform::Status read = XMLDocument::streamData(reply, reader);
    if (!read.ok())
        return unreadableReply(read.error());
    // Set only after a complete read; on an error the caller's head stays as it was.
    head = reader.head();
    return parser->result();
}

// A null error when the reply's head lets its result through.
platform::Error checkReplyHead(const ReplyHead &head, bool disablePasswordCheck)
{
    // Validation comes first because it may lead to a password prompt. If no prompt is needed, a
    // failure text in the reply takes precedence, and the validation error is returned last.
    const platform::Error validation = ReplyValidator::parseUserValidationError(head);
    if (!validation.isNull()) {
        auto prompt = APIPasswordPrompt::shared();
        if (!disablePasswordCheck && prompt->needNewPasswordRequestForError(validation)) {
            prompt->requestNewPasswordWithTitle(
                QStringLiteral("Filvano"),
                platform::localized(QStringLiteral("Your credentials was changed since you logged in. Please log in using the updated password, or use the lost account function.")),
                [](const platform::Error &error) {
                    if (!error.isNull())
                        showOnMain(error, false);
                });
            // Returns without waiting for the prompt's answer: the command still fails and is not
            // repeated here after a new login.
            return validation;
        }
    }

    const QString failure = ReplyValidator::parseResponseError(head);
    // A null string means success, so the test is isNull: an empty but non-null text still counts
    // as a failure.
    if (!failure.isNull())
        return platform::Error(ReplyValidator::apiErrorDomain, ReplyValidator::ServiceFailure, failure);
    // A reply that failed user validation is no success, whatever its status says.
    return validation;
}

} // namespace

QDateTime APIRequest::now()
{
    // The clock is copied under the lock and called after its release, so a clock function may
    // itself use the setters.
    Clock clock;
    {
        std::lock_guard lock(state().settingsMutex);
        clock = state().clock;
    }
    return clock ? clock() : QDateTime::currentDateTimeUtc();
}

void APIRequest::setClock(Clock clock)
{
    std::lock_guard lock(state().settingsMutex);
    state().clock = std::move(clock);
}

void APIRequest::setTimeoutOverride(std::optional<std::chrono::milliseconds> timeout)
{
    std::lock_guard lock(state().settingsMutex);
    state().timeoutOverride = timeout;
}

QString APIRequest::handshake()
{
    QMutexLocker lock(&state().handshakeLock);
    return state().handshake;
}

void APIRequest::setHandshake(const QString &token)
{
    QMutexLocker lock(&state().handshakeLock);
    state().handshake = token;
}

std::optional<QDateTime> APIRequest::handshakeBirthday()
{
    QMutexLocker lock(&state().handshakeLock);
    return state().birthday;
}

void APIRequest::setHandshakeBirthday(const std::optional<QDateTime> &birthday)
{
    QMutexLocker lock(&state().handshakeLock);
    state().birthday = birthday;
}

void APIRequest::updateNetworkActivityIndicatorVisible(bool visible)
{
    Toolbox::setNetworkActivityIndicatorVisibleInMainThread(visible);
}

// Returns at once while the current token is young enough; otherwise asks the service to accept a
// token and stores it. On failure the old token and birthday stay in place, so the next command
// tries again.
platform::Status APIRequest::updateHandshake()
{
    // Held across the send, so concurrent commands wait for one renewal.
    QMutexLocker lock(&state().handshakeLock);
    const QDateTime current = now();
    if (!state().handshake.isEmpty() && state().birthday) {
        // The birthday normally lies in the past, so the interval is negative and its magnitude is
        // the age: 10.9 seconds ago gives -10.9, truncated to -10, an age of 10. A birthday too
        // far in the future, as after the clock was set back, also forces a renewal.
        const double interval = current.msecsTo(*state().birthday) / 1000.0;
        const double truncated = std::trunc(interval);
        // The value is limited to the 32-bit range but kept in 64 bits, where the magnitude of the
        // lowest value still fits.
        const qint64 clamped = qint64(qBound(double(std::numeric_limits<qint32>::min()), truncated,
                                             double(std::numeric_limits<qint32>::max())));
        // The added second makes the limit inclusive: an age of exactly handshakeLifetimeSeconds
        // is still accepted.
        if (std::llabs(clamped) < handshakeLifetimeSeconds + 1)
            return {};
    }

    const QString applicationId = ServiceConfiguration::applicationId();
    const QString checkcode = ServiceCrypto::apiCheckcode();
    // The token is computed on this side and proposed to the service. Equal inputs give the same
    // token, so a renewal may change nothing but the birthday.
    const QString token = platform::md5sum(applicationId + checkcode);
    const QString text = ServiceConfiguration::endpoint().toString() + QStringLiteral("?")
        + QStringLiteral("&applicationid=") + applicationId + QStringLiteral("&checkcode=") + checkcode
        + QStringLiteral("&handshake=") + token + QStringLiteral("&command=CreateHandshake");

    HTTPRequest request;
    request.url = QUrl(text, QUrl::StrictMode);
    // An empty entry selects the default timeout, as this request does not come from the command
    // table.
    request.timeout = timeoutFor({});
    updateNetworkActivityIndicatorVisible(true);
    const auto reply = HTTPTransport::sendSynchronousRequest(request);
    updateNetworkActivityIndicatorVisible(false);

    const auto document = parseReply(reply);
    if (!document.ok())
        return document.error();
    const QString failure = ReplyValidator::parseResponseError(document.value());
    if (!failure.isNull())
        return platform::Error(ReplyValidator::apiErrorDomain, ReplyValidator::ServiceFailure, failure);

    // Reached only after the service accepted the token. The birthday is the time read before
    // sending, so the round trip counts towards the token's age.
    state().handshake = token;
    state().birthday = current;
    return {};
}

// The value "a&b=c d" becomes "a%26b=c%20d": the ampersand would end the parameter, while the
// equals sign may stay.
QByteArray APIRequest::encodeParameterValue(const QString &value)
{
    // Reserved characters a query may carry as they are; "&", "+", "#" and "?" are not among
    // them ("?" inside a value confuses some servers' query parsing).
    return QUrl::toPercentEncoding(value, QByteArrayLiteral("!$'()*,;=:@/"));
}

// Collects parameters in a map from the weakest source to the strongest: fixed values, those the
// command's entry asks for, then the caller's. A later insert replaces an earlier one with the
// same key.
QUrl APIRequest::urlWithInfo(const QVariantMap &entry, const QVariantMap &userParams,
                             const QString &handshake)
{
    const QString command = entry.value(QStringLiteral("command")).toString();
    // Commands are named in code.
    if (command.isEmpty())
        qFatal("urlWithInfo: nil command");

    QVariantMap params;
    params.insert(QStringLiteral("command"), command);
    params.insert(QStringLiteral("handshake"), handshake);
    // The locale number is looked up like any translated text, so a language's string table can
    // supply its own.
    params.insert(QStringLiteral("locale"), platform::localized(QStringLiteral("1033")));

    if (entryFlag(entry, APICommandTable::addCredentialsKey, true)) {
        const QString username = AccountSettings::shared().username();
        const QString password = AccountSettings::shared().password();
        // Name and password go out together or not at all.
        if (!username.isEmpty() && !password.isEmpty()) {
            params.insert(QStringLiteral("username"), username);
            params.insert(QStringLiteral("password"), password);
        }
    }
    if (entryFlag(entry, APICommandTable::addClientKey, false)) {
        params.insert(QStringLiteral("client"), ServiceConfiguration::clientText());
        params.insert(QStringLiteral("client_version"), ServiceConfiguration::appVersion());
    }
    if (entryFlag(entry, APICommandTable::addDeviceModelKey, false)) {
        const QString model = Toolbox::devicePlatform();
        if (!model.isEmpty())
            params.insert(QStringLiteral("devicemodel"), model);
    }
    if (entryFlag(entry, APICommandTable::addBundleIdentifierKey, false)) {
        const QString bundle = ServiceConfiguration::bundleIdentifier();
        if (!bundle.isEmpty())
            params.insert(QStringLiteral("applicationname"), bundle);
    }
    if (entryFlag(entry, APICommandTable::addPersLimKey, false)) {
        const qint64 limit = platform::SettingsStore::standard().value(QStringLiteral("SyncPersonsLimit")).toLongLong();
        params.insert(QStringLiteral("actorlimit"), QString::number(limit));
    }
    // Both times are sent as a pair, and left out when no birthday is known.
    if (const auto birthday = handshakeBirthday()) {
        params.insert(QStringLiteral("handshakebirthday"), Toolbox::serviceStringWithDate(*birthday));
        params.insert(QStringLiteral("clientcurrenttime"), Toolbox::serviceStringWithDate(now()));
    }
    // Replacing a default needs its exact lower-case key: "Locale" would be a second map entry,
    // and both would be written as "locale" below.
    for (auto it = userParams.begin(); it != userParams.end(); ++it)
        params.insert(it.key(), it.value());

    QByteArray query;
    // QVariantMap iterates in key order, so the query's order is fixed by the keys and not by the
    // order of the inserts above.
    for (auto it = params.begin(); it != params.end(); ++it) {
        if (!query.isEmpty())
            query.append('&');
        query.append(encodeParameterValue(it.key().toLower()));
        query.append('=');
        query.append(encodeParameterValue(parameterText(it.value())));
    }
    // The query is already percent-encoded, so it is taken as encoded text; passing it through
    // another encoding would turn "%26" into "%2526".
    return QUrl::fromEncoded(ServiceConfiguration::endpoint().toEncoded() + '?' + query, QUrl::StrictMode);
}

// Blocks the calling thread through the handshake and all tries. Null postData sends a GET, while
// an empty but non-null array sends a POST with an empty body. An empty or unknown command stops
// the program.
platform::Result<QVariant> APIRequest::runRequest(const QString &command, const QVariantMap &params,
                                                  const QByteArray &postData, bool disablePasswordCheck)
{
    // Commands are named in code.
    if (command.isEmpty())
        qFatal("runRequest: nil command");
    std::optional<QVariantMap> entry = APICommandTable::entry(command);
    // Every command used in code has an entry in the bundled command table.
    if (!entry)
        qFatal("%s", qPrintable(QStringLiteral("runRequest: nil item for command: ") + command));

    // Logs parameter names and the body's size, but no values.
    platform::logf("Running req cmd=%@ params=%@ post data=%lu", command,
                   QStringList(params.keys()).join(QLatin1Char(',')), qint64(postData.size()));

    // Has to come before the URL is built, because the URL carries the token and its birthday.
    if (const platform::Status renewed = updateHandshake(); !renewed.ok())
        return renewed.error();

    // The entry is a copy, so adding the command name leaves the shared table unchanged.
    entry->insert(QStringLiteral("command"), command);
    HTTPRequest request;
    request.url = urlWithInfo(*entry, params, handshake());
    request.timeout = timeoutFor(*entry);
    if (!postData.isNull()) {
        request.method = "POST";
        request.body = postData;
    }

    // A command that changes the account is sent again only when the first try never reached
    // the service; a repeated add or upload after a time-out could apply twice.
    const bool readOnly = entryFlag(*entry, APICommandTable::readOnlyKey, false);
    updateNetworkActivityIndicatorVisible(true);
    // A placeholder; the first pass of the loop replaces it.
    platform::Result<QByteArray> reply = platform::Error();
    // At most three tries, without a pause between them. The request is built once, so each try
    // sends the same URL, including its client time.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt > 0)
            platform::logLine(QStringLiteral("Bad connection, retrying..."));
        reply = HTTPTransport::sendSynchronousRequest(request);
        if (reply.ok())
            break;
        // A failure before reaching the service is retried for any command. A general transport
        // failure is retried just for read-only ones: a reading command gets up to three tries, a
        // changing one stops after the first.
        const bool retryable = HTTPTransport::neverReachedPeer(reply.error())
            || (readOnly && reply.error().is(HTTPTransport::errorDomain, HTTPTransport::Failed));
        if (!retryable)
            break;
    }
    updateNetworkActivityIndicatorVisible(false);

    const QString parserName = entry->value(APICommandTable::parseSelectorKey).toString();
    QVariant result;
    // A failed reply goes to the other branch even when a stream parser exists, because parseReply
    // there returns the transport error.
    if (const auto makeStreamParser = ReplyParserRegistry::streamParser(parserName); makeStreamParser && reply.ok()) {
        ReplyHead head;
        auto streamed = streamReply(reply.value(), makeStreamParser, head);
        if (!streamed.ok())
            return streamed.error();
        // The result has been parsed by now, but it is dropped if the head refuses the reply.
        if (const platform::Error refused = checkReplyHead(head, disablePasswordCheck); !refused.isNull())
            return refused;
        result = std::move(streamed.value());
    } else {
        const auto document = parseReply(reply);
        if (!document.ok())
            return document.error();
        if (const platform::Error refused = checkReplyHead(ReplyValidator::headOf(document.value()),
                                                           disablePasswordCheck);
            !refused.isNull())
            return refused;
        // Without a parser name the caller receives the whole document inside the QVariant.
        if (parserName.isEmpty())
            return QVariant::fromValue(document.value());
        const ReplyParserRegistry::Parser parser = ReplyParserRegistry::parser(parserName);
        // Parser names come from the bundled command table.
        if (!parser)
            qFatal("%s", qPrintable(QStringLiteral("runRequest: XMLParser not responds to ") + parserName));
        result = parser(document.value());
    }

    if (entryFlag(*entry, APICommandTable::filterParentalKey, false)) {
        const ParentalSettings settings = ParentalFilter::currentSettings();
        // The filter works on a map. A result of another type would become an empty map, so a
        // command with this flag needs a parser that returns one.
        if (!settings.parentalDeactivated)
            result = ParentalFilter::filter(result.toMap(), settings);
    }
    return result;
}

// The alert is not waited for, and the error is returned whether or not it was shown.
platform::Result<QVariant> APIRequest::synchronousRequestWithCmd(const QString &command,
                                                                 const QVariantMap &params, bool silent)
{
    auto result = runRequest(command, params, QByteArray(), false);
    if (!result.ok() && !silent)
        showOnMain(result.error(), false);
    return result;
}

// Shows no alert in any case; the caller has to handle the error.
platform::Result<QVariant> APIRequest::synchronousRequestWithCmd(const QString &command,
                                                                 const QVariantMap &params,
                                                                 const QByteArray &postData)
{
    // A null body would turn the POST into a GET.
    return runRequest(command, params, postData.isNull() ? QByteArray("") : postData, false);
}

platform::Result<QString> APIRequest::synchronousPostData(const QByteArray &data, bool silent)
{
    Q_UNUSED(silent);
    // The client chooses the file's name and returns it once the upload succeeded, so the caller
    // can refer to the file later.
    const QString fileId = ServiceCrypto::generateUUID();
    const auto result = runRequest(QStringLiteral("UploadFileV2"), {{QStringLiteral("filename"), fileId}},
                                   data.isNull() ? QByteArray("") : data, false);
    if (!result.ok())
        return result.error();
    return fileId;
}

// The fields are filled before enqueue, since the worker reads them without a lock. The returned
// object serves to cancel the request; dropping it does not stop the work.
std::shared_ptr<APIRequest> APIRequest::performRequestWithCmd(const QString &command,
                                                              const QVariantMap &params, bool silent,
                                                              Completion completion,
                                                              bool disablePasswordCheck)
{
    std::shared_ptr<APIRequest> request(new APIRequest);
    request->m_command = command;
    request->m_userParams = params;
    request->m_isSilent = silent;
    request->m_disablePasswordCheck = disablePasswordCheck;
    request->m_completionBlock = std::move(completion);
    return enqueue(std::move(request));
}

std::shared_ptr<APIRequest> APIRequest::performRequestWithCmd(const QString &command,
                                                              const QVariantMap &params, bool silent,
                                                              Callback callback, QObject *target,
                                                              const QVariant &tag,
                                                              bool disablePasswordCheck)
{
    std::shared_ptr<APIRequest> request(new APIRequest);
    request->m_command = command;
    request->m_userParams = params;
    request->m_isSilent = silent;
    request->m_disablePasswordCheck = disablePasswordCheck;
    request->m_callback = std::move(callback);
    request->m_callbackTarget = target;
    // Remembers that a target was given. The callback runs only if that is so and the target is
    // still set at delivery, so a null target means no callback at all.
    request->m_hasTarget = target != nullptr;
    request->m_tag = tag;
    return enqueue(std::move(request));
}

std::shared_ptr<APIRequest> APIRequest::enqueue(std::shared_ptr<APIRequest> request)
{
    // The operation holds a shared reference, which keeps the request alive when the caller has
    // let go of it.
    requestQueue().addOperation([request] { request->run(); });
    return request;
}

void APIRequest::waitUntilQueueIsIdle()
{
    // A queued request may wait for the main thread to show its alert: keep the main queue
    // running while waiting there, or both would wait for ever.
    if (platform::DispatchQueue::isMainThread()) {
        platform::DispatchQueue::drainMain(std::chrono::seconds(30),
                                           [] { return requestQueue().operationCount() == 0; });
        return;
    }
    // Idle means the operations have ended. Their callbacks are posted to the main queue and may
    // still be waiting there.
    requestQueue().waitUntilAllOperationsAreFinished();
}

// Runs on the request queue. For a request that is not silent the alert call finishes before the
// callback is posted, so the error is shown before the caller reacts to it.
void APIRequest::run()
{
    const auto result = runRequest(m_command, m_userParams, QByteArray(), m_disablePasswordCheck);
    if (result.ok()) {
        m_requestResult = result.value();
    } else {
        m_requestError = result.error();
        if (!m_isSilent)
            showOnMain(m_requestError, true);
    }
    // Needs the object to be owned by a shared_ptr, as the factory methods arrange. The reference
    // keeps it alive until the callback has run.
    auto self = shared_from_this();
    platform::DispatchQueue::main().async([self] { self->performCallback(); });
}

void APIRequest::performCallback()
{
    // A cancel made before this point suppresses both kinds of callback.
    if (m_requestCanceled)
        return;
    if (m_completionBlock) {
        if (!m_requestError.isNull())
            m_completionBlock(QVariant(), m_requestError);
        else
            m_completionBlock(m_requestResult, platform::Error());
        // Cleared after its one call, which also releases whatever the block captured while the
        // caller may still hold the request.
        m_completionBlock = nullptr;
    }
    if (m_callback && m_hasTarget && m_callbackTarget) {
        if (!m_requestError.isNull())
            m_callback(platform::Result<QVariant>(m_requestError), m_tag);
        else
            m_callback(platform::Result<QVariant>(m_requestResult), m_tag);
    }
}

// Sets a flag that performCallback tests. A request already queued is still sent, and its error
// alert can still appear.
void APIRequest::cancelRequest()
{
    platform::logLine(QStringLiteral("Request canceled"));
    m_requestCanceled = true;
}

// Looks for an interface that is up, running, not loopback, and has an address. Nothing is sent,
// so true says that a network is attached, not that the service answers.
bool APIRequest::internetConnectionAvailable()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        const auto flags = interface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning)
            || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        if (!interface.addressEntries().isEmpty())
            return true;
    }
    return false;
}
