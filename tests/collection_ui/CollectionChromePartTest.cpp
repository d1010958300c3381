// The collection screen's chrome as a part of its own, on a bare screen whose answers the test
// sets: the pan gate asks the screen about its search, and a shake opens its title through the
// screen only when the screen is on top.
#include "CollectionUiFixture.h"

#include "collection-ui/CollectionChrome.h"
#include "generator/CatalogueGenerator.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/PanGestureRecognizer.h"
#include "platform/views/ProgressBar.h"
#include "platform/views/View.h"
#include "platform/views/ViewController.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/transitions/MotionWindow.h"

#include <gtest/gtest.h>

namespace filvano::test {
namespace {

// A bare controller that is both the chrome's screen and its host, and so passes itself twice. Its
// answers are fixed except for the search flag, which the test sets, and a title to be opened is
// only recorded, so a test sees the request without a details screen.
class ChromeHostScreen : public platform::ViewController, public CollectionChrome::Host {
public:
    ChromeHostScreen() : chrome(*this, *this) {}

    FVCollectionChildViewControllerPublicInterface *currentBrowseController() const override { return nullptr; }
    platform::ViewController *currentMovieController() const override { return nullptr; }
    // Stays true even with another screen pushed on top, so it is not this answer that stops the
    // second shake below.
    bool isViewOnScreen() const override { return true; }
    bool isSearchBarActive() const override { return searching; }
    void openDetailsForItem(const CollectionItemPtr &item) override { opened.append(item); }

    bool searching = false;
    CollectionItemList opened;
    CollectionChrome chrome;

protected:
    void loadView() override
    {
        auto *root = new platform::View;
        // The chrome is loaded into the root before the root becomes the view; its setup follows
        // in viewDidLoad, when the view is there.
        chrome.loadInView(root);
        setView(root);
    }
    void viewDidLoad() override
    {
        platform::ViewController::viewDidLoad();
        chrome.setup();
    }
};

class CollectionChromePartTest : public CollectionUiTest {
protected:
    // The random source and the setting outlive a test, so both are cleared here and the next test
    // starts without them.
    void TearDown() override
    {
        CollectionChrome::setRandomSource({});
        platform::SettingsStore::standard().removeValue(CollectionChrome::shakeToOpenKey);
        CollectionUiTest::TearDown();
    }
    ChromeHostScreen *showHost(ScreenHarness &screen)
    {
        auto *host = new ChromeHostScreen;
        m_navigation = new FVBaseNavigationController(host);
        screen.show(m_navigation);
        screen.settle();
        return host;
    }
    FVBaseNavigationController *m_navigation = nullptr;
};

// The drag is the same in both passes, rightwards from 60 to 200, so only the search flag can
// account for the difference: the pan begins when no search is active and is refused when one is.
TEST_F(CollectionChromePartTest, ThePanGateAsksTheScreenAboutItsSearch)
{
    ScreenHarness screen;
    ChromeHostScreen *host = showHost(screen);
    EXPECT_TRUE(host->chrome.progressView()->isHidden()) << "no sync running";
    int began = 0;
    auto *pan = new platform::PanGestureRecognizer([&began](platform::GestureRecognizer *g) {
        if (g->state() == platform::GestureRecognizer::State::Began)
            ++began;
    });
    pan->setDelegate(host->chrome.chromeGestureDelegate());
    host->view()->addGestureRecognizer(pan);
    for (bool searching : {false, true}) {
        SCOPED_TRACE(searching);
        host->searching = searching;
        began = 0;
        screen.drag(host->view(), QPointF(60, 400), QPointF(200, 400));
        EXPECT_EQ(began > 0, !searching);
    }
}

TEST_F(CollectionChromePartTest, AShakeOpensItsTitleThroughTheScreenOnlyOnTop)
{
    ASSERT_TRUE(catalogue_generator::saveGeneratedCatalogue(3));
    const CollectionItemList queue = rebuildList()->queue;
    ScreenHarness screen;
    ChromeHostScreen *host = showHost(screen);
    platform::SettingsStore::standard().setValue(CollectionChrome::shakeToOpenKey, true);
    // The source gives 302. With three candidates, 302 mod 3 is 2, the index compared below.
    CollectionChrome::setRandomSource([] { return 3u * 100u + 2u; });
    const auto shake = [&screen] {
        platform::NotificationCenter::defaultCenter().post(MotionWindow::deviceShakenNotification);
        screen.settle();
    };

    shake();
    // Fatal, because first() on an empty list is not allowed.
    ASSERT_EQ(host->opened.size(), 1);
    EXPECT_EQ(host->opened.first(), CollectionChrome::shakeCandidates(queue).at(2));

    // Another screen on top: the shake is not this screen's.
    m_navigation->pushViewController(new platform::ViewController, false);
    screen.settle();
    shake();
    // The count still stands at the one title from the first shake, so the second was ignored.
    EXPECT_EQ(host->opened.size(), 1);
}

} // namespace
} // namespace filvano::test
