/*
 * Feeds records to a DetailsContentProvider and checks which sections and rows it shows in each
 * mode, what changes it reports, and where edited rows end up. A layout comes from the settings
 * store, keyed by the kind of record, and is picked up by setItem, so a test stores its layout
 * first, then sets the item, then generates for a mode. Mode 0 is display and mode 1 is editing.
 * Section lookups see what the last generation or edit left behind, while rows asked for by field
 * come from the item directly. The death test at the end pins the valid range of each position.
 */
#include "DetailsFixture.h"

#include "details/DetailsContentProvider.h"
#include "details/PersonalDetailsRows.h"
#include "platform/foundation/SettingsStore.h"

namespace {

using Section = DetailsSectionType::Case;
using Field = GeneralDataFieldType::Base;
using Personal = PersonalDataFieldType::Case;
using platform::IndexPath;

// Keeps the given order, which is also the order the sections appear in: {0, 14, 3} shows as top
// view, completeness, details. No values give an empty list rather than an invalid variant, and
// the empty layout test depends on that.
QVariantList storedSectionList(std::initializer_list<qint64> values)
{
    QVariantList list;
    for (qint64 value : values)
        list.append(value);
    return list;
}

class DetailsContentProviderTest : public DetailsFixture {
protected:
    // The number of the item type is part of the key, so a layout stored for movies leaves discs
    // and series on their own. Calling this after setItem has no effect until the item is set
    // again.
    static void storeSections(CollectionItemType itemType, std::initializer_list<qint64> sections)
    {
        platform::SettingsStore::standard().setValue(
            QStringLiteral("DetailsContentConfiguratorSectionsTypesDefaultsKey-%1").arg(static_cast<int>(itemType)),
            storedSectionList(sections));
    }
    // Lists the types in shown order, so one comparison checks both which sections exist and how
    // they are arranged.
    static QList<DetailsSectionType> types(const DetailsContentProvider &provider)
    {
        QList<DetailsSectionType> list;
        for (const DetailsSectionPtr &section : provider.detailsSections())
            list.append(section->sectionType());
        return list;
    }
    // Gives null when the section is not shown, so a test can assert on it before using its rows.
    // The position is tested for presence and not for its value, because the top view sits at
    // index 0.
    static DetailsSectionPtr section(const DetailsContentProvider &provider, Section type)
    {
        const auto position = provider.sectionIndex(type);
        return position ? provider.detailsSection(*position) : nullptr;
    }
    // Holds little on purpose: with no persons or audio tracks, display has almost nothing to
    // show, and whatever else turns up in editing must come from placeholders.
    static std::shared_ptr<DiscItem> plainDisc()
    {
        return record<DiscItem>({{QStringLiteral("id_on_server"), QStringLiteral("D1")},
                                 {QStringLiteral("original_title"), QStringLiteral("Heat")},
                                 {QStringLiteral("description"), QStringLiteral("A heist.")}});
    }
};

TEST_F(DetailsContentProviderTest, RegenerationReportsTheChangedSections)
{
    storeSections(CollectionItemType::Movie, {0, 3, 5});
    DetailsContentProvider provider;
    provider.setItem(record<MovieItem>({{QStringLiteral("id_on_server"), QStringLiteral("M1")},
                                        {QStringLiteral("original_title"), QStringLiteral("Heat")},
                                        {QStringLiteral("description"), QStringLiteral("A heist.")}}));
    SectionsGeneratorResult first = provider.generateDetailsTableContentWithMode(0, false, false);
    // Nothing was shown before, so all three positions count as inserted.
    EXPECT_EQ(first.insertedSections(), QList<int>({0, 1, 2}));
    EXPECT_TRUE(first.deletedSections().isEmpty());

    // The section list is read when the item is set.
    storeSections(CollectionItemType::Movie, {0, 14, 3});
    // Setting the same item again is enough to pick up the new layout.
    provider.setItem(provider.item());
    const SectionsGeneratorResult second = provider.generateDetailsTableContentWithMode(0, false, false);
    EXPECT_EQ(types(provider), QList<DetailsSectionType>({Section::topView, Section::completeness, Section::details}));
    // Deleted positions count in the old content. The old layout was 0, 3, 5 and the new one is 0,
    // 14, 3, so the section for 5, at old index 2, is gone.
    EXPECT_EQ(second.deletedSections(), QList<int>({2}));
    // Inserted positions count in the new content, where completeness now stands at index 1.
    EXPECT_EQ(second.insertedSections(), QList<int>({1}));
    // Updated positions count in the old content again: the top view was at 0 and details at 1,
    // although details has moved to index 2. This is why 1 can be both inserted and updated.
    EXPECT_EQ(second.updatedSections(), QList<int>({0, 1}));

    // An item that is taken away removes every section.
    provider.setItem(nullptr);
    // The generation after the item is cleared reports the loss, again in old positions.
    EXPECT_EQ(provider.generateDetailsTableContentWithMode(0, false, false).deletedSections(), QList<int>({0, 1, 2}));
    EXPECT_TRUE(provider.detailsSections().isEmpty());
}

TEST_F(DetailsContentProviderTest, ModesDecideWhichSectionsAndRowsAreShown)
{
    DetailsContentProvider provider;
    provider.setItem(plainDisc());
    provider.generateDetailsTableContentWithMode(0, false, false);
    // No audio tracks: left out in normal display, present and empty in editing.
    EXPECT_FALSE(provider.sectionIndex(Section::audiotracks));
    EXPECT_TRUE(provider.sectionIndex(Section::topView));
    EXPECT_TRUE(provider.sectionIndex(Section::completeness));
    ASSERT_TRUE(section(provider, Section::details));
    EXPECT_EQ(section(provider, Section::details)->rows().size(), 1); // the original title

    provider.generateDetailsTableContentWithMode(1, false, false);
    ASSERT_TRUE(section(provider, Section::audiotracks));
    EXPECT_TRUE(section(provider, Section::audiotracks)->rows().isEmpty());
    const DetailsSectionPtr details = section(provider, Section::details);
    ASSERT_TRUE(details);
    // Editing gives fields without a value a row of their own, so the single row of display grows
    // to 22.
    EXPECT_EQ(details->rows().size(), 22);
    EXPECT_EQ(details->rows().at(2)->placeholderTitle(), QStringLiteral("(no data)")); // country name
    EXPECT_EQ(provider.detailsSections().size(), 11);

    // Mode 2 makes no general rows, but still personal rows and directors.
    auto movie = record<MovieItem>({{QStringLiteral("id_on_server"), QStringLiteral("M1")},
                                    {QStringLiteral("title"), QStringLiteral("Heat")},
                                    {QStringLiteral("persons"),
                                     entries({{{QStringLiteral("name"), QStringLiteral("Michael Mann")},
                                               {QStringLiteral("type"), qint64(2)}}})}});
    // The same provider goes on with a record of another kind, which also switches it to the movie
    // layout.
    provider.setItem(movie);
    provider.generateDetailsTableContentWithMode(2, false, false);
    const DetailsSectionPtr movieDetails = section(provider, Section::details);
    ASSERT_TRUE(movieDetails);
    // The movie has a title as well, but that would be a general row, so the director is the only
    // one left. The person counts as a director because of type 2.
    ASSERT_EQ(movieDetails->rows().size(), 1);
    EXPECT_EQ(movieDetails->rows().first()->displayTitle(), QStringLiteral("Michael Mann"));
    ASSERT_TRUE(section(provider, Section::personalData));
    EXPECT_EQ(section(provider, Section::personalData)->rows().size(), 16);

    // Skipped sections are never made, not even in editing.
    provider.generateDetailsTableContentWithMode(1, true, true);
    // Editing keeps sections that have no rows, as the audio tracks above show, so being empty
    // cannot explain why these two are missing. Only the two flags can.
    EXPECT_FALSE(provider.sectionIndex(Section::personalData));
    EXPECT_FALSE(provider.sectionIndex(Section::connectedItems));
}

TEST_F(DetailsContentProviderTest, CompletenessAndEmptyLayouts)
{
    // A stored empty layout falls back to the defaults at generation.
    storeSections(CollectionItemType::Movie, {});
    DetailsContentProvider provider;
    auto movie = record<MovieItem>({{QStringLiteral("id_on_server"), QStringLiteral("M1")},
                                    {QStringLiteral("completeness"), qint64(-1)}});
    provider.setItem(movie);
    provider.generateDetailsTableContentWithMode(0, false, false);
    // The configurator itself holds the twelve default sections after generation, although the
    // stored list is still empty.
    EXPECT_EQ(provider.configurator()->sectionsTypes().size(), 12);
    EXPECT_TRUE(provider.sectionIndex(Section::footerView));

    // Without its field the completeness section is empty: a completeness never computed (-1)
    // hides it then.
    storeSections(CollectionItemType::Movie, {0, 14, 1});
    // The last number in the key, 14, is the section number of completeness in the layout above.
    // The empty list takes away its only field.
    platform::SettingsStore::standard().setValue(QStringLiteral("DetailsContentConfiguratorFieldsTypesDefaultsKey-4-14"),
                                                 QVariantList());
    provider.setItem(movie);
    provider.generateDetailsTableContentWithMode(0, false, false);
    EXPECT_EQ(types(provider), QList<DetailsSectionType>({Section::topView, Section::footerView}));
    // The record is changed in place and not set again: generation reads the completeness from the
    // item each time, so 40 in place of -1 brings the section back.
    movie->setCompletenessValue(qint64(40));
    provider.generateDetailsTableContentWithMode(0, false, false);
    ASSERT_EQ(provider.sectionIndex(Section::completeness), 1);
    // A known completeness keeps the section in display even with no rows, unlike audio tracks,
    // which display leaves out when empty.
    EXPECT_TRUE(provider.detailsSection(1)->rows().isEmpty());
}

TEST_F(DetailsContentProviderTest, RowsAreFinishedByNeutralDataAndMode)
{
    DetailsContentProvider provider;
    provider.setItem(record<SerieItem>({{QStringLiteral("id_on_server"), QStringLiteral("S1")},
                                        {QStringLiteral("country_running_time"), qint64(45)},
                                        {QStringLiteral("country_status"), QStringLiteral("Ended")},
                                        {QStringLiteral("neutral_fields"), QStringLiteral("country_running_time,x")}}));
    // No generation has run yet; the row is built from the item for the given field and mode. The
    // field is named in neutral_fields, so its 45 minutes move from the title to the placeholder
    // as "0:45". The unknown name x in that list does no harm.
    const auto neutral = provider.detailsRow(GeneralDataFieldType(Field::countryRunningTime), 0);
    ASSERT_TRUE(neutral);
    EXPECT_FALSE(neutral->displayTitle());
    EXPECT_EQ(neutral->placeholderTitle(), QStringLiteral("0:45"));
    // The reference form of the cast throws if the row is of another class, which fails the test
    // instead of using a null pointer.
    EXPECT_TRUE(dynamic_cast<const DetailsRowProtocol &>(*neutral).isFieldNeutral());
    // This field is not named in neutral_fields, so its value stays in the title.
    EXPECT_EQ(provider.detailsRow(GeneralDataFieldType(Field::countryStatus), 0)->displayTitle(), QStringLiteral("Ended"));
    // Fields without a value: none in display, "(no data)" in editing, none in other modes.
    EXPECT_FALSE(provider.detailsRow(GeneralDataFieldType(Field::network), 0));
    EXPECT_EQ(provider.detailsRow(GeneralDataFieldType(Field::network), 1)->placeholderTitle(), QStringLiteral("(no data)"));
    EXPECT_FALSE(provider.detailsRow(GeneralDataFieldType(Field::countryStatus), 2));
    // Fields of other kinds give nothing.
    EXPECT_FALSE(provider.detailsRow(GeneralDataFieldType(Field::discs), 1));
    EXPECT_FALSE(provider.listDetailsRows(GeneralDataFieldType(Field::subtitle)));
    // Editing would give a field that merely lacks a value its placeholder row, as it does for the
    // network, so null here is due to the field itself.
    EXPECT_FALSE(provider.detailsRow(GeneralDataFieldType(Field::sortTitle), 1));

    // Personal rows keep their placeholder whatever the mode; the purchase parts give none.
    const auto notes = provider.detailsRow(PersonalDataFieldType(Personal::notes));
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->detailTitle(), QStringLiteral("Notes"));
    EXPECT_FALSE(notes->displayTitle());
    // With no title to show, the shown text falls back to the placeholder.
    EXPECT_EQ(notes->shownText(), QStringLiteral("(tap to add)"));
    EXPECT_FALSE(provider.detailsRow(PersonalDataFieldType(Personal::purchasePrice)));
    // The personal rows do not depend on the mode, so a series has the same eleven each time. The
    // mode is added to the messages to tell which pass failed.
    for (int mode : {0, 1, 2}) {
        provider.generateDetailsTableContentWithMode(mode, false, false);
        const DetailsSectionPtr personal = section(provider, Section::personalData);
        ASSERT_TRUE(personal) << mode;
        EXPECT_EQ(personal->rows().size(), 11) << mode;
    }
}

