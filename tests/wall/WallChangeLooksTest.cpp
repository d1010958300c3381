// A wall changed while it is shown draws what a wall opened after the change draws: what its
// cells keep between paints (the theme's kind of cell, the captions' bitmaps, the cover size)
// follows a switched theme, a renamed title and another count of covers a row.
#include "WallFixture.h"

#include "FreshPaint.h"
#include "ImageDifference.h"
#include "WindowInput.h"

#include "database/Transaction.h"
#include "model/CoverDisplay.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/views/Window.h"
#include "ui/services/SuggestCoverSizeHelper.h"

#include <QChar>
#include <QImage>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <string>

namespace filvano::test {
namespace {

// Opens the wall twice and compares the two pictures. The first wall is scrolled, changed in one
// of these three ways while on screen, and grabbed; the second is opened on a new screen over the
// same database and settings, in the theme the first ended with, and moved to the same offset.
// Both wait for the cover queues and the fade before the grab, so that a difference points to
// something the first wall kept from before the change.
enum class What { ThemeSwitched, TitlesRenamed, MoreCoversARow };

struct Change {
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // or underscores only.
    const char *name;
    ScreenHarness::Device device;
    ScreenHarness::Theme theme;
    What what;
};

constexpr qint64 kPerRow = 5;

// Saves generated disc `number` under a new title.
void saveTitle(int number, const QString &title)
{
    // generatedDisc gives the record storeTitles saved under the same number, so this retitles a
    // disc and adds none. A failing ASSERT leaves only this helper, not the test.
    Transaction transaction(VOVovazuduZeridav::sharedManager());
    ASSERT_TRUE(transaction.status().ok());
    auto disc = catalogue_generator::generatedDisc(number);
    disc->setDataValue(title, QStringLiteral("title"));
    ASSERT_TRUE(disc->saveToDatabaseUsingTransaction(false).ok());
    ASSERT_TRUE(transaction.commit().ok());
}

ScreenHarness::Theme otherTheme(ScreenHarness::Theme theme)
{
    return theme == ScreenHarness::Theme::White ? ScreenHarness::Theme::Black : ScreenHarness::Theme::White;
}

class WallChangeLooksTest : public WallTest, public ::testing::WithParamInterface<Change> {
protected:
    static void coversShown(ScreenHarness &screen)
    {
        // Loads are waited for before creations, so a creation queued by a load is waited for too.
        // The settle that follows lets the main thread take in what the queues delivered.
        for (platform::OperationQueue *queue :
             {&CoverDisplay::coversLoadOperationQueue(), &CoverDisplay::coversCreateOperationQueue()})
            queue->waitUntilAllOperationsAreFinished();
        screen.settle();
        // Past the covers' fade.
        screen.advance(1000);
        screen.settle();
    }

