/*
 * Exercises the subtitles editor, whose table has a section of chosen languages above a section
 * with one "no subtitles" switch. The language section exists only while languages are chosen, so
 * the helpers look sections up through sectionTypes instead of using fixed numbers. Languages and
 * the switch exclude each other, and the tests follow that through the three toolbar buttons, the
 * rows and the two written keys, "subtitles" and "is_no_subtitles". As in the disc tests,
 * fillCollectionItem has to run before the item is read.
 */
#include "ListEditorsFixture.h"

#include "contribution-ui/ContributionSubtitlesViewController.h"
#include "contribution-ui/ContributionWithSwitchTableViewCell.h"
#include "platform/views/Switch.h"

namespace filvano::test {
namespace {

using Section = ContributionSubtitlesViewController::SectionType;

class SubtitlesEditorTest : public ListEditorsTest {
protected:
    ContributionSubtitlesViewController *openSubtitles()
    {
        item = storedDisc();
        return openEditor<ContributionSubtitlesViewController>(ContributionStoryboard::subtitlesSegue, item, Type::subtitle,
                                                              QStringLiteral("Subtitles"));
    }
    // Add, tick the languages in order, Done.
    void chooseLanguages(ContributionSubtitlesViewController *screen, const QStringList &languages)
    {
        // The ASSERT macros return from this helper alone and need it to be void; a fatal failure
        // here is recorded, but the calling test runs on.
        ASSERT_TRUE(tapToolbarItem(screen, screen->addBarButtonItem()));
        auto *chooser = topAs<ContributionChooserViewController>(screen);
        ASSERT_TRUE(chooser);
        ASSERT_TRUE(chooser->doneButton());
        // Order matters, because the ticks decide the order of the rows and of the written list. A
        // language the chooser does not offer makes tickInChooser return false and stops the
        // helper.
        for (const QString &language : languages)
            ASSERT_TRUE(tickInChooser(screen, language)) << language.toStdString();
        EXPECT_EQ(top(screen), chooser) << "the chooser waits for Done";
        chooser->doneButton()->trigger();
        harness().settle();
        ASSERT_EQ(top(screen), screen);
    }
    static QStringList languageRows(ContributionSubtitlesViewController *screen)
    {
        QStringList titles;
        platform::TableView *table = screen->tableView();
        // Without languages, section 0 is the switch section, and its row would be read as a
        // language. The check returns an empty list instead.
        if (screen->sectionTypes().value(0) != Section::language)
            return titles;
        for (int row = 0; row < table->numberOfRowsInSection(0); ++row)
            titles << ScreenHarness::cellAt(table, 0, row)->textLabel()->text();
        return titles;
    }
    ContributionWithSwitchTableViewCell *switchCell(ContributionSubtitlesViewController *screen)
    {
        // The switch section is last in both layouts, so its index is 0 when it stands alone and 1
        // below the languages. It is worked out anew on each call, since adding or deleting
        // languages moves it.
        const int section = int(screen->sectionTypes().size()) - 1;
        return dynamic_cast<ContributionWithSwitchTableViewCell *>(ScreenHarness::cellAt(screen->tableView(), section, 0));
    }
    // The three enabled states are compared as one value, in the order contribute, add, reset.
    // {false, true, false} means nothing to contribute, Add available and nothing to reset.
    struct Buttons {
        bool contribute, add, reset;
        bool operator==(const Buttons &) const = default;
    };
    static Buttons buttons(ContributionSubtitlesViewController *screen)
    {
        return {isContributeEnabled(screen), screen->addBarButtonItem()->isEnabled(), screen->resetAllValuesBarButtonItem()->isEnabled()};
    }
    QVariant written(const char *key) const { return item->data().value(QLatin1String(key)); }

