/*
 * Turns everything the details view would show for a record into plain text, so that one
 * comparison covers section order, titles, placeholders, icons and row data together. A test fills
 * a record with sample values and passes it to compareWithGolden, which has content run a new
 * provider through both modes and then checks the result against the file of that name. The two
 * overloads of shown write single values in a form that keeps missing, empty and filled ones
 * apart. The texts depend on the language and locale that the base fixture sets, so the files hold
 * only under that fixture.
 */
#include "DetailsFixture.h"

#include "details/DetailsContentProvider.h"
#include "model/CompletenessInfo.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

// The details content of one record of each kind, in display and in editing, written as text
// and compared with a reviewed file under golden/. FILVANO_UPDATE_GOLDEN=1 rewrites the files.
class DetailsGoldenTest : public DetailsFixture {
protected:
    // A missing text is a bare dash and a present one is quoted, so an empty string reads as ""
    // and cannot be taken for a missing one.
    static QString shown(const std::optional<QString> &text)
    {
        if (!text)
            return QStringLiteral("-");
        // ICU versions differ in the space before AM and PM; the files keep a plain one.
        return QLatin1Char('"') + QString(*text).replace(QChar(0x202F), QLatin1Char(' ')) + QLatin1Char('"');
    }

    // Tries the types that need their own form first and leaves the rest to QVariant. The order
    // matters only in that the general conversion has to come last.
    static QString shown(const QVariant &data)
    {
        if (!data.isValid())
            return QStringLiteral("-");
        // canConvert alone would also accept a type that can merely be converted, so the type id
        // is compared as well. The value is printed by its number because the type is not one that
        // QVariant turns into text by itself.
        if (data.canConvert<CompletenessInfo>() && data.typeId() == QMetaType::fromType<CompletenessInfo>().id())
            return QStringLiteral("completeness %1").arg(data.value<CompletenessInfo>().completenessValue);
        // QVariant gives no text for a list, so the number of entries stands in for it: two
        // studios read as "list of 2". A change inside an entry leaves this part of the line as it
        // was.
        if (data.typeId() == QMetaType::QVariantList)
            return QStringLiteral("list of %1").arg(data.toList().size());
        // The quotes keep a text apart from a number: "170" is a string, 170 is not.
        if (data.typeId() == QMetaType::QString)
            return QLatin1Char('"') + data.toString() + QLatin1Char('"');
        // Numbers and other simple values end up here. A type without a text form leaves nothing
        // after "data=".
        return data.toString();
    }

    // Writes a heading for each mode, a line for each section and an indented line for each of its
    // rows. A section without rows still leaves its line, so the empty sections of editing are
    // compared too.
    static QString content(const CollectionItemPtr &item)
    {
        QString text;
        QTextStream out(&text);
        // A new provider for each record keeps one test from affecting the next. Within a record
        // both modes share it, so editing is generated on top of display, as when a user starts to
        // edit.
        DetailsContentProvider provider;
        provider.setItem(item);
        for (int mode : {0, 1}) {
            provider.generateDetailsTableContentWithMode(mode, false, false);
            out << "# mode " << mode << "\n";
            for (const DetailsSectionPtr &section : provider.detailsSections()) {
                out << "[" << section->sectionType().caseName() << "] " << section->title() << "\n";
                for (const DetailsSectionRowPtr &row : section->rows()) {
                    // The detail title is wrapped so that the overload for optional texts takes
                    // it. A plain QString converts equally well to an optional and to a QVariant,
                    // and the call would be ambiguous.
                    out << "  " << shown(std::optional(row->detailTitle())) << " text=" << shown(row->displayTitle())
                        << " placeholder=" << shown(row->placeholderTitle()) << " icon=" << shown(row->iconName())
                        << " data=" << shown(row->data()) << "\n";
                }
            }
        }
        return text;
    }

