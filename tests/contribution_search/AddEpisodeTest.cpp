/*
 * Drives the form for adding an episode through its rows, text fields and buttons, and checks both
 * the field values behind it and the request that leaves it. Most tests store a series, open the
 * form with the last known season and episode, then type or tap through the helpers of the
 * fixture. One test instead enters through the episodes list and follows the episode to the
 * service and back. Another posts start and stop notifications itself, to see which of them the
 * form reacts to. Rows are looked up by field at each use, since the form adds a date picker row
 * while it is open.
 */
#include "ContributionSearchFixture.h"

#include "contribution-ui/ContributionAddEpisodeViewController.h"
#include "contribution-ui/ContributionChooserViewController.h"
#include "episodes-ui/FVEpisodesViewController.h"
#include "ui/cells/DetailsTableViewCell.h"
#include "model/SerieItem.h"
#include "platform/foundation/Log.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Label.h"
#include "sync/FVNetworkOperation.h"
#include "ui/services/KeyboardHandler.h"
#include "ui/cells/DetailsTextFieldTableViewCell.h"

#include <QScopeGuard>

namespace filvano::test {
namespace {

using Base = GeneralDataFieldType::Base;
using Screen = ContributionAddEpisodeViewController;

// Holds the steps the tests share. Helpers that return a value check with EXPECT, because the
// ASSERT macros return without a value and so compile only in void functions.
class AddEpisodeTest : public ContributionSearchTest {
protected:
    // Saves the series through one object and loads it through a second one with the same service
    // id, so the tests work on what came out of the database and not on what was set in memory.
    std::shared_ptr<SerieItem> storedSerie()
    {
        auto added = SerieItem::serieWithServiceId(QStringLiteral("S6001"));
        EXPECT_TRUE(offMain([&] { return added->addToCollection(); }).ok());
        auto serie = SerieItem::serieWithServiceId(QStringLiteral("S6001"));
        EXPECT_TRUE(offMain([&] { return serie->loadFromDatabase(); }).ok());
        // The data country comes with the collection list, which this session never read.
        serie->setDataValue(QStringLiteral("Neutral"), QStringLiteral("country_country_name"));
        return serie;
    }
    // The last season and episode are the numbers the form's proposal starts from: with 3 and 8 it
    // opens on season 3, episode 9. The options are set before the screen is shown, and the help
    // is closed before the screen is returned, so a test can start with the form itself.
    Screen *open(const std::shared_ptr<SerieItem> &serie, qint64 lastSeason, qint64 lastEpisode,
                 ScreenHarness::Device device = ScreenHarness::Device::Phone)
    {
        newHarness(device);
        auto *screen = platform::Registry::shared().make<Screen>(ContributionAddEpisodeScreens::identifier,
                                                                 ContributionAddEpisodeScreens::storyboard);
        screen->setupWithOptions({serie, QStringLiteral("Neutral"), QStringLiteral("en"), lastSeason, lastEpisode});
        harness().show(new FVBaseNavigationController(screen));
        harness().settle();
        closeHelp(screen);
        return screen;
    }
    // Gives -1 when the form has no row for the field.
    static int row(Screen *screen, Base base) { return int(screen->rows().indexOf(Screen::Row::value(base))); }
    static QVariant value(Screen *screen, Base base) { return screen->fieldModel(base)->value(); }
    // Null when the row's cell is not a text field cell; callers that use the result directly rely
    // on the row being one.
    QLineEdit *field(Screen *screen, Base base)
    {
        auto *cell = dynamic_cast<DetailsTextFieldTableViewCell *>(ScreenHarness::cellAt(screen->tableView(), 0, row(screen, base)));
        return cell ? cell->titleTextFiled()->editor() : nullptr;
    }
    // Text is added to what the field already holds: "Fog" followed by "!" leaves "Fog!". An empty
    // text means clearing, done by selecting everything and pressing Backspace, since typing
    // nothing would change nothing. A failed ASSERT leaves only this helper, and the calling test
    // goes on.
    void typeInto(Screen *screen, Base base, const QString &text)
    {
        QLineEdit *edit = field(screen, base);
        ASSERT_TRUE(edit);
        if (text.isEmpty()) {
            edit->selectAll();
            harness().pressKey(edit, Qt::Key_Backspace);
        } else {
            harness().type(edit, text);
        }
        harness().settle();
    }
    // Taps the season row, notes the seasons the chooser lists, taps the wanted one and checks
    // that the form is on top again, so the choice itself has to close the chooser.
    void chooseSeason(Screen *screen, const QString &season)
    {
        harness().tapRow(screen->tableView(), 0, row(screen, Base::seasonNumber));
        harness().settle();
        auto *chooser = dynamic_cast<ContributionChooserViewController *>(screen->navigationController()->topViewController());
        ASSERT_TRUE(chooser);
        offered = rowTitles(chooser->tableView());
        harness().tapRow(chooser->tableView(), 0, rowTitled(chooser->tableView(), 0, season));
        harness().settle();
        ASSERT_EQ(screen->navigationController()->topViewController(), screen);
    }
    // Titles listed by the latest chooseSeason call. They are kept in a member because that helper
    // uses ASSERT and therefore has to return void.
    QStringList offered;
    // Any name other than "start" posts the stop notification. The sender is null, so the user
    // info alone says which operation is meant.
    static void post(const char *name, const QVariantMap &userInfo)
    {
        platform::NotificationCenter::defaultCenter().post(
            QString::fromLatin1(name) == QLatin1String("start") ? FVNetworkManager::syncOperationDidStartNotification
                                                                 : FVNetworkManager::syncOperationDidStopNotification,
            nullptr, userInfo);
    }
};

// The number, name and sort name stood under their captions, their values apart from the form's
// other values: every caption now stands beside its value, and the values start in one column.
TEST_F(AddEpisodeTest, EveryCaptionStandsBesideItsValueInOneColumn)
{
    // Stored once and used for both devices; each pass opens a new form on the same series.
    const auto serie = storedSerie();
    for (const auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet}) {
        SCOPED_TRACE(device == ScreenHarness::Device::Phone ? "phone" : "tablet");
        auto *screen = open(serie, 1, 4, device);
        auto *name = dynamic_cast<DetailsTextFieldTableViewCell *>(
            ScreenHarness::cellAt(screen->tableView(), 0, row(screen, Base::title)));
        ASSERT_TRUE(name);
        // Goes through the harness's window functions instead of typeInto, so the value check
        // below also shows that the click reached the name field at its place in the layout.
        harness().clickInWindow(name->titleTextFiled());
        harness().typeInWindow(QStringLiteral("Fog"));
        harness().settle();
        EXPECT_EQ(value(screen, Base::title), QVariant(QStringLiteral("Fog")));

        QList<double> columns;
        for (int r = 0; r < screen->rows().size(); ++r) {
            platform::TableViewCell *cell = ScreenHarness::cellAt(screen->tableView(), 0, r);
            // The two cell types share no accessor for these parts, so they are gathered as plain
            // views. In both types the caption is the detail label and the value is the title
            // label or title field.
            platform::View *caption = nullptr;
            platform::View *shown = nullptr;
            platform::View *icon = nullptr;
            if (auto *text = dynamic_cast<DetailsTextFieldTableViewCell *>(cell)) {
                caption = text->detailLabel();
                shown = text->titleTextFiled();
                icon = text->iconImageView();
            } else if (auto *details = dynamic_cast<DetailsTableViewCell *>(cell)) {
                caption = details->detailLabel();
                shown = details->titleLabel();
                icon = details->iconImageView();
            }
            // A cell of neither type leaves all three pointers null. Stopping here keeps the icon
            // from being used in that case, as it is set together with the other two.
            ASSERT_TRUE(caption && shown) << r;
            // Both rectangles are turned into the cell's coordinates first, since the bounds of
            // each view are relative to that view and could not be compared.
            const QRectF captionRect = caption->convertRectTo(caption->bounds(), cell);
            QRectF valueRect = shown->convertRectTo(shown->bounds(), cell);
            // A visible icon counts as part of the value. With an icon starting at 100 and its
            // text at 130, the value starts at 100, and that is the edge which has to line up with
            // the other rows.
            if (!icon->isHidden())
                valueRect |= icon->convertRectTo(icon->bounds(), cell);
            EXPECT_LE(captionRect.right(), valueRect.left()) << "row " << r;
            EXPECT_NEAR(captionRect.center().y(), valueRect.center().y(), 2) << "row " << r;
            columns.append(valueRect.left());
        }
        // Each left edge is compared with the first row's and not with its neighbour's, so small
        // differences cannot add up down the form.
        for (const double left : std::as_const(columns))
            EXPECT_NEAR(left, columns.first(), 0.5);
        EXPECT_TRUE(harness().layoutIsSound());
    }
}

// A field the form has no row for stopped the program; it is left out and logged, and the
// fields around it keep their rows in order.
TEST_F(AddEpisodeTest, AFieldTheFormHasNoRowForIsLeftOutAndLogged)
{
    QStringList logged;
    platform::setLogSink([&](const QString &line) { logged << line; });
    // The sink writes to a local list by reference. The guard is declared after the list and so
    // runs before the list is destroyed, also when an ASSERT ends the test early.
    const auto restore = qScopeGuard([] { platform::setLogSink({}); });
    // Of the four fields, the remote "AirDay" and the connected episodes have no row. That leaves
    // two rows and two log lines, the first of them for "AirDay" because the fields are taken in
    // order.
    const QList<Screen::Row> rows = Screen::rowsForFields(
        {Base::seasonNumber, GeneralDataFieldType::remote(QStringLiteral("AirDay")), Base::title, Base::connectedEpisodes});
    EXPECT_EQ(rows, (QList<Screen::Row>{Screen::Row::value(Base::seasonNumber), Screen::Row::value(Base::title)}));
    ASSERT_EQ(logged.size(), 2) << logged.join(u'\n').toStdString();
    EXPECT_TRUE(logged.first().contains(QStringLiteral("AirDay"))) << logged.first().toStdString();
}

TEST_F(AddEpisodeTest, TheSeasonChoiceProposesTheEpisodeNumber)
{
    // With season 3 and episode 8 as the last known, the chooser offers season 3 and the next one.
    // Season 3 continues with episode 9, season 4 starts at 1, and going back to season 3 must
    // bring 9 back.
    auto *screen = open(storedSerie(), 3, 8);
    EXPECT_TRUE(screen->keyboardHandler()->isActive()) << "the keyboard moves the table on a phone";
    EXPECT_EQ(value(screen, Base::seasonNumber).toLongLong(), 3);
    EXPECT_EQ(value(screen, Base::episodeNumber).toLongLong(), 9);
    EXPECT_EQ(value(screen, Base::settingsLanguage).toString(), u"English");
    chooseSeason(screen, QStringLiteral("4"));
    EXPECT_EQ(offered, (QStringList{"3", "4"}));
    EXPECT_EQ(value(screen, Base::seasonNumber).toLongLong(), 4);
    EXPECT_EQ(value(screen, Base::episodeNumber).toLongLong(), 1);
    chooseSeason(screen, QStringLiteral("3"));
    EXPECT_EQ(value(screen, Base::episodeNumber).toLongLong(), 9);
    // The value comes from the field model; this looks at the text in the cell, so a row that was
    // not refreshed after the choice would show up here.
    EXPECT_EQ(field(screen, Base::episodeNumber)->text(), u"9");
}

TEST_F(AddEpisodeTest, TheSortNameMirrorsTheNameUntilOneIsTyped)
{
    auto *screen = open(storedSerie(), 1, 4);
    EXPECT_FALSE(screen->doneBarButtonItem()->isEnabled());
    typeInto(screen, Base::title, QStringLiteral("Fog"));
    EXPECT_EQ(value(screen, Base::sortTitle).toString(), u"Fog");
    // The model already answers "Fog" as the sort name's value but marks it as a placeholder,
    // which tells a mirrored name from a typed one.
    EXPECT_TRUE(screen->fieldModel(Base::sortTitle)->isPlaceholderValue());
    EXPECT_EQ(field(screen, Base::sortTitle)->placeholderText(), u"Fog") << "the mirrored name shows as the placeholder";
    EXPECT_TRUE(screen->doneBarButtonItem()->isEnabled()) << "no first-aired date is needed";

    typeInto(screen, Base::sortTitle, QStringLiteral("Fog, The"));
    // Added to "Fog", this makes the name "Fog!". The sort name must not follow now, but takes up
    // the whole new name once its own text is cleared.
    typeInto(screen, Base::title, QStringLiteral("!"));
    EXPECT_EQ(value(screen, Base::sortTitle).toString(), u"Fog, The") << "a typed sort name stays";
    typeInto(screen, Base::sortTitle, QString());
    EXPECT_EQ(value(screen, Base::sortTitle).toString(), u"Fog!") << "clearing it mirrors the name again";
    typeInto(screen, Base::title, QString());
    // With the name empty there is nothing left to mirror, so the sort name is empty as well and
    // not stuck at its last mirrored value.
    EXPECT_TRUE(screen->fieldModel(Base::sortTitle)->isEmpty());
    EXPECT_FALSE(screen->doneBarButtonItem()->isEnabled());
}

// The filter used to take a sign, so "-3" could be sent as an episode number.
TEST_F(AddEpisodeTest, TheEpisodeNumberTakesDigitsOnly)
{
    auto *screen = open(storedSerie(), 1, 4);
    // The name is filled in first so that the episode number alone decides whether Done is enabled
    // in the checks below.
    typeInto(screen, Base::title, QStringLiteral("Fog"));
    typeInto(screen, Base::episodeNumber, QString());
    EXPECT_TRUE(screen->fieldModel(Base::episodeNumber)->isEmpty());
    EXPECT_FALSE(screen->doneBarButtonItem()->isEnabled());
    // Each refused key leaves the text as it was.
    for (const auto &[typed, shown] : {std::pair{"-3", "3"}, std::pair{"+3", "3"}, std::pair{"x", ""}, std::pair{"3a", "3"}}) {
        // Keys are judged one by one: of "-3" the sign is refused and the 3 stays, and of "3a" the
        // 3 stays and the letter is refused.
        typeInto(screen, Base::episodeNumber, QString::fromLatin1(typed));
        EXPECT_EQ(field(screen, Base::episodeNumber)->text(), QString::fromLatin1(shown)) << typed;
        // Typing adds to the field, so without this clearing the second pair would read "33" where
        // "3" is expected.
        typeInto(screen, Base::episodeNumber, QString());
    }
    typeInto(screen, Base::episodeNumber, QStringLiteral("12"));
    EXPECT_EQ(value(screen, Base::episodeNumber).toLongLong(), 12);
    EXPECT_TRUE(screen->doneBarButtonItem()->isEnabled());
}

TEST_F(AddEpisodeTest, TheFirstTapOnFirstAiredSetsTodayAndOpensTheWheel)
{
    auto *screen = open(storedSerie(), 1, 4);
    // The index stays good after the tap, because the picker row is added at the end of the form
    // and not below the date's row.
    const int aired = row(screen, Base::firstAired);
    auto *cell = dynamic_cast<DetailsTableViewCell *>(ScreenHarness::cellAt(screen->tableView(), 0, aired));
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->isDisplayTitleEmpty());
    harness().tapRow(screen->tableView(), 0, aired);
    harness().settle();
    // The picker is the eighth row, which is why its cell is looked up at index 7 below.
    ASSERT_EQ(screen->rows().size(), 8);
    EXPECT_EQ(screen->rows().last(), Screen::Row::datePicker());
    EXPECT_EQ(value(screen, Base::firstAired).toDateTime().date(), QDate::currentDate());
    EXPECT_TRUE(dynamic_cast<ContributionDatePickerTableViewCell *>(ScreenHarness::cellAt(screen->tableView(), 0, 7)));
    harness().tapRow(screen->tableView(), 0, aired);
    harness().settle();
    EXPECT_EQ(screen->rows().size(), 8) << "further taps do nothing";
}

