/*
 * Replies to one command, declining any other with nullopt so its caller can go on. The series is
 * looked up by id, and latestEpisodeChanges either takes over the node the series carries itself
 * or builds one by running each row of the latestChangeSources table over the episodes. Just the
 * children of that node go into the reply.
 */
#include "FakeTitleService.h"

#include "settings/Toolbox.h"

// Commands of the episodes list: the dates of the latest changes to a series' episodes.

namespace filvano::test {

namespace {

using Node = FakeTitleService::Node;

// Reply element -> the episode attribute whose latest value it gives.
const QList<QPair<QString, QString>> &latestChangeSources()
{
    // The names differ in one row: EnglishLanguageDataChanged is read from the episodes'
    // EnglishPartChanged.
    static const QList<QPair<QString, QString>> sources{
        {QStringLiteral("GlobalDataChanged"), QStringLiteral("GlobalDataChanged")},
        {QStringLiteral("CountryDataChanged"), QStringLiteral("CountryDataChanged")},
        {QStringLiteral("NeutralCountryDataChanged"), QStringLiteral("NeutralCountryDataChanged")},
        {QStringLiteral("LanguageDataChanged"), QStringLiteral("LanguageDataChanged")},
        {QStringLiteral("EnglishLanguageDataChanged"), QStringLiteral("EnglishPartChanged")},
    };
    return sources;
}

} // namespace

FakeTitleService::Node FakeTitleService::latestEpisodeChanges(const Node &serie)
{
    // A series may state its dates itself; otherwise each is the latest of its episodes'.
    for (const Node &c : serie.children)
        if (c.name == QLatin1String("LatestEpisodeChanges"))
            return c;
    Node latest{QStringLiteral("LatestEpisodeChanges"), {}, {}, {}};
    const Node *episodes = nullptr;
    for (const Node &c : serie.children)
        if (c.name == QLatin1String("Episodes"))
            episodes = &c;
    for (const auto &[element, attribute] : latestChangeSources()) {
        QDateTime newest;
        QString text;
        for (const Node &episode : episodes ? episodes->children : QList<Node>{}) {
            const QString value = episode.attribute(attribute);
            const QDateTime date = Toolbox::dateWithServiceString(value);
            // Values are compared as dates, but the episode's own text is what gets sent, so the
            // reply repeats its exact wording. Unreadable dates are passed over, and of two equal
            // dates the first stays.
            if (date.isValid() && (!newest.isValid() || date > newest)) {
                newest = date;
                text = value;
            }
        }
        // Without a readable date in any episode the element is left out, not sent empty.
        if (!text.isEmpty())
            latest.children.append(Node{element, {}, text, {}});
    }
    return latest;
}

std::optional<FakeResponse> FakeTitleService::dispatchEpisodesCommand(const QString &command, const RecordedRequest &request)
{
    if (command != QLatin1String("GetUserTVSeriesLastEpisodesChange"))
        return std::nullopt;
    const QString id = request.query.value(QStringLiteral("seriesid"));
    const Node *serie = id.isEmpty() ? nullptr : find(m_series, id);
    if (!serie)
        return failed(QStringLiteral("Series not found"));
    return ok(latestEpisodeChanges(*serie).children);
}

} // namespace filvano::test
