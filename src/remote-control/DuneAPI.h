#pragma once

#include "remote-control/RemoteModel.h"
#include "remote-control/RemoteRequest.h"

#include <QVariantMap>

enum class DuneCommand : int {
    Status = 0,
    IRCode = 1,
    StartFilePlayback = 2,
    StartDVDPlayback = 3,
    StartBlurayPlayback = 4,
};

// Client of the Dune players' HTTP control interface ("/cgi-bin/do?cmd=..."), answered by a
// list of name and value pairs. Queued commands run one at a time on a class-wide queue (at
// most 5 waiting) and complete on the main thread; the synchronous form runs on the caller's
// thread. The same commands travel to players behind a remote bridge as command strings.
class DuneAPI : public RemoteRequest {
public:
    static constexpr int queueLimit = 5;

    // Nothing (logged; the completion never runs) when 5 commands wait or the target has no IP
    // address. A time-out of 0 or less means 20 seconds.
    static std::shared_ptr<DuneAPI> requestWithCmd(DuneCommand command, const QVariantMap &params,
                                                   const RemoteModel &server, bool silent, double timeout,
                                                   Callback callback);
    // The reply, also together with the error of a command the player reports as failed; an
    // invalid QVariant when there is none.
    static QVariant synchronousRequestWithCmd(DuneCommand command, const QVariantMap &params,
                                              const RemoteModel &server, bool silent, double timeout,
                                              platform::Error *error);
    // The command text: unless `shortForm`, led by the player's "http://<address>/cgi-bin/do?";
    // a null text for an unsupported command.
    static QString URLStringWithCommand(int command, const QVariantMap &userParams, const RemoteModel *server,
                                        bool shortForm, bool encode);
    // The form a remote bridge relays: one encoded value for "commandstring".
    static QString commandStringForCommand(int command, const QVariantMap &params);
    static QVariant runRequest(DuneCommand command, const QVariantMap &params, const RemoteModel &server,
                               double timeout, platform::Error *error);
    // The reply's "protocol_version": 1 or 2 off, another non-zero version on; else the
    // target's own setting (off without a target).
    static bool shouldAutodetectMediaType(const QVariantMap &reply, const RemoteModel *server);
    static void cancelAllRequests();

    DuneCommand command() const { return m_command; }
    RemoteModel server() const { return m_server; }
    QVariantMap userParams() const { return m_userParams; }

    DuneAPI(DuneCommand command, const QVariantMap &params, const RemoteModel &server, bool silent, double timeout,
            Callback callback);

protected:
    platform::Result<QVariant> send() override;
    void afterSuccess() override;

private:
    const DuneCommand m_command;
    const RemoteModel m_server;
    const QVariantMap m_userParams;
};
