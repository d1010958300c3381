#include "ContributionUiFixture.h"

#include "contribution-ui/ContributionDescriptionRow.h"
#include "contribution-ui/ContributionParentalRatingViewController.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Switch.h"
#include "ui/controls/ProgressView.h"

namespace filvano::test {
namespace {

using Section = ContributionParentalRatingViewController::SectionType;

class ParentalRatingTest : public ContributionUiTest {
protected:
    // The rating screen opened from the entry screen's "Par. Rating" row.
    ContributionParentalRatingViewController *openFromEntry(const CollectionItemPtr &item)
    {
        m_entry = openEntry(item);
        const int row = rowTitled(m_entry->tableView(), 0, QStringLiteral("Par. Rating"));
        EXPECT_GE(row, 0);
        EXPECT_TRUE(harness().tapRow(m_entry->tableView(), 0, row));
        auto *screen = dynamic_cast<ContributionParentalRatingViewController *>(m_entry->navigationController()->topViewController());
        EXPECT_TRUE(screen);
        if (screen)
            closeHelp(screen);
        return screen;
    }
    ContributionParentalRatingViewController *openDirectly(const CollectionItemPtr &item, bool disc)
    {
        ContributionMainModelPtr model;
        if (disc)
            model = std::make_shared<ContributionDiscItemMainModel>(QStringLiteral("Par. Rating"), ContributionMainModelType::parentalRating);
        else
            model = std::make_shared<ContributionMovieItemMainModel>(QStringLiteral("Par. Rating"), ContributionMainModelType::parentalRating);
        return openScreen<ContributionParentalRatingViewController>(ContributionStoryboard::parentalRatingSegue, item, model);
    }
    static int section(ContributionParentalRatingViewController *screen, Section kind)
    {
        return int(screen->sections().indexOf(kind));
    }
    // Taps the rating at `row` and answers its title.
    QString choose(ContributionParentalRatingViewController *screen, int row)
    {
        const int values = section(screen, Section::values);
        EXPECT_TRUE(harness().tapRow(screen->tableView(), values, row));
        return screen->items()->at(row)->title();
    }
    static bool contributeEnabled(ContributionParentalRatingViewController *screen)
    {
        return screen->contributeBarButtonItem()->isEnabled();
    }

    ContributionMainViewController *m_entry = nullptr;
};

// The main road: a rating and its description go to the service as the title's contribution,
// the thank-you's OK goes back, and the entry screen no longer offers the row.
TEST_F(ParentalRatingTest, AContributedRatingReachesTheServiceAndItsRowGoes)
{
    auto disc = storedDisc();
    ContributionParentalRatingViewController *screen = openFromEntry(disc);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), u"Par. Rating");
    EXPECT_EQ(section(screen, Section::type), -1) << "a British title has no series scale";
    EXPECT_FALSE(contributeEnabled(screen));

    const QString rating = choose(screen, 2);
    const qint64 level = screen->choosedItem()->value().toLongLong();
    EXPECT_TRUE(contributeEnabled(screen));
    platform::TableViewCell *checked = ScreenHarness::cellAt(screen->tableView(), section(screen, Section::values), 2);
    ASSERT_TRUE(checked);
    EXPECT_EQ(checked->accessoryType(), platform::TableViewCell::AccessoryType::Checkmark);
    typeDescription(screen->descriptionRow()->textView(), QStringLiteral("Mild peril"));
    EXPECT_EQ(screen->parentalRatingDescription(), u"Mild peril");

    const qsizetype from = logSize();
    screen->contributeDataButtonDidPress(nullptr);
    harness().settle();
    ASSERT_TRUE(alertShows(QStringLiteral("Include Message?")));
    ASSERT_TRUE(answer(QStringLiteral("No")));
    // Pressed again while it runs, it would send the same contribution twice.
    EXPECT_FALSE(contributeEnabled(screen));
    ASSERT_TRUE(waitForAlert(QStringLiteral("Thank you for your contribution to our service.")));