// Follows one episode from the list's Add button to the request and back to the list, first
// without a date and then with one.
TEST_F(AddEpisodeTest, TheEpisodesListsAddOpensItAndDoneSendsTheEpisode)
{
    auto serie = storedSerie();
    // The open helper is not used here, since the form has to come from the list with the options
    // the list gives it.
    newHarness();
    auto *episodes = new FVEpisodesViewController(serie);
    harness().show(new FVBaseNavigationController(episodes));
    // Waits up to twenty seconds for the list's loads to finish, so that Add is pressed on a list
    // that knows its episodes.
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [episodes] { return episodes->pendingLoads() == 0; }));
    harness().settle();
    serie->setDataValue(QStringLiteral("Neutral"), QStringLiteral("country_country_name"));
    episodes->addEpisodeBarButtonItemDidPress();
    harness().settle();
    auto *screen = dynamic_cast<Screen *>(episodes->navigationController()->topViewController());
    ASSERT_TRUE(screen) << "the episodes list's Add opens the screen";
    closeHelp(screen);
    // The test passes no numbers here: season 1 and episode 5 follow from what the episodes list
    // hands to the form.
    EXPECT_EQ(value(screen, Base::seasonNumber).toLongLong(), 1);
    EXPECT_EQ(value(screen, Base::episodeNumber).toLongLong(), 5);

    typeInto(screen, Base::title, QStringLiteral("Fog"));
    ASSERT_TRUE(screen->doneBarButtonItem()->isEnabled())
        << value(screen, Base::settingsCountryName).toString().toStdString() << "/"
        << value(screen, Base::settingsLanguage).toString().toStdString() << "/" << value(screen, Base::title).toString().toStdString();
    screen->doneBarButtonItem()->trigger();
    ASSERT_TRUE(waitForAlert(QStringLiteral("Thank you for your contribution to our service.")))
        << harness().overlayTexts().join(u'\n').toStdString();
    // Read only after the thanks have appeared, when the request is certain to have been sent.
    const auto sent = service->lastRequestOf(QStringLiteral("AddEpisodeToSeries")).query;
    EXPECT_EQ(sent.value(QStringLiteral("seriesid")), u"S6001");
    EXPECT_EQ(sent.value(QStringLiteral("name")), u"Fog");
    EXPECT_EQ(sent.value(QStringLiteral("sortname")), u"Fog") << "a mirrored sort name goes as the name";
    EXPECT_EQ(sent.value(QStringLiteral("seasonnumber")), u"1");
    EXPECT_EQ(sent.value(QStringLiteral("episodenumber")), u"5");
    // For these two only their presence is checked, not what they hold.
    for (const char *name : {"languagecode", "country"})
        EXPECT_TRUE(sent.contains(QLatin1String(name))) << name;
    EXPECT_FALSE(sent.contains(QStringLiteral("firstaired"))) << "only when set";
    EXPECT_FALSE(screen->view()->viewWithTag(ProgressView::defaultTag));
    ASSERT_TRUE(answer(QStringLiteral("OK")));
    EXPECT_EQ(episodes->navigationController()->topViewController(), episodes) << "OK takes the screen away";

    // With a date the request names it.
    episodes->addEpisodeBarButtonItemDidPress();
    harness().settle();
    screen = dynamic_cast<Screen *>(episodes->navigationController()->topViewController());
    ASSERT_TRUE(screen);
    closeHelp(screen);
    typeInto(screen, Base::title, QStringLiteral("Rain"));
    // The first tap on this row sets today's date, so no date has to be picked on the wheel.
    harness().tapRow(screen->tableView(), 0, row(screen, Base::firstAired));
    screen->doneBarButtonItem()->trigger();
    ASSERT_TRUE(waitForAlert(QStringLiteral("Thank you for your contribution to our service.")));
    // The value depends on the day the test runs, so it is only required not to be empty.
    EXPECT_FALSE(service->lastRequestOf(QStringLiteral("AddEpisodeToSeries")).query.value(QStringLiteral("firstaired")).isEmpty());
}

