/*
 * Checks which contribution rows a disc or movie record yields, by building nearly complete or
 * nearly empty records and comparing the generated table with an expected list. The baseline maps
 * completeDisc() and completeMovie() give no rows, so a test that changes one field sees just the
 * rows which that change opens. Records pass through the fixture's disc() and movie() helpers into
 * generateContributionTableContent(), and kinds(), titles() and names() flatten the result into
 * comparable lists. Language names come from the fake lookups set up anew for each test. Resource
 * directory, preferred language and localization cache are process-wide state, which the last test
 * changes and puts back before it checks anything.
 */
#include "FakeContributionLookups.h"

#include "contribution/model/ContributionDiscItemMainModel.h"
#include "contribution/model/ContributionMovieItemMainModel.h"
#include "contribution/model/ContributionTableContent.h"
#include "model/CoverFiles.h"
#include "model/DiscItem.h"
#include "model/MovieItem.h"
#include "model/SerieItem.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Paths.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

using Type = ContributionMainModelType;

// Keeps the order of the table, so comparisons against this list check the order of the rows as
// well as their presence.
QList<Type> kinds(const QList<ContributionMainModelPtr> &rows)
{
    QList<Type> result;
    for (const auto &row : rows)
        result << row->modelType();
    return result;
}

QStringList titles(const QList<ContributionMainModelPtr> &rows)
{
    QStringList result;
    for (const auto &row : rows)
        result << row->title();
    return result;
}

// Lets a failed comparison show kinds as text rather than as enum values. The comparison stays
// exact as long as contributionMainModelTypeName() gives different kinds different names.
QStringList names(const QList<Type> &types)
{
    QStringList result;
    for (Type type : types)
        result << contributionMainModelTypeName(type);
    return result;
}

// Builds a map with a single key, the shape that list fields hold: textEntry("name", "Drama")
// gives {name: Drama}. Both arguments are read as Latin-1, so UTF-8 text outside ASCII would come
// out garbled.
QVariantMap textEntry(const char *key, const char *value)
{
    return {{QString::fromLatin1(key), QString::fromLatin1(value)}};
}

// A disc title (a DVD) with every tested field filled and both covers stored.
QVariantMap completeDisc()
{
    // The numbers are wrapped in qint64 because the stored type matters: the cases below show that
    // a running time held as the text "95" counts as missing. HDR and 3D fields are left out,
    // which opens no row for a DVD but does once a case changes disc_item_type_name. The covers
    // are files rather than fields; disc() writes them.
    return {
        {"id_on_server", "D1"},
        {"disc_item_type_name", "DVD"},
        {"edition", "Special Edition"},
        {"cover_type", "Keep Case"},
        {"media_type", "Movie"},
        {"digital_copies", QVariantList{textEntry("name", "UltraViolet")}},
        {"subtitles", QVariantList{textEntry("name", "German")}},
        {"audiotracks", QVariantList{textEntry("language", "German")}},
        {"region_codes", QVariantList{textEntry("name", "2")}},
        {"studios", QVariantList{textEntry("name", "Lumen Pictures")}},
        {"video_standard", "PAL"},
        {"release_date", 1.6e9},
        {"parental_rating", qint64(3)},
        {"description", "A film."},
        {"production_year", qint64(2001)},
        {"running_time", qint64(95)},
        {"genres", QVariantList{textEntry("name", "Drama")}},
        {"aspect_ratio", "2.39:1"},
        {"extra_features", "Trailer"},
        {"discs", QVariantList{QVariantMap{{"name", "Disc 1"}, {"disc_id_side_a", "ABC"}}}},
        {"disc_item_child_movie_items", QVariantList{textEntry("id_on_server", "M1")}},
    };
}

