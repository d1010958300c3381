#include "FakeTitleService.h"

#include "FakePeerPage.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

// Title searches, reports of missing movies and series, and the small IMDb-like site the IMDb
// browser walks (served by the same peer, outside "/Default.aspx").

namespace filvano::test {

namespace {

// The catalogue node's IMDb id, whatever the case of its attribute name.
QString imdbIdOf(const FakeTitleService::Node &title)
{
    for (const auto &attribute : title.attributes)
        if (attribute.first.compare(QLatin1String("imdb"), Qt::CaseInsensitive) == 0)
            return attribute.second;
    return {};
}

QString titleOf(const FakeTitleService::Node &title)
{
    for (const char *key : {"Title", "title", "Name"})
        if (const QString text = title.attribute(QString::fromLatin1(key)); !text.isEmpty())
            return text;
    return {};
}

} // namespace

QStringList FakeTitleService::missingTitleReportCommands()
{
    return {QStringLiteral("ReportMissingMovie"), QStringLiteral("ReportMissingTVSeries")};
}

QList<FakeTitleService::MissingTitleReport> FakeTitleService::missingTitleReports() const
{
    QMutexLocker lock(&m_mutex);
    return m_missingTitleReports;
}

QString FakeTitleService::imdbPageUrl(const QString &path) const
{
    return m_peer.baseUrl() + path;
}

std::optional<FakeResponse> FakeTitleService::dispatchSearchCommand(const QString &command, const RecordedRequest &request)
{
    const auto param = [&request](const char *name) { return request.query.value(QString::fromLatin1(name)); };
    if (missingTitleReportCommands().contains(command)) {
        const bool movie = command == QLatin1String("ReportMissingMovie");
        static const QStringList formParams{QStringLiteral("title"), QStringLiteral("year"), QStringLiteral("country"),
                                            QStringLiteral("weblink")};
        static const QStringList idParams{QStringLiteral("imdbid"), QStringLiteral("informexists")};
        const bool byId = request.query.contains(QStringLiteral("imdbid"));
        const QStringList &names = byId ? idParams : formParams;
        MissingTitleReport report{command, {}};
        for (const QString &name : names) {
            // The forms send the country as they have it, possibly empty.
            if (!request.query.contains(name) || (name != QLatin1String("country") && request.query.value(name).isEmpty()))
                return failed(QStringLiteral("Missing parameter %1").arg(name));
            report.params.insert(name, request.query.value(name));
        }
        m_missingTitleReports.append(report);
        if (!byId || param("informexists") != QLatin1String("True"))
            return ok();
        const QString id = param("imdbid");
        bool exists = false;
        for (const Node &title : movie ? m_movies : m_series)
            exists = exists || imdbIdOf(title).compare(id, Qt::CaseInsensitive) == 0;
        return ok({}, {{QStringLiteral("exists"), exists ? QStringLiteral("True") : QStringLiteral("False")}});
    }

    // Each search gives at most as many titles as it asks for ("results" or "maxResults"; the
    // client sends names in lower case).
    const auto capped = [&](const QList<Node> &pool, const QString &listName, const std::function<bool(const Node &)> &match) {
        const QString capText = request.query.value(QStringLiteral("results"), request.query.value(QStringLiteral("maxresults")));
        bool numeric = false;
        const int cap = capText.toInt(&numeric);
        int taken = 0;
        return search(pool, listName, [&](const Node &title) {
            if (!match(title) || (numeric && taken >= cap))
                return false;
            ++taken;
            return true;
        });
    };
    // Disc titles of the asked type, and of the asked country when one is named (the scanners
    // send an empty one for any country).
    const auto discMatches = [&](const Node &title) {
        if (!param("type").isEmpty() && title.attribute(QStringLiteral("type")) != param("type"))
            return false;
        return param("country").isEmpty() || title.attribute(QStringLiteral("country")) == param("country");
    };
    if (command == QLatin1String("SearchDiscTitleByBarcodeV2")) {
        const QString barcode = barcodeKey(param("barcode"));
        return capped(m_discTitles, QStringLiteral("Titles"), [&](const Node &t) {
            return !barcode.isEmpty() && barcodeKey(t.attribute(QStringLiteral("barcode"))) == barcode && discMatches(t);
        });
    }
    if (command == QLatin1String("SearchDiscTitleByTitleV2")) {
        const QString title = param("title");
        return capped(m_discTitles, QStringLiteral("Titles"), [&](const Node &t) {
            return !title.isEmpty() && t.attribute(QStringLiteral("title")).contains(title, Qt::CaseInsensitive)
                && discMatches(t);
        });
    }
    // Movies and series are found by their title, their also-known-as title or their IMDb id.
    const auto titleMatches = [&](const Node &t, const char *key, const char *alsoKnownAsKey) {
        const QString title = param("title");
        return !title.isEmpty()
            && (t.attribute(QString::fromLatin1(key)).contains(title, Qt::CaseInsensitive)
                || t.attribute(QString::fromLatin1(alsoKnownAsKey)).contains(title, Qt::CaseInsensitive)
                || imdbIdOf(t).compare(title, Qt::CaseInsensitive) == 0);
    };
    if (command == QLatin1String("SearchMovieByTitleV2"))
        return capped(m_movies, QStringLiteral("Movies"),
                      [&](const Node &t) { return titleMatches(t, "Title", "AlsoKnownAsTitle"); });
    if (command == QLatin1String("SearchSeries"))
        return capped(m_series, QStringLiteral("Series"),
                      [&](const Node &t) { return titleMatches(t, "Name", "AlsoKnownAsName"); });
    return std::nullopt;
}

void FakeTitleService::serveImdbSite()
{
    // The home page links every title of the catalogue with an IMDb id, and a chart page whose
    // address holds none.
    m_peer.route(QStringLiteral("GET"), QStringLiteral("/"), [this](const RecordedRequest &request) {
        // Trakt.tv sends the browser back to the service's host without a path.
        if (request.query.value(QStringLiteral("command")) == QLatin1String("TraktAuthentication"))
            return traktAuthenticationPage(request);
        QMutexLocker lock(&m_mutex);
        QString links;
        for (const QList<Node> *pool : {&m_movies, &m_series})
            for (const Node &title : *pool)
                if (const QString id = imdbIdOf(title); !id.isEmpty())
                    links += QStringLiteral("<p><a id=\"%1\" href=\"/title/%1/\">%2</a></p>").arg(id, titleOf(title).toHtmlEscaped());
        links += QStringLiteral("<p><a id=\"chart\" href=\"/chart/top/\">Top titles</a></p>");
        return htmlPage(request, QStringLiteral("IMDb"), links);
    });
    // Trakt.tv's authorize page, for a demo or test that points the Trakt site at this peer: a
    // person allows or denies, and either link goes back to the redirect, with a code when allowed.
    m_peer.route(QStringLiteral("GET"), QStringLiteral("/oauth/authorize"), [](const RecordedRequest &request) {
        const QUrl redirect(request.query.value(QStringLiteral("redirect_uri")), QUrl::StrictMode);
        if (request.query.value(QStringLiteral("response_type")) != QLatin1String("code")
            || request.query.value(QStringLiteral("client_id")).isEmpty() || !redirect.isValid() || redirect.scheme().isEmpty())
            return htmlPage(request, QStringLiteral("Trakt.tv"), QStringLiteral("<p>Invalid authorization request</p>"), 400);
        QUrl allowed = redirect;
        QUrlQuery query(allowed);
        query.addQueryItem(QStringLiteral("code"), QStringLiteral("demo-code"));
        allowed.setQuery(query);
        const auto link = [](const char *id, const QUrl &to, const char *text) {
            return QStringLiteral("<p><a id=\"%1\" href=\"%2\">%3</a></p>")
                .arg(QLatin1String(id), to.toString(QUrl::FullyEncoded).toHtmlEscaped(), QLatin1String(text));
        };
        return htmlPage(request, QStringLiteral("Trakt.tv"),
                        QStringLiteral("<p>Filvano would like to reach your Trakt.tv account.</p>")
                            + link("allow", allowed, "Yes") + link("deny", redirect, "No"));
    });
    m_peer.route(QStringLiteral("GET"), QStringLiteral("/chart/top/"), [](const RecordedRequest &request) {
        return htmlPage(request, QStringLiteral("Top titles"), QStringLiteral("<p>Nothing here has an id.</p>"));
    });
    m_peer.setFallback([this](const RecordedRequest &request) {
        static const QRegularExpression titlePath(QStringLiteral("^/title/(tt\\d+)/?$"));
        const auto match = titlePath.match(request.path);
        if (!match.hasMatch())
            return htmlPage(request, QStringLiteral("Not found"), {}, 404);
        QMutexLocker lock(&m_mutex);
        QString name = QStringLiteral("Unknown title");
        for (const QList<Node> *pool : {&m_movies, &m_series})
            for (const Node &title : *pool)
                if (imdbIdOf(title) == match.captured(1))
                    name = titleOf(title);
        return htmlPage(request, name, QStringLiteral("<p>%1</p>").arg(match.captured(1)));
    });
}

} // namespace filvano::test
