/*
 * Checks the table of sections and rows that EpisodeDetailsContent builds for an episode. A test
 * fills an EpisodeItem through setDataValue, generates the content map and reads it back: one
 * entry lists the sections in display order, and each section's name is in turn a key whose value
 * is the list of its rows. Small readers in the anonymous namespace walk that shape, while two
 * builders make the maps stored under persons and remotes. The fixture keeps a fake language
 * lookup installed during each test, because the language row shows a localized name.
 */
#include "CoversFixture.h"
#include "FakeLanguages.h"

#include "model/CompletenessInfo.h"
#include "model/EpisodeDetailsContent.h"
#include "model/EpisodeItem.h"

using namespace filvano::test;

namespace {

// The display order needs a list of its own, since a QVariantMap sorts by key. An entry without a
// name becomes an empty string here instead of being skipped, so a comparison still notices it.
QStringList sectionOrder(const QVariantMap &content)
{
    QStringList names;
    for (const QVariant &entry : content.value(FVCollectionItemDetailsSectionsOrderKey).toList())
        names.append(entry.toMap().value(FVCollectionItemDetailsSectionNameKey).toString());
    return names;
}

// An absent section and a section without rows both come back as an empty list, so whether a
// section exists has to be checked through sectionOrder.
QVariantList rows(const QVariantMap &content, const QString &section)
{
    return content.value(section).toList();
}

// QList::value returns a default QVariant for an index out of range, so a missing row turns into
// an empty map and not a crash. A lone check that a key is absent would therefore pass on a
// missing row too; pair it with a check on a value that must be there.
QVariantMap row(const QVariantMap &content, const QString &section, int index)
{
    return rows(content, section).value(index).toMap();
}

// Without a role the key is left out altogether, which is how the tests get an actor row that has
// no detail text.
QVariantMap person(const char *name, int type, const char *role = nullptr)
{
    QVariantMap entry{{QStringLiteral("name"), QString::fromUtf8(name)}, {QStringLiteral("type"), type}};
    if (role)
        entry.insert(QStringLiteral("role"), QString::fromUtf8(role));
    return entry;
}

// Either string may be empty: the full episode uses such entries to show that a remote lacking its
// name or its id gets no row.
QVariantMap remote(const char *name, const char *id)
{
    return {{QStringLiteral("name"), QString::fromUtf8(name)}, {QStringLiteral("id"), QString::fromUtf8(id)}};
}

} // namespace

class EpisodeDetailsTest : public CoversTest {
protected:
    void SetUp() override
    {
        // The base is set up first and torn down last, so the fake lookup comes and goes while the
        // base fixture is in place.
        CoversTest::SetUp();
        languages = FakeLanguages::install();
    }
    void TearDown() override
    {
        // Dropping the last reference runs the guard's deleter, which installs a null
        // SettingsServices. Without this line that would wait until the fixture object is
        // destroyed, after the base TearDown.
        languages.reset();
        CoversTest::TearDown();
    }
    // Holds the other flags fixed so that callers vary the personal section alone. The last test
    // calls the generator itself with the two true flags turned off, and there neither the rating
    // nor the director row has an action.
    static QVariantMap content(EpisodeItem &episode, bool personal)
    {
        return EpisodeDetailsContent::generateDetailsTableContentWithPersonal(episode, personal, false, true, true,
                                                                              false, false);
    }
    // The pointer inside is null and just the deleter matters, so testing this as a bool says
    // nothing about whether the fake is installed.
    std::shared_ptr<void> languages;
};

TEST_F(EpisodeDetailsTest, ABareEpisodeShowsOnlyCountryAndLanguage)
{
    auto episode = EpisodeItem::episodeWithServiceId(QStringLiteral("E1"));
    // A completeness of -1 removes that section. Leaving the value unset would not do, because it
    // then reads as 0 and the section stays.
    episode->setDataValue(qint64(-1), QStringLiteral("completeness"));
    episode->setDataValue(qint64(8), QStringLiteral("_rating")); // no personal section asked
    const QVariantMap c = content(*episode, false);
    EXPECT_EQ(sectionOrder(c), QStringList{FVCollectionItemDetailsSettingsSectionName});
    EXPECT_EQ(c.value(FVCollectionItemDetailsSectionsOrderKey).toList().at(0).toMap().value(
                  FVCollectionItemDetailsLocalizedSectionNameKey),
              QStringLiteral("Country And Language"));
    const QVariantMap country = row(c, FVCollectionItemDetailsSettingsSectionName, 0);
    EXPECT_EQ(country.value(FVCollectionItemDetailsRowKeyTitleValue), QStringLiteral("Release Country"));
    // The image name is the shown country title in lower case, fallback included: Release Country
    // gives release country here, as Germany gives germany in the next test.
    EXPECT_EQ(country.value(FVCollectionItemDetailsRowKeyImageName), QStringLiteral("release country"));
    EXPECT_EQ(country.value(FVCollectionItemDetailsRowKeyDetailValue), QStringLiteral("Country"));
    // Without a language of its own the record reads English.
    EXPECT_EQ(row(c, FVCollectionItemDetailsSettingsSectionName, 1).value(FVCollectionItemDetailsRowKeyTitleValue),
              QStringLiteral("English"));
}