    // Returns nothing because the ASSERT macros need a void function. A failed one leaves only
    // this helper and not the calling test, so the call should stay the last step of a test.
    static void compareWithGolden(const char *name, const CollectionItemPtr &item)
    {
        const QString actual = content(item);
        // The path is built from where this source was compiled, not from the working directory,
        // so the source tree has to be in place when the tests run. The name "disc" leads to
        // golden/disc.txt beside this source.
        const QString path = QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/golden/")
            + QLatin1String(name) + QStringLiteral(".txt");
        QFile file(path);
        // Being set is enough, whatever the value, so even 0 turns on rewriting. Such a run
        // compares nothing and passes as long as the file can be opened.
        if (qEnvironmentVariableIsSet("FILVANO_UPDATE_GOLDEN")) {
            // Opening creates a missing file but not a missing folder, so golden/ must exist.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(actual.toUtf8());
            return;
        }
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        // Both sides are plain strings, which lets the test library print a difference by line
        // when a long text does not match.
        EXPECT_EQ(actual.toStdString(), QString::fromUtf8(file.readAll()).toStdString());
    }

    // Adds the name to a copy of the other entries, so the caller's map is untouched. A "name"
    // already among them would be replaced.
    static QVariantMap named(const char *name, QVariantMap more = {})
    {
        more.insert(QStringLiteral("name"), QLatin1String(name));
        return more;
    }

    // Covers both person types in use here: two of type 1 with a role, and one of type 2, the type
    // that yields the director row. The disc, movie and episode tests share the list.
    static QVariantList persons()
    {
        return {named("Al Pacino", {{QStringLiteral("type"), qint64(1)}, {QStringLiteral("role"), QStringLiteral("Hanna")}}),
                named("Robert De Niro", {{QStringLiteral("type"), qint64(1)}, {QStringLiteral("role"), QStringLiteral("McCauley")}}),
                named("Michael Mann", {{QStringLiteral("type"), qint64(2)}})};
    }
};

