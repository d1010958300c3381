#include "FakeTitleService.h"

// Commands of the title details screen: a disc title's trailer id, an element's rating and the
// friends who own a title, from the account's state.

namespace filvano::test {

void FakeTitleService::setTrailerId(const QString &username, const QString &titleId, const QString &trailerId)
{
    QMutexLocker lock(&m_mutex);
    if (trailerId.isEmpty())
        m_accounts[username].trailerIds.remove(titleId);
    else
        m_accounts[username].trailerIds.insert(titleId, trailerId);
}

void FakeTitleService::setElementRating(const QString &username, const QString &elementId, const QString &rating)
{
    QMutexLocker lock(&m_mutex);
    if (rating.isEmpty())
        m_accounts[username].elementRatings.remove(elementId);
    else
        m_accounts[username].elementRatings.insert(elementId, rating);
}

std::optional<FakeResponse> FakeTitleService::dispatchDetailsCommand(const QString &command, const RecordedRequest &request,
                                                                     const QString &username)
{
    // The parameters each report must carry.
    static const QMap<QString, QStringList> reports{
        {QStringLiteral("ReportDiscTitleIncorrectData"), {QStringLiteral("description"), QStringLiteral("titleid")}},
        {QStringLiteral("ReportTVElementIncorrectData"),
         {QStringLiteral("description"), QStringLiteral("id"), QStringLiteral("type"), QStringLiteral("country"), QStringLiteral("language")}},
        {QStringLiteral("ReportMovieElementIncorrectData"),
         {QStringLiteral("description"), QStringLiteral("movieid"), QStringLiteral("type"), QStringLiteral("country"),
          QStringLiteral("language")}},
    };
    if (reports.contains(command)) {
        QMap<QString, QString> params;
        for (const QString &name : reports.value(command)) {
            if (!request.query.contains(name) || (name != QLatin1String("country") && name != QLatin1String("language")
                                                  && request.query.value(name).isEmpty()))
                return failed(QStringLiteral("Missing parameter %1").arg(name));
            params.insert(name, request.query.value(name));
        }
        m_accounts[username].incorrectDataReports.append({command, params});
        return ok();
    }
    const bool trailer = command == QLatin1String("LoadDiscTitleMobileTrailer");
    if (!trailer && command != QLatin1String("LoadElementRating"))
        return std::nullopt;
    const Account *account = m_accounts.contains(username) ? &m_accounts[username] : nullptr;
    if (trailer) {
        const QString id = request.query.value(QStringLiteral("titleid"));
        if (id.isEmpty())
            return failed(QStringLiteral("No title"));
        const QString trailerId = account ? account->trailerIds.value(id) : QString();
        if (trailerId.isEmpty())
            return ok();
        return ok({Node{QStringLiteral("Title"), {}, {}, {Node{QStringLiteral("YouTubeTrailerId"), {}, trailerId, {}}}}});
    }
    const QString id = request.query.value(QStringLiteral("elementid"));
    const QString type = request.query.value(QStringLiteral("elementtype"));
    if (id.isEmpty() || !QStringList{QStringLiteral("DiscTitle"), QStringLiteral("TVSeries"), QStringLiteral("Movie")}.contains(type))
        return failed(QStringLiteral("Unknown element"));
    const QString rating = account ? account->elementRatings.value(id) : QString();
    if (rating.isEmpty())
        return ok();
    return ok({Node{QStringLiteral("Element"), {}, {}, {Node{QStringLiteral("Rating"), {{QStringLiteral("Decimal"), rating}}, {}, {}}}}});
}

} // namespace filvano::test
