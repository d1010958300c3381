/*
 * Records are made from literal value maps, turned into detail rows, and compared by title, shown
 * text and icon. Most cases are table entries that go through check(), which puts the record into
 * a new DetailsContentProvider and asks it for the row of one field. Box set discs, placeholders,
 * director rows and whole sections are read with direct calls, because their data can't be seen in
 * the shown text alone. Some results also depend on state outside the record: the title
 * preference, the group configurations, the device idiom and the serie_items table. That state has
 * to be in place before the row is asked for.
 */
#include "DetailsFixture.h"

#include "details/DetailsContentProvider.h"
#include "details/DiscDetailsRows.h"
#include "details/GeneralDetailsRows.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/SettingsStore.h"
#include "settings/GroupConfiguration.h"
#include "settings/ListViewSettings.h"

#include <functional>
#include <variant>

namespace {

using Field = GeneralDataFieldType::Base;
using Personal = PersonalDataFieldType::Case;
using FieldChoice = std::variant<GeneralDataFieldType, PersonalDataFieldType>;

// Builds the value map of a record with the server id T1 already in it. A caller that needs
// another id passes id_on_server itself, as the box set test does with T2 and T3.
QVariantMap data(std::initializer_list<std::pair<const char *, QVariant>> values)
{
    QVariantMap map{{QStringLiteral("id_on_server"), QStringLiteral("T1")}};
    // QVariantMap::insert replaces the value of an existing key, so a passed id_on_server wins
    // over T1, and of two equal keys the later one stays.
    for (const auto &[key, value] : values)
        map.insert(QLatin1String(key), value);
    return map;
}

// Builds one entry of a list value such as genres, persons or remotes. Further keys like type, id
// or sort go into the second argument.
QVariantMap named(const char *name, std::initializer_list<std::pair<const char *, QVariant>> more = {})
{
    // The name is read as Latin-1, one character per byte, so only ASCII names come through
    // unchanged here.
    QVariantMap entry{{QStringLiteral("name"), QLatin1String(name)}};
    for (const auto &[key, value] : more)
        entry.insert(QLatin1String(key), value);
    return entry;
}

// Makes episode maps that take turns through the seasons while the episode number runs on across
// all of them. episodes(13, 2) gives seasons 1, 2, 1, 2 and so on, which is 7 episodes in season 1
// and 6 in season 2, numbered 1 to 13. The seasons argument must not be 0 when count is positive,
// since it is the divisor.
QVariantList episodes(int count, int seasons)
{
    QVariantList list;
    // With fewer episodes than seasons the later seasons never occur, so the count of distinct
    // seasons is the smaller of the two arguments.
    for (int i = 0; i < count; ++i)
        list.append(QVariantMap{{QStringLiteral("season_number"), qint64(1 + i % seasons)},
                                {QStringLiteral("episode_number"), qint64(i + 1)}});
    return list;
}

class DetailsRowBuildersTest : public DetailsFixture {
protected:
    // One expected row. The members are filled by position in the tables, so a new member belongs
    // at the end with a default, like the icon, or every entry has to change.
    struct Example {
        const char *name;
        CollectionItemPtr item;
        // The enumerator given in a table decides which alternative is held, and with it which
        // detailsRow() overload check() calls.
        FieldChoice field;
        // 0 asks for the row of normal display and 1 for the row of editing, where absent data
        // often gives a "(no data)" row. It reaches general fields only; for a personal field
        // check() drops it, so the 1 in the notes example has no effect.
        int mode;
        const char *title; // null: the row is left out
        // An empty string means that the row exists but shows no text, as with the IMDb rows that
        // carry an icon. It is not read when the title is null.
        const char *shown;
        // Leaving this out is an expectation too: the row must then have no icon name at all.
        const char *icon = nullptr;
    };

