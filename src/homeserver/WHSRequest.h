#pragma once

#include "platform/foundation/Error.h"
#include "homeserver/ServerModel.h"

#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class WHSRequest;
using WHSRequestPtr = std::shared_ptr<WHSRequest>;

// One command to the user's home server. Commands run one after another on a serial queue of
// their own, each trying the addresses in turn; the completion runs on the main thread.
// Unlike the media-center client, a reply without a status is an error here, and the caller's
// parameters win over the ones the client sets (credentials included).
class WHSRequest : public std::enable_shared_from_this<WHSRequest> {
public:
    enum Command : int {
        Ping = 0,
        GetTitlePlayOptions = 1,
        GetPlayOptionFile = 2,
        GetMovieDiscCopyList = 3,
        GetMusicDiscCopyList = 4,
        GetMonitoringList = 5,
        GetVideoConverterList = 6,
        GetMovieDiscCopyListUpdateStatus = 7,
        GetMusicDiscCopyListUpdateStatus = 8,
        GetMonitoringListUpdateStatus = 9,
        GetVideoConverterListUpdateStatus = 10,
        MovieDiscCopierRemoveItem = 11,
        MusicDiscCopierRemoveItem = 12,
        MonitoringRemoveItem = 13,
        VideoConverterRemoveItem = 14,
        MovieDiscCopierCancelItem = 15,
        MusicDiscCopierCancelItem = 16,
        VideoConverterCancelItem = 17,
        MonitoringAddItemToConverter = 18,
        MovieDiscCopierAddItemToConverter = 19,
        VideoConverterRestartItem = 20,
        MovieDiscCopierItemDetails = 21,
        MusicDiscCopierItemDetails = 22,
        MonitoringItemDetails = 23,
        VideoConverterItemDetails = 24,
        MovieDiscCopierItemThumbnail = 25,
        MusicDiscCopierItemThumbnail = 26,
        MonitoringItemThumbnail = 27,
        AddTitleToConverter = 28,
        GetTitleStreamOptions = 29,
        GetStreamOptionUrl = 30,
        GetUserCredentials = 31,
    };
    static inline const QString errorDomain = QStringLiteral("API");
    static inline const QString serverKeyDefaultsKey = QStringLiteral("dWHSServerKey");
    static inline const QString statusKey = QStringLiteral("status");
    static constexpr std::chrono::seconds timeout{10};

    using Completion = std::function<void(const std::optional<QVariant> &result, const platform::Error &error)>;

    // No list means the stored addresses; an empty list is used as given (and fails).
    static WHSRequestPtr requestWithCmd(int command, const QVariantMap &params, bool silent, Completion completion,
                                        std::optional<ServerModelList> servers);
    static WHSRequestPtr requestWithCmd(int command, const QVariantMap &params, bool silent, Completion completion);

    static QString commandName(int command);
    static std::optional<QUrl> URLWithCommand(int command, const QVariantMap &userParams, const ServerModelPtr &server,
                                              bool shouldResolveHost);
    static QString hostFromAdress(const QString &adres);
    // The stored internal address, then the stored external one.
    static ServerModelList storedServers();

    // A running command is not stopped; when it ends neither the alert nor the completion runs.
    void cancel() { m_requestCanceled = true; }
    bool requestCanceled() const { return m_requestCanceled; }

    int command() const { return m_command; }
    QVariantMap userParams() const { return m_userParams; }
    bool isSilent() const { return m_isSilent; }
    std::optional<ServerModelList> servers() const { return m_servers; }

    WHSRequest(int command, QVariantMap params, bool silent, Completion completion, std::optional<ServerModelList> servers);

private:
    void run();
    void tryServer(const ServerModelPtr &server, const ServerModelList &list, bool &stop);
    void rememberAnsweringServer(const ServerModelPtr &server, const ServerModelList &list);
    void requestDidFinish();

    int m_command = 0;
    QVariantMap m_userParams;
    bool m_isSilent = false;
    Completion m_completionBlock;
    std::optional<ServerModelList> m_servers;
    std::optional<QVariant> m_requestResult;
    platform::Error m_requestError;
    std::atomic<bool> m_requestCanceled = false;
};
