/*
 * Stores reports of incorrect data and answers trailer and rating requests. Values set by the test
 * for an account come first; a rating without one is read from the catalogue title, while a
 * missing trailer gives a plain ok. Storing a report creates the account if needed, but the two
 * load commands leave unknown accounts uncreated. The setters lock m_mutex, and the dispatcher
 * relies on its caller holding it.
 */
#include "FakeTitleService.h"

// Commands of the title details screen: a disc title's trailer id, an element's rating and the
// friends who own a title, from the account's state.

namespace filvano::test {

namespace {

using Node = FakeTitleService::Node;

// The rating a title's load reply carries, where its kind keeps it.
QString loadedRating(const Node &title, const QString &type)
{
    // A title without a load has no rating here, and the empty string stands for "none"
    // throughout.
    const Node *load = title.child(QStringLiteral("Load"));
    if (!load)
        return {};
    // Series keep the rating as an attribute of the load itself, movies as the text of Rating
    // under Global, and the remaining kind, disc titles, as the Decimal attribute of Rating
    // directly under the load. Reading the wrong place would give an empty rating, not an error.
    if (type == QLatin1String("TVSeries"))
        return load->attribute(QStringLiteral("Rating"));
    if (type == QLatin1String("Movie")) {
        const Node *global = load->child(QStringLiteral("Global"));
        const Node *rating = global ? global->child(QStringLiteral("Rating")) : nullptr;
        return rating ? rating->text : QString();
    }
    const Node *rating = load->child(QStringLiteral("Rating"));
    return rating ? rating->attribute(QStringLiteral("Decimal")) : QString();
}

} // namespace

void FakeTitleService::setTrailerId(const QString &username, const QString &titleId, const QString &trailerId)
{
    QMutexLocker lock(&m_mutex);
    // An empty id removes the entry, after which the trailer command answers ok without a Title
    // element.
    if (trailerId.isEmpty())
        m_accounts[username].trailerIds.remove(titleId);
    else
        m_accounts[username].trailerIds.insert(titleId, trailerId);
}

// The set rating applies to this user only and hides the one in the title's data. An empty rating
// removes it, so the title's own data answers again.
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
        // Names are checked in list order, so the first missing one is reported. Country and
        // language must be present but may be empty; the other parameters need a value. A movie
        // report with an empty language is accepted, one with an empty "movieid" is refused.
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
    // The contains check comes first because operator[] would create the account. A null account
    // simply has no trailer or rating of its own.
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
    // Restricting the type here lets the pool choice below treat everything that is neither a disc
    // title nor a movie as a series.
    if (id.isEmpty() || !QStringList{QStringLiteral("DiscTitle"), QStringLiteral("TVSeries"), QStringLiteral("Movie")}.contains(type))
        return failed(QStringLiteral("Unknown element"));
    // The service knows every title's rating: without a set one, the title's own data answers.
    QString rating = account ? account->elementRatings.value(id) : QString();
    if (rating.isEmpty()) {
        const QList<Node> &pool = type == QLatin1String("DiscTitle") ? m_discTitles
            : type == QLatin1String("Movie")                         ? m_movies
                                                                     : m_series;
        if (const Node *title = find(pool, id))
            rating = loadedRating(*title, type);
    }
    // An unknown id and a title without a rating end alike: ok without an Element, not a failure.
    if (rating.isEmpty())
        return ok();
    return ok({Node{QStringLiteral("Element"), {}, {}, {Node{QStringLiteral("Rating"), {{QStringLiteral("Decimal"), rating}}, {}, {}}}}});
}

} // namespace filvano::test
