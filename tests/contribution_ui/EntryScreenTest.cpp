#include "ContributionUiFixture.h"

#include "contribution-ui/ContributionCoversViewController.h"
#include "contribution-ui/ContributionDescriptionDiscItemViewController.h"
#include "model/SerieItem.h"
#include "platform/views/Label.h"

namespace filvano::test {
namespace {

using Type = ContributionMainModelType;

class EntryScreenTest : public ContributionUiTest {};

// The fixture's Blu-ray disc title holds its country, barcode, year, covers, a movie and a series
// it works as: it lacks exactly these kinds of data, in this order.
TEST_F(EntryScreenTest, ADiscTitleListsTheDataItLacksUnderTheHelp)
{
    auto disc = storedDisc();
    ContributionMainViewController *entry = openEntry(disc, false);
    ContributionHelpViewController *shown = help(entry);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->mainLabel()->text().startsWith(u"Adding data to profiles serves as a direct contribution"));
    EXPECT_EQ(shown->tapToCloseLabel()->text(), u"Tap to close");
    // The list shows through.
    EXPECT_NEAR(shown->view()->backgroundColor().alphaF(), 0.95, 0.01);
    closeHelp(entry);

    EXPECT_EQ(entry->title(), u"Add Missing Data");
    EXPECT_TRUE(entry->noDataToContributeLabel()->isHidden());
    EXPECT_EQ(rowTitles(entry->tableView()),
              (QStringList{"Edition", "Cover Type", "Media Type", "Digital Copies", "Subtitles", "Audio Tracks",
                           "Region Codes", "Studios", "Blu-ray 3D", "Video Std.", "Release Date", "Par. Rating",
                           "Description", "Run. Time", "Genres", "Aspect Ratio", "Extra Features", "Discs"}));
}

// Presented over the details screen, as the app does: the help that opens while the list slides
// in closes with a tap, and leaves the list usable.
TEST_F(EntryScreenTest, TheHelpOverAPresentedListClosesWithATap)
{
    auto disc = storedDisc();
    newHarness();
    auto *details = new platform::ViewController;
    harness().show(details);
    auto *navigation = dynamic_cast<platform::NavigationController *>(ContributionMainViewController::makeNavigationController());
    auto *entry = dynamic_cast<ContributionMainViewController *>(navigation->topViewController());
    entry->setCollectionItem(disc);
    details->present(navigation, true);
    harness().settle();
    ContributionHelpViewController *shown = help(entry);
    ASSERT_TRUE(shown);
    EXPECT_EQ(platform::Window::windowOf(shown->view()), &harness().window());
    harness().saveScreenshot(QStringLiteral("contribution-entry-help"));
    // Where the pointer is, whatever view is on top there.
    harness().tap(&harness().window(), QPointF(195, 700));
    harness().settle();
    EXPECT_FALSE(entry->presentedViewController());
    EXPECT_EQ(details->presentedViewController(), navigation);

    // An editor pushed from the list opens its help the same way.
    const int discs = rowTitled(entry->tableView(), 0, QStringLiteral("Discs"));
    ASSERT_GE(discs, 0);
    ASSERT_TRUE(harness().tapRow(entry->tableView(), 0, discs));
    harness().settle();
    platform::ViewController *editor = navigation->topViewController();
    ASSERT_NE(editor, entry);
    ASSERT_TRUE(help(editor));
    harness().tap(&harness().window(), QPointF(195, 700));
    harness().settle();
    EXPECT_FALSE(editor->presentedViewController());
}

// A series offers no rows: the label stands in for the list, and the help still opens, also again
// from its button.
TEST_F(EntryScreenTest, ATitleWithNothingToAddSaysSoAndStillHelps)
{
    auto serie = SerieItem::serieWithServiceId(QStringLiteral("S6001"));
    ContributionMainViewController *entry = openEntry(serie);
    EXPECT_TRUE(entry->tableView()->isHidden());
    EXPECT_FALSE(entry->noDataToContributeLabel()->isHidden());
    EXPECT_EQ(entry->noDataToContributeLabel()->text(), u"This profile does not have any data that can be added.");
    entry->contributeHelpButtonDidPress();
    harness().settle();
    ASSERT_TRUE(help(entry));
    closeHelp(entry);
}

// Covers go through moderation: without "Update Profiles" the row explains that and opens nothing.
TEST_F(EntryScreenTest, CoversNeedUpdateProfiles)
{
    auto disc = storedDisc();
    keepBackCover(disc, -1);
    ContributionMainViewController *entry = openEntry(disc);
    const int covers = rowTitled(entry->tableView(), 0, QStringLiteral("Covers"));
    ASSERT_GE(covers, 0);

    ASSERT_TRUE(harness().tapRow(entry->tableView(), 0, covers));
    EXPECT_TRUE(alertShows(QStringLiteral("Cover contributions will go through moderation")));
    EXPECT_TRUE(answer(QStringLiteral("OK")));
    EXPECT_EQ(entry->navigationController()->viewControllers().size(), 1);
    EXPECT_FALSE(entry->tableView()->indexPathForSelectedRow().isValid());

    // With the setting on, the row opens the covers screen on the record.
    UserDefaultsManager::sharedManager().defs().setValue(QStringLiteral("SyncUpdateProfiles"), true);
    ASSERT_TRUE(harness().tapRow(entry->tableView(), 0, covers));
    auto *screen = dynamic_cast<ContributionCoversViewController *>(entry->navigationController()->topViewController());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->collectionItem(), disc);
}