// A movie with every tested field filled for its country and language.
QVariantMap completeMovie()
{
    // No language, en_fields or neutral_fields are set here; the cases add them to open rows for
    // fields that do hold a value. The country_country_name entry supplies the "Norway" seen in
    // the row titles.
    return {
        {"id_on_server", "M1"},
        {"status", "Released"},
        {"budget", qint64(1000000)},
        {"revenue", qint64(2000000)},
        {"running_time", qint64(101)},
        {"production_year", qint64(1999)},
        {"original_title", "Nordlys"},
        {"genres", QVariantList{textEntry("name", "Drama")}},
        {"production_companies", QVariantList{textEntry("name", "Northlight")}},
        {"production_countries", QVariantList{textEntry("name", "Norway")}},
        {"spoken_languages", QVariantList{textEntry("code", "no")}},
        {"country_parental_rating", qint64(12)},
        {"country_website", "https://example.org"},
        {"country_release_date", 1.6e9},
        {"description", "A film."},
        {"title", "Northern Lights"},
        {"sort_title", "Northern Lights"},
        {"tagline", "Look up."},
        {"youtube_trailer_id", "a1B2c3D4e5F"},
        {"country_country_name", "Norway"},
    };
}

// Every answer the editors read of a row the builders made; none of them may stop. Movie rows
// open no checkbox screen, so their checkbox label is never read.
void readEveryAnswer(const ContributionMainModel &row, const CollectionItem &record, bool checkbox)
{
    (void)row.supportsSerieParentalRating();
    (void)row.supportsAdultParentalRating();
    (void)row.selectionValues();
    (void)row.dataKeys();
    // Results cast to void are not checked, since those calls matter for returning at all. The
    // segue identifier must also hold text.
    EXPECT_FALSE(row.segueIdentifier().isEmpty());
    (void)row.isMultiselection();
    (void)row.screenTitle();
    (void)row.isTopInputViewHidden();
    if (checkbox)
        (void)row.checkboxTitle();
    // Types and placeholders must pair up one to one; a row without text inputs passes with two
    // empty lists.
    EXPECT_EQ(row.inputTextDataTypes().size(), row.inputTextPlaceholders().size());
    // Tests that a help text is present, not what it says.
    EXPECT_TRUE(row.generateHelpTextForCollectionItem(record).has_value());
}

// Fixture that owns the fake lookups and turns plain maps into records.
class ContributionTableContentTest : public filvano::test::TestEnvironment {
protected:
    void SetUp() override
    {
        // The base environment is set up before the fake is made, and TearDown() undoes the two in
        // reverse.
        TestEnvironment::SetUp();
        fake = std::make_unique<FakeContributionLookups>();
        // Replaces the whole language table with one entry. This is where the "(English)" in the
        // expected movie titles comes from.
        fake->languages = {{"en", QVariantMap{{"name_localized", "English"}}}};
    }
    void TearDown() override
    {
        fake.reset();
        TestEnvironment::TearDown();
    }

    // Creates a record from the map and, unless withCovers is false, writes a front and a back
    // cover file for it. The files are what separates a disc without a covers row from one that
    // has it. They stay on disk after the record is gone, so a later record with the same cover
    // path would find them too.
    std::shared_ptr<DiscItem> disc(const QVariantMap &data, bool withCovers = true)
    {
        auto record = DiscItem::create();
        record->setData(data);
        if (withCovers)
            for (CoverImageType side : {CoverImageType::Front, CoverImageType::Back}) {
                // The path depends on the record's service id, so the data is set before this
                // point.
                const QString path = CoverFiles::coverPathForServiceId(record->serviceId(), side, 2);
                // mkpath() also succeeds when the directory exists, so the second side passes even
                // if both covers share one. EXPECT is used because ASSERT cannot appear in a
                // function that returns a value.
                EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
                QFile file(path);
                EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                // Four bytes of text are no real image, yet they are enough for the covers row to
                // stay away. The file is closed when it leaves scope at the end of the pass,
                // before a caller sees the record.
                file.write("jpeg");
            }
        return record;
    }

    static std::shared_ptr<MovieItem> movie(const QVariantMap &data)
    {
        auto record = MovieItem::create();
        record->setData(data);
        return record;
    }

    std::unique_ptr<FakeContributionLookups> fake;
};

TEST_F(ContributionTableContentTest, CompleteRecordsGiveNoRows)
{
    EXPECT_TRUE(generateContributionTableContent(*disc(completeDisc())).isEmpty());
    EXPECT_TRUE(generateContributionTableContent(*movie(completeMovie())).isEmpty());
    // Series and episodes offer no contribution rows.
    EXPECT_TRUE(generateContributionTableContent(*SerieItem::create()).isEmpty());
}