    // The document is uploaded, then named in the command.
    const QStringList commands = commandsSince(from);
    const qsizetype upload = commands.indexOf(QStringLiteral("UploadFileV2"));
    ASSERT_GE(upload, 0) << commands.join(' ').toStdString();
    EXPECT_EQ(commands.value(upload + 1), u"AddDiscTitleMissingDataExtended") << commands.join(' ').toStdString();
    const auto contribution = lastContribution();
    EXPECT_EQ(contribution.command, u"AddDiscTitleMissingDataExtended");
    EXPECT_EQ(contribution.params.value("titleid"), u"D5001");
    EXPECT_FALSE(contribution.params.value("xmlfile").isEmpty());
    EXPECT_EQ(contribution.document.value("DataType"), u"ParentalRating");
    // The adult flag is never offered, so it goes out as false.
    EXPECT_EQ(contribution.document.value("DataValue"), QString::number(level) + "|False|False");
    EXPECT_EQ(contribution.document.value("DataType2"), u"ParentalRatingDescription");
    EXPECT_EQ(contribution.document.value("DataValue2"), u"Mild peril");
    EXPECT_FALSE(contribution.document.contains("UserMessage") && !contribution.document.value("UserMessage").isEmpty());

    ASSERT_TRUE(answer(QStringLiteral("OK")));
    EXPECT_EQ(m_entry->navigationController()->topViewController(), m_entry);
    EXPECT_FALSE(rowTitles(m_entry->tableView()).contains(QStringLiteral("Par. Rating"))) << rating.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select parental_rating from disc_items where id_on_server = 'D5001'")).toLongLong(), level);
}

// "Yes" asks for the message: OK with nothing typed sends an empty message; Cancel sends
// nothing and leaves the record as it was.
TEST_F(ParentalRatingTest, TheMessagePromptSendsAnEmptyMessageOrNothing)
{
    auto disc = storedDisc();
    ContributionParentalRatingViewController *screen = openDirectly(disc, true);
    choose(screen, 1);

    screen->contributeDataButtonDidPress(nullptr);
    harness().settle();
    ASSERT_TRUE(answer(QStringLiteral("Yes")));
    ASSERT_TRUE(alertShows(QStringLiteral("Please enter contribution message.")));
    ASSERT_TRUE(answer(QStringLiteral("Cancel")));
    harness().settle();
    EXPECT_FALSE(disc->data().contains(QStringLiteral("parental_rating"))) << "the record is filled only when sending";
    EXPECT_TRUE(service->account(username).contributions.isEmpty());
    EXPECT_TRUE(contributeEnabled(screen));

    screen->contributeDataButtonDidPress(nullptr);
    harness().settle();
    ASSERT_TRUE(answer(QStringLiteral("Yes")));
    ASSERT_TRUE(answer(QStringLiteral("OK")));
    ASSERT_TRUE(waitForAlert(QStringLiteral("Thank you for your contribution")));
    const auto contribution = lastContribution();
    ASSERT_TRUE(contribution.document.contains(QStringLiteral("UserMessage")));
    EXPECT_EQ(contribution.document.value("UserMessage"), u"");
    // The screen is the root of its navigation: it stays after the thank-you.
    ASSERT_TRUE(answer(QStringLiteral("OK")));
    EXPECT_EQ(screen->navigationController()->topViewController(), screen);
}

