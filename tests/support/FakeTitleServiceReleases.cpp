#include "FakeTitleService.h"

#include <QDate>
#include <algorithm>

// The weekly release list: the catalogue's disc titles whose "releasedate" (the service's short
// form, "MM-dd-yyyy") falls between "datefrom" and "dateto" ("yyyy-MM-dd", both included), of
// the asked country and disc type (an empty one for any), at most "results" of them, with the
// list thumbnails of a search.
//
// The trailers feed: the catalogue's movies whose "releasedate" falls in the period, released in
// the asked country (a movie without "releasecountry" is released everywhere), sorted by that
// date ("ASC", else newest first), with the lower-case "title" of the feed and the thumbnails
// of the movie's first poster.

namespace filvano::test {

void FakeTitleService::shiftReleaseDates(int days)
{
    const QString key = QStringLiteral("releasedate");
    const QString format = QStringLiteral("MM-dd-yyyy");
    for (QList<Node> *titles : {&m_discTitles, &m_movies})
        for (Node &title : *titles) {
            const QDate released = QDate::fromString(title.attribute(key), format);
            if (released.isValid())
                title.setAttribute(key, released.addDays(days).toString(format));
        }
}

std::optional<FakeResponse> FakeTitleService::dispatchReleasesCommand(const QString &command, const RecordedRequest &request)
{
    if (command != QLatin1String("ListDiscTitlesByPeriod") && command != QLatin1String("ListMoviesByPeriod"))
        return std::nullopt;
    const auto param = [&request](const char *name) { return request.query.value(QString::fromLatin1(name)); };
    const QDate from = QDate::fromString(param("datefrom"), QStringLiteral("yyyy-MM-dd"));
    const QDate to = QDate::fromString(param("dateto"), QStringLiteral("yyyy-MM-dd"));
    if (!from.isValid() || !to.isValid())
        return failed(QStringLiteral("Invalid period"));
    if (command == QLatin1String("ListMoviesByPeriod"))
        return moviesByPeriod(from, to, param("country"), param("sortorder") == QLatin1String("ASC"));
    bool numeric = false;
    const int cap = param("results").toInt(&numeric);
    int taken = 0;
    return search(m_discTitles, QStringLiteral("Titles"), [&](const Node &title) {
        const QDate released = QDate::fromString(title.attribute(QStringLiteral("releasedate")), QStringLiteral("MM-dd-yyyy"));
        if (!released.isValid() || released < from || released > to)
            return false;
        if (!param("country").isEmpty() && title.attribute(QStringLiteral("country")) != param("country"))
            return false;
        if (!param("type").isEmpty() && title.attribute(QStringLiteral("type")) != param("type"))
            return false;
        if (numeric && taken >= cap)
            return false;
        ++taken;
        return true;
    });
}

FakeResponse FakeTitleService::moviesByPeriod(const QDate &from, const QDate &to, const QString &country, bool ascending)
{
    const auto releasedOf = [](const Node &movie) {
        return QDate::fromString(movie.attribute(QStringLiteral("releasedate")), QStringLiteral("MM-dd-yyyy"));
    };
    QList<Node> listed;
    for (const Node &movie : m_movies) {
        const QDate released = releasedOf(movie);
        if (!released.isValid() || released < from || released > to)
            continue;
        const QString releaseCountry = movie.attribute(QStringLiteral("releasecountry"));
        if (!releaseCountry.isEmpty() && !country.isEmpty() && releaseCountry != country)
            continue;
        Node entry = listEntry(movie, {}, movie.name);
        if (entry.attribute(QStringLiteral("title")).isEmpty())
            entry.setAttribute(QStringLiteral("title"), movie.attribute(QStringLiteral("Title")));
        for (const Node &load : movie.children)
            for (const Node &posters : load.children)
                if (load.name == QLatin1String("Load") && posters.name == QLatin1String("Posters") && !posters.children.isEmpty()
                    && entry.attribute(QStringLiteral("thumbnail")).isEmpty()) {
                    const Node &poster = posters.children.first();
                    entry.setAttribute(QStringLiteral("thumbnail"), poster.attribute(QStringLiteral("ThumbFile")));
                    entry.setAttribute(QStringLiteral("bigthumbnail"), poster.attribute(QStringLiteral("BigThumbFile")));
                }
        listed.append(entry);
    }
    std::stable_sort(listed.begin(), listed.end(), [&](const Node &a, const Node &b) {
        return ascending ? releasedOf(a) < releasedOf(b) : releasedOf(b) < releasedOf(a);
    });
    return search(listed, QStringLiteral("Movies"), [](const Node &) { return true; });
}

} // namespace filvano::test