TEST_F(DetailsContentProviderTest, EditingRowsAndSections)
{
    // Leaves out the extra features, so that the test has a field whose section is not in the
    // layout.
    storeSections(CollectionItemType::DiscTitle, {0, 14, 13, 3, 5});
    DetailsContentProvider provider;
    provider.setItem(plainDisc());
    provider.generateDetailsTableContentWithMode(1, false, false);
    ASSERT_EQ(provider.detailsSections().size(), 5);

    // The hidden extra features can be added back, but have no shown section to go to.
    const QList<DetailsSectionRowPtr> addable = provider.addableDetailsSections();
    // Not every row need have a general field, so the field is checked for presence before it is
    // compared.
    const auto extra = std::find_if(addable.cbegin(), addable.cend(), [](const DetailsSectionRowPtr &row) {
        return row->generalDataFieldType() && *row->generalDataFieldType() == GeneralDataFieldType(Field::extraFeatures);
    });
    ASSERT_NE(extra, addable.cend());
    EXPECT_FALSE(provider.insertionIndexPath(**extra));
    // The five sections of the layout and these six make up the eleven that a disc shows in
    // editing by default.
    EXPECT_EQ(provider.addableSectionsTypes(),
              QList<DetailsSectionType>({Section::connectedItems, Section::extraFeatures, Section::persons,
                                         Section::audiotracks, Section::subtitles, Section::footerView}));

    // A director moved elsewhere and removed goes back to details, last.
    const int details = *provider.sectionIndex(Section::details);
    // The director is the last row of details, so this index is both where it is taken from and
    // where it has to return.
    const int directorRow = int(provider.detailsSection(details)->rows().size()) - 1;
    const DetailsSectionRowPtr director = provider.detailsRow(IndexPath(details, directorRow));
    ASSERT_EQ(*director->generalDataFieldType(), GeneralDataFieldType(Field::director));
    provider.removeDetailsRow(IndexPath(details, directorRow));
    const int description = *provider.sectionIndex(Section::description);
    provider.insertDetailsRow(director, IndexPath(description, 1));
    // The home of a row follows from the configuration and not from where it sits now: the
    // director is in description, yet details is still the answer.
    EXPECT_EQ(provider.configuredSectionIndex(*director), details);
    provider.removeDetailsRow(IndexPath(description, 1));
    const auto path = provider.insertionIndexPath(*director);
    ASSERT_TRUE(path);
    // Details lost its last row, so its old index now equals the row count, which is the place for
    // appending.
    EXPECT_EQ(*path, IndexPath(details, directorRow));
    EXPECT_EQ(provider.configurator()->fieldsTypesGeneral(Section::details).last(), GeneralDataFieldType(Field::director));
    // Rebuilding the section from the configurator puts the director in the same place, which
    // shows that the edits reached the configuration and not just the shown rows.
    provider.replaceSection(provider.makeDetailsSection(Section::details, 1));
    EXPECT_EQ(*provider.detailsRow(IndexPath(details, directorRow))->generalDataFieldType(),
              GeneralDataFieldType(Field::director));

    // Inserting at the end appends, for rows and for sections.
    const int lastRow = int(provider.detailsSection(description)->rows().size());
    provider.insertDetailsRow(director, IndexPath(description, lastRow));
    // Compares pointers, so the very row that was inserted must come back.
    EXPECT_EQ(provider.detailsRow(IndexPath(description, lastRow)), director);
    const auto footer = std::make_shared<DetailsSection>(Section::footerView, QString(), QList<DetailsSectionRowPtr>());
    // Five sections are shown, so position 5 equals the count and appends.
    provider.insertSection(footer, int(provider.detailsSections().size()));
    EXPECT_EQ(provider.detailsSectionType(5), Section::footerView);
    provider.removeSection(5);
    EXPECT_EQ(provider.detailsSections().size(), 5);
}

