/*
 * Lists the posters or backdrops of a movie or series and stores an account's ratings of them. A
 * load copies the matching children of the title's "ImageChoices" and marks each copy with the
 * account's rating and choice, so the catalogue itself stays free of account data. A rating is
 * written to the account's imageRatings, where the next load picks it up.
 */
#include "FakeTitleService.h"

// The images a movie or series offers for its poster and backdrop, as the selection screen
// lists them, with the account's own ratings and choices.

namespace filvano::test {

namespace {

using Node = FakeTitleService::Node;

const Node *imageChoices(const Node &title)
{
    for (const Node &child : title.children)
        if (child.name == QLatin1String("ImageChoices"))
            return &child;
    return nullptr;
}

} // namespace

std::optional<FakeResponse> FakeTitleService::dispatchPostersCommand(const QString &command, const RecordedRequest &request,
                                                                     const QString &username)
{
    const auto param = [&request](const char *name) { return request.query.value(QString::fromLatin1(name)); };
    static const QStringList lists{QStringLiteral("LoadMoviePosters"), QStringLiteral("LoadSeriePosters"),
                                   QStringLiteral("LoadMovieBackdrops"), QStringLiteral("LoadSerieBackdrops")};
    if (lists.contains(command)) {
        // Both flags come from the command's name: "LoadSerieBackdrops" gives movie false and
        // backdrops true.
        const bool movie = command.contains(QLatin1String("Movie"));
        const bool backdrops = command.endsWith(QLatin1String("Backdrops"));
        const QString id = param(movie ? "movieid" : "seriesid");
        const Node *title = find(movie ? m_movies : m_series, id);
        if (!title)
            return failed(QStringLiteral("Title not found"));
        // The test with contains keeps operator[] from creating an account for an unknown name;
        // such a caller gets the list without ratings of its own.
        const Account *account = m_accounts.contains(username) ? &m_accounts[username] : nullptr;
        const QString pictureType = backdrops ? QStringLiteral("Backdrop") : QStringLiteral("Poster");
        // Choices are stored per title and picture type, under keys such as "55/Poster" for title
        // 55.
        const QString chosen = account ? account->userSelectedImages.value(id + u'/' + pictureType) : QString();
        QList<Node> images;
        if (const Node *choices = imageChoices(*title)) {
            for (Node image : choices->children) {
                if (image.name != pictureType)
                    continue;
                // Backdrops spell the attribute "id", posters "Id".
                const QString imageId = image.attribute(backdrops ? QStringLiteral("id") : QStringLiteral("Id"));
                if (account && account->imageRatings.contains(imageId))
                    image.setAttribute(QStringLiteral("UserRating"), account->imageRatings.value(imageId));
                image.setAttribute(QStringLiteral("IsUserSelected"), imageId == chosen ? QStringLiteral("True") : QStringLiteral("False"));
                images.append(image);
            }
        }
        if (backdrops)
            return ok({Node{QStringLiteral("Backdrops"), {}, {}, images}});
        if (movie)
            return ok({Node{QStringLiteral("posters"), {}, {}, images}});
        // Series posters sit one level deeper than movie posters.
        return ok({Node{QStringLiteral("Serie"), {}, {}, {Node{QStringLiteral("Posters"), {}, {}, images}}}});
    }
    if (command != QLatin1String("RateMovieImage") && command != QLatin1String("RateTVImage"))
        return std::nullopt;
    if (username.isEmpty())
        return failed(QStringLiteral("Not signed in"));
    // "type" must be sent, but its value is not used; the rating is stored by image id alone.
    for (const char *name : {"imageid", "type", "rating"})
        if (param(name).isEmpty())
            return failed(QStringLiteral("Missing parameter %1").arg(QLatin1String(name)));
    // toInt returns 0 for text that is no number, and 0 is a valid request here, so the flag has
    // to tell them apart.
    bool number = false;
    const int rating = param("rating").toInt(&number);
    if (!number || rating < 0 || rating > 10)
        return failed(QStringLiteral("Invalid rating"));
    Account &account = m_accounts[username];
    // A rating of 0 takes the stored rating away; 1 to 10 replace it.
    if (rating == 0)
        account.imageRatings.remove(param("imageid"));
    else
        account.imageRatings.insert(param("imageid"), QString::number(rating));
    return ok();
}

} // namespace filvano::test
