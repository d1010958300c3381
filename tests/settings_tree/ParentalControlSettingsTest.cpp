// The parental lock's own screen: switching the lock on and off, the rating and category
// choices, the guarded actions, and the redraw after the lock changes.
#include "SettingsFixture.h"

#include "database/ParentalControl.h"
#include "platform/views/Label.h"
#include "platform/views/Switch.h"
#include "settings-ui/ParentalControlSettings.h"
#include "ui/controls/Chooser.h"
#include "ui/theme/ThemeKeys.h"

#include <gtest/gtest.h>

namespace filvano::test {
namespace {

// The screen is driven through its cells and checked against the lock stored in the database.
// Sections 1 to 4 depend on the passcode, while row 0 of section 0 turns the lock on and off and
// works either way.
class ParentalControlSettingsTest : public SettingsFixture {
protected:
    static ParentalControl &lock() { return db().parental(); }
    // The screen is the root of a navigation controller of its own, so a list it opens is pushed
    // above it and coming back makes it appear again.
    static ParentalControlSettings *showScreen(ScreenHarness &harness)
    {
        auto *screen = new ParentalControlSettings;
        harness.show(new platform::NavigationController(screen));
        return screen;
    }
    static platform::TableViewCell *cell(ParentalControlSettings *screen, int section, int row)
    {
        return ScreenHarness::cellAt(screen->tableView(), section, row);
    }
    // Null for a row whose accessory is not a switch; the greyed-out test uses the same cast to
    // tell the two kinds of row apart.
    static platform::Switch *switchAt(ParentalControlSettings *screen, int section, int row)
    {
        return dynamic_cast<platform::Switch *>(cell(screen, section, row)->accessoryView());
    }
    static QString detail(ParentalControlSettings *screen, int section, int row)
    {
        return cell(screen, section, row)->detailTextLabel()->text();
    }
    // The name of the first range that holds the level, both ends included: a range from 7 to 8
    // holds 7 as well as 8. Empty when no range does.
    static QString nameHolding(const QVariantList &ratings, qint64 level)
    {
        for (const QVariant &entry : ratings)
            if (entry.toMap().value(QStringLiteral("from")).toLongLong() <= level
                && level <= entry.toMap().value(QStringLiteral("to")).toLongLong())
                return entry.toMap().value(QStringLiteral("name_localized")).toString();
        return {};
    }
    static QColor themed(const QString &key) { return FVThemeManager::sharedManager().colorForKey(key); }
};

TEST_F(ParentalControlSettingsTest, WithoutAPasscodeOnlyTurnOnWorks)
{
    // Stored while there is no passcode, to show further down that a disabled switch still
    // displays its real value.
    lock().setParentalDisallowWatchedMarking(true);
    ScreenHarness harness;
    ParentalControlSettings *screen = showScreen(harness);
    EXPECT_EQ(cell(screen, 0, 0)->textLabel()->text(), QStringLiteral("Turn On"));
    EXPECT_EQ(cell(screen, 0, 0)->textLabel()->textColor(), themed(ThemeKey::TableViewButtonColor));
    EXPECT_EQ(cell(screen, 1, 1)->textLabel()->text(), QStringLiteral("For TV Series"));
    // The rows of sections 1 to 4, given as section and row. Only some carry a switch, so the
    // enabled check is made just for those.
    for (const auto &[section, row] : {std::pair{1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {3, 0}, {3, 1}, {4, 0}}) {
        SCOPED_TRACE(testing::Message() << section << "/" << row);
        platform::TableViewCell *row_cell = cell(screen, section, row);
        EXPECT_EQ(row_cell->textLabel()->textColor(), themed(ThemeKey::TableViewDisabledTitleColor));
        EXPECT_EQ(row_cell->selectionStyle(), platform::TableViewCell::SelectionStyle::None);
        if (auto *control = dynamic_cast<platform::Switch *>(row_cell->accessoryView())) {
            EXPECT_FALSE(control->isEnabled());
        }
    }
    EXPECT_TRUE(switchAt(screen, 3, 1)->isOn()) << "the stored values still show";

    harness.tap(cell(screen, 1, 0));
    harness.settle();
    EXPECT_EQ(screen->navigationController()->topViewController(), screen) << "a grey row is inert";
    // The switch is disabled, so the tap must change neither the control nor the stored value.
    harness.tap(switchAt(screen, 4, 0));
    harness.settle();
    EXPECT_FALSE(lock().parentalDisallowSettingsEditing()) << "its switch does not move";
}

TEST_F(ParentalControlSettingsTest, TurningOnSetsThePasscodeAndTheTopLevels)
{
    ScreenHarness harness;
    ParentalControlSettings *screen = showScreen(harness);
    harness.tap(cell(screen, 0, 0));
    harness.settle();
    PasscodeChecker *pad = shownPad(screen);
    ASSERT_TRUE(pad);
    EXPECT_TRUE(pad->isSettingNewCode());
    // A new code is typed twice, once to set it and once to confirm it.
    typeOnPad(harness, pad, QStringLiteral("1234"));
    typeOnPad(harness, pad, QStringLiteral("1234"));
    EXPECT_FALSE(shownPad(screen)) << "the screen closes the pad";
    EXPECT_TRUE(lock().parentalPincodeMatches(QStringLiteral("1234")));

    EXPECT_EQ(cell(screen, 0, 0)->textLabel()->text(), QStringLiteral("Turn Off"));
    // Both maxima are the top level 8: each row names the range holding it. The TV scale used
    // to end at 6, so "For TV Series" read "None".
    EXPECT_EQ(detail(screen, 1, 0), nameHolding(screen->titleRatings(), 8));
    // nameHolding returns an empty text when no range fits, and the comparison above would also
    // pass with two empty texts; this rules that out.
    EXPECT_FALSE(detail(screen, 1, 0).isEmpty());
    EXPECT_EQ(nameHolding(screen->serieRatings(), 8), QStringLiteral("TV-MA"));
    EXPECT_EQ(detail(screen, 1, 1), QStringLiteral("TV-MA"));
    EXPECT_EQ(cell(screen, 1, 0)->textLabel()->textColor(), themed(ThemeKey::MainTitleColor));

    // The same switch that would not move without a passcode now reaches the stored setting.
    harness.tap(switchAt(screen, 4, 0));
    harness.settle();
    EXPECT_TRUE(lock().parentalDisallowSettingsEditing());
}

TEST_F(ParentalControlSettingsTest, MaximumRatingsComeFromTheChoiceList)
{
    lock().setParentalPincode(QStringLiteral("1234"));
    ScreenHarness harness;
    ParentalControlSettings *screen = showScreen(harness);
    ASSERT_FALSE(screen->titleRatings().isEmpty());

    ASSERT_TRUE(harness.tapRow(screen->tableView(), 1, 0));
    auto *chooser = dynamic_cast<Chooser *>(screen->navigationController()->topViewController());
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->title(), QStringLiteral("For Movies"));
    // In the list, section 0 holds "None" and section 1 the ratings.
    ASSERT_TRUE(harness.tapRow(chooser->tableView(), 1, 0)) << "the first rating";
    EXPECT_EQ(screen->navigationController()->topViewController(), screen);
    const QVariantMap first = screen->titleRatings().first().toMap();
    // What is stored is the upper end of the chosen range, so every level within that rating is
    // still allowed.
    EXPECT_EQ(lock().parentalMaxAllowed(), first.value(QStringLiteral("to")).toLongLong());
    EXPECT_EQ(detail(screen, 1, 0), first.value(QStringLiteral("name_localized")).toString());

    ASSERT_TRUE(harness.tapRow(screen->tableView(), 1, 1));
    chooser = dynamic_cast<Chooser *>(screen->navigationController()->topViewController());
    ASSERT_TRUE(chooser);
    ASSERT_TRUE(harness.tapRow(chooser->tableView(), 0, 0)) << "None";
    // "None" is stored as a special level, not as a range from the list.
    EXPECT_EQ(lock().parentalSerieMaxAllowed(), ParentalControl::noParentalLevel);
    EXPECT_EQ(detail(screen, 1, 1), QStringLiteral("None"));
    EXPECT_FALSE(lock().parentalDeactivated()) << "coming back re-arms the lock";
}

TEST_F(ParentalControlSettingsTest, TurningOffAsksNothingAndClearsTheCategoryBlocks)
{
    lock().setParentalPincode(QStringLiteral("1234"));
    const QVariantMap kids{{QStringLiteral("name"), QStringLiteral("Kids")}, {QStringLiteral("name_localized"), QStringLiteral("Kids")}};
    lock().setParentalBlockCategory(kids);
    lock().setParentalBlockOutsideCategory(kids);
    // Set away from its usual value, so that a reset on turning off would show.
    lock().setParentalAllowUnrated(false);
    ScreenHarness harness;
    ParentalControlSettings *screen = showScreen(harness);
    EXPECT_EQ(detail(screen, 2, 0), QStringLiteral("Kids"));
    // With a passcode set, this row turns the lock off, and it does so without asking for the
    // code.
    harness.tap(cell(screen, 0, 0));
    harness.settle();
    EXPECT_FALSE(shownPad(screen));
    EXPECT_FALSE(lock().parentalEnabled());
    // The two category blocks are cleared along with the lock, unlike the switch for unrated
    // titles checked below.
    EXPECT_EQ(detail(screen, 2, 0), QStringLiteral("None"));
    EXPECT_EQ(detail(screen, 2, 1), QStringLiteral("None"));
    EXPECT_FALSE(switchAt(screen, 1, 2)->isOn()) << "Allow Unrated keeps its value";
}

TEST_F(ParentalControlSettingsTest, TheTableRedrawsHalfASecondAfterTheLockChangedAndAppearingRearms)
{
    lock().setParentalPincode(QStringLiteral("1234"));
    // Opened for the moment before the screen appears, so that the next check can see the screen
    // close it.
    lock().setParentalDeactivated(true);
    ScreenHarness harness;
    ParentalControlSettings *screen = showScreen(harness);
    EXPECT_FALSE(lock().parentalDeactivated()) << "showing the screen closes the lock again";
    ASSERT_TRUE(switchAt(screen, 1, 2)->isOn());

    lock().setParentalAllowUnrated(false);
    // The change is passed on through the main queue, so the queue is emptied first and the half
    // second counts from here.
    platform::EventSimulator::drainMainQueue();
    // At 499 ms the old value must still show; one more makes 500 and the redraw is due.
    harness.advance(499);
    EXPECT_TRUE(switchAt(screen, 1, 2)->isOn());
    harness.advance(1);
    platform::EventSimulator::drainMainQueue();
    EXPECT_FALSE(switchAt(screen, 1, 2)->isOn());
}

TEST_F(ParentalControlSettingsTest, SavesScreenshots)
{
    forEachDeviceAndTheme([](ScreenHarness &harness) {
        // The block runs once for each device and theme, and every pass ends with a passcode set.
        // Clearing it gives each pass the locked picture first.
        lock().setParentalPincode(QString());
        showScreen(harness);
        harness.settle();
        harness.saveScreenshot(QStringLiteral("parental-locked"));
        lock().setParentalPincode(QStringLiteral("1234"));
        lock().setParentalDisallowCollectionEditing(true);
        ParentalControlSettings *screen = showScreen(harness);
        harness.settle();
        // Reloaded directly, so the picture does not depend on the redraw that comes half a second
        // after a change.
        screen->tableView()->reloadData();
        harness.settle();
        harness.saveScreenshot(QStringLiteral("parental-unlocked"));
    });
}

} // namespace
} // namespace filvano::test
