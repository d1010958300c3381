/*
 * Checks the way back from the cover viewer to the details screen, on phone and tablet. The
 * details screen is opened on one title, its viewer is swiped to the next and popped, and the
 * details screen must then show the title swiped to. The viewer's load has to finish before the
 * swipe and again before the pop.
 */
#include "details_ui/DetailsScreenFixture.h"

#include "app/CoverViewerHooks.h"
#include "artwork-ui/CoverView.h"
#include "artwork-ui/CoverView_iPhone.h"
#include "ui/controls/ProgressView.h"
#include "ui/services/DetailsCollaborators.h"

#include <gtest/gtest.h>

namespace filvano::test {
namespace {

// The viewers as the application installs them, opened from the details screen.
class DetailsCoverViewerTest : public DetailsScreenTest {
protected:
    void SetUp() override
    {
        DetailsScreenTest::SetUp();
        installCoverViewerHooks();
        settings().setSynchronizationCoverSize(2);
        // Stored in this order so that D5002 comes after D5001 and a swipe to the left reaches it.
        storeDisc(QStringLiteral("D5001"));
        storeDisc(QStringLiteral("D5002"));
        rebuildList();
    }
    void TearDown() override
    {
        DetailsScreenTest::TearDown();
        DetailsCollaborators::reset();
    }
    static CollectionItemPtr listed(const QString &id)
    {
        for (const CollectionItemPtr &item : VOVovazuduZeridav::sharedManager().collectionList().collectionItemsQueue())
            if (item->serviceId() == id)
                return item;
        // A missing title gives null without recording a failure.
        return nullptr;
    }
    void waitWhileLoading(platform::View *root)
    {
        // A failed assertion here leaves this helper alone; the calling test carries on.
        ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20),
                                                       [root] { return !root->viewWithTag(ProgressView::defaultTag); }));
        screen().settle();
    }
};

TEST_F(DetailsCoverViewerTest, TheDetailsScreenShowsTheTitleTheViewerWasSwipedTo)
{
    for (const auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet}) {
        const bool phone = device == ScreenHarness::Device::Phone;
        SCOPED_TRACE(phone ? "phone" : "tablet");
        FVCollectionItemDetailsViewController *details = open(listed(QStringLiteral("D5001")), device);
        platform::NavigationController *navigation = details->navigationController();
        details->showCoverView();
        screen().settle();
        platform::ViewController *viewer = navigation->topViewController();
        ASSERT_TRUE(phone ? dynamic_cast<CoverView_iPhone *>(viewer) != nullptr : dynamic_cast<CoverView *>(viewer) != nullptr);
        waitWhileLoading(viewer->view());

        const QPointF middle = viewer->view()->bounds().center();
        // Runs from right to left over 150, the direction that leads forwards.
        screen().fling(viewer->view(), middle + QPointF(75, 0), middle - QPointF(75, 0));
        screen().settle();
        waitWhileLoading(viewer->view());
        navigation->popViewController(false);
        screen().settle();
        // The details screen loads the new title after the pop, so its item is read once that is
        // done.
        waitForLoads(details);
        EXPECT_EQ(details->itemObj()->serviceId(), QStringLiteral("D5002"));
    }
}

} // namespace
} // namespace filvano::test