TEST_F(EpisodeDetailsTest, AFullEpisodeInOrder)
{
    auto episode = EpisodeItem::episodeWithServiceId(QStringLiteral("E2"));
    episode->setDataValue(QStringLiteral("Germany"), QStringLiteral("country_country_name"));
    episode->setDataValue(QStringLiteral("de"), QStringLiteral("language"));
    // Dates are doubles holding seconds since 1970 in UTC. The country's own date below is 86400
    // seconds later, so it falls on 2010-01-02.
    episode->setDataValue(double(1262304000), QStringLiteral("first_aired")); // 2010-01-01
    episode->setDataValue(QStringLiteral("USA"), QStringLiteral("first_aired_country"));
    episode->setDataValue(double(1262390400), QStringLiteral("country_first_aired"));
    episode->setDataValue(QStringLiteral("A night falls."), QStringLiteral("description"));
    // Seven remotes go in and two rows come out. TV.com, ZAP2IT and TvDb are passed over by name,
    // and the last two entries fail for an empty name and an empty id; the IMDb entries pass in
    // either spelling.
    episode->setDataValue(QVariantList{remote("TV.com", "1"), remote("IMDB", "tt9"), remote("imdb", "tt8"),
                                       remote("ZAP2IT", "2"), remote("TvDb", "3"), remote("", "4"), remote("Other", "")},
                          QStringLiteral("remotes"));
    // Type 1 goes to the actors section and type 2 becomes a Director row, while types 3 and 0 get
    // no row. The director stands between two actors to show that the stored order of the actors
    // survives the sorting by type.
    episode->setDataValue(QVariantList{person("Ann Actor", 1, "Hero"), person("Dan Director", 2),
                                       person("Bob Actor", 1), person("Wri Ter", 3), person("Pro Ducer", 0)},
                          QStringLiteral("persons"));
    const QVariantMap c = content(*episode, true);

    // The positions in this list are used again below: index 4 is the country section and index 7
    // the report section.
    EXPECT_EQ(sectionOrder(c), (QStringList{FVCollectionItemDetailsCompletenessSectionName,
                                            FVCollectionItemDetailsSettingsSectionName,
                                            FVCollectionItemDetailsPersonalDataSectionName,
                                            FVCollectionItemDetailsMainDataSectionName,
                                            FVCollectionItemDetailsCountryDataSectionName,
                                            FVCollectionItemDetailsDescriptionSectionName,
                                            FVCollectionItemDetailsActorsSectionName,
                                            FVCollectionItemDetailsReportIncorrectDataSectionName}));
    // Completeness is the info object itself; absent completeness reads 0 and shows.
    EXPECT_TRUE(rows(c, FVCollectionItemDetailsCompletenessSectionName).at(0).canConvert<CompletenessInfo>());
    EXPECT_EQ(row(c, FVCollectionItemDetailsSettingsSectionName, 0).value(FVCollectionItemDetailsRowKeyImageName),
              QStringLiteral("germany"));
    EXPECT_EQ(row(c, FVCollectionItemDetailsSettingsSectionName, 1).value(FVCollectionItemDetailsRowKeyTitleValue),
              QStringLiteral("German"));

    // A rating row without a rating: no title, no value, still tappable.
    const QVariantMap rating = row(c, FVCollectionItemDetailsPersonalDataSectionName, 0);
    // The checks ask for the key itself because value() gives an invalid QVariant for a missing
    // key, which would look much like an empty entry.
    EXPECT_FALSE(rating.contains(FVCollectionItemDetailsRowKeyTitleValue));
    EXPECT_FALSE(rating.contains(FVCollectionItemDetailsRowKeyValueForCustomCellSelector));
    EXPECT_EQ(rating.value(FVCollectionItemDetailsRowKeyAction), QStringLiteral("changeRatingInPersonalDataDidPress:"));

    const QVariantList main = rows(c, FVCollectionItemDetailsMainDataSectionName);
    QStringList details;
    for (const QVariant &r : main)
        details.append(r.toMap().value(FVCollectionItemDetailsRowKeyDetailValue).toString());
    // Comparing the whole list pins the order as well as the rows left out: air date, its country,
    // the remotes, then the director, although persons and remotes are stored separately.
    EXPECT_EQ(details, (QStringList{QStringLiteral("First Aired"), QStringLiteral("F. A. Country"), QStringLiteral("IMDB"),
                                    QStringLiteral("imdb"), QStringLiteral("Director")}));
    EXPECT_EQ(main.at(2).toMap().value(FVCollectionItemDetailsRowKeyAction), QStringLiteral("openOnIMDBDidPress:"));
    EXPECT_EQ(main.at(2).toMap().value(FVCollectionItemDetailsRowKeyValueForCustomCellSelector), QStringLiteral("tt9"));
    EXPECT_FALSE(main.at(3).toMap().contains(FVCollectionItemDetailsRowKeyAction)); // the IMDb test is exact
    EXPECT_EQ(main.at(4).toMap().value(FVCollectionItemDetailsRowKeyAction), QStringLiteral("openPersonDidPress:"));

    const QVariantList orderList = c.value(FVCollectionItemDetailsSectionsOrderKey).toList();
    // The heading carries the stored country name, whereas the report section, last of the eight,
    // has no heading at all.
    EXPECT_EQ(orderList.at(4).toMap().value(FVCollectionItemDetailsLocalizedSectionNameKey),
              QStringLiteral("Details (Germany)"));
    EXPECT_FALSE(orderList.at(7).toMap().contains(FVCollectionItemDetailsLocalizedSectionNameKey));

    const QVariantMap description = row(c, FVCollectionItemDetailsDescriptionSectionName, 0);
    EXPECT_EQ(description.value(FVCollectionItemDetailsRowKeyKey), QStringLiteral("description"));
    EXPECT_EQ(description.value(FVCollectionItemDetailsRowKeyLayoutType), 3);

    const QVariantList actors = rows(c, FVCollectionItemDetailsActorsSectionName);
    // This has to stop the test when it fails, because the at() calls below need both entries to
    // exist.
    ASSERT_EQ(actors.size(), 2);
    // The role is shown with "as" in front. Without a role the whole key is missing, so no
    // dangling "as" can appear.
    EXPECT_EQ(actors.at(0).toMap().value(FVCollectionItemDetailsRowKeyDetailValue), QStringLiteral("as Hero"));
    EXPECT_FALSE(actors.at(1).toMap().contains(FVCollectionItemDetailsRowKeyDetailValue));
    EXPECT_EQ(actors.at(1).toMap().value(FVCollectionItemDetailsRowKeyLayoutType), 2);
    EXPECT_EQ(row(c, FVCollectionItemDetailsReportIncorrectDataSectionName, 0).value(FVCollectionItemDetailsRowKeyLayoutType), 4);
}

