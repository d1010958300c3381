/*
 * Turns the images a service reply holds into what the selection screen shows: the list, the marks
 * and the rating texts. The functions keep no state. selectionMarkImageName expects the list that
 * displayedPosters returned, because it treats row 0 as the best candidate of that sort.
 * ratingToSend works in the other direction and reduces a picker answer to a value to send, or to
 * none.
 */
#include "artwork-ui/PosterSelectionRules.h"

#include <algorithm>

namespace {

bool inTitleLanguage(const PosterModel &poster, const QString &titleLanguageCode)
{
    return !poster.languageCode() || *poster.languageCode() == titleLanguageCode;
}

} // namespace

PosterModelList PosterSelectionRules::displayedPosters(const PosterModelList &reply, const QString &titleLanguageCode,
                                                       qint64 languageFilter)
{
    PosterModelList shown;
    for (const PosterModel &poster : reply)
        if (languageFilter != 0 || inTitleLanguage(poster, titleLanguageCode))
            shown.append(poster);
    // A language-neutral image counts as own here, so with filter 1 a neutral one rated 2 still
    // stands before a foreign one rated 9.
    std::stable_sort(shown.begin(), shown.end(), [&titleLanguageCode](const PosterModel &a, const PosterModel &b) {
        const bool aOwn = inTitleLanguage(a, titleLanguageCode);
        const bool bOwn = inTitleLanguage(b, titleLanguageCode);
        if (aOwn != bOwn)
            return aOwn;
        if (a.userRating() != b.userRating())
            return a.userRating() > b.userRating();
        if (a.rating() != b.rating())
            return a.rating() > b.rating();
        if (a.resolution() != b.resolution())
            return a.resolution() > b.resolution();
        return a.posterNumber() < b.posterNumber();
    });
    return shown;
}

QString PosterSelectionRules::selectionMarkImageName(const PosterModelList &shown, qsizetype row,
                                                     const QString &titleLanguageCode, qint64 mode)
{
    if (row < 0 || row >= shown.size())
        return QStringLiteral("ScannerMarkNotSelected");
    const PosterModel &poster = shown.at(row);
    // A user's choice anywhere in the list, even far below, takes the yellow mark away from row 0.
    const bool anyChosen = std::any_of(shown.begin(), shown.end(), [](const PosterModel &p) { return p.userSelected(); });
    if (row == 0 && !anyChosen) {
        // Stricter than inTitleLanguage: a language-neutral poster in row 0 gets no yellow mark,
        // while mode 1 accepts any language.
        const bool ownLanguage = poster.languageCode() && *poster.languageCode() == titleLanguageCode;
        if (ownLanguage || mode == 1)
            return QStringLiteral("ScannerMarkSelectedYellow");
    }
    return poster.userSelected() ? QStringLiteral("ScannerMarkSelected") : QStringLiteral("ScannerMarkNotSelected");
}

QString PosterSelectionRules::ratingText(const PosterModel &poster)
{
    if (poster.userRating() < 1)
        return poster.rating() < 1 ? QString() : QString::number(poster.rating());
    QString text = QString::number(poster.userRating());
    if (poster.rating() >= 1)
        text += QStringLiteral(" (") + QString::number(poster.rating()) + QLatin1Char(')');
    return text;
}

std::optional<qint64> PosterSelectionRules::ratingToSend(qint64 answer, qint64 userRating)
{
    if (answer == userRating)
        return std::nullopt;
    // 0 and -1 both mean unrated: an answer of -1 on an own rating of 0 sends nothing, while -1 on
    // a rating of 7 sends 0.
    const bool noneBefore = userRating == 0 || userRating == -1;
    const bool noneAfter = answer == 0 || answer == -1;
    if (noneBefore && noneAfter)
        return std::nullopt;
    return answer < 0 ? 0 : answer;
}
