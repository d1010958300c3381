/*
 * Sets or removes an account's chosen image for a movie or series. All four commands go through
 * the same checks and differ only in the catalogue list searched, the season a series needs, and
 * whether the entry is stored or removed.
 */
#include "FakeTitleService.h"

// The synchroniser's own commands: the user's choice of a movie's or series' poster or
// backdrop, kept per account.

namespace filvano::test {

std::optional<FakeResponse> FakeTitleService::dispatchSyncCommand(const QString &command, const RecordedRequest &request,
                                                                  const QString &username)
{
    static const QStringList posterCommands = {QStringLiteral("SetMovieUserSelectedImage"),
                                               QStringLiteral("RemoveMovieUserSelectedImage"),
                                               QStringLiteral("SetTVUserSelectedImage"),
                                               QStringLiteral("RemoveTVUserSelectedImage")};
    if (!posterCommands.contains(command))
        return std::nullopt;
    const auto param = [&request](const char *name) { return request.query.value(QString::fromLatin1(name)); };
    // The list above admits only movie and TV commands, so a name without "Movie" means a series.
    const bool movie = command.contains(QLatin1String("Movie"));
    if (username.isEmpty())
        return failed(QStringLiteral("Not signed in"));
    if (!find(movie ? m_movies : m_series, param("elementid")))
        return failed(QStringLiteral("Title not found"));
    if (!movie && param("season").isEmpty())
        return failed(QStringLiteral("Missing season"));
    Account &account = m_accounts[username];
    // One choice per title and picture type: element 12 with type "poster" gives "12/poster", and
    // a later Set overwrites the earlier image.
    const QString key = param("elementid") + u'/' + param("picturetype");
    if (command.startsWith(QLatin1String("Remove"))) {
        // Removing a choice that was never made is not an error and is still answered with ok.
        account.userSelectedImages.remove(key);
    } else {
        if (param("imageid").isEmpty())
            return failed(QStringLiteral("Missing image"));
        account.userSelectedImages.insert(key, param("imageid"));
    }
    return ok();
}

} // namespace filvano::test