// A movie with nothing but an id still shows all twelve default sections in editing, because empty
// ones are kept, and so nothing is left to offer.
TEST_F(DetailsContentProviderTest, AMovieShowingEverySectionHasNoneToAdd)
{
    DetailsContentProvider provider;
    provider.setItem(record<MovieItem>({{QStringLiteral("id_on_server"), QStringLiteral("M1")}}));
    provider.generateDetailsTableContentWithMode(1, false, false);
    EXPECT_EQ(provider.detailsSections().size(), 12);
    EXPECT_TRUE(provider.addableSectionsTypes().isEmpty());
    EXPECT_TRUE(provider.addableDetailsSections().isEmpty());
}

using DetailsContentProviderDeathTest = DetailsContentProviderTest;

TEST_F(DetailsContentProviderDeathTest, PositionsOutsideTheContentStop)
{
    // This style runs the test binary again for each expected death instead of only forking, which
    // avoids trouble with threads that are already running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    DetailsContentProvider provider;
    provider.setItem(plainDisc());
    provider.generateDetailsTableContentWithMode(0, false, false);
    const int count = int(provider.detailsSections().size());
    // The count is the first index past the end. The expected text is a regular expression, hence
    // the escaped parentheses and dot.
    EXPECT_DEATH(provider.detailsSection(count),
                 "DetailsContentProvider - detailsSection\\(at:\\): wrong section: " + std::to_string(count) + "\\.");
    EXPECT_DEATH(provider.detailsSectionType(-1), "detailsSectionType\\(at:\\): wrong section: -1\\.");
    const int rows = int(provider.detailsSection(0)->rows().size());
    // Inserting at the row count appends, so one more is the first wrong position. The null row
    // plays no part, since the message is about the position.
    EXPECT_DEATH(provider.insertDetailsRow(nullptr, IndexPath(0, rows + 1)),
                 "insertDetailsRow\\(detailsRow:at:\\): wrong indexPath: ");
    // Reading has no append position, so the row count itself is already wrong here.
    EXPECT_DEATH(provider.detailsRow(IndexPath(0, rows)), "detailsRow\\(at:\\): wrong indexPath: ");
    EXPECT_DEATH(provider.removeSection(count), "removeSection\\(at:\\): wrong section position: ");
    // As with rows, the count would still be a valid place to insert, so the test goes one
    // further.
    EXPECT_DEATH(provider.insertSection(nullptr, count + 1), "insertSection\\(section:at:\\): wrong section position: ");
}

} // namespace