// Movies can be assigned only to a disc title without a movie id (other than the empty
// "tt0000000") and without a TV series; the movie-id refusal wins.
TEST_F(EntryScreenTest, ChildMoviesAreRefusedForTitlesConnectedElsewhere)
{
    auto disc = storedDisc();
    disc->setDataValue(QVariantList(), QStringLiteral("disc_item_child_movie_items"));
    platform::Registry::shared().registerController(ContributionStoryboard::childMoviesSegue,
                                                    [] { return new StandInContributionScreen; }, ContributionStoryboard::name());
    ContributionMainViewController *entry = openEntry(disc);
    const int movies = rowTitled(entry->tableView(), 0, QStringLiteral("Movies"));
    ASSERT_GE(movies, 0);

    const struct {
        const char *imdbId;
        const char *serieId;
        const char *refusal; // null: the screen opens
    } cases[] = {
        {"tt1234567", "S6001", "This profile is holds a movie id"},
        {"tt1234567", "", "This profile is holds a movie id"},
        {"tt0000000", "S6001", "This title is currently connected to a TV Series."},
        {"", "S6001", "This title is currently connected to a TV Series."},
        {"tt0000000", "", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.imdbId) + " / " + c.serieId);
        disc->setDataValue(*c.imdbId ? QVariant(QString::fromLatin1(c.imdbId)) : QVariant(), QStringLiteral("imdb_id"));
        disc->setDataValue(*c.serieId ? QVariant(QString::fromLatin1(c.serieId)) : QVariant(),
                           QStringLiteral("serie_item_id_on_server"));
        ASSERT_TRUE(harness().tapRow(entry->tableView(), 0, movies));
        if (c.refusal) {
            EXPECT_TRUE(alertShows(QLatin1String(c.refusal)));
            EXPECT_TRUE(answer(QStringLiteral("OK")));
            EXPECT_EQ(entry->navigationController()->viewControllers().size(), 1);
            continue;
        }
        auto *opened = dynamic_cast<StandInContributionScreen *>(entry->navigationController()->topViewController());
        ASSERT_TRUE(opened);
        // The segue handed the record and the row over.
        EXPECT_EQ(opened->collectionItem(), disc);
        EXPECT_EQ(opened->contributionMainModel()->modelType(), Type::childMovieItems);
        EXPECT_FALSE(opened->showCancelButton());
    }
}