// Only the stop of the contribution the screen queued closes it: an earlier personal-data
// upload of the same title does not, an error returns to editing, a cancellation thanks nobody.
TEST_F(ParentalRatingTest, OnlyItsOwnContributionsStopClosesTheScreen)
{
    auto disc = storedDisc();
    ContributionParentalRatingViewController *screen = openDirectly(disc, true);
    choose(screen, 1);

    postStop({{QStringLiteral("id"), QStringLiteral("D5001")}, {QStringLiteral("operationType"), qint64(8)}});
    postStop({{QStringLiteral("id"), QStringLiteral("D5001")}, {QStringLiteral("operationType"), qint64(9)}});
    harness().settle();
    EXPECT_FALSE(alertShows(QStringLiteral("Thank you"))) << "nothing was queued yet";

    service->setStatusOverride(QStringLiteral("AddDiscTitleMissingDataExtended"), QStringLiteral("failed"),
                               QStringLiteral("Title is locked"));
    // Held in the queue, the contribution keeps the button off; its error stop turns it on.
    FVNetworkOperationQueue &queue = FVNetworkManager::sharedManager().queue();
    queue.setSuspended(true);
    screen->contributeDataButtonDidPress(nullptr);
    harness().settle();
    ASSERT_TRUE(answer(QStringLiteral("No")));
    EXPECT_FALSE(contributeEnabled(screen));
    queue.setSuspended(false);
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [&] { return contributeEnabled(screen); }));
    harness().settle();
    EXPECT_FALSE(alertShows(QStringLiteral("Thank you")));
    EXPECT_FALSE(screen->view()->viewWithTag(ProgressView::defaultTag));
    EXPECT_EQ(screen->choosedItem()->value(), disc->value(QStringLiteral("parental_rating")));

    // A cancelled contribution: its stop says so. The queue holds it until the stop was heard.
    queue.setSuspended(true);
    screen->contributeDataButtonDidPress(nullptr);
    harness().settle();
    ASSERT_TRUE(answer(QStringLiteral("No")));
    EXPECT_FALSE(contributeEnabled(screen));
    postStop({{QStringLiteral("id"), QStringLiteral("D5001")}, {QStringLiteral("operationType"), qint64(0)},
              {QStringLiteral("cancelled"), true}});
    harness().settle();
    EXPECT_TRUE(contributeEnabled(screen));
    EXPECT_FALSE(alertShows(QStringLiteral("Thank you")));
    EXPECT_FALSE(screen->view()->viewWithTag(ProgressView::defaultTag));
    queue.cancelAllOperations();
    queue.setSuspended(false);
    queue.waitUntilAllOperationsAreFinished();
}

// The "TV Series" row: only for a disc title whose rating country has a series scale. It swaps
// the list and keeps the choice; a movie never shows it.
TEST_F(ParentalRatingTest, TheSeriesScaleRowSwapsTheListAndKeepsTheChoice)
{
    auto british = storedDisc();
    EXPECT_EQ(section(openDirectly(british, true), Section::type), -1);
    auto movie = storedMovie();
    movie->setDataValue(QStringLiteral("United States"), QStringLiteral("country_country_name"));
    EXPECT_EQ(section(openDirectly(movie, false), Section::type), -1);

    const CollectionItemPtr american = british;
    american->setDataValue(QStringLiteral("United States"), QStringLiteral("country_name"));
    ContributionParentalRatingViewController *screen = openDirectly(american, true);
    ASSERT_EQ(section(screen, Section::type), 0);
    platform::TableViewCell *typeCell = ScreenHarness::cellAt(screen->tableView(), 0, 0);
    ASSERT_TRUE(typeCell);
    EXPECT_EQ(typeCell->textLabel()->text(), u"TV Series");
    EXPECT_FALSE(screen->serieParentalRatingSwitch()->isOn());

    const QStringList titleScale = [&] {
        QStringList titles;
        for (const auto &row : *screen->items())
            titles << row->title();
        return titles;
    }();
    const QString chosen = choose(screen, 1);
    screen->serieParentalRatingSwitch()->setOn(true);
    screen->switchValueChanged(screen->serieParentalRatingSwitch());
    harness().settle();
    EXPECT_TRUE(screen->serieParentalRating());
    QStringList serieScale;
    for (const auto &row : *screen->items())
        serieScale << row->title();
    EXPECT_NE(serieScale, titleScale);
    EXPECT_EQ(screen->choosedItem()->title(), chosen);

    // The flag goes with the contribution.
    screen->fillCollectionItem();
    EXPECT_EQ(american->value(QStringLiteral("serie_parental_rating")).toLongLong(), 1);
    EXPECT_EQ(american->value(QStringLiteral("adult_parental_rating")).toLongLong(), 0);
}

} // namespace
} // namespace filvano::test