// The widest record of the four, with values for general, personal and list sections at once, so
// that few rows of a disc are left to their placeholders.
TEST_F(DetailsGoldenTest, BoxSetDiscTitle)
{
    CollectionItemList children;
    // The child discs carry just an id, which is enough to make the disc a box set with two
    // members.
    for (const char *id : {"D2", "D3"}) {
        auto child = DiscItem::create();
        child->setData({{QStringLiteral("id_on_server"), QLatin1String(id)}});
        children.append(child);
    }
    // Some values are chosen to bring out a rule. The disc types are listed against their sort
    // numbers, Blu-ray with 2 before DVD with 1, so the output shows which order counts. The IMDb
    // id appears both as a field and among the remotes, next to three other services.
    auto disc = record<DiscItem>({
        {QStringLiteral("id_on_server"), QStringLiteral("D1")},
        {QStringLiteral("original_title"), QStringLiteral("Heat")},
        {QStringLiteral("title"), QStringLiteral("Heat")},
        {QStringLiteral("is_box_set"), qint64(1)},
        {QStringLiteral("child_disc_items"), recordListValue(children)},
        {QStringLiteral("country_name"), QStringLiteral("USA")},
        {QStringLiteral("edition"), QStringLiteral("Director's Definitive Edition")},
        {QStringLiteral("disc_item_types"), QVariantList{named("Blu-ray", {{QStringLiteral("sort"), qint64(2)}}),
                                                         named("DVD", {{QStringLiteral("sort"), qint64(1)}})}},
        {QStringLiteral("digital_copies"), QVariantList{QVariantMap{{QStringLiteral("name_internal"), QStringLiteral("Vudu")}},
                                                        QVariantMap{{QStringLiteral("name_internal"), QStringLiteral("DigitalCopy")}}}},
        {QStringLiteral("region_codes"), QVariantList{named("A")}},
        {QStringLiteral("high_dynamic_ranges"), QVariantList{named("HDR10")}},
        {QStringLiteral("cover_type"), QStringLiteral("Steelbook")},
        {QStringLiteral("slip_cover"), qint64(1)},
        {QStringLiteral("genres"), QVariantList{named("Crime"), named("Thriller")}},
        {QStringLiteral("running_time"), qint64(170)},
        {QStringLiteral("barcode"), QStringLiteral("5051892239987")},
        {QStringLiteral("release_date"), march4()},
        {QStringLiteral("aspect_ratio"), QStringLiteral("2.39:1")},
        {QStringLiteral("video_standard"), QStringLiteral("NTSC")},
        {QStringLiteral("parental_rating"), qint64(16)},
        {QStringLiteral("parental_description"), QStringLiteral("strong violence")},
        {QStringLiteral("discs"), QVariantList{named("Disc 1"), named("Disc 2")}},
        {QStringLiteral("imdb_id"), QStringLiteral("tt0113277")},
        {QStringLiteral("remotes"), QVariantList{named("IMDb", {{QStringLiteral("id"), QStringLiteral("tt0113277")}}),
                                                 named("TVDB", {{QStringLiteral("id"), QStringLiteral("123")}}),
                                                 named("tv.com", {{QStringLiteral("id"), QStringLiteral("456")}}),
                                                 named("OFDb", {{QStringLiteral("id"), QStringLiteral("789")}})}},
        {QStringLiteral("studios"), QVariantList{named("Warner Bros.")}},
        {QStringLiteral("persons"), persons()},
        {QStringLiteral("audiotracks"), QVariantList{named("English", {{QStringLiteral("channels"), QStringLiteral("5.1")},
                                                                      {QStringLiteral("type"), QStringLiteral("DTS-HD MA")}})}},
        {QStringLiteral("subtitles"), QVariantList{named("English"), named("German")}},
        {QStringLiteral("extra_features"), QStringLiteral("Commentary")},
        {QStringLiteral("description"), QStringLiteral("A group of professional bank robbers ...")},
        {QStringLiteral("completeness"), qint64(80)},
        {QStringLiteral("_collection_num"), qint64(17)},
        {QStringLiteral("group_name_internal"), QStringLiteral("Owned")},
        {QStringLiteral("group_name"), QStringLiteral("Owned")},
        {QStringLiteral("_purchase_price"), 12.5},
        {QStringLiteral("_purchase_curr"), QStringLiteral("EUR")},
        {QStringLiteral("_purchase_date"), march4()},
        {QStringLiteral("_purchase_place"), QStringLiteral("Shop")},
        {QStringLiteral("_rating"), 8.0},
        {QStringLiteral("_notes"), QStringLiteral("signed")},
    });
    compareWithGolden("disc", disc);
}

TEST_F(DetailsGoldenTest, Movie)
{
    // Mixes general fields with their country_ counterparts. The website is listed in
    // neutral_fields and the tagline in en_fields, so one field of each list is part of the
    // compared text. Only a few personal values are set, which leaves the others to their
    // placeholders.
    auto movie = record<MovieItem>({
        {QStringLiteral("id_on_server"), QStringLiteral("M1")},
        {QStringLiteral("original_title"), QStringLiteral("Heat")},
        {QStringLiteral("title"), QStringLiteral("Heat")},
        {QStringLiteral("status"), QStringLiteral("Released")},
        {QStringLiteral("genres"), QVariantList{named("Crime")}},
        {QStringLiteral("running_time"), qint64(170)},
        {QStringLiteral("production_companies"), QVariantList{named("Warner Bros."), named("Forward Pass")}},
        {QStringLiteral("production_countries"), QVariantList{named("USA")}},
        {QStringLiteral("spoken_languages"), QVariantList{named("English"), named("Spanish")}},
        {QStringLiteral("budget"), qint64(60000000)},
        {QStringLiteral("revenue"), qint64(187436818)},
        {QStringLiteral("tagline"), QStringLiteral("A Los Angeles crime saga")},
        {QStringLiteral("en_fields"), QStringLiteral("tagline")},
        {QStringLiteral("country_release_date"), march4()},
        {QStringLiteral("country_parental_rating"), qint64(16)},
        {QStringLiteral("country_country_name"), QStringLiteral("Germany")},
        {QStringLiteral("country_website"), QStringLiteral("https://heat.example")},
        {QStringLiteral("neutral_fields"), QStringLiteral("country_website")},
        {QStringLiteral("language"), QStringLiteral("de")},
        {QStringLiteral("persons"), persons()},
        {QStringLiteral("description"), QStringLiteral("A group of professional bank robbers ...")},
        {QStringLiteral("_type"), QStringLiteral("Feature")},
        {QStringLiteral("_invisible_to_friends"), qint64(1)},
    });
    compareWithGolden("movie", movie);
}