    // Runs one example from record to row. The provider is new each time, so no item or section
    // setup passes from one example to the next.
    static void check(const Example &example)
    {
        // Adds the example's name to each failure below, which would otherwise point at the same
        // few lines for every table entry.
        SCOPED_TRACE(example.name);
        DetailsContentProvider provider;
        provider.setItem(example.item);
        const DetailsSectionRowPtr row = std::holds_alternative<GeneralDataFieldType>(example.field)
            ? provider.detailsRow(std::get<GeneralDataFieldType>(example.field), example.mode)
            : provider.detailsRow(std::get<PersonalDataFieldType>(example.field));
        if (!example.title) {
            // The streamed part is evaluated only when the expectation fails, that is when there
            // is a row, so the null pointer of the passing case is not dereferenced.
            EXPECT_FALSE(row) << row->shownText().toStdString();
            return;
        }
        // A fatal failure leaves check() only. The caller's loop goes on with its next example.
        ASSERT_TRUE(row);
        // Expected texts are decoded as UTF-8 because some hold non-ASCII letters, such as the
        // "Léon" of the title test.
        EXPECT_EQ(row->detailTitle(), QString::fromUtf8(example.title));
        EXPECT_EQ(row->shownText(), QString::fromUtf8(example.shown));
        // Both sides are optionals, so a missing icon name and an empty one count as different.
        EXPECT_EQ(row->iconName(), example.icon ? std::optional(QString::fromUtf8(example.icon)) : std::nullopt);
    }
};

// Covers the general fields in a table first, then two builders whose result the shown text can't
// tell apart or doesn't show.
TEST_F(DetailsRowBuildersTest, RowsOfTheServiceData)
{
    // Several pairs differ in one input only and mark a boundary. A running time of 125 is 2 hours
    // and 5 minutes, "2:05", and 0 drops the row, while a country running time of 0 is kept as
    // "0:00". Air day 7 reads "Daily", but 8 has no text: normal display leaves the row out and
    // editing shows "(no data)". Titles can follow the count, "Genre" for one entry and "Genres"
    // for none, and an entry without a name isn't counted. Disc types are ordered by their sort
    // value, with the one that lacks it first.
    const Example table[] = {
        {"seasons and episodes on a disc", record<DiscItem>(data({{"disc_item_episodes", episodes(13, 2)}})),
         Field::connectedEpisodes, 0, "Con. Episodes", "2 Seasons, 13 Episodes"},
        {"one season", record<DiscItem>(data({{"disc_item_episodes", episodes(13, 1)}})), Field::connectedEpisodes, 0,
         "Con. Episodes", "1 Season, 13 Episodes"},
        {"a series disc without episodes", record<DiscItem>(data({{"serie_item_id_on_server", QStringLiteral("S9")}})),
         Field::connectedEpisodes, 0, "Con. Episodes", "Episodes Not Available"},
        {"a disc that works as a series", record<DiscItem>(data({{"serie_item_id_on_server", QStringLiteral("S9")},
                                                                 {"work_as_tvseries", qint64(1)}})),
         Field::connectedEpisodes, 0, nullptr, nullptr},
        {"no child movies in editing", record<DiscItem>(data({})), Field::connectedChildMovieItems, 1, "Includes", "0 Movies"},
        {"no series in editing", record<DiscItem>(data({})), Field::connectedTVSeries, 1, "Con. Series", "TV Series"},
        {"no connected discs in editing", record<MovieItem>(data({})), Field::connectedDiscTitles, 1, "Con. Discs",
         "0 Disc Titles"},
        {"no connected discs", record<MovieItem>(data({})), Field::connectedDiscTitles, 0, nullptr, nullptr},
        {"air day 7", record<SerieItem>(data({{"country_air_day", qint64(7)}})), Field::countryAirDay, 0, "Air Day", "Daily"},
        {"air day 8", record<SerieItem>(data({{"country_air_day", qint64(8)}})), Field::countryAirDay, 0, nullptr, nullptr},
        {"air day 8 in editing", record<SerieItem>(data({{"country_air_day", qint64(8)}})), Field::countryAirDay, 1,
         "Air Day", "(no data)"},
        {"running time 125", record<MovieItem>(data({{"running_time", qint64(125)}})), Field::runningTime, 0, "Run. Time", "2:05"},
        {"running time 0", record<MovieItem>(data({{"running_time", qint64(0)}})), Field::runningTime, 0, nullptr, nullptr},
        {"country running time 0", record<SerieItem>(data({{"country_running_time", qint64(0)}})),
         Field::countryRunningTime, 0, "Run. Time", "0:00"},
        {"a series rating not specified", record<SerieItem>(data({{"country_parental_rating", qint64(-1)}})),
         Field::countryParentalRating, 0, nullptr, nullptr},
        {"a disc rating without country", record<DiscItem>(data({{"parental_rating", qint64(0)},
                                                                 {"parental_description", QStringLiteral("violence")}})),
         Field::parentalRating, 0, "Par. Rating", "Unrated (violence)"},
        {"the IMDb placeholder id", record<DiscItem>(data({{"imdb_id", QStringLiteral("tt0000000")}})), Field::imdbId,
         0, nullptr, nullptr},
        {"an IMDb id", record<DiscItem>(data({{"imdb_id", QStringLiteral("tt0113277")}})), Field::imdbId, 0, "IMDB",
         "", "DetailsIMDBIcon"},
        {"one genre", record<MovieItem>(data({{"genres", QVariantList{named("Crime"), QVariantMap()}}})), Field::genres,
         0, "Genre", "Crime"},
        {"no genre in editing", record<MovieItem>(data({})), Field::genres, 1, "Genres", "(no data)"},
        {"budget", record<MovieItem>(data({{"budget", qint64(1500000)}})), Field::budget, 0, "Budget", "$1,500,000"},
        {"release date", record<DiscItem>(data({{"release_date", march4()}})), Field::releaseDate, 0, "Release Date",
         "Mar 4, 2021"},
        {"release country", record<DiscItem>(data({{"country_name", QStringLiteral("USA")}})), Field::countryName, 0,
         "Rel. Country", "USA", "usa"},
        {"no data country", record<MovieItem>(data({})), Field::settingsCountryName, 0, "Country", "Release Country",
         "release country"},
        {"mastered in 4K", record<DiscItem>(data({{"mastered_in_4K", qint64(1)}})), Field::mastered4K, 0, "Standard",
         "Mastered in 4K"},
        {"cover type with slip cover", record<DiscItem>(data({{"cover_type", QStringLiteral("Digipak")},
                                                              {"slip_cover", qint64(1)}})),
         Field::coverType, 0, "Cover Type", "Digipak (Slip Cover)"},
        {"disc types by sort", record<DiscItem>(data({{"disc_item_types",
                                                       QVariantList{named("Blu-ray", {{"sort", qint64(2)}}),
                                                                    named("DVD", {{"sort", qint64(1)}}),
                                                                    named("4K Ultra HD")}}})),
         Field::discItemTypes, 0, "Disc Types", "4K Ultra HD, DVD, Blu-ray"},
        {"one region code", record<DiscItem>(data({{"region_codes", QVariantList{named("A")}}})), Field::regionCodes, 0,
         "Region Code", "A"},
        {"HDR keeps its title", record<DiscItem>(data({{"high_dynamic_ranges", QVariantList{named("HDR10"), named("HLG")}}})),
         Field::highDynamicRanges, 0, "HDR", "HDR10, HLG"},
        {"digital copies by internal name, in the value list's order",
         record<DiscItem>(data({{"digital_copies", QVariantList{QVariantMap{{QStringLiteral("name_internal"), QStringLiteral("Vudu")}},
                                                                QVariantMap{{QStringLiteral("name_internal"), QStringLiteral("iTunes")}}}}})),
         Field::digitalCopies, 0, "Digital Copies", "iTunes, Vudu"},
        {"studios", record<DiscItem>(data({{"studios", QVariantList{named("Warner")}}})), Field::studios, 0, "Studio", "Warner"},
        {"a neutral tagline", record<MovieItem>(data({{"tagline", QStringLiteral("A Los Angeles crime saga")},
                                                      {"en_fields", QStringLiteral("tagline")}})),
         Field::tagline, 0, "Tagline", "A Los Angeles crime saga"},
        {"media type of a movie", record<MovieItem>(data({})), Field::mediaType, 1, nullptr, nullptr},
        {"an IMDb remote", record<DiscItem>(data({{"remotes", QVariantList{named("IMDb", {{"id", QStringLiteral("tt1")}})}}})),
         GeneralDataFieldType::remote(QStringLiteral("imdb")), 0, "IMDb", "", "DetailsIMDBIcon"},
        {"a remote the record lacks", record<DiscItem>(data({})), GeneralDataFieldType::remote(QStringLiteral("ofdb")), 1,
         "ofdb", "(no data)"},
    };
    // Failures are collected over the whole table, so one run reports each example that is off.
    for (const Example &example : table)
        check(example);

    // A box set's "Discs" row was empty: its discs are its parts'.
    auto withDiscs = DiscItem::create();
    // This child has two discs of its own, while the second child has only a title. The row of the
    // box set should therefore list 2 + 1 = 3 entries.
    withDiscs->setData(data({{"id_on_server", QStringLiteral("T2")}, {"discs", QVariantList{named("Disc 1"), named("Bonus", {{"bonus_disc", qint64(1)}})}}}));
    auto plain = DiscItem::create();
    plain->setData(data({{"id_on_server", QStringLiteral("T3")}, {"title", QStringLiteral("Dusk")}}));
    // The builder is called directly because the test is about the list in data(), which a
    // comparison of titles and texts would not reach.
    const GeneralDetailsRow discs = DiscDetailsRows::discsDetailsRow(
        *record<DiscItem>(data({{"is_box_set", qint64(1)}, {"child_disc_items", recordListValue({withDiscs, plain})}})));
    // Entries follow the order of the children: the two discs of the first child, then the title
    // of the second standing in for its missing disc list.
    const QVariantList shown = discs.data().toList();
    // Has to stop the test on a wrong size, because at() must not be called with an index outside
    // the list.
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown.at(1).toMap().value(QStringLiteral("name")), QStringLiteral("Bonus"));
    EXPECT_EQ(shown.at(2).toMap().value(QStringLiteral("name")), QStringLiteral("Dusk"));