// Runs a table of operations past one open form, each as a start and a stop notification. The form
// should show progress and answer only when both the series id and the operation type are its own.
TEST_F(AddEpisodeTest, OnlyItsSeriesNewEpisodeOperationReachesIt)
{
    auto *screen = open(storedSerie(), 1, 4, ScreenHarness::Device::Tablet);
    EXPECT_FALSE(screen->keyboardHandler()->isActive()) << "a tablet's keyboard leaves the table as it is";
    const qint64 newEpisode = qint64(FVNetworkOperationType::ContributeNewEpisode);
    const QString thanks = QStringLiteral("Thank you for your contribution to our service.");
    // One operation: the user info of its stop notification and the alert expected after it, where
    // an empty text means that no alert may appear. The start notification takes its id and type
    // from the same map.
    struct Case {
        const char *what;
        QVariantMap stop;
        QString alert;
    };
    const QList<Case> cases{
        {"another series", {{"id", "S9999"}, {"operationType", newEpisode}}, {}},
        {"another operation", {{"id", "S6001"}, {"operationType", qint64(9)}}, {}},
        {"a failure", {{"id", "S6001"}, {"operationType", newEpisode}, {"error", "failed"}}, {}},
        // A cancelled operation used to be thanked for.
        {"a cancellation", {{"id", "S6001"}, {"operationType", newEpisode}, {"cancelled", true}}, {}},
        {"the reply's message", {{"id", "S6001"}, {"operationType", newEpisode}, {"message", "Queued for review"}}, "Queued for review"},
        {"a plain stop", {{"id", "S6001"}, {"operationType", newEpisode}}, thanks},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.what);
        post("start", {{"id", each.stop.value("id")}, {"operationType", each.stop.value("operationType")}});
        // The failure and the cancellation are the form's own operation too, so progress has to
        // come up for them and go away again, although no thanks follow.
        const bool ours = each.stop.value("id").toString() == u"S6001" && each.stop.value("operationType").toLongLong() == newEpisode;
        EXPECT_EQ(bool(screen->view()->viewWithTag(ProgressView::defaultTag)), ours);
        post("stop", each.stop);
        harness().settle();
        EXPECT_FALSE(screen->view()->viewWithTag(ProgressView::defaultTag));
        if (each.alert.isEmpty()) {
            EXPECT_TRUE(harness().overlayTexts().isEmpty()) << harness().overlayTexts().join(u'\n').toStdString();
            continue;
        }
        EXPECT_TRUE(alertShows(each.alert));
        // Closes the alert so that the next case starts without one.
        ASSERT_TRUE(answer(QStringLiteral("OK")));
    }
}

} // namespace
} // namespace filvano::test