    FVCollectionItemsWallViewController *openWall(ScreenHarness &screen)
    {
        // May be null, which the callers check before they use the wall.
        FVCollectionItemsWallViewController *wall = showWall(screen);
        coversShown(screen);
        return wall;
    }
};

TEST_P(WallChangeLooksTest, AChangedWallDrawsWhatAWallOpenedAfterTheChangeDraws)
{
    const Change &c = GetParam();
    QStringList titles;
    // Sixty titles in three sections. storeTitles numbers them in list order, so discs 1 to 20 are
    // section A's, and the renamed ones, 1 to 4, stay in it because their new titles begin with A
    // as well.
    for (const QChar letter : QStringLiteral("ABC"))
        for (int i = 1; i <= 20; ++i)
            titles << QStringLiteral("%1 title %2").arg(letter).arg(i);
    storeTitles(titles);
    giveCovers(rebuildList());
    settings().setIsWallSectionsHeadersShown(true);
    settings().setFlatWallShowItemTitle(true);
    settings().setWallDisplayGraphicalBackground(false);
    settings().setFlatWallCoversPerRowCount(kPerRow);
    settings().setFlatWallCoversPerRowCountDefault(kPerRow);

    // Declared outside the block because the first screen is gone at its end, before the second is
    // built.
    QImage changed;
    QPointF offset;
    ScreenHarness::Theme after = c.theme;
    {
        ScreenHarness screen(c.device, c.theme);
        FVCollectionItemsWallViewController *wall = openWall(screen);
        ASSERT_TRUE(wall);
        platform::View *shown = wall->view();
        // Scrolled, and back part of the way: every caption on screen has been drawn before.
        WindowInput::wheel(shown, shown->bounds().center(), 2);
        coversShown(screen);
        WindowInput::wheel(shown, shown->bounds().center(), -1);
        coversShown(screen);
        switch (c.what) {
        case What::ThemeSwitched:
            // Remembered for the second screen, which has to open in the theme the first one ended
            // with.
            after = otherTheme(c.theme);
            screen.setTheme(after);
            break;
        case What::TitlesRenamed:
            // The first titles of section A, on screen: longer captions in the same boxes.
            for (int number = 1; number <= 4; ++number)
                saveTitle(number, QStringLiteral("A title %1, renamed to run on").arg(number));
            rebuildList();
            break;
        case What::MoreCoversARow:
            // Covers downloaded large enough already: the smaller size asks nothing.
            settings().setSynchronizationCoverSize(
                SuggestCoverSizeHelper::getBestMatchItemCoverSizeWithCoverSize(wall->wallLayout()->wallCoverSize()));
            // Goes from 5 to 7 covers a row. The second wall is told no count, so the comparison
            // relies on this call also storing it in the settings.
            wall->wallSettingsCellCoversPerRowCountDidChange(nullptr, kPerRow + 2);
            break;
        }
        coversShown(screen);
        ASSERT_TRUE(screen.layoutIsSound());
        // Read after the change has settled, since a new layout may move the content.
        offset = wall->wallCollectionView()->contentOffset();
        changed = shownNow(screen.window());
    }

    ScreenHarness screen(c.device, after);
    FVCollectionItemsWallViewController *wall = openWall(screen);
    ASSERT_TRUE(wall);
    wall->wallCollectionView()->setContentOffset(offset);
    // The jump brings other cells on screen, and their covers have to arrive before the grab.
    coversShown(screen);
    ASSERT_TRUE(screen.layoutIsSound());
    const QImage opened = shownNow(screen.window());
    // No tolerance here: both pictures come from the same drawing code at the same place, so they
    // have to match exactly.
    const int difference = greatestChannelDifference(changed, opened);
    // The pictures are written only on a mismatch, to be compared by eye.
    if (difference != 0) {
        changed.save(ScreenHarness::screenshotPath(QStringLiteral("wall-change-looks-fault-changed"), c.device, after));
        opened.save(ScreenHarness::screenshotPath(QStringLiteral("wall-change-looks-fault-opened"), c.device, after));
    }
    EXPECT_EQ(difference, 0) << c.name;
}

// The theme is switched in both directions, white to black on the phone and black to white on the
// tablet.
INSTANTIATE_TEST_SUITE_P(
    Changes, WallChangeLooksTest,
    ::testing::Values(Change{"ThemeSwitchedOnThePhone", ScreenHarness::Device::Phone, ScreenHarness::Theme::White,
                             What::ThemeSwitched},
                      Change{"ThemeSwitchedOnTheTablet", ScreenHarness::Device::Tablet, ScreenHarness::Theme::Black,
                             What::ThemeSwitched},
                      Change{"TitlesRenamed", ScreenHarness::Device::Phone, ScreenHarness::Theme::Black, What::TitlesRenamed},
                      Change{"MoreCoversARow", ScreenHarness::Device::Tablet, ScreenHarness::Theme::White,
                             What::MoreCoversARow}),
    [](const ::testing::TestParamInfo<Change> &info) { return std::string(info.param.name); });

} // namespace
} // namespace filvano::test