TEST_F(ContributionTableContentTest, DiscRowsFollowTheGapsOfTheRecord)
{
    // One change to the complete disc, with the exact rows it must open, in table order. An empty
    // list means that the change opens nothing.
    struct Case {
        const char *name;
        std::function<void(QVariantMap &)> change;
        QList<Type> rows;
    };
    // The returned function keeps the key as a bare pointer, so keys must outlive it, as string
    // literals do. Inserting replaces the value that completeDisc() put there.
    const auto set = [](const char *key, QVariant value) {
        return [key, value](QVariantMap &data) { data.insert(QString::fromLatin1(key), value); };
    };
    const auto remove = [](QStringList keys) {
        return [keys](QVariantMap &data) {
            for (const QString &key : keys)
                data.remove(key);
        };
    };
    // Used by two cases, so that the same six gaps give no rows for a box set and six rows for a
    // plain title.
    const QStringList boxSetFields{"subtitles", "audiotracks", "studios", "production_year", "genres", "aspect_ratio"};
    const QList<Case> cases = {
        {"an empty edition text is present", set("edition", QString()), {}},
        {"an absent edition", remove({"edition"}), {Type::edition}},
        {"a box set lacks nothing a box set has",
         [&](QVariantMap &data) {
             // remove() only returns a function; the second pair of parentheses applies it to this
             // map.
             remove(boxSetFields)(data);
             data.insert("is_box_set_on_server", true);
         },
         {}},
        {"the same fields of a plain title", remove(boxSetFields),
         {Type::subtitle, Type::audioTrack, Type::studio, Type::productionYear, Type::genres, Type::aspectRatio}},
        {"no subtitles, marked as such",
         [&](QVariantMap &data) {
             // The flag outweighs the empty list. Without it, the same empty list opens the
             // subtitle row, as the case after this one shows.
             data.insert("subtitles", QVariantList{});
             data.insert("is_no_subtitles", true);
         },
         {}},
        {"an empty subtitle list", set("subtitles", QVariantList{}), {Type::subtitle}},
        {"a list of texts is no filled list", set("subtitles", QVariantList{"German"}), {Type::subtitle}},
        {"a DVD without HDR", remove({"high_dynamic_ranges"}), {}},
        {"a 4K title without HDR", set("disc_item_type_name", "4K Ultra HD"), {Type::highDynamicRange}},
        {"a 4K title with HDR is never 3D",
         [&](QVariantMap &data) {
             // The record has no is3D value, which would open the 3D row on a "Blu-ray" but does
             // not here.
             data.insert("disc_item_type_name", "4K Ultra HD");
             data.insert("high_dynamic_ranges", QVariantList{textEntry("name", "HDR10")});
         },
         {}},
        {"a Blu-ray without is3D", set("disc_item_type_name", "Blu-ray"), {Type::bluRay3D}},
        {"a Blu-ray with is3D false",
         [&](QVariantMap &data) {
             // A stored false is treated like an absent value: the row stays open until the disc
             // is marked as 3D.
             data.insert("disc_item_type_name", "Blu-ray");
             data.insert("is3D", false);
         },
         {Type::bluRay3D}},
        {"a Blu-ray with is3D as text",
         [&](QVariantMap &data) {
             // The text "1" does not close the row although it could be converted to a number; the
             // numeric 1 in the next case does.
             data.insert("disc_item_type_name", "Blu-ray");
             data.insert("is3D", "1");
         },
         {Type::bluRay3D}},
        {"a Blu-ray 3D",
         [&](QVariantMap &data) {
             data.insert("disc_item_type_name", "Blu-ray");
             data.insert("is3D", qint64(1));
         },
         {}},
        {"no discs", remove({"discs"}), {Type::discs}},
        {"one disc without a side-A id", set("discs", QVariantList{textEntry("name", "Disc 1")}), {Type::discs}},
        {"one disc with an empty side-A id",
         set("discs", QVariantList{QVariantMap{{"name", "Disc 1"}, {"disc_id_side_a", ""}}}), {Type::discs}},
        {"two discs without ids", set("discs", QVariantList{textEntry("name", "Disc 1"), textEntry("name", "Disc 2")}), {}},
        {"a TV series without a series",
         set("media_type", "TV Serie"), {Type::connectedTVSeries}},
        {"a TV series with its series",
         [&](QVariantMap &data) {
             // Knowing the series swaps one row for the other: connectedTVSeries goes and
             // connectTVEpisodes takes its place.
             data.insert("media_type", "TV Serie");
             data.insert("serie_item_id_on_server", "S1");
         },
         {Type::connectTVEpisodes}},
        {"a title that works as its series",
         [&](QVariantMap &data) {
             // The media type stays "Movie" from the baseline. A series id can open the episodes
             // row even without a TV media type, as record D4 further down shows, and
             // work_as_tvseries keeps it closed.
             data.insert("serie_item_id_on_server", "S1");
             data.insert("work_as_tvseries", true);
         },
         {}},
        {"running time 0", set("running_time", qint64(0)), {Type::runningTime}},
        {"running time as text", set("running_time", "95"), {Type::runningTime}},
        {"parental rating -1", set("parental_rating", qint64(-1)), {Type::parentalRating}},
        {"parental rating 0 is a rating", set("parental_rating", qint64(0)), {}},
        {"no extras, marked as such",
         [&](QVariantMap &data) {
             // The flag stands in for the missing text, in the way is_no_subtitles does for the
             // subtitle list.
             data.remove("extra_features");
             data.insert("is_no_extra", true);
         },
         {}},
        {"child movies that hold a number",
         set("disc_item_child_movie_items", QVariantList{QVariantMap{{"id_on_server", 7}}}), {Type::childMovieItems}},
        {"a stored null is nothing", set("edition", QVariant::fromValue(nullptr)), {Type::edition}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh baseline per case keeps one change from leaking into the next.
        QVariantMap data = completeDisc();
        c.change(data);
        EXPECT_EQ(names(kinds(generateContributionTableContent(*disc(data)))), names(c.rows));
    }
}

TEST_F(ContributionTableContentTest, CoversRowWhenACoverIsMissingOrCanBeBetter)
{
    // The record without covers goes first. Both records carry the id D1, so if they share cover
    // paths, files written earlier would hide the row expected here.
    EXPECT_EQ(kinds(generateContributionTableContent(*disc(completeDisc(), false))), QList<Type>{Type::covers});
    auto better = disc(completeDisc());
    // Both cover files exist at this point, so the row comes from this flag alone.
    better->setCanImproveBackCoverQuality(true);
    EXPECT_EQ(kinds(generateContributionTableContent(*better)), QList<Type>{Type::covers});
}

TEST_F(ContributionTableContentTest, AnEmptyDiscListsItsRowsInOrder)
{
    // The three settings add rows of their own: "Blu-ray" brings the 3D row, "TV Serie" the series
    // row, and false the covers row, giving 21 in all. HDR is missing from the list because it
    // belongs to the 4K type. The temporary record may be gone after this statement, so the rows
    // have to answer the checks below without it.
    const auto rows = generateContributionTableContent(*disc({{"id_on_server", "D2"}, {"disc_item_type_name", "Blu-ray"},
                                                                {"media_type", "TV Serie"}}, false));
    EXPECT_EQ(titles(rows), (QStringList{"Edition", "Cover Type", "Digital Copies", "Subtitles", "Audio Tracks", "Connect TV Series",
                                         "Region Codes", "Studios", "Blu-ray 3D", "Video Std.", "Release Date", "Par. Rating",
                                         "Description", "Covers", "Production Year", "Run. Time", "Genres", "Aspect Ratio",
                                         "Extra Features", "Discs", "Movies"}));
    for (const auto &row : rows) {
        // A pointer cast gives null for a row of another class, which fails the check.
        EXPECT_TRUE(dynamic_cast<const ContributionDiscItemMainModel *>(row.get()));
        // Only the region codes carry the disc's type, for the codes of that format.
        EXPECT_EQ(row->discItemType(), row->modelType() == Type::regionCode ? std::optional<QString>("Blu-ray") : std::nullopt);
    }
}

TEST_F(ContributionTableContentTest, MovieRowsNameTheCountryAndLanguage)
{
    // With no country in the record, the titles fall back to "Release Country"; with no language
    // they use English. A missing sort title adds no row of its own, since the title row covers
    // it.
    const auto rows = generateContributionTableContent(*movie({{"id_on_server", "M2"}}));
    EXPECT_EQ(titles(rows), (QStringList{"Status", "Budget", "Revenue", "Running Time", "Production Year", "Orig. Title", "Genres",
                                         "Prod. Company", "Production Countries", "Spoken Languages",
                                         "Par. Rating (Release Country)", "Web Site (Release Country)",
                                         "Release Date (Release Country)", "Description (English)", "Title (English)",
                                         "Tagline (English)", "Youtube Trailer ID (English)"}));
    for (const auto &row : rows)
        EXPECT_TRUE(dynamic_cast<const ContributionMovieItemMainModel *>(row.get()));
}

TEST_F(ContributionTableContentTest, MovieRowsFollowNeutralAndEnglishFields)
{
    // The changes are inserted first and the keys in remove are taken out afterwards; rows holds
    // the expected titles in table order.
    struct Case {
        const char *name;
        QVariantMap changes;
        QStringList remove;
        QStringList rows;
    };
    // Naming a field in en_fields or neutral_fields opens its row although the field is filled.
    // The lists are comma-separated, and their order does not matter:
    // "country_website,country_parental_rating" still gives the rating row before the website row.
    // A gap in either title or sort title leads to the same title row.
    const QList<Case> cases = {
        {"an English description", {{"en_fields", "description"}}, {}, {"Description (English)"}},
        {"a neutral website and rating", {{"neutral_fields", "country_website,country_parental_rating"}}, {},
         {"Par. Rating (Norway)", "Web Site (Norway)"}},
        {"a title without a sort title", {}, {"sort_title"}, {"Title (English)"}},
        {"an English sort title", {{"en_fields", "sort_title"}}, {}, {"Title (English)"}},
        {"rating -1 and running time 0", {{"country_parental_rating", qint64(-1)}, {"running_time", qint64(0)}}, {},
         {"Running Time", "Par. Rating (Norway)"}},
        {"an empty genre list", {{"genres", QVariantList{}}}, {}, {"Genres"}},
        {"German data", {{"language", "de"}, {"en_fields", "tagline"}}, {}, {"Tagline (Deutsch)"}},
    };
    // Must be in place before the loop, because the German case takes its "Deutsch" label from
    // this entry.
    fake->languages.insert("de", QVariantMap{{"name_localized", "Deutsch"}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QVariantMap data = completeMovie();
        // Values from the case replace those of the baseline where a key is in both maps.
        data.insert(c.changes);
        for (const QString &key : c.remove)
            data.remove(key);
        EXPECT_EQ(titles(generateContributionTableContent(*movie(data))), c.rows);
    }
}

// The builders make only rows whose every answer exists: the fatal stops stay unreachable.
TEST_F(ContributionTableContentTest, EveryBuiltRowAnswersEverything)
{
    QList<Type> seen;
    // Reads the answers of the rows of one record and notes each new kind once, so the size of
    // seen counts distinct kinds rather than rows.
    const auto readAll = [&](const CollectionItem &record, bool isDisc) {
        for (const auto &row : generateContributionTableContent(record)) {
            SCOPED_TRACE(contributionMainModelTypeName(row->modelType()).toStdString());
            readEveryAnswer(*row, record, isDisc);
            if (!seen.contains(row->modelType()))
                seen << row->modelType();
        }
    };
    // No single format opens both special rows: "Blu-ray" gives the 3D row and "4K Ultra HD" the
    // HDR row. The region code row also carries the format, so its answers are read for all three.
    for (const char *type : {"DVD", "Blu-ray", "4K Ultra HD"})
        readAll(*disc({{"id_on_server", "D3"}, {"disc_item_type_name", type}, {"media_type", "TV Serie"}}, false), true);
    // The records above have no series and so give connectedTVSeries; this one has a series id and
    // supplies connectTVEpisodes.
    readAll(*disc({{"id_on_server", "D4"}, {"serie_item_id_on_server", "S1"}}, false), true);
    readAll(*movie({{"id_on_server", "M3"}}), false);
    // Every kind but the poster and backdrop, which the selection screen makes itself.
    EXPECT_EQ(seen.size(), contributionMainModelTypeCount - 2);
    // The size check says that two kinds are absent, and these two checks say which. A kind newly
    // added to the count but built by none of these records makes the size check fail.
    EXPECT_FALSE(seen.contains(Type::poster));
    EXPECT_FALSE(seen.contains(Type::backdrop));
}

// The "TV Series" test reads the stored media type, never its shown text: the row is there in
// every language. Another string table translates "TV Series" and the row titles.
TEST_F(ContributionTableContentTest, TvSeriesRowShowsUnderAnotherLanguage)
{
    // Builds a new record and table on each call, so the answer reflects the language in force at
    // that moment.
    const auto seriesRows = [&] {
        QList<Type> found;
        for (const auto &row : generateContributionTableContent(*disc({{"id_on_server", "D5"}, {"media_type", "TV Serie"}})))
            if (row->modelType() == Type::connectedTVSeries || row->modelType() == Type::connectTVEpisodes)
                found << row->modelType();
        return found;
    };
    EXPECT_EQ(seriesRows(), QList<Type>{Type::connectedTVSeries});

    QTemporaryDir resources;
    ASSERT_TRUE(QDir().mkpath(resources.filePath("strings/de")));
    // Kept both as the source of the copy below and as the value to restore.
    const QString shipped = platform::Bundle::resourceDirectory();
    // The temporary directory replaces the whole resource directory, so the default values have to
    // be there as well as the string tables.
    ASSERT_TRUE(QFile::copy(shipped + "/DefaultValues.plist", resources.filePath("DefaultValues.plist")));
    // The same entries go into all three tables, so the translation is found whichever of them a
    // lookup uses.
    for (const char *table : {"Localizable", "Database", "Plist"}) {
        QFile file(resources.filePath(QStringLiteral("strings/de/%1.strings").arg(QLatin1String(table))));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // "Blu-ray 3D" gets a translation that differs by one hyphen, so the checks at the end
        // would notice if the product name were looked up.
        file.write("\"TV Series\" = \"Fernsehserie\";\n\"Connect TV Series\" = \"Fernsehserie verbinden\";\n"
                   "\"Blu-ray 3D\" = \"Blu-ray-3D\";\n");
    }
    // The cache is reset after the directory and language change, so texts loaded earlier are not
    // served from the old tables.
    platform::Bundle::setResourceDirectory(resources.path());
    platform::setPreferredLanguage(QStringLiteral("de"));
    platform::resetLocalizationCache();
    // Everything that needs German is collected into locals before the settings go back. No ASSERT
    // stands between the switch and the restore, since its early return would leave the changed
    // settings to later tests.
    const auto german = disc({{"id_on_server", "D5"}, {"media_type", "TV Serie"}, {"disc_item_type_name", "Blu-ray"}});
    const auto rows = generateContributionTableContent(*german);
    const std::optional<QString> title3D = ContributionDiscItemMainModel(QString(), Type::bluRay3D).screenTitle();
    const QList<Type> germanRows = seriesRows();
    // The same three steps in reverse effect, again with the cache reset last.
    platform::setPreferredLanguage({});
    platform::Bundle::setResourceDirectory(shipped);
    platform::resetLocalizationCache();

    EXPECT_EQ(germanRows, QList<Type>{Type::connectedTVSeries});
    // The titles are read after the switch back, so this holds only if a row keeps the title it
    // got when it was built.
    EXPECT_TRUE(titles(rows).contains(QStringLiteral("Fernsehserie verbinden")));
    // Product names read the same in every language.
    EXPECT_TRUE(titles(rows).contains(QStringLiteral("Blu-ray 3D")));
    // Unlike the row titles, this screen title was fetched while German was still active.
    EXPECT_EQ(title3D, std::optional<QString>(QStringLiteral("Blu-ray 3D")));
}

} // namespace