// The description is typed from the full-size back cover: size 3 opens at once, smaller sizes
// are downloaded first after asking, and without any back cover there is no description.
TEST_F(EntryScreenTest, TheDiscDescriptionNeedsTheFullSizeBackCover)
{
    auto disc = storedDisc();
    const struct {
        qint64 size;
        bool asks;
        bool refused;
    } cases[] = {{3, false, false}, {2, true, false}, {1, true, false}, {0, true, false}, {-1, false, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        keepBackCover(disc, c.size);
        ContributionMainViewController *entry = openEntry(disc);
        const int description = rowTitled(entry->tableView(), 0, QStringLiteral("Description"));
        ASSERT_GE(description, 0);
        ASSERT_TRUE(harness().tapRow(entry->tableView(), 0, description));
        if (c.refused) {
            EXPECT_TRUE(alertShows(QStringLiteral("The description must match the rear cover of the title.")));
            EXPECT_TRUE(answer(QStringLiteral("OK")));
            EXPECT_EQ(entry->navigationController()->viewControllers().size(), 1);
            continue;
        }
        if (c.asks) {
            EXPECT_TRUE(alertShows(QStringLiteral("The full-size back cover (190 kb) will be downloaded")));
            // Cancel loads nothing.
            EXPECT_TRUE(answer(QStringLiteral("Cancel")));
            EXPECT_EQ(disc->backCoverSize(), c.size);
            ASSERT_TRUE(harness().tapRow(entry->tableView(), 0, description));
            EXPECT_TRUE(answer(QStringLiteral("OK")));
            ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [entry] {
                return entry->navigationController()->viewControllers().size() == 2;
            }));
            harness().settle();
            EXPECT_EQ(disc->backCoverSize(), 3);
        }
        auto *screen = dynamic_cast<ContributionDescriptionDiscItemViewController *>(
            entry->navigationController()->topViewController());
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->contributionMainModel()->modelType(), Type::descriptionDiscItem);
        EXPECT_TRUE(help(screen));
    }
}

// The rows are rebuilt from the stored title when a contribution of it stops (data, covers, a
// failure before the title's own step, or an unnamed operation), never for a personal-data
// upload or another title.
TEST_F(EntryScreenTest, RowsAreRebuiltOnlyWhenAContributionOfTheTitleStops)
{
    auto disc = storedDisc();
    ContributionMainViewController *entry = openEntry(disc);
    const auto showsEdition = [entry] { return rowTitles(entry->tableView()).contains(QStringLiteral("Edition")); };
    const auto storeEdition = [](bool stored) {
        return exec(stored ? QStringLiteral("update disc_items set edition = 'Steelbook' where id_on_server = 'D5001'")
                           : QStringLiteral("update disc_items set edition = NULL where id_on_server = 'D5001'"))
            .ok();
    };
    const QVariantMap dataStop{{QStringLiteral("id"), QStringLiteral("D5001")}, {QStringLiteral("operationType"), qint64(9)}};

    const struct {
        QVariant type;
        const char *id;
        bool rebuilds;
    } cases[] = {{qint64(8), "D5001", false}, {qint64(9), "D9999", false}, {qint64(9), "D5001", true},
                 {qint64(11), "D5001", true},  {qint64(0), "D5001", true},    {QVariant(), "D5001", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type.toString().toStdString() + " " + c.id);
        ASSERT_TRUE(showsEdition());
        // The service filled the edition meanwhile; only a rebuild shows it.
        ASSERT_TRUE(storeEdition(true));
        QVariantMap info{{QStringLiteral("id"), QString::fromLatin1(c.id)}};
        if (c.type.isValid())
            info.insert(QStringLiteral("operationType"), c.type);
        postStop(info);
        harness().settle();
        EXPECT_EQ(showsEdition(), !c.rebuilds);
        ASSERT_TRUE(storeEdition(false));
        postStop(dataStop);
        harness().settle();
    }
}

// The details screen's "Add Missing Data" presents the entry screen on its record.
TEST_F(EntryScreenTest, AddMissingDataOnTheDetailsOpensTheEntryScreen)
{
    auto disc = storedDisc();
    FVCollectionItemDetailsViewController *details = open(disc);
    // The footer's button, as the user taps it.
    details->collectionContent().detailsFooterCollectionViewCellDidTapAddMissingDataButton(nullptr, nullptr);
    ContributionMainViewController *entry = nullptr;
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [details, &entry] {
        platform::ViewController *presented = details->presentedViewController();
        if (!presented)
            presented = details->navigationController()->presentedViewController();
        auto *navigation = dynamic_cast<platform::NavigationController *>(presented);
        entry = navigation ? dynamic_cast<ContributionMainViewController *>(navigation->topViewController()) : nullptr;
        return entry != nullptr;
    }));
    ASSERT_TRUE(entry->collectionItem());
    EXPECT_EQ(entry->collectionItem()->serviceId(), u"D5001");
    EXPECT_TRUE(entry->tableContent().has_value());
}

} // namespace
} // namespace filvano::test