TEST_F(DetailsGoldenTest, StoredSeries)
{
    CollectionItemList episodes;
    // Makes two seasons of five episodes: i = 7 gives season 2, episode 3. Only the first three,
    // all in season 1, are in the collection, so one season is partly owned and the other not at
    // all.
    for (int i = 0; i < 10; ++i) {
        auto episode = EpisodeItem::create();
        episode->setData({{QStringLiteral("id_on_server"), QStringLiteral("E%1").arg(i)},
                          {QStringLiteral("season_number"), qint64(1 + i / 5)},
                          {QStringLiteral("episode_number"), qint64(1 + i % 5)},
                          {QStringLiteral("_is_in_collection"), qint64(i < 3 ? 1 : 0)}});
        episodes.append(episode);
    }
    // Puts a row for the series into the database under the same id as the record below, before
    // the provider sees that record. If the insert fails the test stops here, since the text would
    // then describe a series that is not stored.
    ASSERT_TRUE(exec(QStringLiteral("insert into serie_items (id_on_server, title) values ('S1', 'Lost')")).ok());
    // Status, network and country name are given both plainly and for the country, with different
    // values, so the text shows which of them each row uses. Network and running time are listed
    // as neutral and the country status is not, which puts both treatments side by side.
    auto serie = record<SerieItem>({
        {QStringLiteral("id_on_server"), QStringLiteral("S1")},
        {QStringLiteral("title"), QStringLiteral("Lost")},
        {QStringLiteral("status"), QStringLiteral("Ended")},
        {QStringLiteral("country_name"), QStringLiteral("USA")},
        {QStringLiteral("network"), QStringLiteral("ABC")},
        {QStringLiteral("first_aired"), march4()},
        {QStringLiteral("air_time"), qint64(75600)},
        {QStringLiteral("country_status"), QStringLiteral("Beendet")},
        {QStringLiteral("country_network"), QStringLiteral("ProSieben")},
        {QStringLiteral("country_running_time"), qint64(42)},
        {QStringLiteral("country_air_day"), qint64(3)},
        {QStringLiteral("country_air_time"), qint64(72000)},
        {QStringLiteral("country_parental_rating"), qint64(12)},
        {QStringLiteral("country_country_name"), QStringLiteral("Germany")},
        {QStringLiteral("neutral_fields"), QStringLiteral("country_network,country_running_time")},
        {QStringLiteral("description"), QStringLiteral("Survivors of a plane crash ...")},
        {QStringLiteral("en_fields"), QStringLiteral("description")},
        {QStringLiteral("episode_items"), recordListValue(episodes)},
        {QStringLiteral("group_name_internal"), QStringLiteral("Custom1")},
        {QStringLiteral("group_name"), QStringLiteral("Custom 1")},
    });
    compareWithGolden("series", serie);
}

// The smallest record of the four. Both air dates are the same day, so those rows can differ only
// in their titles and the country, and the rating of 4.5 covers a fraction where the disc has a
// whole number.
TEST_F(DetailsGoldenTest, Episode)
{
    auto episode = record<EpisodeItem>({
        {QStringLiteral("id_on_server"), QStringLiteral("E1")},
        {QStringLiteral("first_aired"), march4()},
        {QStringLiteral("first_aired_country"), QStringLiteral("USA")},
        {QStringLiteral("country_first_aired"), march4()},
        {QStringLiteral("persons"), persons()},
        {QStringLiteral("description"), QStringLiteral("The survivors ...")},
        {QStringLiteral("_rating"), 4.5},
    });
    compareWithGolden("episode", episode);
}

} // namespace