    // A digital-only release's empty list, or a list of other values, showed an empty "Discs" row:
    // such a row has no data, so normal display drops it.
    for (const QVariant &nothingToDraw : {QVariant(QVariantList{}), QVariant(QVariantList{QStringLiteral("Disc 1")})}) {
        // Both inputs go through the same builder: a list with no entries, and a list whose entry
        // is a plain string where the builder looks for maps.
        const GeneralDetailsRow row = DiscDetailsRows::discsDetailsRow(*record<DiscItem>(data({{"discs", nothingToDraw}})));
        // Validity is what counts here. A valid variant holding an empty list is still data to a
        // row, so isEmpty() would be false and the row would stay. The streamed size, 0 or 1,
        // tells which input failed.
        EXPECT_FALSE(row.data().isValid()) << nothingToDraw.toList().size();
        EXPECT_FALSE(row.text());
    }

    // "Release Country" used to be the row's value, drawn as if the user had chosen it.
    const GeneralDetailsRow country = GeneralDetailsRows::settingsCountryNameDetailsRow(*record<MovieItem>(data({})));
    // shownText() gives "Release Country" whether it is the text or the placeholder, so the table
    // entry for this field passes either way. Only the two separate getters show which one the
    // builder filled.
    EXPECT_FALSE(country.text());
    EXPECT_EQ(country.placeholder(), std::optional<QString>(QStringLiteral("Release Country")));
}

