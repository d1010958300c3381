/*
 * Checks the poster selection rules as plain functions, without a window, service or database:
 * which posters are shown and in what order, which mark a row gets, how ratings are written and
 * what a rating answer sends. Two helpers build a model from a few values and reduce a list to its
 * ids, so that the case tables can compare simple values.
 */
#include "artwork-ui/PosterSelectionRules.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// id, language ("" for neutral), own rating, service rating, resolution, number, chosen.
PosterModel poster(const char *id, const char *language, qint64 userRating, qint64 rating, qint64 resolution = 1000,
                   qint64 number = 0, bool chosen = false)
{
    // The id doubles as the hash, and the image addresses stay empty because nothing is downloaded
    // here.
    PosterModel model(QString::fromLatin1(id), {}, {}, QString::fromLatin1(id));
    // For a neutral poster the setter is not called at all, which leaves the model's default
    // language in place.
    if (*language)
        model.setLanguageCode(QString::fromLatin1(language));
    model.setUserRating(userRating);
    model.setRating(rating);
    model.setResolution(resolution);
    model.setPosterNumber(number);
    model.setUserSelected(chosen);
    return model;
}

// The order is kept, so one comparison of ids covers both the filter and the sorting.
QStringList ids(const PosterModelList &posters)
{
    QStringList list;
    for (const PosterModel &p : posters)
        list << p.serviceID();
    return list;
}

} // namespace

TEST(PosterSelectionRulesTest, FiltersAndOrdersByLanguageGroupThenRatingsResolutionAndNumber)
{
    // For a Dutch title nl-own leads through its own rating of 7, although the service gives it 2.
    // The service ratings then decide: neutral with 5, the two posters with 4, nl-low with 3.
    // nl-n2 stands before nl-n1 in the reply, so number 1 coming before 2 proves the sort by
    // number.
    const PosterModelList reply{poster("en-top", "en", 9, 9, 2000), poster("nl-low", "nl", 0, 3),
                                poster("neutral", "", 0, 5),        poster("nl-own", "nl", 7, 2),
                                poster("nl-n2", "nl", 0, 4, 1000, 2), poster("nl-n1", "nl", 0, 4, 1000, 1),
                                poster("nl-same-a", "nl", 0, 1, 500), poster("nl-same-b", "nl", 0, 1, 500)};
    struct Case {
        const char *name;
        const char *titleLanguage;
        qint64 filter;
        QStringList expected;
    };
    // The language group outranks the ratings. For an English title with filter 1, neutral has no
    // own rating and still comes before nl-own with its 7.
    const Case cases[] = {
        // Default language for a Dutch title: the English poster is gone, the neutral one sorts
        // among the Dutch ones; equal keys keep the reply's order.
        {"Dutch, default language", "nl", 0,
         {"nl-own", "neutral", "nl-n1", "nl-n2", "nl-low", "nl-same-a", "nl-same-b"}},
        // All languages: the best-rated English poster still comes after every Dutch one.
        {"Dutch, all languages", "nl", 1,
         {"nl-own", "neutral", "nl-n1", "nl-n2", "nl-low", "nl-same-a", "nl-same-b", "en-top"}},
        {"English, default language", "en", 0, {"en-top", "neutral"}},
        {"English, all languages", "en", 1,
         {"en-top", "neutral", "nl-own", "nl-n1", "nl-n2", "nl-low", "nl-same-a", "nl-same-b"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ids(PosterSelectionRules::displayedPosters(reply, QString::fromLatin1(c.titleLanguage), c.filter)), c.expected);
    }
}

TEST(PosterSelectionRulesTest, TheYellowMarkOnlyOnTheFirstRowWhileNothingIsChosen)
{
    const QString yellow = QStringLiteral("ScannerMarkSelectedYellow");
    const QString chosen = QStringLiteral("ScannerMarkSelected");
    const QString plain = QStringLiteral("ScannerMarkNotSelected");
    struct Case {
        const char *name;
        PosterModelList list;
        qint64 mode;
        QStringList expected;
    };
    // The title's language is "nl" in each case. In mode 0 the first row is yellow only if its
    // poster has that language; a neutral one does not qualify, although the ordering counts it in
    // the title's group. Mode 1 ignores the language.
    const Case cases[] = {
        {"first poster in the title's language", {poster("a", "nl", 0, 5), poster("b", "nl", 0, 4)}, 0, {yellow, plain}},
        {"language-neutral first poster", {poster("a", "", 0, 5), poster("b", "nl", 0, 4)}, 0, {plain, plain}},
        {"foreign first poster", {poster("a", "en", 0, 5)}, 0, {plain}},
        {"backdrops: the first always", {poster("a", "", 0, 5), poster("b", "en", 0, 4)}, 1, {yellow, plain}},
        {"a chosen image takes the yellow mark away", {poster("a", "nl", 0, 5), poster("b", "nl", 0, 4, 1000, 0, true)}, 0,
         {plain, chosen}},
        {"a chosen backdrop too", {poster("a", "nl", 0, 5, 1000, 0, true), poster("b", "nl", 0, 4)}, 1, {chosen, plain}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList marks;
        // Each row is asked for separately but with the whole list, since the first row's mark
        // depends on the others: when the second poster is chosen, the first turns from yellow to
        // plain.
        for (qsizetype row = 0; row < c.list.size(); ++row)
            marks << PosterSelectionRules::selectionMarkImageName(c.list, row, QStringLiteral("nl"), c.mode);
        EXPECT_EQ(marks, c.expected);
    }
}

TEST(PosterSelectionRulesTest, RatingTextAndWhatARatingSends)
{
    // The own rating comes first and the service's follows in brackets. A 0 means that there is no
    // rating and its part is left out, so two zeros give an empty text.
    EXPECT_EQ(PosterSelectionRules::ratingText(poster("a", "", 8, 6)), "8 (6)");
    EXPECT_EQ(PosterSelectionRules::ratingText(poster("a", "", 8, 0)), "8");
    EXPECT_EQ(PosterSelectionRules::ratingText(poster("a", "", 0, 6)), "6");
    EXPECT_EQ(PosterSelectionRules::ratingText(poster("a", "", 0, 0)), "");

    struct Case {
        qint64 answer;
        qint64 userRating;
        // No value means that nothing is sent, while 0 is a value that is sent to remove a rating.
        // The two must stay distinct.
        std::optional<qint64> sent;
    };
    // Both -1 and 0 count as "no rating" and are compared as 0 with the own rating: over 6 they
    // send 0, over 0 there is no change and nothing is sent.
    const Case cases[] = {
        {7, 7, std::nullopt}, // the value already given
        {-1, 0, std::nullopt}, // "No Rating" without an own rating
        {0, 0, std::nullopt},
        {-1, 6, 0},           // "No Rating" on a rated image sends "0"
        {0, 6, 0},
        {9, 0, 9},
        {3, 6, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.answer << " over " << c.userRating);
        EXPECT_EQ(PosterSelectionRules::ratingToSend(c.answer, c.userRating), c.sent);
    }
}
