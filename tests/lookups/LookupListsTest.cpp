/*
 * Checks the lists of values offered for the fields of a title. They come from three places:
 * values already used by stored titles, lookup tables in the database, and property lists in the
 * resources; some lists merge two of these. A test fills the tables or settings first, then asks
 * lookups() or resourceLookups() and compares one field of the entries, usually with their order.
 * The later tests cover the mapping of single values, such as language codes, cover sizes and
 * parental levels, to names. RecordLookups comes last and applies the rating names to whole
 * records.
 */
#include "LookupsFixture.h"

#include "model/DiscItem.h"
#include "model/SerieItem.h"
#include "database/RecordLookups.h"
#include "platform/foundation/SettingsStore.h"

#include <QLocale>

namespace {

using LookupListsTest = LookupsFixture;

TEST_F(LookupListsTest, EmptyCatalogueGivesEmptyDatabaseLists)
{
    EXPECT_TRUE(db().lookups().getAllMovieItemTypes().isEmpty());
    EXPECT_TRUE(db().lookups().getAllHowWatchedValues().isEmpty());
    EXPECT_TRUE(db().lookups().getAllCategories().isEmpty());
    EXPECT_TRUE(db().lookups().getAllPurchasePlaces().isEmpty());
    EXPECT_TRUE(db().lookups().getAllLentTo().isEmpty());
    EXPECT_TRUE(db().lookups().getAllStudios().isEmpty());
    EXPECT_TRUE(db().lookups().getAllProductionCompanies().isEmpty());
    EXPECT_TRUE(db().lookups().getAllBoxSets().isEmpty());
    EXPECT_TRUE(db().lookups().getAllBudgets().isEmpty());
    EXPECT_TRUE(db().lookups().getAllRevenues().isEmpty());
    EXPECT_TRUE(db().lookups().getAllYears().isEmpty());
    // The runtimes come as an optional, so "no running times" is a missing value and not an empty
    // list.
    EXPECT_FALSE(db().lookups().getAllRuntimes().has_value());
    // These two choices are fixed and need no watched events; entries for single persons appear
    // only with the extended option.
    const QVariantList watched = db().lookups().getAllWatchedPersons();
    EXPECT_EQ(values(watched, "termKey"), QStringList({QStringLiteral("notWatched"), QStringLiteral("watched")}));
    // The aspect ratios of the resource are there without any title.
    EXPECT_FALSE(db().lookups().getAllAspectRatios().isEmpty());
}

TEST_F(LookupListsTest, RuntimeBucketsCoverTheRunningTimesInStepsOfTen)
{
    struct Case {
        QList<int> minutes;
        QStringList labels;
    };
    // The lowest time is rounded down to a multiple of ten and the highest goes up to the next
    // one, even if it is a multiple already. So 87 and 143 run from 80 to 150, or 1:20 to 2:30; 87
    // and 140 also end at 150, and a single 90 gives 90 and 100.
    const Case cases[] = {
        {{90}, {QStringLiteral("1:30"), QStringLiteral("1:40")}},
        {{87, 143}, {QStringLiteral("1:20"), QStringLiteral("1:30"), QStringLiteral("1:40"), QStringLiteral("1:50"),
                     QStringLiteral("2:00"), QStringLiteral("2:10"), QStringLiteral("2:20"), QStringLiteral("2:30")}},
        {{87, 140}, {QStringLiteral("1:20"), QStringLiteral("1:30"), QStringLiteral("1:40"), QStringLiteral("1:50"),
                     QStringLiteral("2:00"), QStringLiteral("2:10"), QStringLiteral("2:20"), QStringLiteral("2:30")}},
    };
    for (const Case &c : cases) {
        // Rows left from the case before would spoil the next one: a remaining 143 would produce
        // the label 2:30 by itself and hide whether 140 does.
        ASSERT_TRUE(exec(QStringLiteral("delete from disc_items; delete from movie_items")).ok());
        QStringList minutes;
        for (int m : c.minutes) {
            minutes << QString::number(m);
            // arg() replaces both places marked %1, so 87 inserts the id 'm87' with the running
            // time 87.
            ASSERT_TRUE(exec(QStringLiteral("insert into movie_items (id_on_server, running_time) values ('m%1', %1)").arg(m)).ok());
        }
        // A running time of 0 never counts.
        ASSERT_TRUE(exec(QStringLiteral("insert into disc_items (id_on_server, running_time) values ('zero', 0)")).ok());
        SCOPED_TRACE(qPrintable(minutes.join(u',')));
        const auto buckets = db().lookups().getAllRuntimes();
        ASSERT_TRUE(buckets.has_value());
        EXPECT_EQ(values(*buckets, "name"), c.labels);
        // The value is the start of the bucket in minutes: 1:30 is 90 and 1:20 is 80. Only the
        // first case has two labels. If the disc with time 0 counted, the first value would be 0.
        EXPECT_EQ(buckets->first().toMap().value(QStringLiteral("value")).toLongLong(),
                  c.labels.size() == 2 ? 90 : 80);
    }
}

TEST_F(LookupListsTest, ValuesInUseLeaveOutEmptyAndOutOfRangeValues)
{
    // Mixes usable values with ones that must not be listed: the year 1900, a budget and a revenue
    // of 0, an empty "how" and several nulls. The year 1999 is on a disc and on a movie, and Ann
    // watched twice, to show that repeated values appear once.
    execAll({"insert into disc_items (id_on_server, production_year, _purchase_place, _lent_to, _location, aspect_ratio) "
             "values ('d1', 1900, 'Shop', 'Ann', 'Shelf', '1.20:1'), ('d2', 1999, null, null, 'Box', '1.78:1')",
             "insert into movie_items (id_on_server, production_year, budget, revenue, _type, _purchase_place) "
             "values ('m1', 2004, 0, 500, 'Blu-ray', 'Online'), ('m2', 1999, 1000, 0, 'Digital', null)",
             "insert into watched_events (date, name, how) values (1, 'Ann', 'Cinema'), (2, 'Bob', ''), (3, 'Ann', null)",
             "insert into categories (name, disc_item_id) values ('kids', 1), ('Horror', 2)"});
    EXPECT_EQ(db().lookups().getAllYears(), QStringList({QStringLiteral("1999"), QStringLiteral("2004")}));
    EXPECT_EQ(db().lookups().getAllBudgets(), QStringList{QStringLiteral("1000")});
    EXPECT_EQ(db().lookups().getAllRevenues(), QStringList{QStringLiteral("500")});
    EXPECT_EQ(db().lookups().getAllHowWatchedValues(), QStringList{QStringLiteral("Cinema")});
    EXPECT_EQ(db().lookups().getAllLentTo(), QStringList{QStringLiteral("Ann")});
    // Sorted by name and not by insertion: "Shelf" was stored first.
    EXPECT_EQ(db().lookups().getAllLocations(), QStringList({QStringLiteral("Box"), QStringLiteral("Shelf")}));
    // Merges both tables, as "Shop" comes from a disc and "Online" from a movie.
    EXPECT_EQ(values(db().lookups().getAllPurchasePlaces(), "name"), QStringList({QStringLiteral("Online"), QStringLiteral("Shop")}));
    EXPECT_EQ(values(db().lookups().getAllCategories(), "name"), QStringList({QStringLiteral("Horror"), QStringLiteral("kids")}));

    // Database values the resource lacks come first, then the resource list in its order.
    const QStringList ratios = values(db().lookups().getAllAspectRatios(), "name");
    EXPECT_EQ(ratios.first(), QStringLiteral("1.20:1"));
    EXPECT_EQ(ratios.count(QStringLiteral("1.78:1")), 1);

    // Movie types carry id -1; one named like a disc type is listed once, as the disc type.
    const QVariantList movieTypes = db().lookups().getAllMovieItemTypes();
    // Here "Blu-ray" is still listed as a movie type; it is merged with the disc type of that name
    // only in the combined list below.
    ASSERT_EQ(movieTypes.size(), 2);
    EXPECT_EQ(movieTypes.first().toMap().value(QStringLiteral("id")).toLongLong(), -1);
    const QVariantList types = db().lookups().getAllTypesForDiscAndMovieItems();
    const QStringList typeNames = values(types, "name");
    EXPECT_EQ(typeNames.count(QStringLiteral("Blu-ray")), 1);
    EXPECT_EQ(typeNames.last(), QStringLiteral("Digital"));
    // The disc types lead the combined list with their real ids, which are above 0 and so cannot
    // be mistaken for the -1 of a movie type.
    EXPECT_GT(types.first().toMap().value(QStringLiteral("id")).toLongLong(), 0);
}

// Each kind of entry marks "not specified" in its own way, so code that handles one cannot simply
// be reused for another: the genre has a marker as its name, the runtime the value 0, the rating
// the range -1 to -1 and the year the text "-1".
TEST_F(LookupListsTest, NotSpecifiedEntriesHaveTheirShapes)
{
    EXPECT_EQ(ResourceLookups::getNotSpecifiedString(), QStringLiteral("{[<not_spec>]}"));
    const QVariantMap genre = ResourceLookups::getNotSpecifiedGenre();
    // The type is checked as well because a missing value would also convert to an empty string.
    EXPECT_EQ(genre.value(QStringLiteral("id")).typeId(), QMetaType::QString);
    EXPECT_EQ(genre.value(QStringLiteral("id")).toString(), QString());
    EXPECT_EQ(genre.value(QStringLiteral("name")).toString(), QStringLiteral("{[<not_spec>]}"));
    // Unlike the genre, the category must not have the key at all.
    EXPECT_FALSE(ResourceLookups::getNotSpecifiedCategory().contains(QStringLiteral("id")));
    const QVariantMap runtime = ResourceLookups::getNotSpecifiedRuntime();
    EXPECT_EQ(runtime.value(QStringLiteral("value")).toLongLong(), 0);
    EXPECT_EQ(runtime.value(QStringLiteral("name")).toString(), QStringLiteral("Not Specified"));
    const QVariantMap rating = ResourceLookups::getNotSpecifiedParentalRating();
    EXPECT_EQ(rating.value(QStringLiteral("from")).toLongLong(), -1);
    EXPECT_EQ(rating.value(QStringLiteral("to")).toLongLong(), -1);
    EXPECT_EQ(ResourceLookups::getNotSpecifiedYear(), QStringLiteral("-1"));
    // The moment lies 79257 days and 9017 seconds before 1970, which is 2:30:17 before the start
    // of 1753 in UTC. The next check converts to UTC first, so it gives the same text in every
    // time zone.
    EXPECT_EQ(ResourceLookups::getNotSpecifiedTimeInterval().toSecsSinceEpoch(), -6847813817LL);
    EXPECT_EQ(ResourceLookups::getNotSpecifiedTimeInterval().toUTC().toString(Qt::ISODate),
              QStringLiteral("1752-12-31T21:29:43Z"));
}

TEST_F(LookupListsTest, WatchedChoicesWithExtendedOptionListWatchersInOrder)
{
    // Must be set before the list is requested. Four events give two names, since Ann appears
    // twice and the null is skipped; with two entries per name and the two fixed ones that makes 2
    // + 2 * 2 = 6.
    platform::SettingsStore::standard().setValue(QStringLiteral("WatchedOptionExtended"), true);
    execAll({"insert into watched_events (date, name) values (1, 'Bob'), (2, 'Ann'), (3, 'Ann'), (4, null)"});
    const QVariantList entries = db().lookups().getAllWatchedPersons();
    EXPECT_EQ(values(entries, "termKey"),
              QStringList({QStringLiteral("notWatched"), QStringLiteral("watched"), QStringLiteral("notWatchedBy"),
                           QStringLiteral("notWatchedBy"), QStringLiteral("watchedBy"), QStringLiteral("watchedBy")}));
    // mid(2) skips the two fixed entries. The names are in alphabetical order within each half,
    // although Bob's event is the earlier one.
    EXPECT_EQ(values(entries, "name").mid(2),
              QStringList({QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Ann"), QStringLiteral("Bob")}));
    EXPECT_EQ(entries[2].toMap().value(QStringLiteral("name_localized")).toString(), QStringLiteral("Not Watched By Ann"));
}

TEST_F(LookupListsTest, LookupTablesKeepTheirSortAndInternalNames)
{
    const QVariantList discTypes = db().lookups().getAllDiscItemTypes();
    // For disc types both keys must hold the same text in the same order.
    EXPECT_EQ(values(discTypes, "value"), values(discTypes, "name"));
    EXPECT_TRUE(values(discTypes, "name").contains(QStringLiteral("4K Ultra HD")));

    const QVariantList copies = db().lookups().getAllDigitalCopies();
    ASSERT_FALSE(copies.isEmpty());
    // The exclusive "Not Included" comes first, then the kinds in their own order.
    ASSERT_GE(copies.size(), 2);
    EXPECT_EQ(copies.first().toMap().value(QStringLiteral("name")).toString(), QStringLiteral("Not Included"));
    // The internal name has no space while the displayed one does, so the two must not be swapped
    // in comparisons.
    EXPECT_EQ(copies.at(1).toMap().value(QStringLiteral("name")).toString(), QStringLiteral("DigitalCopy"));
    EXPECT_EQ(copies.at(1).toMap().value(QStringLiteral("name_localized")).toString(), QStringLiteral("Digital Copy"));
    const QStringList ranges = values(db().lookups().getAllHighDynamicRanges(), "name");
    ASSERT_GE(ranges.size(), 2);
    EXPECT_EQ(ranges.first(), QStringLiteral("Not Included"));
    EXPECT_EQ(ranges.at(1), QStringLiteral("HDR10"));

    // A code tied to Blu-ray is offered for Blu-ray only; untied codes for every type.
    execAll({"insert into region_codes (name, name_internal, sort, disc_item_type_id) "
             "select 'Region B (Blu-ray)', 'BD-B', 99, rowid from disc_item_types where name = 'Blu-ray'"});
    // The new code takes the row id of the Blu-ray type from the table instead of a fixed number.
    // The list reports it by its internal name 'BD-B', not by 'Region B (Blu-ray)'.
    const QStringList all = values(db().lookups().getAllRegionCodes(), "name");
    EXPECT_TRUE(all.contains(QStringLiteral("BD-B")));
    EXPECT_TRUE(values(db().lookups().getAllRegionCodesForDiscItemType(QStringLiteral("Blu-ray")), "name").contains(QStringLiteral("BD-B")));
    const QStringList forDvd = values(db().lookups().getAllRegionCodesForDiscItemType(QStringLiteral("DVD")), "name");
    EXPECT_FALSE(forDvd.contains(QStringLiteral("BD-B")));
    EXPECT_EQ(forDvd.size(), all.size() - 4) << "the template's Blu-ray codes A-C and BD-B";
    // An unknown type matches no tied code, so what remains is exactly the untied ones.
    EXPECT_EQ(values(db().lookups().getAllRegionCodesForDiscItemType(QStringLiteral("no such type")), "name"),
              QStringList({QStringLiteral("NoRegionCode"), QStringLiteral("Free")}));

    const QVariantList countries = db().lookups().getAllCountries();
    ASSERT_FALSE(countries.isEmpty());
    const QVariantMap first = countries.first().toMap();
    EXPECT_EQ(first.value(QStringLiteral("name")).toString(), QStringLiteral("Argentina"));
    EXPECT_EQ(first.value(QStringLiteral("icon_name")).toString(), QStringLiteral("argentina"));
    EXPECT_EQ(values(countries, "name").last(), QStringLiteral("United States"));
}

TEST_F(LookupListsTest, ResourceListsComeFromTheirPropertyLists)
{
    EXPECT_EQ(values(db().resourceLookups().getAllVideoStandarts(), "name"),
              QStringList({QStringLiteral("NTSC"), QStringLiteral("PAL"), QStringLiteral("SECAM")}));
    const QVariantList media = db().resourceLookups().getAllMediaTypes();
    // "TV Serie" is the internal name and "TV Series" the text on display. Correcting the spelling
    // of the first would change the key.
    EXPECT_TRUE(values(media, "name").contains(QStringLiteral("TV Serie")));
    EXPECT_TRUE(values(media, "name_localized").contains(QStringLiteral("TV Series")));
    EXPECT_TRUE(db().resourceLookups().getAllConditions().contains(QStringLiteral("Mint")));
    EXPECT_EQ(db().resourceLookups().getAllRatings().size(), 11);

    // Every audio-track type offers its channels; an unknown one has none.
    const QVariantList types = db().resourceLookups().getAllAudiotrackTypes();
    // Without this check an empty list would skip the loop and the test would pass without testing
    // a type.
    ASSERT_FALSE(types.isEmpty());
    for (const QString &type : values(types, "name")) {
        const auto channels = db().resourceLookups().getAvailableChannels(type);
        EXPECT_TRUE(channels && !channels->isEmpty()) << qPrintable(type);
    }
    // An unknown type gives no value at all, which a caller can tell apart from an empty list of
    // channels.
    EXPECT_FALSE(db().resourceLookups().getAvailableChannels(QStringLiteral("Theremin")).has_value());
    EXPECT_FALSE(db().resourceLookups().getAllAudioChannels().toList().isEmpty());
}

TEST_F(LookupListsTest, LanguagesSharingANameShowTheirCodes)
{
    // Two languages are named Portuguese, so both get their code added and the bare name must not
    // remain.
    const QVariantList withCodes = db().resourceLookups().getAllLanguagesWithCodes();
    const QStringList names = values(withCodes, "name");
    EXPECT_TRUE(names.contains(QStringLiteral("Portuguese (pt)")));
    EXPECT_TRUE(names.contains(QStringLiteral("Portuguese (pt-BR)")));
    EXPECT_FALSE(names.contains(QStringLiteral("Portuguese")));
    QStringList sorted = values(withCodes, "name_localized");
    // QString's less-than compares character codes and ignores the locale. A list sorted by
    // language rules could differ from this for accented letters.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(values(withCodes, "name_localized"), sorted);

    // This list drops the codes instead, so the shared name appears once.
    const QStringList distinct = values(db().resourceLookups().getAllLanguagesDistinct(), "name");
    EXPECT_EQ(distinct.count(QStringLiteral("Portuguese")), 1);
    // The icon is named after the language in lower case, not after its code.
    EXPECT_EQ(values(db().resourceLookups().getAllLanguagesDistinct(), "icon_name").first(), distinct.first().toLower());
}

TEST_F(LookupListsTest, LanguageForCodeMatchesCodesRegionsAndAlternatives)
{
    // The cases go from the closest match to the last resort. An exact code wins; otherwise the
    // region after "-" or "_" is dropped, so "de_AT" gives "de" and "pt-PT" gives "pt". An
    // alternative code such as "nb" leads to "no", and an unknown or empty code ends at "en".
    const struct {
        const char *code;
        const char *expected;
    } cases[] = {
        {"de-AT", "de"}, {"de_AT", "de"}, {"de", "de"}, {"en-US", "en"}, {"nb", "no"},
        {"pt-BR", "pt-BR"}, // the exact code beats the "pt" entry sorted before it
        {"pt-PT", "pt"},    {"xx", "en"}, {"", "en"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(ResourceLookups::languageForCode(QString::fromLatin1(c.code)).value(QStringLiteral("code")).toString(),
                  QString::fromLatin1(c.expected));
    }
}

TEST_F(LookupListsTest, CoverSizeLabels)
{
    // The first argument is the size from 0 to 3, and the second adds "per side" to the label.
    EXPECT_EQ(ResourceLookups::nameForCoverSize(0, false), QStringLiteral("Thumbnail (~5 kB)"));
    EXPECT_EQ(ResourceLookups::nameForCoverSize(2, true), QStringLiteral("Medium (~50 kB per side)"));
    EXPECT_EQ(ResourceLookups::nameForCoverSize(3, false), QStringLiteral("Full-size (~190 kB)"));
    // Sizes just outside the range on either side give a null string, which isNull() tells apart
    // from an empty label.
    EXPECT_TRUE(ResourceLookups::nameForCoverSize(4, false).isNull());
    EXPECT_TRUE(ResourceLookups::nameForCoverSize(-1, true).isNull());
}

TEST_F(LookupListsTest, ParentalRatingNamesAndChoices)
{
    const QString germany = QStringLiteral("Germany");
    // Level 0 means unrated, while -1 and noParentalLevel both mean that nothing was specified.
    // Other levels are looked up in the country's table: 3 is "FSK 12" in Germany, but 7 has no
    // name there and comes back as the number itself.
    EXPECT_EQ(db().resourceLookups().getParentalRating(0, germany), QStringLiteral("Unrated"));
    EXPECT_EQ(db().resourceLookups().getParentalRating(-1, germany), QStringLiteral("Not Specified"));
    EXPECT_EQ(db().resourceLookups().getParentalRating(ParentalControl::noParentalLevel, germany), QStringLiteral("Not Specified"));
    EXPECT_EQ(db().resourceLookups().getParentalRating(3, germany), QStringLiteral("FSK 12"));
    EXPECT_EQ(db().resourceLookups().getParentalRating(7, germany), QStringLiteral("7")) << "no name for the level";
    // No fallback to "Default" for a single name.
    EXPECT_EQ(db().resourceLookups().getParentalRating(2, QStringLiteral("Atlantis")), QStringLiteral("2"));
    // The last argument selects the scale for series instead of the one for movies.
    EXPECT_EQ(db().resourceLookups().getParentalRating(5, QStringLiteral("United States"), true), QStringLiteral("TV-14"));

    // A country without a table gets the "Default" choices.
    const QVariantList fallback = db().resourceLookups().getAllParentalRatingsForCountry(QStringLiteral("Atlantis"));
    // Unlike the lookup of a single name above, the list of choices does fall back for an unknown
    // country.
    ASSERT_EQ(fallback.size(), 8);
    EXPECT_EQ(fallback.first().toMap().value(QStringLiteral("name_localized")).toString(), QStringLiteral("G"));

    // With the third argument set, the list starts with an "Unrated" entry. Its range ends at 0,
    // the same level that getParentalRating calls "Unrated".
    const QVariantList unrated = db().resourceLookups().getAllParentalRatingsForCountry(germany, false, true);
    ASSERT_EQ(unrated.size(), 6);
    EXPECT_EQ(unrated.first().toMap().value(QStringLiteral("name_localized")).toString(), QStringLiteral("Unrated"));
    EXPECT_EQ(unrated.first().toMap().value(QStringLiteral("to")).toLongLong(), 0);
}

TEST_F(LookupListsTest, RatingNamesCoveringSeveralLevelsBecomeOneRange)
{
    // Denmark names levels 1 to 4 only; the UK gives "12" and "12A" to separate levels.
    const QVariantList denmark = db().resourceLookups().getAllParentalRatingsForCountry(QStringLiteral("Denmark"));
    EXPECT_EQ(values(denmark, "name_localized"),
              QStringList({QStringLiteral("A"), QStringLiteral("7"), QStringLiteral("11"), QStringLiteral("15")}));
    // Each name covers one level only, so its range starts and ends at the same number. Levels
    // without a name add no entry, and no bare number appears among the choices.
    EXPECT_EQ(values(denmark, "from"), values(denmark, "to"));
}

// The TV scale used to end at level 6: the lock's top level 8 had no series rating.
TEST_F(LookupListsTest, TheSeriesScalesNameEveryLevel)
{
    // The unknown country stands for the "Default" table, so both scales are checked.
    for (const QString &country : {QStringLiteral("United States"), QStringLiteral("Atlantis")}) {
        SCOPED_TRACE(country.toStdString());
        if (country != QLatin1String("Atlantis")) { // single names have no "Default"
            // An unnamed level comes back as its own number, so a result that differs from the
            // number proves that the level has a name.
            for (qint64 level = 1; level <= 8; ++level)
                EXPECT_NE(db().resourceLookups().getParentalRating(level, country, true), QString::number(level)) << level;
        }
        const QVariantList ranges = db().resourceLookups().getAllParentalRatingsForCountry(country, true);
        ASSERT_FALSE(ranges.isEmpty());
        // Levels 6, 7 and 8 share the name "TV-MA" and are merged into one entry from 6 to 8.
        // Without level 8 in the table the range would end too early.
        EXPECT_EQ(ranges.last().toMap().value(QStringLiteral("name_localized")).toString(), QStringLiteral("TV-MA"));
        EXPECT_EQ(ranges.last().toMap().value(QStringLiteral("from")).toLongLong(), 6);
        EXPECT_EQ(ranges.last().toMap().value(QStringLiteral("to")).toLongLong(), 8);
    }
}

TEST_F(LookupListsTest, RecordsShowTheirRatingOnTheirOwnScale)
{
    // No scale is passed in here: it follows from the kind of record. A disc stores its level and
    // country under "parental_rating" and "country_name", and level 3 is read on the German movie
    // scale.
    auto disc = DiscItem::create();
    disc->setDataValue(qint64(3), QStringLiteral("parental_rating"));
    disc->setDataValue(QStringLiteral("Germany"), QStringLiteral("country_name"));
    EXPECT_EQ(RecordLookups::parentalRatingString(*disc), QStringLiteral("FSK 12"));
    // A series uses different keys, both starting with "country_", and its level 4 is read on the
    // series scale, which gives "TV-PG".
    auto serie = SerieItem::create();
    serie->setDataValue(qint64(4), QStringLiteral("country_parental_rating"));
    serie->setDataValue(QStringLiteral("United States"), QStringLiteral("country_country_name"));
    EXPECT_EQ(RecordLookups::parentalRatingString(*serie), QStringLiteral("TV-PG"));
}

} // namespace
