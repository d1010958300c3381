// From the welcome guide's last page to the cover wall, as a person goes through it: the wall's
// first frames draw each cover at its size with its title's own marks. Cells made while the wall
// had no size yet were configured for covers of one point and missed from the first picture.
#include "AppFixture.h"

#include "app/StartupScreens.h"
#include "collection-ui/FVCollectionItemsWallViewController.h"
#include "collection-ui/FVCollectionViewController.h"
#include "database/VOVovazuduZeridav.h"
#include "generator/CatalogueGenerator.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/views/CollectionView.h"
#include "platform/views/ImageView.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Registry.h"
#include "platform/views/SlidingViewController.h"
#include "settings/CollectionViewType.h"
#include "settings/ListViewSettings.h"
#include "shell/FVWelcomePages.h"
#include "shell/FVWelcomeViewController.h"
#include "ui/cells/WallCollectionViewCell.h"
#include "ui/controls/FVWallViewFlowLayout.h"

#include <QDeadlineTimer>
#include <QList>
#include <QSizeF>
#include <QStringList>
#include <chrono>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

class WelcomeToWallTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        platform::Registry::shared().clear();
        registerStartupScreens();
    }
    FVCollectionItemsWallViewController *wall() const
    {
        platform::SlidingViewController *container = delegate->slidingViewController();
        auto *navigation = container ? qobject_cast<platform::NavigationController *>(container->topViewController()) : nullptr;
        auto *collection = navigation ? qobject_cast<FVCollectionViewController *>(navigation->viewControllers().value(0)) : nullptr;
        return collection ? qobject_cast<FVCollectionItemsWallViewController *>(collection->currentMovieController()) : nullptr;
    }
    void getStartedAndWatchTheFirstFrames(bool listFirst);
    FVWelcomeViewController *guide() const
    {
        auto *navigation = qobject_cast<platform::NavigationController *>(window()->rootViewController());
        return navigation ? qobject_cast<FVWelcomeViewController *>(navigation->topViewController()) : nullptr;
    }
    // What every cell on screen draws now that its title or the wall does not say; empty when all
    // agree: its cover at the wall's cover size, the lent-out badge and the check mark, and no
    // cell drawn that stands for no title (a cell let go of, fading where an older layout had it).
    QStringList wrongCells() const
    {
        QStringList wrong;
        FVCollectionItemsWallViewController *shown = wall();
        if (!shown)
            return wrong;
        platform::CollectionView *grid = shown->wallCollectionView();
        const QSizeF cover = shown->wallLayout()->wallCoverSize();
        const QList<platform::CollectionViewCell *> live = grid->visibleCells();
        for (auto *cell : grid->findChildren<WallCollectionViewCell *>(Qt::FindDirectChildrenOnly))
            if (!live.contains(cell) && !cell->isHidden() && cell->presentationAlpha() > 0
                && cell->presentationFrame().intersects(grid->bounds()))
                wrong << QStringLiteral("a cell let go of drawn at %1,%2").arg(cell->presentationFrame().x()).arg(cell->presentationFrame().y());
        for (platform::CollectionViewCell *cell : live) {
            auto *wallCell = qobject_cast<WallCollectionViewCell *>(cell);
            const platform::IndexPath path = grid->indexPathForCell(cell);
            if (!wallCell || path.section() < 1 || !cell->frame().intersects(grid->bounds()))
                continue;
            const CollectionItemPtr item = shown->itemAtIndexPath(path);
            const QString id = item ? item->serviceId() : QStringLiteral("no title");
            const QSizeF drawn = wallCell->imageView()->frame().size();
            if (drawn != cover)
                wrong << QStringLiteral("%1 cover %2x%3").arg(id).arg(drawn.width()).arg(drawn.height());
            const bool lent = item && item->isLentOut();
            const bool checked = item && item->userInfo().value(QStringLiteral("_checked")).toBool();
            if ((wallCell->lentOutView()->presentationAlpha() > 0) != lent)
                wrong << id + QStringLiteral(" lent badge");
            if ((wallCell->checkedImageView()->presentationAlpha() > 0) != checked)
                wrong << id + QStringLiteral(" check mark");
        }
        return wrong;
    }
};

// Goes through the guide's pages to its last and taps Get Started; the list is published before
// the tap when `listFirst`, else once the main view shows (as after the first synchronisation).
void WelcomeToWallTest::getStartedAndWatchTheFirstFrames(bool listFirst)
{
    ASSERT_TRUE(catalogue_generator::saveGeneratedCatalogue(30));
    // Two titles of the first rows lent out, the others not.
    ASSERT_TRUE(exec(QStringLiteral("update movie_items set _lent_to = 'Ann', _lent_due = '2030-01-01' "
                                    "where id_on_server in ('C0', 'C24')")).ok());
    ListViewSettings::shared().setCollectionViewType(CollectionViewType::wall);
    settings().setWellcomeControllerAppearanceType(0);
    delegate->didFinishLaunchingWithOptions({});
    harness.settle();
    ASSERT_TRUE(guide());
    for (int page = 0; page < 4; ++page)
        harness.pressKeyInWindow(Qt::Key_Right);
    harness.settle();
    FVWelcomePage5ViewController *last = nullptr;
    for (platform::ViewController *child : guide()->childViewControllers())
        if (auto *page = qobject_cast<FVWelcomePage5ViewController *>(child))
            last = page;
    ASSERT_TRUE(last);
    if (listFirst) {
        bool published = false;
        VOVovazuduZeridav::sharedManager().collectionList().reloadCollectionItemsWithCompletion([&published] { published = true; });
        ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [&published] { return published; }));
    }
    harness.clickInWindow(last->getStartedButton());

    // Frame by frame from the dissolve's first picture (the wall as the tap left it) through the
    // first covers. The list is built on a worker: the main queue takes its result when it comes.
    // The deadline only keeps a broken run from hanging.
    const QDeadlineTimer deadline(std::chrono::seconds(60));
    int framesWithCells = 0;
    for (int frame = 0; framesWithCells < 40 && !deadline.hasExpired(); ++frame) {
        if (wall() && !wall()->wallCollectionView()->visibleCells().isEmpty())
            ++framesWithCells;
        // As a frame is drawn: after the layout passes asked for so far.
        window()->layoutIfNeeded();
        const QStringList wrong = wrongCells();
        EXPECT_TRUE(wrong.isEmpty()) << "frame " << frame << ": " << qPrintable(wrong.join(QStringLiteral(", ")));
        harness.advance(16);
        platform::DispatchQueue::drainMain(std::chrono::milliseconds(2));
    }
    harness.settle();
    EXPECT_EQ(framesWithCells, 40);
    EXPECT_TRUE(wrongCells().isEmpty());
    EXPECT_TRUE(layoutIsSound(*window()));
}

TEST_F(WelcomeToWallTest, AfterGetStartedTheFirstFramesDrawEachCoverOnceAtItsSizeWithItsOwnMarks)
{
    // The first synchronisation after signing in published the list before the guide ends.
    getStartedAndWatchTheFirstFrames(true);
}

// The list published under the shown wall brings the index strip, which makes the covers
// narrower: the covers on screen were faded out where the old layout had them, drawn twice.
TEST_F(WelcomeToWallTest, AListPublishedUnderTheShownWallDrawsEachCoverOnce)
{
    getStartedAndWatchTheFirstFrames(false);
}

} // namespace
} // namespace filvano::test
