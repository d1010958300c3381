/*
 * Answers "ClearCollection" by emptying the account's owned lists, numbers, personal fields and
 * watched events, then stamping the account; uploads and image ratings stay.
 */
#include "FakeTitleService.h"

// Commands that change an account's whole collection.

namespace filvano::test {

std::optional<FakeResponse> FakeTitleService::dispatchJobsCommand(const QString &command, const QString &username)
{
    // An empty optional means the command is not handled here; a refusal is a real reply.
    if (command != QLatin1String("ClearCollection"))
        return std::nullopt;
    if (username.isEmpty()) {
        FakeResponse refused;
        refused.body = responseXml(QStringLiteral("failed"), {}, {{QStringLiteral("validationfailed"), QStringLiteral("True")}});
        return refused;
    }
    Account &account = m_accounts[username];
    account.discTitles.clear();
    account.movies.clear();
    account.series.clear();
    account.episodes.clear();
    account.standalone.clear();
    account.collectionNumbers.clear();
    account.personalDataChanged.clear();
    account.personal.clear();
    account.watched.clear();
    // Stamped after the clearing, so the reply carries the date of the emptied state.
    return ok({}, {{QStringLiteral("SynchronizedDate"), serviceDate(touch(account))}});
}

} // namespace filvano::test