// Covers the personal fields. Unlike most general rows, one without a value stays in normal
// display and shows "(tap to add)".
TEST_F(DetailsRowBuildersTest, RowsOfThePersonalData)
{
    // The configurations must be set before the table is checked, because the group row takes the
    // custom name from them. The record itself says "Custom 2", and the expected "Attic" can only
    // come from here.
    ListViewSettings::shared().setGroupsConfigurations([] {
        // The internal name matches the record's group_name_internal, which ties the two together.
        auto custom = std::make_shared<GroupConfiguration>(QStringLiteral("Custom2"), QDateTime::currentDateTimeUtc());
        custom->setCustomName(QStringLiteral("Attic"));
        return GroupConfigurationList{custom};
    }());
    // The purchase row joins what is there: price and currency, then date and place in brackets,
    // as in "12.5 EUR (Mar 4, 2021, Shop)". With no price the currency is dropped and the date
    // stands without brackets. A rating of 0 counts as not rated, and a missing flag reads as
    // "Disabled". A title stored as an empty string is a value and shows as empty, whereas a
    // missing one gives the prompt. A group needs group_name as well, since its internal name
    // alone gives the prompt too. The price has no row of its own, because it is part of the
    // purchase row.
    const Example table[] = {
        {"a purchase", record<DiscItem>(data({{"_purchase_price", 12.5}, {"_purchase_curr", QStringLiteral("EUR")},
                                              {"_purchase_date", march4()}, {"_purchase_place", QStringLiteral("Shop")}})),
         Personal::purchased, 0, "Purchased", "12.5 EUR (Mar 4, 2021, Shop)"},
        {"price and currency only", record<DiscItem>(data({{"_purchase_price", qint64(12)}, {"_purchase_curr", QStringLiteral("EUR")}})),
         Personal::purchased, 0, "Purchased", "12 EUR"},
        {"a date only", record<DiscItem>(data({{"_purchase_date", march4()}})), Personal::purchased, 0, "Purchased",
         "Mar 4, 2021"},
        {"a currency without price", record<DiscItem>(data({{"_value_curr", QStringLiteral("USD")}, {"_value_date", march4()}})),
         Personal::estimatedValue, 0, "Est. Value", "Mar 4, 2021"},
        {"nothing purchased", record<DiscItem>(data({})), Personal::purchased, 0, "Purchased", "(tap to add)"},
        {"a custom group", record<DiscItem>(data({{"group_name_internal", QStringLiteral("Custom2")},
                                                  {"group_name", QStringLiteral("Custom 2")}})),
         Personal::group, 0, "Group", "Attic", "folder"},
        {"a fixed group", record<DiscItem>(data({{"group_name_internal", QStringLiteral("Owned")},
                                                 {"group_name", QStringLiteral("Owned")}})),
         Personal::group, 0, "Group", "Owned", "owned"},
        {"a group without its name", record<DiscItem>(data({{"group_name_internal", QStringLiteral("Owned")}})),
         Personal::group, 0, "Group", "(tap to add)"},
        {"both flags off", record<DiscItem>(data({})), Personal::invisibleToFriends, 0, "Inv. to Friends", "Disabled"},
        {"both flags off", record<DiscItem>(data({})), Personal::excludeFromOnlineCollection, 0, "Excl. Online Col.",
         "Disabled"},
        {"a flag on", record<DiscItem>(data({{"_invisible_to_friends", qint64(1)}})), Personal::invisibleToFriends, 0,
         "Inv. to Friends", "Enabled"},
        {"rating 0", record<DiscItem>(data({{"_rating", qint64(0)}})), Personal::rating, 0, "Rating", "(tap to add)"},
        {"rating 7.5", record<DiscItem>(data({{"_rating", 7.5}})), Personal::rating, 0, "Rating", "7.5"},
        {"collection number", record<DiscItem>(data({{"_collection_num", qint64(42)}})), Personal::collectionNumber, 0,
         "Col.#", "42"},
        {"categories", record<DiscItem>(data({{"categories", QVariantList{named("Kids"), named("Noir")}}})),
         Personal::categories, 0, "Categories", "Kids, Noir"},
        {"an own title stored empty", record<DiscItem>(data({{"_title", QString("")}})), Personal::title, 0, "Title", ""},
        {"no own title", record<DiscItem>(data({})), Personal::sortTitle, 0, "Sort Title", "(tap to add)"},
        {"a disc title's type", record<DiscItem>(data({{"disc_item_type_name", QStringLiteral("Blu-ray")}})),
         Personal::type, 0, "Type", "Blu-ray"},
        {"notes", record<MovieItem>(data({{"_notes", QStringLiteral("signed")}})), Personal::notes, 1, "Notes", "signed"},
        {"purchase price alone", record<DiscItem>(data({{"_purchase_price", qint64(3)}})), Personal::purchasePrice, 0,
         nullptr, nullptr},
    };
    for (const Example &example : table)
        check(example);
}

