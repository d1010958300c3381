/*
 * Pins down what the disc, movie and series row models answer for each row kind: keys, segue,
 * titles, choices, text fields and help. Two tables hold the expected answers, and expectAnswers
 * compares one model with one table row, using the fake lookups to see which list was asked for.
 * The tests after the tables cover what does not fit in them, such as filtered entries, help texts
 * filled from the record, and calls that stop the program. The last test checks the shown texts
 * against the English string table.
 */
#include "FakeContributionLookups.h"

#include "contribution/model/ContributionDiscItemMainModel.h"
#include "contribution/model/ContributionMovieItemMainModel.h"
#include "contribution/model/ContributionSerieItemMainModel.h"
#include "model/DiscItem.h"
#include "model/MovieItem.h"
#include "model/SerieItem.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Paths.h"

#include <QFile>
#include <QStringList>
#include <QVariantMap>
#include <gtest/gtest.h>
#include <optional>

namespace {

using Type = ContributionMainModelType;

// A null pointer in a table becomes nullopt, so "no title" stays distinct from an empty title.
std::optional<QString> text(const char *value)
{
    return value ? std::optional<QString>(QString::fromUtf8(value)) : std::nullopt;
}

// Flattens the rows into one list, so that a single comparison covers their number, order and
// text.
QStringList titles(const ContributionSelectRowModels &rows)
{
    QStringList result;
    for (const auto &row : rows)
        result << row->title();
    return result;
}

// Values stay QVariants, so a comparison can tell which value each row stores and not just how it
// reads on screen.
QVariantList values(const ContributionSelectRowModels &rows)
{
    QVariantList result;
    for (const auto &row : rows)
        result << row->value();
    return result;
}

// What one row kind answers: keys, segue, editor title, choice mode and source, text field and
// checkbox. A null lookup: the row offers no choices and asks nothing.
struct RowCase {
    Type type;
    // Compared as a whole list, so the order counts: the main key comes first and a companion
    // follows, as in "cover_type" and "slip_cover". A row that writes no value of its own, such as
    // covers, has an empty list.
    QStringList dataKeys;
    const char *segue;
    // Null where the model must answer nullopt, as for the covers row.
    const char *screenTitle;
    bool multiselection;
    bool topInputHidden;
    // The exact text the fake records, argument included, as in
    // "getAllRegionCodesForDiscItemType:Blu-ray".
    const char *lookup;
    // One entry for each text field of the editor. The placeholders below run parallel to it, so
    // {S, S} goes with two placeholders, as in the movie's title row.
    QList<InputTextDataType> textTypes;
    QList<std::optional<QString>> placeholders;
    // Compared in the disc test only. The default lets the rows without a checkbox leave it out.
    const char *checkbox = nullptr;
};

const InputTextDataType S = InputTextDataType::string;
const InputTextDataType N = InputTextDataType::number;
// {none} is a list of one absent placeholder, not an empty list: the row still answers for one
// text field.
const std::optional<QString> none;

const char *const select = "ContributionSelectionViewControllerSegueIdentifier";
const char *const inputText = "ContributionInputTextViewControllerSegueIdentifier";
const char *const withCheckbox = "ContributionSelectionWithCheckboxViewControllerSegueIdentifier";

// The region code row holds only if the model has been given "Blu-ray" as its disc type, which the
// test does for each row. Kinds such as running time, genres and release date come back in the
// movie table, partly with other keys: the disc's "release_date" is the movie's
// "country_release_date".
const QList<RowCase> discCases = {
    {Type::edition, {"edition"}, inputText, "Edition", false, true, nullptr, {S}, {none}},
    {Type::coverType, {"cover_type", "slip_cover"}, withCheckbox, "Cover Type", false, true, "getAllCoverTypes", {S}, {none}, "Slip Cover"},
    {Type::mediaType, {"media_type"}, select, "Media Type", false, true, "getAllMediaTypes", {S}, {none}},
    {Type::digitalCopy, {"digital_copies"}, "ContributionSelectionDigitalCopyViewControllerSegueIdentifier", "Digital Copies", true,
     true, "getAllDigitalCopies", {S}, {none}},
    {Type::regionCode, {"region_codes"}, "ContributionSelectionRegionCodeViewControllerSegueIdentifier", "Region Codes", true, true,
     "getAllRegionCodesForDiscItemType:Blu-ray", {S}, {none}},
    {Type::highDynamicRange, {"high_dynamic_ranges"}, "ContributionSelectionHighDynamicRangeViewControllerSegueIdentifier", "HDR",
     true, true, "getAllHighDynamicRanges", {S}, {none}},
    {Type::bluRay3D, {"is3D"}, "ContributionCheckboxViewControllerSegueIdentifier", "Blu-ray 3D", false, true, nullptr, {S}, {none}},
    {Type::studio, {"studios"}, select, "Studio", true, false, "getAllStudios", {S}, {none}},
    {Type::videoStandard, {"video_standard", "mastered_in_4K"}, withCheckbox, "Video Std.", false, true, "getAllVideoStandarts", {S},
     {none}, "Mastered in 4K"},
    {Type::covers, {}, "ContributionCoversViewControllerSegueIdentifier", nullptr, false, true, nullptr, {S}, {none}},
    {Type::aspectRatio, {"aspect_ratio"}, select, "Aspect Ratio", false, false, "getAllAspectRatios", {S}, {none}},
    {Type::descriptionDiscItem, {"description"}, "ContributionDescriptionDiscItemViewControllerSegueIdentifier", "Description", false,
     true, nullptr, {S}, {none}},
    {Type::audioTrack, {"audiotracks"}, "ContributionAudiotracksViewControllerSegueIdentifier", "Audio Tracks", false, true, nullptr,
     {S}, {none}},
    {Type::subtitle, {"subtitles", "is_no_subtitles"}, "ContributionSubtitlesViewControllerSegueIdentifier", "Subtitles", true, true,
     "getAllLanguagesWithCodes", {S}, {none}},
    {Type::extraFeatures, {"extra_features", "is_no_extra"}, "ContributionInputTextWithCheckboxViewControllerSegueIdentifier",
     "Extra Features", false, true, nullptr, {S}, {none}, "The title does not contain any extra material"},
    {Type::discs, {"discs"}, "ContributionDiscsViewControllerSegueIdentifier", "Discs", false, true, nullptr, {S}, {none}},
    {Type::connectTVEpisodes, {"disc_item_episodes"}, "ContributionAddTVEpisodesViewControllerSegueIdentifier", "TV Episodes", false,
     true, nullptr, {S}, {none}},
    {Type::connectedTVSeries, {"serie_item_id_on_server"}, "ContributionTVSeriesSearchViewControllerSegueIdentifier",
     "Connect TV Series", false, true, nullptr, {S}, {none}},
    {Type::childMovieItems, {"disc_item_child_movie_items"}, "ContributionChildMoviesViewControllerSegueIdentifier", "Movies", false,
     true, nullptr, {S}, {none}},
    {Type::runningTime, {"running_time"}, inputText, "Run. Time", false, true, nullptr, {N}, {none}},
    {Type::productionYear, {"production_year"}, inputText, "Production Year", false, true, nullptr, {N}, {"Production Year"}},
    {Type::genres, {"genres"}, select, "Genres", true, true, "getAllGenres", {S}, {none}},
    {Type::parentalRating, {"parental_rating", "parental_description"}, "ContributionParentalRatingViewControllerSegueIdentifier",
     "Par. Rating", false, true, nullptr, {S}, {none}},
    {Type::releaseDate, {"release_date"}, "ContributionSingleDateViewControllerSegueIdentifier", "Release Date", false, true, nullptr,
     {S}, {none}},
};

// Poster and backdrop are left out on purpose of the comparison made here: asking their segue
// stops the program, so they have tests of their own. Several keys start with "country_", which
// sets them apart from the disc's keys for the same kinds.
const QList<RowCase> movieCases = {
    {Type::status, {"status"}, select, "Status", false, true, "getAllStatuses", {S}, {none}},
    {Type::budget, {"budget"}, inputText, "Budget", false, true, nullptr, {N}, {none}},
    {Type::revenue, {"revenue"}, inputText, "Revenue", false, true, nullptr, {N}, {none}},
    {Type::originalTitle, {"original_title"}, inputText, "Orig. Title", false, true, nullptr, {S}, {none}},
    {Type::productionCompanies, {"production_companies"}, select, "Prod. Companies", true, false, "getAllProductionCompanies", {S},
     {none}},
    {Type::productionCountries, {"production_countries"}, select, "Production Countries", true, true, "getAllCountries", {S}, {none}},
    {Type::spokenLanguages, {"spoken_languages"}, select, "Spoken Languages", true, true, "getAllLanguagesWithCodes", {S}, {none}},
    {Type::website, {"country_website"}, inputText, "Web Site", false, true, nullptr, {S}, {none}},
    {Type::title, {"title", "sort_title"}, inputText, "Title", false, true, nullptr, {S, S}, {"Title", "Sort Title"}},
    {Type::tagLine, {"tagline"}, inputText, "Tagline", false, true, nullptr, {S}, {none}},
    {Type::youtubeTrailerId, {"youtube_trailer_id"}, inputText, "Youtube Trailer ID", false, true, nullptr, {S}, {none}},
    {Type::descriptionMovieItem, {"description", "description_source"},
     "ContributionDescriptionMovieItemViewControllerSegueIdentifier", "Description", false, true, nullptr, {S}, {none}},
    {Type::runningTime, {"running_time"}, inputText, "Run. Time", false, true, nullptr, {N}, {none}},
    // Unlike the disc's, the movie's production year has no placeholder.
    {Type::productionYear, {"production_year"}, inputText, "Production Year", false, true, nullptr, {N}, {none}},
    {Type::genres, {"genres"}, select, "Genres", true, true, "getAllGenres", {S}, {none}},
    {Type::parentalRating, {"country_parental_rating", "country_parental_description"},
     "ContributionParentalRatingViewControllerSegueIdentifier", "Par. Rating", false, true, nullptr, {S}, {none}},
    {Type::releaseDate, {"country_release_date"}, "ContributionSingleDateViewControllerSegueIdentifier", "Release Date", false, true,
     nullptr, {S}, {none}},
};

// Takes the base class, so the disc and movie models go through the same checks. checkboxTitle is
// not among them, because the movie model stops the program on it for the poster.
void expectAnswers(const ContributionMainModel &row, const RowCase &expected, FakeContributionLookups &fake)
{
    // Names the row kind in each failure below, since the callers run this in a loop.
    SCOPED_TRACE(contributionMainModelTypeName(expected.type).toStdString());
    EXPECT_EQ(row.dataKeys(), expected.dataKeys);
    EXPECT_EQ(row.segueIdentifier(), QString::fromUtf8(expected.segue));
    EXPECT_EQ(row.screenTitle(), text(expected.screenTitle));
    EXPECT_EQ(row.isMultiselection(), expected.multiselection);
    EXPECT_EQ(row.isTopInputViewHidden(), expected.topInputHidden);
    EXPECT_EQ(row.inputTextDataTypes(), expected.textTypes);
    EXPECT_EQ(row.inputTextPlaceholders(), expected.placeholders);
    // The log is emptied right before the call, because one fake serves the whole loop and still
    // holds what earlier rows asked.
    fake.asked.clear();
    const ContributionSelectRowModels choices = row.selectionValues();
    if (expected.lookup) {
        // The whole log is compared, so a second lookup fails just as a wrong one does.
        EXPECT_EQ(fake.asked, QStringList{QString::fromUtf8(expected.lookup)});
        EXPECT_FALSE(choices.isEmpty());
    } else {
        EXPECT_TRUE(fake.asked.isEmpty());
        EXPECT_TRUE(choices.isEmpty());
    }
}

class ContributionRowModelTest : public ::testing::Test {
protected:
    // Google Test builds a new fixture for each test, so the entries and the log of one test do
    // not carry over into the next.
    FakeContributionLookups fake;
};

TEST_F(ContributionRowModelTest, EveryDiscKindAnswersItsEditor)
{
    const auto disc = DiscItem::create();
    // Guards the table itself: a row dropped by mistake would otherwise just go unchecked.
    EXPECT_EQ(discCases.size(), 24);
    for (const RowCase &expected : discCases) {
        ContributionDiscItemMainModel row(QStringLiteral("row"), expected.type);
        // Without a disc type the region code row asks nothing and has no choices, and its table
        // row would fail.
        row.setDiscItemType(QStringLiteral("Blu-ray"));
        expectAnswers(row, expected, fake);
        EXPECT_EQ(row.checkboxTitle(), text(expected.checkbox));
        EXPECT_TRUE(row.supportsSerieParentalRating());
        EXPECT_TRUE(row.supportsAdultParentalRating());
        const std::optional<QString> help = row.generateHelpTextForCollectionItem(*disc);
        // The value is dereferenced below, so a missing help text has to end the test here.
        ASSERT_TRUE(help.has_value());
        EXPECT_FALSE(help->isEmpty());
        // "%@" marks a place to be filled in. If it is still there, the help text was shown
        // without its argument.
        EXPECT_FALSE(help->contains(QStringLiteral("%@")));
    }
}

// Same loop as for the discs, but both parental rating answers are the opposite, and checkboxTitle
// is not asked.
TEST_F(ContributionRowModelTest, EveryMovieKindAnswersItsEditor)
{
    const auto movie = MovieItem::create();
    for (const RowCase &expected : movieCases) {
        ContributionMovieItemMainModel row(QStringLiteral("row"), expected.type);
        expectAnswers(row, expected, fake);
        EXPECT_FALSE(row.supportsSerieParentalRating());
        EXPECT_FALSE(row.supportsAdultParentalRating());
        const std::optional<QString> help = row.generateHelpTextForCollectionItem(*movie);
        ASSERT_TRUE(help.has_value());
        EXPECT_FALSE(help->contains(QStringLiteral("%@")));
    }
}

// Covers have no key to write and no editor title, yet the row still needs a segue to open its
// screen and a help text of its own.
TEST_F(ContributionRowModelTest, CoversRowHasASegueAndHelpButNoKeysOrTitle)
{
    const ContributionDiscItemMainModel covers(QStringLiteral("Covers"), Type::covers);
    EXPECT_TRUE(covers.dataKeys().isEmpty());
    EXPECT_EQ(covers.screenTitle(), std::nullopt);
    EXPECT_EQ(covers.segueIdentifier(), QStringLiteral("ContributionCoversViewControllerSegueIdentifier"));
    EXPECT_TRUE(covers.generateHelpTextForCollectionItem(*DiscItem::create())->startsWith(QStringLiteral("Covers contributed")));
}

// The answers are worked out on each read: a changed disc type shows at once.
TEST_F(ContributionRowModelTest, RegionCodesFollowTheDiscTypeAndNeedOne)
{
    // A new row has no disc type yet, so it must neither offer choices nor ask the lookups.
    ContributionDiscItemMainModel row(QStringLiteral("Region Codes"), Type::regionCode);
    EXPECT_TRUE(row.selectionValues().isEmpty());
    EXPECT_TRUE(fake.asked.isEmpty());

    row.setDiscItemType(QStringLiteral("DVD"));
    EXPECT_EQ(titles(row.selectionValues()), QStringList{"DVD A"});
    row.setDiscItemType(QStringLiteral("4K Ultra HD"));
    EXPECT_EQ(titles(row.selectionValues()), QStringList{"4K Ultra HD A"});
    // The log is not cleared between the two reads, so it shows one question for each type. An
    // answer kept from "DVD" would leave the second entry out.
    EXPECT_EQ(fake.asked, (QStringList{"getAllRegionCodesForDiscItemType:DVD", "getAllRegionCodesForDiscItemType:4K Ultra HD"}));
}

TEST_F(ContributionRowModelTest, ChoicesTakeTheirValueAndIconFromTheEntries)
{
    // Subtitles store the language name and carry its icon; an entry without an icon is left out.
    const auto subtitles = ContributionDiscItemMainModel(QString(), Type::subtitle).selectionValues();
    // The size is asserted before the indexed reads. Norsk is the entry without an icon; it is
    // missing here but present among the spoken languages below.
    ASSERT_EQ(subtitles.size(), 1);
    EXPECT_EQ(subtitles[0]->title(), QStringLiteral("Deutsch"));
    // What is shown and what is stored differ: the row reads "Deutsch" but stores "German".
    EXPECT_EQ(subtitles[0]->value(), QVariant(QStringLiteral("German")));
    EXPECT_EQ(subtitles[0]->iconName(), std::optional<QString>(QStringLiteral("german")));

    // Spoken languages store the code and need no icon.
    const auto spoken = ContributionMovieItemMainModel(QString(), Type::spokenLanguages).selectionValues();
    EXPECT_EQ(titles(spoken), (QStringList{"Deutsch", "Norsk"}));
    // The same Deutsch row that stores "German" as a subtitle stores "de" as a spoken language.
    EXPECT_EQ(values(spoken), (QVariantList{QStringLiteral("de"), QStringLiteral("no")}));
    EXPECT_EQ(spoken[0]->iconName(), std::nullopt);

    EXPECT_EQ(ContributionMovieItemMainModel(QString(), Type::productionCountries).selectionValues()[0]->iconName(),
              std::optional<QString>(QStringLiteral("norway")));
    // An entry whose name is not a text is left out; the others carry no icon.
    const auto genres = ContributionDiscItemMainModel(QString(), Type::genres).selectionValues();
    EXPECT_EQ(titles(genres), QStringList{"Drama"});
    EXPECT_EQ(genres[0]->iconName(), std::nullopt);
}

TEST_F(ContributionRowModelTest, StatusesNeedAListOfTextEntries)
{
    // Replaces one lookup function for this test. The second entry has the number 3 as its name,
    // and this one bad entry empties the whole list, although "Released" is valid. The genres, in
    // contrast, lose only the bad entry.
    ContributionLookups::shared().getAllStatuses = [] {
        return QVariantList{FakeContributionLookups::entry("Released", "Released"), QVariantMap{{"name", 3}}};
    };
    EXPECT_TRUE(ContributionMovieItemMainModel(QString(), Type::status).selectionValues().isEmpty());
}

TEST_F(ContributionRowModelTest, RatingChoicesStartUnratedAndSkipEntriesWithoutALevel)
{
    // Six entries go in and three come out. "Text level" has its level as text, "No level" has
    // none, and the fifth has the number 15 as its name, so these are dropped. A level given as
    // 18.0 is a number too and is kept.
    fake.ratings = {QVariantMap{{"name_localized", "Unrated"}, {"from", qint64(0)}},
                    QVariantMap{{"name_localized", "7"}, {"from", qint64(7)}},
                    QVariantMap{{"name_localized", "Text level"}, {"from", "12"}},
                    QVariantMap{{"name_localized", "No level"}},
                    QVariantMap{{"name_localized", 15}, {"from", qint64(15)}},
                    QVariantMap{{"name_localized", "18"}, {"from", 18.0}}};
    const auto rows = ContributionMainModel::parentalRatingRowModels(std::nullopt, false);
    // No country is recorded as "none", and false asks for the movie ratings; the call further
    // down, with Norway and true, gives "Norway:serie".
    EXPECT_EQ(fake.asked, QStringList{"getAllParentalRatingsForCountry:none:movie"});
    EXPECT_EQ(titles(rows), (QStringList{"Unrated", "7", "18"}));
    // The levels keep the number they were given, so 18.0 is passed on as it is.
    EXPECT_EQ(values(rows), (QVariantList{qint64(0), qint64(7), 18.0}));
    EXPECT_EQ(rows[0]->iconName(), std::nullopt);

    fake.asked.clear();
    fake.ratings.clear();
    // With no entries there are no rows at all: the first row, "Unrated", comes from the
    // catalogue's list and is not added by the model.
    EXPECT_TRUE(ContributionMainModel::parentalRatingRowModels(QStringLiteral("Norway"), true).isEmpty());
    EXPECT_EQ(fake.asked, QStringList{"getAllParentalRatingsForCountry:Norway:serie"});
}

TEST_F(ContributionRowModelTest, DescriptionSourcesComeInOrder)
{
    const auto sources = ContributionMovieItemMainModel::descriptionSourceRowModels();
    // Titles and values match by position, so the cover row shows "Blu-ray, DVD or HD DVD cover"
    // but stores "Cover". A new source has to go to the same place in both lists.
    EXPECT_EQ(titles(sources), (QStringList{"Blu-ray, DVD or HD DVD cover", "IMDB", "Manual text entry", "The Movie DB",
                                            "Studio website", "Wikipedia", "Translation of existing English"}));
    EXPECT_EQ(values(sources), (QVariantList{"Cover", "IMDB", "Manual", "MovieDB", "Studio", "Wikipedia", "Translation"}));
    for (const auto &source : sources)
        EXPECT_EQ(source->iconName(), std::nullopt);
}

// The help texts name the record's country and language; without them, the fallbacks.
TEST_F(ContributionRowModelTest, MovieHelpNamesTheCountryAndLanguage)
{
    // Only "de" is known, so the default code "en" finds no name and the test can see what is
    // shown instead.
    fake.languages = {{"de", QVariantMap{{"name_localized", "Deutsch"}}}};
    const auto movie = MovieItem::create();
    // Builds the help anew on each call from the movie held by reference, so the values set
    // further down show up in later calls.
    const auto help = [&](Type type) { return *ContributionMovieItemMainModel(QString(), type).generateHelpTextForCollectionItem(*movie); };

    // The website help names the country twice, once in brackets. The first count finds the
    // bracketed one and the second finds both, so filling in Norway must give two matches again.
    EXPECT_EQ(help(Type::website).count(QStringLiteral("(Release Country)")), 1);
    EXPECT_EQ(help(Type::website).count(QStringLiteral("Release Country")), 2);
    // No language code is English; the catalogue lacks one here, so the code itself shows.
    EXPECT_TRUE(help(Type::title).contains(QStringLiteral("(en)")));

    movie->setDataValue(QStringLiteral("Norway"), QStringLiteral("country_country_name"));
    movie->setDataValue(QStringLiteral("de"), QStringLiteral("language"));
    EXPECT_EQ(help(Type::website).count(QStringLiteral("Norway")), 2);
    EXPECT_TRUE(help(Type::parentalRating).contains(QStringLiteral("(Norway)")));
    EXPECT_TRUE(help(Type::releaseDate).contains(QStringLiteral("(Norway)")));
    // Two matches mean that both places in the text were filled; a plain contains would pass with
    // only one of them.
    EXPECT_EQ(help(Type::tagLine).count(QStringLiteral("Deutsch")), 2);
    EXPECT_EQ(help(Type::descriptionMovieItem).count(QStringLiteral("Deutsch")), 2);
    EXPECT_TRUE(help(Type::title).contains(QStringLiteral("(Deutsch)")));
    EXPECT_TRUE(help(Type::youtubeTrailerId).contains(QStringLiteral("(Deutsch)")));
    EXPECT_TRUE(help(Type::youtubeTrailerId).contains(QStringLiteral("v=")));
}

TEST_F(ContributionRowModelTest, PosterAndBackdropRowsAnswerTheirOwnHelpAndNoTitle)
{
    const auto movie = MovieItem::create();
    const auto serie = SerieItem::create();
    // Both kinds go through the movie and the series model, whose help texts must differ from each
    // other.
    for (Type type : {Type::poster, Type::backdrop}) {
        const ContributionMovieItemMainModel movieRow(QString(), type);
        const ContributionSerieItemMainModel serieRow(QString(), type);
        EXPECT_EQ(movieRow.screenTitle(), std::nullopt);
        EXPECT_EQ(serieRow.screenTitle(), std::nullopt);
        // Only the movie row is asked for its keys: the series model stops the program on that
        // call, as the death test shows for the poster.
        EXPECT_TRUE(movieRow.dataKeys().isEmpty());
        const QString movieHelp = *movieRow.generateHelpTextForCollectionItem(*movie);
        const QString serieHelp = *serieRow.generateHelpTextForCollectionItem(*serie);
        EXPECT_NE(movieHelp, serieHelp);
        EXPECT_TRUE(serieHelp.contains(QStringLiteral("TV Series")));
        EXPECT_FALSE(serieRow.supportsSerieParentalRating());
    }
    // A kind the series model has no help for gives nullopt; it does not stop.
    EXPECT_EQ(ContributionSerieItemMainModel(QString(), Type::status).generateHelpTextForCollectionItem(*serie), std::nullopt);
}

// Status belongs to the movie rows. The disc model answers it with neutral values: no keys, no
// title, no choices, and one text field without a placeholder. The segue is not asked here,
// because that call stops the program.
TEST_F(ContributionRowModelTest, DiscModelAnswersEmptyForMovieKinds)
{
    const ContributionDiscItemMainModel row(QString(), Type::status);
    EXPECT_TRUE(row.dataKeys().isEmpty());
    EXPECT_EQ(row.screenTitle(), std::nullopt);
    EXPECT_TRUE(row.selectionValues().isEmpty());
    EXPECT_FALSE(row.isMultiselection());
    EXPECT_TRUE(row.isTopInputViewHidden());
    EXPECT_EQ(row.checkboxTitle(), std::nullopt);
    EXPECT_EQ(row.inputTextDataTypes(), QList<InputTextDataType>{InputTextDataType::string});
    EXPECT_EQ(row.inputTextPlaceholders(), QList<std::optional<QString>>{std::nullopt});
    EXPECT_EQ(row.generateHelpTextForCollectionItem(*DiscItem::create()), std::nullopt);
}

TEST(ContributionMainModelTypeTest, CasesPrintTheirNamesInDeclarationOrder)
{
    // The tables account for the number: 24 disc rows and 17 movie rows share 5 kinds, which makes
    // 36, and poster and backdrop bring it to 38.
    EXPECT_EQ(contributionMainModelTypeCount, 38);
    EXPECT_EQ(contributionMainModelTypeName(Type::edition), QStringLiteral("edition"));
    EXPECT_EQ(contributionMainModelTypeName(Type::bluRay3D), QStringLiteral("bluRay3D"));
    // The positions are fixed because the string table test turns each index from 0 up to the
    // count into a Type. A kind added in the middle shifts the numbers that follow it.
    EXPECT_EQ(int(Type::status), 19);
    EXPECT_EQ(contributionMainModelTypeName(Type::status), QStringLiteral("status"));
    EXPECT_EQ(int(Type::poster), 31);
    EXPECT_EQ(contributionMainModelTypeName(Type::releaseDate), QStringLiteral("releaseDate"));
    EXPECT_EQ(int(InputTextDataType::string), 0);
    EXPECT_EQ(int(InputTextDataType::number), 1);
}

// Programming errors: rows that have no answer stop with the message that names them.
using ContributionRowModelDeathTest = ContributionRowModelTest;

// EXPECT_DEATH runs the statement in a child process and matches its error output against a
// regular expression. That is why the brackets and dots in the last message are escaped, and why
// the object's address is matched as "0x[0-9a-f]+".
TEST_F(ContributionRowModelDeathTest, UnansweredMembersStopWithTheirMessage)
{
    const ContributionMovieItemMainModel poster(QString(), Type::poster);
    EXPECT_DEATH((void)poster.segueIdentifier(), "Can't find segue for model type: poster");
    EXPECT_DEATH((void)ContributionMovieItemMainModel(QString(), Type::backdrop).segueIdentifier(),
                 "Can't find segue for model type: backdrop");
    EXPECT_DEATH((void)ContributionDiscItemMainModel(QString(), Type::status).segueIdentifier(),
                 "Can't find segue for model type: status");
    // The message names the class of the object itself, so the series model is reported by its own
    // name, although the text speaks of the base class.
    EXPECT_DEATH((void)ContributionSerieItemMainModel(QString(), Type::poster).dataKeys(),
                 "Not implemented in base class: <ContributionSerieItemMainModel: 0x[0-9a-f]+>");
    EXPECT_DEATH((void)poster.checkboxTitle(), "Not implemented in base class: <ContributionMovieItemMainModel: 0x[0-9a-f]+>");
    EXPECT_DEATH((void)ContributionMainModel(QString(), Type::edition).segueIdentifier(),
                 "Not implemented in base class: <ContributionMainModel: 0x[0-9a-f]+>");
    // The movie model needs a movie record for its help; a disc item is a caller's mistake and
    // stops with the name of the method.
    EXPECT_DEATH((void)poster.generateHelpTextForCollectionItem(*DiscItem::create()),
                 "ContributionMovieItemMainModel - generateHelpTextForCollectionItem\\(_:\\): wrong collectionItem type\\.");
}

} // namespace

