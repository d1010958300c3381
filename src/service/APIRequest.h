#pragma once

#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QDateTime>
#include <QPointer>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// The one client of the title service. A command is looked up in the command table, sent with a
// fresh handshake and the standard parameters the table asks for, its reply checked (user
// validation, then status), parsed by the table's parser and, where the table says so, filtered
// by the parental settings. The result is the parser's value, or the reply document
// (QVariant holding an XMLDocument) for commands without a parser.
//
// Synchronous forms block the calling thread (background work only); queued forms run one at a
// time on the client's own queue and deliver on the main thread.
class APIRequest : public std::enable_shared_from_this<APIRequest> {
public:
    using Completion = std::function<void(const QVariant &result, const platform::Error &error)>;
    // Receives the result or the error, and the caller's tag.
    using Callback = std::function<void(const platform::Result<QVariant> &outcome, const QVariant &tag)>;
    using Clock = std::function<QDateTime()>;

    // A handshake token lives this many whole seconds.
    static constexpr int handshakeLifetimeSeconds = 600;

    // The core synchronous run; never shows an alert.
    static platform::Result<QVariant> runRequest(const QString &command, const QVariantMap &params,
                                                 const QByteArray &postData, bool disablePasswordCheck);
    // GET; shows the error (on the main thread, not waited for) unless silent.
    static platform::Result<QVariant> synchronousRequestWithCmd(const QString &command,
                                                                const QVariantMap &params, bool silent);
    // POST of the body; never shows an alert.
    static platform::Result<QVariant> synchronousRequestWithCmd(const QString &command,
                                                                const QVariantMap &params,
                                                                const QByteArray &postData);
    // Uploads a file with "UploadFileV2" and gives its new id. Never shows an alert: callers
    // report upload failures themselves, so `silent` changes nothing.
    static platform::Result<QString> synchronousPostData(const QByteArray &data, bool silent);

    static std::shared_ptr<APIRequest> performRequestWithCmd(const QString &command,
                                                             const QVariantMap &params, bool silent,
                                                             Completion completion,
                                                             bool disablePasswordCheck = false);
    // The target form: nothing is delivered once `target` is gone.
    static std::shared_ptr<APIRequest> performRequestWithCmd(const QString &command,
                                                             const QVariantMap &params, bool silent,
                                                             Callback callback, QObject *target,
                                                             const QVariant &tag,
                                                             bool disablePasswordCheck = false);

    static bool internetConnectionAvailable();
    // Renews the handshake when the token is missing or 601 seconds old or older.
    static platform::Status updateHandshake();
    static QUrl urlWithInfo(const QVariantMap &entry, const QVariantMap &userParams,
                            const QString &handshake);
    static void updateNetworkActivityIndicatorVisible(bool visible);

    static QString handshake();
    static void setHandshake(const QString &token);
    static std::optional<QDateTime> handshakeBirthday();
    static void setHandshakeBirthday(const std::optional<QDateTime> &birthday);

    // The percent-encoding of a parameter value: everything a URL cannot carry, and "&", "+"
    // and "#", which a form-decoding service would split or read as a space.
    static QByteArray encodeParameterValue(const QString &value);

    // Tests: the clock of handshake ages and date parameters; null restores the system clock.
    static void setClock(Clock clock);
    static QDateTime now();
    // Tests: replaces every command's time-out; nullopt restores the table's.
    static void setTimeoutOverride(std::optional<std::chrono::milliseconds> timeout);
    // Tests: waits until every queued request has run.
    static void waitUntilQueueIsIdle();

    void cancelRequest();

    QString command() const { return m_command; }
    QVariantMap userParams() const { return m_userParams; }
    bool isSilent() const { return m_isSilent; }
    bool disablePasswordCheck() const { return m_disablePasswordCheck; }
    bool requestCanceled() const { return m_requestCanceled; }
    QVariant requestResult() const { return m_requestResult; }
    QVariant tag() const { return m_tag; }
    platform::Error requestError() const { return m_requestError; }

private:
    APIRequest() = default;
    static std::shared_ptr<APIRequest> enqueue(std::shared_ptr<APIRequest> request);
    void run();
    void performCallback();

    QString m_command;
    QVariantMap m_userParams;
    bool m_isSilent = false;
    bool m_disablePasswordCheck = false;
    std::atomic<bool> m_requestCanceled = false;
    QVariant m_requestResult;
    QVariant m_tag;
    platform::Error m_requestError;
    Completion m_completionBlock;
    QPointer<QObject> m_callbackTarget;
    bool m_hasTarget = false;
    Callback m_callback;
};