// In normal display just one of the two titles gets a row, and the preference decides which. The
// preferred title is the one left out.
TEST_F(DetailsRowBuildersTest, TitlesFollowThePreferenceAndTheMode)
{
    // The same record serves all five checks, so a difference between them comes from the
    // preference or the mode and not from the data.
    auto movie = record<MovieItem>(data({{"original_title", QStringLiteral("Léon")}, {"title", QStringLiteral("The Professional")}}));
    check({"original title", movie, Field::originalTitle, 0, "Orig. Title", "Léon"});
    check({"local title", movie, Field::title, 0, nullptr, nullptr});
    // The preference is read when a row is built: the item is unchanged, yet the next two checks
    // expect the opposite of the two before.
    platform::SettingsStore::standard().setValue(QStringLiteral("kPreferOriginalTitle"), true);
    check({"original title, preferred", movie, Field::originalTitle, 0, nullptr, nullptr});
    check({"local title, original preferred", movie, Field::title, 0, "Local Title", "The Professional"});
    // Editing ignores the preference for this row, so the original title can be edited even while
    // it is the preferred one.
    check({"original title in editing", movie, Field::originalTitle, 1, "Orig. Title", "Léon"});
}

// Covers fields that give several rows, one for each usable entry, and then a section put together
// from such fields.
TEST_F(DetailsRowBuildersTest, ListRows)
{
    // One provider is kept for the whole test, because the section further down has to be built
    // from the same item as the single lists.
    DetailsContentProvider provider;
    // Each list mixes entries that give a row with ones that don't: a track without a name, a
    // person of type 2 among those of type 1, and a remote with an empty id.
    provider.setItem(record<DiscItem>(data({
        {"audiotracks", QVariantList{named("English", {{"channels", QStringLiteral("5.1")}}),
                                     named("French", {{"channels", QStringLiteral("2.0")}, {"type", QStringLiteral("Dolby")}}),
                                     QVariantMap{{QStringLiteral("channels"), QStringLiteral("7.1")}}}},
        {"persons", QVariantList{named("Al Pacino", {{"type", qint64(1)}, {"role", QStringLiteral("Hanna")}}),
                                 named("Michael Mann", {{"type", qint64(2)}}),
                                 named("Extra", {{"type", qint64(1)}})}},
        {"subtitles", QVariantList{named("German")}},
        {"remotes", QVariantList{named("IMDb", {{"id", QStringLiteral("tt1")}}), named("TVDB", {{"id", QStringLiteral("7")}}),
                                 named("tv.com", {{"id", QStringLiteral("8")}}), named("OFDb", {{"id", QStringLiteral("9")}}),
                                 named("OFDb", {{"id", QStringLiteral("10")}}), named("Zap2it", {{"id", QStringLiteral("")}})}}})));

    // Two rows come from three tracks, since the 7.1 entry has no language name to use as its
    // title.
    const auto tracks = *provider.listDetailsRows(GeneralDataFieldType(Field::audiotrack));
    ASSERT_EQ(tracks.size(), 2);
    EXPECT_EQ(tracks.at(0)->detailTitle(), QStringLiteral("English"));
    EXPECT_EQ(tracks.at(0)->displayTitle(), QStringLiteral("5.1")); // no trailing space without a type
    EXPECT_EQ(tracks.at(0)->iconName(), QStringLiteral("english"));
    // Channels and type are joined by a space when both are there.
    EXPECT_EQ(tracks.at(1)->displayTitle(), QStringLiteral("2.0 Dolby"));

    // Persons of type 1 become the actor rows. The type 2 entry is skipped here and turns up as
    // the director in the section below.
    const auto actors = *provider.listDetailsRows(GeneralDataFieldType(Field::person));
    ASSERT_EQ(actors.size(), 2);
    // With a role, the role is the title and the name travels in data(), so code that needs the
    // name must not take it from the title.
    EXPECT_EQ(actors.at(0)->detailTitle(), QStringLiteral("as Hanna"));
    EXPECT_EQ(actors.at(0)->data(), QVariant(QStringLiteral("Al Pacino")));
    // Without a role the row has no title, and conclusiveTitle() falls back to the name. The cast
    // is to a reference, so a row of another type would throw instead of giving null.
    EXPECT_EQ(dynamic_cast<const DetailsRowProtocol &>(*actors.at(1)).conclusiveTitle(), QStringLiteral("Extra"));

    // Subtitle rows take the field's own title and show the language through the icon, while audio
    // tracks have the language as their title.
    const auto subtitles = *provider.listDetailsRows(GeneralDataFieldType(Field::subtitle));
    ASSERT_EQ(subtitles.size(), 1);
    EXPECT_EQ(subtitles.at(0)->detailTitle(), QStringLiteral("Subtitles"));
    EXPECT_EQ(subtitles.at(0)->iconName(), QStringLiteral("german"));

    // The details section: directors, then further ids other than the listing sites and the
    // ones the section already holds.
    provider.configurator()->setFieldsTypesGeneral(DetailsSectionType::Case::details,
                                                   {Field::director, GeneralDataFieldType::remote(QStringLiteral("imdb"))});
    // The fields have to be configured before this call, as the section is built from them. Of the
    // six remotes, IMDb comes from the configured field and is not added again. Both OFDb entries
    // follow, because equal names with different ids are kept apart, and the other three give no
    // row.
    const DetailsSectionPtr details = provider.makeDetailsSection(DetailsSectionType::Case::details, 0);
    // Title and text are joined into one string for each row, so a single comparison checks the
    // order, the number and the content of the rows.
    QStringList shown;
    for (const DetailsSectionRowPtr &row : details->rows())
        shown << row->detailTitle() + QLatin1Char('=') + row->shownText();
    EXPECT_EQ(shown, QStringList({QStringLiteral("Director=Michael Mann"), QStringLiteral("IMDb="),
                                  QStringLiteral("OFDb=9"), QStringLiteral("OFDb=10")}));

    // Editing shows the first director only, or one "(no data)" row.
    EXPECT_EQ(GeneralDetailsRows::directorsDetailsRows(*provider.item(), 1).size(), 1);
    // A record without persons gives one placeholder row in editing, which leaves something to
    // tap, and no row at all in mode 0 below.
    const auto noDirector = GeneralDetailsRows::directorsDetailsRows(*record<MovieItem>(data({})), 1);
    ASSERT_EQ(noDirector.size(), 1);
    EXPECT_EQ(noDirector.first().placeholder(), QStringLiteral("(no data)"));
    EXPECT_TRUE(GeneralDetailsRows::directorsDetailsRows(*record<MovieItem>(data({})), 0).isEmpty());
}

