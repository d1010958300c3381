/*
 * Keeps a queue of service messages per account and records what the application reports back.
 * addMessage fills the queue; dispatchShellCommand lists it on "CheckMessages" without emptying
 * it, until "MessageDisplayed" removes the named message and notes its id. Crash reports depend on
 * an earlier upload, while events need only a signed-in user.
 */
#include "FakeTitleService.h"

// Commands of the application shell: service messages, guide events and crash reports.

namespace filvano::test {

void FakeTitleService::addMessage(const QString &username, const QList<QPair<QString, QString>> &attributes,
                                  const QString &text)
{
    QMutexLocker lock(&m_mutex);
    Node message{QStringLiteral("Message"), attributes, text, {}};
    // One message per id: a new one of a pending id replaces it.
    QList<Node> &messages = m_accounts[username].messages;
    // A message without an ID has nothing to match on and is simply added. A replacement goes to
    // the end: with A and B pending, a new A leaves B, A.
    const QString id = message.attribute(QStringLiteral("ID"));
    if (!id.isEmpty())
        messages.removeIf([&id](const Node &pending) { return pending.attribute(QStringLiteral("ID")) == id; });
    messages.append(message);
}

std::optional<FakeResponse> FakeTitleService::dispatchShellCommand(const QString &command, const RecordedRequest &request,
                                                                   const QString &username)
{
    static const QStringList commands{QStringLiteral("CheckMessages"), QStringLiteral("MessageDisplayed"),
                                      QStringLiteral("RegisterUserEvent"), QStringLiteral("ReportIOSCrash")};
    if (!commands.contains(command))
        return std::nullopt;
    // Null stands for not signed in. "CheckMessages" accepts that and answers with an empty list;
    // the commands after it are refused.
    Account *account = username.isEmpty() ? nullptr : &m_accounts[username];
    if (command == QLatin1String("CheckMessages"))
        return ok(account ? account->messages : QList<Node>{});
    if (!account)
        return failed(QStringLiteral("No account"));
    if (command == QLatin1String("MessageDisplayed")) {
        const QString id = request.query.value(QStringLiteral("id"));
        // The id is noted even if no pending message has it.
        account->displayedMessages.append(id);
        account->messages.removeIf([&id](const Node &message) { return message.attribute(QStringLiteral("ID")) == id; });
        return ok();
    }
    if (command == QLatin1String("RegisterUserEvent")) {
        account->userEvents.append(request.query.value(QStringLiteral("event")));
        return ok();
    }
    // "ReportIOSCrash" names a file uploaded before.
    const QString file = request.query.value(QStringLiteral("filename"));
    if (!account->uploads.contains(file))
        return failed(QStringLiteral("Unknown file"));
    // Parameters missing from the query are stored as empty strings, so each report has the same
    // four keys.
    QMap<QString, QString> report;
    for (const char *key : {"filename", "version", "applicationid", "description"})
        report.insert(QString::fromLatin1(key), request.query.value(QString::fromLatin1(key)));
    account->crashReports.append(report);
    return ok();
}

} // namespace filvano::test
