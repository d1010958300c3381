/*
 * Exercises the editor that lets a user check the episodes on a disc. A disc is given a series id,
 * openEditor shows the screen and waits until the episodes have been loaded and the help is
 * closed, and the tests then read the table or tap its check marks. Checked episodes reach the
 * disc's disc_item_episodes value through fillCollectionItem(). The last two tests cover a disc
 * without a series and a load that fails, where the table stays empty and contributing stays
 * disabled.
 */
#include "ContributionSearchFixture.h"

#include "contribution-ui/ContributionTVEpisodesViewController.h"
#include "episodes-ui/EpisodeDetails.h"
#include "platform/views/Label.h"
#include "platform/views/SectionIndexStrip.h"

namespace filvano::test {
namespace {

class TVEpisodesEditorTest : public ContributionSearchTest {
protected:
    // The disc title of the series with its seasons out of order; the editor loads the series
    // from the service and opens its help when the episodes are there.
    ContributionTVEpisodesViewController *openEditor(const CollectionItemPtr &disc, bool expectHelp = true)
    {
        auto *editor = openScreen<ContributionTVEpisodesViewController>(
            ContributionStoryboard::addTVEpisodesSegue, disc,
            std::make_shared<ContributionDiscItemMainModel>(QStringLiteral("TV Episodes"), Type::connectTVEpisodes), false);
        // The queue is waited for first, and the drain then lets the main thread take over what
        // the operations posted. Reading the table earlier could find it empty.
        editor->queue().waitUntilAllOperationsAreFinished();
        platform::DispatchQueue::drainMain(std::chrono::milliseconds(50));
        harness().settle();
        // Help has to be closed before a test taps the table. Callers pass false where no episodes
        // arrive and no help is expected.
        if (expectHelp)
            closeHelp(editor);
        return editor;
    }
    // The series id is set on the object in memory, and that same object is handed to the editor.
    std::shared_ptr<DiscItem> discOfSeries(const QString &serieId)
    {
        auto disc = storedDisc();
        disc->setDataValue(serieId, QStringLiteral("serie_item_id_on_server"));
        return disc;
    }
    // Walks the sections from top to bottom, so the texts come in display order. Rows without a
    // matching cell are skipped, which shows as a smaller count. An empty subtitle still leaves
    // the separator, as in "1. Unnamed Episode | ".
    static QStringList rowTexts(ContributionTVEpisodesViewController *editor)
    {
        QStringList texts;
        platform::TableView *table = editor->tableView();
        for (int section = 0; section < table->numberOfSections(); ++section)
            for (int row = 0; row < table->numberOfRowsInSection(section); ++row)
                if (auto *cell = dynamic_cast<ContributionTVEpisodesTableViewCell *>(table->cellForRowAtIndexPath({section, row})))
                    texts << cell->mainLabel()->text() + QStringLiteral(" | ") + cell->subtitleLabel()->text();
        return texts;
    }
};

TEST_F(TVEpisodesEditorTest, SeasonsInOrderWithSpecialsLastAndEpisodesByNumber)
{
    auto *editor = openEditor(discOfSeries(QStringLiteral("S6102")));
    platform::TableView *table = editor->tableView();
    ASSERT_EQ(table->numberOfSections(), 3);
    EXPECT_EQ((QStringList{editor->titleForHeaderInSection(table, 0), editor->titleForHeaderInSection(table, 1),
                           editor->titleForHeaderInSection(table, 2)}),
              (QStringList{"Season 1", "Season 2", "Specials"}));
    // The index uses short forms of the headers: "Season 1" becomes "1" and "Specials" becomes
    // "S".
    EXPECT_EQ(editor->sectionIndexTitles(table), (QStringList{"1", "2", "S"}));
    ASSERT_TRUE(table->sectionIndexStrip());
    // The editor's answer and the strip the table built from it are checked separately, since the
    // strip is what the user sees.
    EXPECT_EQ(table->sectionIndexStrip()->titles(), (QStringList{"1", "2", "S"}));
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    EXPECT_EQ(table->sectionIndexStrip()->textColor(), themes.colorForKey(ThemeKey::SectionIndexViewTextColor));
    EXPECT_EQ(table->sectionIndexStrip()->trackingBackgroundColor(),
              themes.colorForKey(ThemeKey::SectionIndexViewHighlightedBackgroundColor));

    const QStringList texts = rowTexts(editor);
    // Three episodes of season 1, two of season 2 and one special make six. The size is asserted
    // first because at() must not be called with an index past the end.
    ASSERT_EQ(texts.size(), 6) << texts.join(u'\n').toStdString();
    EXPECT_TRUE(texts.at(0).startsWith(u"1. First Light |"));
    EXPECT_TRUE(texts.at(1).startsWith(u"2. Signals |"));
    EXPECT_TRUE(texts.at(2).startsWith(u"10. Landfall | Aired ")) << "numeric order, not text order";
    EXPECT_EQ(texts.at(3), u"1. Unnamed Episode | ");
    // The country's date wins over the first airing anywhere.
    EXPECT_TRUE(texts.at(4).startsWith(u"3. Fog | Aired ")) << texts.at(4).toStdString();
    // Looks for the number alone and so leaves the layout of the date open.
    EXPECT_TRUE(texts.at(4).contains(u"17")) << texts.at(4).toStdString();
    EXPECT_TRUE(texts.at(5).startsWith(u"1. Behind the Coast |"));
}

TEST_F(TVEpisodesEditorTest, CheckedEpisodesAreWrittenInDisplayOrder)
{
    auto disc = discOfSeries(QStringLiteral("S6102"));
    auto *editor = openEditor(disc);
    platform::TableView *table = editor->tableView();
    EXPECT_FALSE(editor->contributeBarButtonItem()->isEnabled());
    // Specials first, then episode 3 of season 2: the list still follows the table.
    for (const platform::IndexPath &path : {platform::IndexPath(2, 0), platform::IndexPath(1, 1)}) {
        auto *cell = dynamic_cast<ContributionTVEpisodesTableViewCell *>(table->cellForRowAtIndexPath(path));
        ASSERT_TRUE(cell);
        harness().tap(cell->checkButton());
        harness().settle();
    }
    EXPECT_TRUE(editor->contributeBarButtonItem()->isEnabled());
    // A tap on the mark must not count as a tap on the row as well.
    EXPECT_EQ(editor->navigationController()->topViewController(), editor) << "the check mark does not open the details";
    editor->fillCollectionItem();
    const QVariantList written = disc->value(QStringLiteral("disc_item_episodes")).toList();
    // Specials are stored as season 0, yet they come last here as in the table. Sorting by season
    // number would put them first, and the order of the taps would do so too.
    EXPECT_EQ(written, (QVariantList{QVariantMap{{"episode_number", qint64(3)}, {"season_number", qint64(2)}},
                                     QVariantMap{{"episode_number", qint64(1)}, {"season_number", qint64(0)}}}));

    // A second tap on the same two marks takes them off again.
    auto *cell = dynamic_cast<ContributionTVEpisodesTableViewCell *>(table->cellForRowAtIndexPath({1, 1}));
    harness().tap(cell->checkButton());
    cell = dynamic_cast<ContributionTVEpisodesTableViewCell *>(table->cellForRowAtIndexPath({2, 0}));
    harness().tap(cell->checkButton());
    harness().settle();
    EXPECT_FALSE(editor->contributeBarButtonItem()->isEnabled()) << "unchecking the last one disables it";

    // Tapping the row itself, away from the mark, opens the episode's details.
    harness().tapRow(table, 0, 0);
    harness().settle();
    EXPECT_TRUE(dynamic_cast<EpisodeDetails *>(editor->navigationController()->topViewController()));
}

// Without a series the contribute button used to stay enabled, so an empty list could be sent.
TEST_F(TVEpisodesEditorTest, WithoutASeriesNothingLoadsAndNothingCanBeSent)
{
    auto *editor = openEditor(storedDisc(QStringLiteral("D5002")), false);
    EXPECT_FALSE(editor->presentedViewController()) << "no help without a series";
    EXPECT_EQ(editor->tableView()->numberOfSections(), 0);
    EXPECT_FALSE(editor->contributeBarButtonItem()->isEnabled());
}

// A failed load used to read as a series without episodes.
TEST_F(TVEpisodesEditorTest, AFailedLoadShowsItsError)
{
    // Must be set before the editor opens, because opening it starts the load.
    service->failRequestsNamingTitle(QStringLiteral("S6102"));
    auto *editor = openEditor(discOfSeries(QStringLiteral("S6102")), false);
    // openEditor has already waited for the load, so the failure has taken effect by now and later
    // requests can succeed again.
    service->clearFailingTitles();
    // Any text in an overlay is enough; the wording of the error is left open.
    EXPECT_FALSE(harness().overlayTexts().isEmpty()) << "the error alert shows";
    EXPECT_EQ(editor->tableView()->numberOfSections(), 0);
    EXPECT_FALSE(editor->contributeBarButtonItem()->isEnabled());
}

} // namespace
} // namespace filvano::test