// A series counts its episodes in two ways: plain totals while it is not in the catalogue, and
// owned out of total once it is.
TEST_F(DetailsRowBuildersTest, EpisodesOfASeries)
{
    CollectionItemList list;
    // All ten episodes are in season 1, and those with i = 0, 1 and 2 are marked as in the
    // collection. That gives the 3 of 10 and the 1 of 1 expected later.
    for (int i = 0; i < 10; ++i) {
        auto episode = EpisodeItem::create();
        episode->setData({{QStringLiteral("id_on_server"), QStringLiteral("E%1").arg(i)},
                          {QStringLiteral("season_number"), qint64(1)},
                          {QStringLiteral("episode_number"), qint64(i + 1)},
                          {QStringLiteral("_is_in_collection"), qint64(i < 3 ? 1 : 0)}});
        list.append(episode);
    }
    // The id S1 is written out because the insert further down uses the same one, and that match
    // is what puts this series in the catalogue.
    auto serie = record<SerieItem>({{QStringLiteral("id_on_server"), QStringLiteral("S1")},
                                    {QStringLiteral("episode_items"), recordListValue(list)}});
    // Has to run before the insert, since the two checks differ only in what the database holds.
    check({"a series not in the catalogue", serie, Field::connectedEpisodes, 0, "Con. Episodes", "1 Season, 10 Episodes"});
    // The serie object is not touched, so the changed text in the next check shows that the
    // catalogue is looked up when the row is built.
    ASSERT_TRUE(exec(QStringLiteral("insert into serie_items (id_on_server, title) values ('S1', 'Lost')")).ok());
    // The season counts as owned although only 3 of its 10 episodes are. The noun follows the
    // total, so it is "1 of 1 Season" but "3 of 10 Episodes".
    check({"a series in the catalogue", serie, Field::connectedEpisodes, 0, "Con. Episodes", "1 of 1 Season, 3 of 10 Episodes"});
    // This record has the id T1, so the inserted S1 doesn't apply and plain totals are expected. A
    // series without episodes shows zeros, where a series disc says "Episodes Not Available".
    check({"a series without episodes", record<SerieItem>(data({})), Field::connectedEpisodes, 0, "Con. Episodes",
           "0 Seasons, 0 Episodes"});
}