    std::shared_ptr<DiscItem> item;
};

TEST_F(SubtitlesEditorTest, LanguagesChosenInTwoVisitsAreListedAndWrittenInTickOrder)
{
    ContributionSubtitlesViewController *screen = openSubtitles();
    // The stored disc has no subtitles, so the table starts with the switch alone. The switch is
    // off as well, which leaves nothing to contribute or reset.
    EXPECT_EQ(screen->sectionTypes(), QList<Section>{Section::noSubtitle});
    ASSERT_TRUE(switchCell(screen));
    EXPECT_FALSE(switchCell(screen)->acceptSwitch()->isOn());
    EXPECT_EQ(switchCell(screen)->titleLabel()->text(), u"The title does not contain any subtitles");
    EXPECT_EQ(buttons(screen), (Buttons{false, true, false}));

    chooseLanguages(screen, {QStringLiteral("German"), QStringLiteral("English")});
    EXPECT_EQ(screen->sectionTypes(), (QList<Section>{Section::language, Section::noSubtitle}));
    EXPECT_EQ(screen->tableView()->dataSource()->titleForHeaderInSection(screen->tableView(), 0), u"Subtitles");
    EXPECT_EQ(languageRows(screen), (QStringList{"German", "English"}));
    EXPECT_EQ(buttons(screen), (Buttons{true, true, true}));

    // The second visit goes through the chooser step by step, not through chooseLanguages, because
    // the offered rows have to be read before anything is ticked. Languages already in the list
    // must not be offered again.
    ASSERT_TRUE(tapToolbarItem(screen, screen->addBarButtonItem()));
    auto *chooser = topAs<ContributionChooserViewController>(screen);
    ASSERT_TRUE(chooser);
    const QStringList offered = rowTitles(chooser->tableView());
    EXPECT_FALSE(offered.contains(QStringLiteral("German")) || offered.contains(QStringLiteral("English")));
    EXPECT_TRUE(offered.contains(QStringLiteral("French")));
    ASSERT_TRUE(tickInChooser(screen, QStringLiteral("French")));
    chooser->doneButton()->trigger();
    harness().settle();
    EXPECT_EQ(languageRows(screen), (QStringList{"German", "English", "French"}));

    screen->fillCollectionItem();
    // Each language is written as a map holding only its name, in tick order across both visits.
    QVariantList names;
    for (const char *name : {"German", "English", "French"})
        names << QVariantMap{{"name", QString::fromLatin1(name)}};
    EXPECT_EQ(written("subtitles").toList(), names);
    // With languages chosen, the key is written as false; a value left out would not equal
    // QVariant(false).
    EXPECT_EQ(written("is_no_subtitles"), QVariant(false));
}

TEST_F(SubtitlesEditorTest, RowsStayInTheirSectionAndTheLastDeletedTakesItsSection)
{
    ContributionSubtitlesViewController *screen = openSubtitles();
    chooseLanguages(screen, {QStringLiteral("German"), QStringLiteral("English")});
    platform::TableView *table = screen->tableView();
    EXPECT_TRUE(switchCell(screen)->editingControlRect().isEmpty()) << "the switch row has no delete control";
    EXPECT_FALSE(switchCell(screen)->showsReorderControl());

    dragRow(table, 0, 0, 3); // past the end of its section, onto the switch row
    // The switch section still has its single row, so the dragged language was not taken into it.
    EXPECT_EQ(table->numberOfRowsInSection(1), 1);
    EXPECT_EQ(languageRows(screen), (QStringList{"German", "English"})) << "a row dropped in another section goes back";
    // A move inside the section is kept: row 1 goes up by one, and German, English becomes
    // English, German.
    dragRow(table, 0, 1, -1);
    EXPECT_EQ(languageRows(screen), (QStringList{"English", "German"}));

    // After the swap row 1 is German, so English is left. Deleting that one too removes the whole
    // language section, and the buttons return to the state of a newly opened editor.
    deleteRow(table, 0, 1);
    EXPECT_EQ(languageRows(screen), QStringList{"English"});
    deleteRow(table, 0, 0);
    EXPECT_EQ(screen->sectionTypes(), QList<Section>{Section::noSubtitle});
    EXPECT_EQ(table->numberOfSections(), 1);
    ASSERT_TRUE(switchCell(screen));
    EXPECT_EQ(buttons(screen), (Buttons{false, true, false}));
}

TEST_F(SubtitlesEditorTest, TheSwitchStatesThereAreNoneAndResetTurnsItOff)
{
    ContributionSubtitlesViewController *screen = openSubtitles();
    chooseLanguages(screen, {QStringLiteral("Spanish")});
    // Turning the switch on drops the chosen Spanish together with its section. Having no
    // subtitles is itself an answer, so Contribute and Reset stay on, while Add goes off.
    harness().tap(switchCell(screen)->acceptSwitch());
    harness().settle();
    EXPECT_TRUE(screen->noSubtitles());
    EXPECT_TRUE(screen->choosedItems().isEmpty());
    EXPECT_EQ(screen->sectionTypes(), QList<Section>{Section::noSubtitle});
    EXPECT_EQ(buttons(screen), (Buttons{true, false, true}));
    // The condition fails only if the tap was delivered and another screen came up. A tap that is
    // delivered but opens nothing is accepted.
    EXPECT_FALSE(tapToolbarItem(screen, screen->addBarButtonItem()) && top(screen) != screen) << "Add is off";
    screen->fillCollectionItem();
    EXPECT_EQ(written("subtitles"), QVariant(QVariantList{}));
    EXPECT_EQ(written("is_no_subtitles"), QVariant(true));

    // Turning the switch off does not bring Spanish back: Contribute and Reset are off again, as
    // in a newly opened editor.
    harness().tap(switchCell(screen)->acceptSwitch());
    harness().settle();
    EXPECT_EQ(buttons(screen), (Buttons{false, true, false}));

    harness().tap(switchCell(screen)->acceptSwitch());
    ASSERT_TRUE(tapToolbarItem(screen, screen->resetAllValuesBarButtonItem()));
    EXPECT_FALSE(screen->noSubtitles());
    EXPECT_FALSE(switchCell(screen)->acceptSwitch()->isOn());
    EXPECT_EQ(buttons(screen), (Buttons{false, true, false}));
}

// The languages' header follows the theme; in the black one it used to stay light grey.
TEST_F(SubtitlesEditorTest, Screenshots)
{
    for (const auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet}) {
        for (const auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
            newHarness(device, theme);
            ContributionSubtitlesViewController *screen = openSubtitles();
            chooseLanguages(screen, {QStringLiteral("German"), QStringLiteral("English"), QStringLiteral("Japanese")});
            // Section 0 is the language section only because languages were chosen just above;
            // without them it would be the switch section.
            platform::View *header = screen->tableView()->headerViewForSection(0);
            ASSERT_TRUE(header);
            // QColor lightness runs from 0 to 255, so 128 splits it in half: the header must fall
            // in the dark half exactly when the theme is black.
            EXPECT_EQ(header->backgroundColor().lightness() < 128, theme == ScreenHarness::Theme::Black);
            harness().saveScreenshot(QStringLiteral("contribution-subtitles"));
        }
    }
}

} // namespace
} // namespace filvano::test