namespace {

// The English string table holds every text the rows show, so a translation has a key to follow.
TEST_F(ContributionRowModelTest, TheEnglishTableHoldsEveryShownText)
{
    // The table is read and parsed straight from the resources, so the check does not go through
    // the translation it is meant to cover.
    QFile file(platform::Bundle::resourceDirectory() + QStringLiteral("/strings/en/Localizable.strings"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto table = platform::parseStringsTable(QString::fromUtf8(file.readAll()));
    ASSERT_TRUE(table.ok()) << table.error().localizedDescription().toStdString();
    // Absent texts are skipped, so the loops can ask for kinds a model has no answer for. "Blu-ray
    // 3D" is exempt and needs no key.
    const auto expectKey = [&](const std::optional<QString> &text) {
        if (text && *text != QLatin1String("Blu-ray 3D")) {
            EXPECT_TRUE(table.value().contains(*text)) << text->toStdString();
        }
    };
    const auto disc = DiscItem::create();
    const auto movie = MovieItem::create();
    // Goes through each kind by index, so a new one is checked without a change here.
    for (int index = 0; index < contributionMainModelTypeCount; ++index) {
        const auto type = Type(index);
        const ContributionDiscItemMainModel discRow(QString(), type);
        const ContributionMovieItemMainModel movieRow(QString(), type);
        const ContributionSerieItemMainModel serieRow(QString(), type);
        // The series row is not in this list; only its help text is checked, further down.
        for (const ContributionMainModel *row : {static_cast<const ContributionMainModel *>(&discRow),
                                                 static_cast<const ContributionMainModel *>(&movieRow)}) {
            expectKey(row->screenTitle());
            for (const auto &placeholder : row->inputTextPlaceholders())
                expectKey(placeholder);
        }
        // Asked of the disc row alone, because the movie row stops the program on checkboxTitle
        // for the poster.
        expectKey(discRow.checkboxTitle());
        expectKey(discRow.generateHelpTextForCollectionItem(*disc));
        // The series model takes the disc item here without stopping, unlike the movie model,
        // which accepts only movies.
        expectKey(serieRow.generateHelpTextForCollectionItem(*disc));
    }
    // The movie texts are keys with their "%@" places still in them.
    fake.languages = {{"en", QVariantMap{{"name_localized", "%@"}}}};
    movie->setDataValue(QStringLiteral("%@"), QStringLiteral("country_country_name"));
    for (int index = 0; index < contributionMainModelTypeCount; ++index)
        expectKey(ContributionMovieItemMainModel(QString(), Type(index)).generateHelpTextForCollectionItem(*movie));
    for (const auto &source : ContributionMovieItemMainModel::descriptionSourceRowModels())
        if (source->title() != QLatin1String("IMDB"))
            expectKey(source->title());
    // A new movie is needed here, since the one above now has "%@" as its country. Without a
    // country the label is the fallback text, which must be in the table too.
    expectKey(ContributionMovieItemMainModel::countryLabel(*MovieItem::create()));
}

} // namespace