// On a tablet the connection rows keep their texts but have other titles, which depend on the kind
// of item and for a series also on the catalogue.
TEST_F(DetailsRowBuildersTest, TabletTitles)
{
    // The idiom is static state that the row builders consult, so it must be set before the first
    // check.
    platform::Device::setIdiom(platform::Device::Idiom::Pad);
    auto disc = record<DiscItem>(data({{"disc_item_episodes", episodes(2, 1)}}));
    check({"a disc's episodes", disc, Field::connectedEpisodes, 0, "Contains", "1 Season, 2 Episodes"});
    // The same field is titled "Includes" on a disc and "Connected" on a movie, which the check
    // after next shows.
    check({"a disc's connected discs", disc, Field::connectedDiscTitles, 1, "Includes", "0 Disc Titles"});
    check({"a disc's series", disc, Field::connectedTVSeries, 1, "Connected", "TV Series"});
    check({"a movie's connected discs", record<MovieItem>(data({})), Field::connectedDiscTitles, 1, "Connected",
           "0 Disc Titles"});
    check({"a series not in the catalogue", record<SerieItem>(data({})), Field::connectedEpisodes, 0, "Contains",
           "0 Seasons, 0 Episodes"});
    // T1 is the id that data() gives by default, so from here on the empty series record counts as
    // being in the catalogue. Its check without the catalogue had to come first.
    ASSERT_TRUE(exec(QStringLiteral("insert into serie_items (id_on_server, title) values ('T1', 'Lost')")).ok());
    check({"a series in the catalogue", record<SerieItem>(data({})), Field::connectedEpisodes, 0, "In Collection",
           "0 of 0 Seasons, 0 of 0 Episodes"});
    // Later tests in the same process expect the phone titles, such as "Con. Episodes", so the
    // idiom is put back.
    platform::Device::resetIdiom();
}

} // namespace