TEST_F(EpisodeDetailsTest, RatingsAndDirectorsWithoutOtherDetails)
{
    auto episode = EpisodeItem::episodeWithServiceId(QStringLiteral("E3"));
    episode->setDataValue(7.5, QStringLiteral("_rating"));
    episode->setDataValue(double(1262390400), QStringLiteral("country_first_aired"));
    episode->setDataValue(QVariantList{person("Dan Director", 2)}, QStringLiteral("persons"));
    const QVariantMap c = EpisodeDetailsContent::generateDetailsTableContentWithPersonal(*episode, true, false, false,
                                                                                         false, false, false);
    const QVariantMap rating = row(c, FVCollectionItemDetailsPersonalDataSectionName, 0);
    EXPECT_EQ(rating.value(FVCollectionItemDetailsRowKeyTitleValue), QStringLiteral("7.5"));
    // The rating is in the row twice: as text for the title and as a number for the cell.
    EXPECT_EQ(rating.value(FVCollectionItemDetailsRowKeyValueForCustomCellSelector), 7.5);
    EXPECT_FALSE(rating.contains(FVCollectionItemDetailsRowKeyAction));
    // Directors alone still get the details section; persons are not tappable here.
    const QVariantMap director = row(c, FVCollectionItemDetailsMainDataSectionName, 0);
    EXPECT_EQ(director.value(FVCollectionItemDetailsRowKeyTitleValue), QStringLiteral("Dan Director"));
    EXPECT_FALSE(director.contains(FVCollectionItemDetailsRowKeyAction));
    // Four sections come before this one: completeness, which is unset and so reads 0, then
    // settings, personal data and details. With no country stored, the heading uses the same
    // fallback as the country row.
    EXPECT_EQ(c.value(FVCollectionItemDetailsSectionsOrderKey).toList().at(4).toMap().value(
                  FVCollectionItemDetailsLocalizedSectionNameKey),
              QStringLiteral("Details (Release Country)"));
}
