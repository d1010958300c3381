// The add panel on the collection screen against the fake service: the help bubbles of an empty
// account, sliding with the scroll velocity, and the checks before an adding scene opens.
#include "AddPanelFixture.h"

#include "adding/AddingScreens.h"
#include "adding/FVBarcodeScannerViewController.h"
#include "adding/ScannerKitViewController.h"
#include "adding/ScannerScreens.h"
#include "adding/SearchCollectionItemViewController.h"
#include "collection-ui/FVAddToCollectionView.h"
#include "collection-ui/FVCollectionItemsCoverFlowViewController.h"
#include "generator/CatalogueGenerator.h"
#include "platform/devices/CodeCaptureSession.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/Registry.h"
#include "ui/controls/FVCircleButton.h"
#include "ui/controls/FVHelpView.h"

#include <gtest/gtest.h>

namespace filvano::test {
namespace {

using Device = ScreenHarness::Device;

// Adds to the panel fixture the means to see which scene came up and which commands the service
// received. The tests below drive the panel by taps or direct calls and judge it by these two.
class AddPanelScreenTest : public AddPanelTest {
protected:
    // A scene may be presented by the collection screen or by the navigation controller around it,
    // so both are asked, the inner one first. The result is null while neither presents anything.
    platform::ViewController *presentedScene() const
    {
        for (platform::ViewController *c : {static_cast<platform::ViewController *>(m_collection),
                                            static_cast<platform::ViewController *>(m_navigation)})
            if (c->presentedViewController())
                return c->presentedViewController();
        return nullptr;
    }
    // Gives an empty string when nothing is presented, when the scene is not a navigation
    // controller, or when its stack is empty, so a comparison with a title simply fails in those
    // cases.
    QString presentedSceneTitle() const
    {
        auto *navigation = dynamic_cast<platform::NavigationController *>(presentedScene());
        return navigation && navigation->topViewController() ? navigation->topViewController()->title() : QString();
    }
    // The log keeps growing while a test runs, so tests that loop take a reading before the action
    // and compare it with one after.
    qsizetype commandCount(const QString &command) const { return service->commandLog().count(command); }
};

TEST_F(AddPanelScreenTest, AnEmptyAccountIsGuidedFromThePlusButtonToTheTitleSearch)
{
    for (Device device : {Device::Phone, Device::Tablet}) {
        SCOPED_TRACE(int(device));
        // The phone pass ends with this flag set, which would keep the bubbles from appearing in
        // the tablet pass.
        settings().setIsAddToCollectionHelpShown(false);
        ScreenHarness screen(device);
        FVCollectionViewController *collection = showScreen(screen);
        rebuildList();
        // The bubble depends on an answer of the service about the collection, so it cannot be
        // expected straight after the rebuild.
        ASSERT_TRUE(waitFor([&] { return collection->addPanel().helpView(CollectionAddPanel::addHelp) != nullptr; }));
        EXPECT_EQ(collection->addPanel().helpView(CollectionAddPanel::addHelp)->message(),
                  QStringLiteral("Click this plus icon to start adding titles to your collection."));
        EXPECT_FALSE(collection->addPanel().helpView(CollectionAddPanel::searchHelp));
        FVAddToCollectionView *panel = collection->addPanel().addToCollectionView();
        EXPECT_DOUBLE_EQ(panel->alpha(), 1.0);

        screen.tap(panel->addToCollectionButton());
        screen.settle();
        EXPECT_TRUE(panel->isActive());
        EXPECT_FALSE(collection->addPanel().helpView(CollectionAddPanel::addHelp));
        ASSERT_TRUE(collection->addPanel().helpView(CollectionAddPanel::searchHelp));
        ASSERT_TRUE(collection->addPanel().helpView(CollectionAddPanel::barcodeHelp));
        EXPECT_EQ(collection->addPanel().helpView(CollectionAddPanel::searchHelp)->message(),
                  QStringLiteral("Click the search icon to search for Disc Titles, Movies or TV Series."));
        EXPECT_EQ(collection->addPanel().helpView(CollectionAddPanel::barcodeHelp)->message(),
                  QStringLiteral("Click the scan icon to scan barcodes on DVD and Blu-ray disc titles."));

        // Add by title, where the button is drawn now.
        FVCircleButton *byTitle = panel->addToCollectionByTitleButton();
        // Opening the fan moves a button by its transform and leaves its frame at rest. Mapping
        // the resting centre through the transform gives the point where the button is seen.
        const QPointF drawn = byTitle->presentationTransform().map(byTitle->presentationFrame().center());
        // The tap is given as a point of the whole collection view, not as a button, so hit
        // testing has to find the moved button by itself.
        screen.tap(collection->view(), panel->convertPointTo(drawn, collection->view()));
        screen.settle();
        EXPECT_FALSE(collection->addPanel().helpView(CollectionAddPanel::searchHelp));
        EXPECT_FALSE(collection->addPanel().helpView(CollectionAddPanel::barcodeHelp));
        EXPECT_TRUE(settings().isAddToCollectionHelpShown());
        // Reading the stored key directly shows that the flag reached the settings store under
        // this name and is not just held by the manager.
        EXPECT_TRUE(platform::SettingsStore::standard().value(QStringLiteral("dFVAddToCollectionHelpShown")).toBool());
        ASSERT_TRUE(waitFor([&] { return presentedScene() != nullptr; }));
        // The scene standing in for the real one carries its identifier as title, which tells
        // which scene was asked for.
        EXPECT_EQ(presentedSceneTitle(), CollectionAddPanel::addCollectionItemNCStoryboardIdentifier);
        EXPECT_EQ(presentedScene()->modalPresentationStyle(),
                  device == Device::Tablet ? platform::ViewController::ModalPresentationStyle::FormSheet
                                           : platform::ViewController::ModalPresentationStyle::FullScreen);
        // The button is disabled while the checks before adding run, so it has to be usable again
        // once the scene is up.
        EXPECT_TRUE(byTitle->isEnabled());

        // Done with: the next rebuild does not even ask.
        presentedScene()->dismiss(false);
        screen.settle();
        // Taken after the guide has ended. An unchanged count after another rebuild shows that the
        // flag is looked at before the service is asked.
        const qsizetype checks = commandCount(QStringLiteral("CheckCollection"));
        rebuildList();
        screen.settle();
        EXPECT_EQ(commandCount(QStringLiteral("CheckCollection")), checks);
        EXPECT_FALSE(collection->addPanel().helpView(CollectionAddPanel::addHelp));
    }
}

// On the tablet's cover flow the "+" stands on the short cover band under the navigation bar:
// the design's fan reached past the band's top, its upper button half under the bar.
TEST_F(AddPanelScreenTest, TheTabletCoverFlowFanOpensInsideTheScreenAndItsUpperButtonTakesAClick)
{
    // With the help marked as shown, no bubble lies over the fan or takes the clicks.
    settings().setIsAddToCollectionHelpShown(true);
    settings().setCoverFlowVerticalRowsCount(5);
    // Type 3 is the setting that brings up the cover flow. The assertion on the current controller
    // below guards this, since the geometry checks would mean little on another layout.
    settings().setCollectionViewType(3);
    ASSERT_TRUE(catalogue_generator::saveGeneratedCatalogue(12));
    for (bool landscape : {false, true}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        ScreenHarness screen(Device::Tablet);
        // The size is swapped before the screen is shown, so the landscape pass is laid out in
        // landscape from the start and is not a rotation of a portrait layout.
        if (landscape)
            screen.window().setSize(screen.window().frame().size().transposed());
        FVCollectionViewController *collection = showScreen(screen);
        giveCovers(rebuildList());
        screen.settle();
        ASSERT_TRUE(dynamic_cast<FVCollectionItemsCoverFlowViewController *>(collection->currentMovieController()));
        FVAddToCollectionView *panel = collection->addPanel().addToCollectionView();
        // The click enters through the window, so whatever lies on top at that point, such as the
        // navigation bar, would receive it in place of the button.
        screen.clickInWindow(panel->addToCollectionButton());
        screen.settle();
        ASSERT_TRUE(panel->isActive());
        // The content area and the buttons are both converted to window coordinates, as rectangles
        // from different views cannot be compared directly.
        const QRectF content = collection->view()->convertRectTo(collection->view()->bounds(), &screen.window());
        for (FVCircleButton *button : panel->controls()) {
            // The frame alone would give the resting place in the middle of the fan; the transform
            // moves the rectangle to where the button is drawn.
            const QRectF drawn = panel->convertRectTo(button->presentationTransform().mapRect(button->presentationFrame()), &screen.window());
            EXPECT_TRUE(content.contains(drawn)) << testing::PrintToString(drawn) << " stands off " << testing::PrintToString(content);
        }
        EXPECT_TRUE(screen.layoutIsSound());
        // The upper button: by barcode, which folds the fan and opens the scanner.
        FVCircleButton *upper = panel->addToCollectionByBarcodeButton();
        const QPointF drawn = upper->presentationTransform().map(upper->presentationFrame().center());
        screen.clickInWindow(collection->view(), panel->convertPointTo(drawn, collection->view()));
        screen.settle();
        EXPECT_FALSE(panel->isActive()) << "the click went to what lies over the button";
        // The scene follows the checks before adding, which wait for the service, so it appears
        // some time after the fan has folded.
        ASSERT_TRUE(waitFor([&] { return presentedScene() != nullptr; }));
        presentedScene()->dismiss(false);
        screen.settle();
    }
}

// Two pictures are saved for each pairing of device and theme, eight in all: the bubble at the
// plus button, then the bubbles at the open fan.
TEST_F(AddPanelScreenTest, HelpBubblesScreenshots)
{
    for (Device device : {Device::Phone, Device::Tablet})
        for (ScreenHarness::Theme theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
            settings().setIsAddToCollectionHelpShown(false);
            ScreenHarness screen(device, theme);
            FVCollectionViewController *collection = showScreen(screen);
            rebuildList();
            ASSERT_TRUE(waitFor([&] { return collection->addPanel().helpView(CollectionAddPanel::addHelp) != nullptr; }));
            screen.saveScreenshot(QStringLiteral("add-help-plus"));
            screen.tap(collection->addPanel().addToCollectionView()->addToCollectionButton());
            screen.settle();
            // Stops the test before a picture without bubbles is saved.
            ASSERT_TRUE(collection->addPanel().helpView(CollectionAddPanel::searchHelp));
            screen.saveScreenshot(QStringLiteral("add-help-bubbles"));
        }
}

TEST_F(AddPanelScreenTest, TitlesOnTheServiceEndTheHelpUnseen)
{
    // The title exists on the service and not in the local list. The list therefore looks empty,
    // and it takes the service's answer to show that this account needs no guide.
    addOnServiceOnly(QStringLiteral("D5001"));
    markSynchronized();
    settings().setIsAddToCollectionHelpShown(false);
    ScreenHarness screen;
    FVCollectionViewController *collection = showScreen(screen);
    rebuildList();
    // The flag turning true is the sign to wait for, because in this case no bubble ever appears.
    // Checking for the missing bubble first would pass even before the service had answered.
    ASSERT_TRUE(waitFor([] { return settings().isAddToCollectionHelpShown(); }));
    EXPECT_FALSE(collection->addPanel().helpView(CollectionAddPanel::addHelp));
}

TEST_F(AddPanelScreenTest, TheDragVelocitySlidesThePanelAwayAndBack)
{
    ScreenHarness screen(Device::Phone, ScreenHarness::Theme::White, true);
    FVCollectionViewController *collection = showScreen(screen);
    screen.settle();
    FVAddToCollectionView *panel = collection->addPanel().addToCollectionView();
    const QRectF inPlace = panel->frame();
    // Calls the drag handler directly with a vertical velocity. A positive value slides the panel
    // away and a negative one brings it back; the other arguments are null because the velocity
    // alone is under test.
    const auto fling = [&](double v) { collection->currentControllerViewWillEndDragging(nullptr, QPointF(0, v), nullptr); };

    // An empty collection never slides it away.
    fling(1.0);
    screen.settle();
    EXPECT_EQ(panel->frame(), inPlace);

    // One stored disc makes the collection non-empty, which is the condition for sliding at all.
    storeDisc(QStringLiteral("D5001"));
    rebuildList();
    screen.settle();
    // Too slow to count: 0.15 leaves the panel where it is and 1.0 below moves it, so the
    // threshold lies between the two.
    fling(0.15);
    screen.settle();
    EXPECT_EQ(panel->frame(), inPlace);

    fling(1.0);
    // The layout jumps to its end value at once while the drawing follows. A panel 200 points high
    // gets a constraint of -200, which puts its top at or below the lower edge of the view.
    EXPECT_EQ(collection->addPanel().addToCollectionViewBottomConstraint(), -panel->frame().height());
    EXPECT_GE(panel->frame().top(), collection->view()->bounds().bottom());
    // After 150 ms of the 200 ms slide the drawn panel is still above its final place. The next 60
    // ms bring the total to 210 ms, just past the end.
    screen.advance(150);
    EXPECT_LT(panel->presentationFrame().top(), panel->frame().top()) << "still sliding";
    screen.advance(60);
    EXPECT_EQ(panel->presentationFrame(), panel->frame()) << "0.2 s in all";

    fling(-1.0);
    screen.settle();
    EXPECT_EQ(panel->frame(), inPlace);
    // The panel returns to its own bottom offset, which need not be zero.
    EXPECT_EQ(collection->addPanel().addToCollectionViewBottomConstraint(), collection->addPanel().addToCollectionViewBottomOffset());
}

// The real adding scenes in place of the placeholders, on a camera the test feeds.
class AddingScenesTest : public AddPanelScreenTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first; the registrations and the fed camera are then put on top of
        // it, and TearDown removes them before the base is taken down.
        AddPanelScreenTest::SetUp();
        registerScannerScreens();
        registerAddingScreens();
        platform::CodeCaptureSession::setCameraMode(platform::CodeCaptureSession::CameraMode::Fed);
    }
    void TearDown() override
    {
        // The registry and the camera mode are shared by the whole process, so leaving them as
        // they are would carry the real scenes and the fed camera into later tests.
        platform::Registry::shared().clear();
        platform::CodeCaptureSession::setCameraMode(platform::CodeCaptureSession::CameraMode::Device);
        AddPanelScreenTest::TearDown();
    }
};

// A click on a side button goes through the sync check and the passcode to the real scene: the
// search as a form sheet on the tablet, the scanner the setting chooses always full screen.
TEST_F(AddingScenesTest, TheSideButtonsPresentTheSearchOrTheScannerTheSettingChooses)
{
    // The alert and the help texts are marked as seen, so that the passcode pad and the scene are
    // what the test meets on its way.
    settings().setIsBarcodeScannerMultiscanAlertShown(true);
    settings().setIsAddToCollectionHelpShown(true);
    settings().defs().setValue(SearchCollectionItemViewController::dontShowHelpKey, true);
    using Style = platform::ViewController::ModalPresentationStyle;
    enum class Scene { search, camera, kit };
    struct Case {
        Device device;
        bool byTitle;
        QVariant scannerType;
        Scene scene;
        Style style;
    };
    // The scanner type 1 gives the camera scene, while 0 and no stored value both give the kit.
    // The type is left unset in the search rows, and the search on the tablet is the one form
    // sheet.
    for (const Case &c : {Case{Device::Phone, true, {}, Scene::search, Style::FullScreen},
                          Case{Device::Tablet, true, {}, Scene::search, Style::FormSheet},
                          Case{Device::Phone, false, 1, Scene::camera, Style::FullScreen},
                          Case{Device::Tablet, false, 1, Scene::camera, Style::FullScreen},
                          Case{Device::Phone, false, 0, Scene::kit, Style::FullScreen},
                          Case{Device::Tablet, false, QVariant(), Scene::kit, Style::FullScreen}}) {
        SCOPED_TRACE(QStringLiteral("device %1, by title %2, scanner %3").arg(int(c.device)).arg(c.byTitle).arg(c.scannerType.toString()).toStdString());
        // An invalid variant means "no stored value". The key has to be removed, or the last row
        // would read the 0 left by the row before it and never try the default.
        if (c.scannerType.isValid())
            platform::SettingsStore::standard().setValue(QStringLiteral("BarcodeScannerTypeDefaultsKey"), c.scannerType);
        else
            platform::SettingsStore::standard().removeValue(QStringLiteral("BarcodeScannerTypeDefaultsKey"));
        // The lock is set up anew in each pass, because each pass expects the pad to ask again.
        lockParental();
        ScreenHarness screen(c.device);
        FVCollectionViewController *collection = showScreen(screen);
        rebuildList();
        screen.settle();
        FVAddToCollectionView *panel = collection->addPanel().addToCollectionView();
        screen.tap(panel->addToCollectionButton());
        screen.settle();
        ASSERT_TRUE(panel->isActive());
        FVCircleButton *button = c.byTitle ? panel->addToCollectionByTitleButton() : panel->addToCollectionByBarcodeButton();
        const QPointF drawn = button->presentationTransform().map(button->presentationFrame().center());
        // Earlier passes have already logged this command, so the check after the tap needs a
        // count taken just before it.
        const qsizetype checks = commandCount(QStringLiteral("CheckCollectionSyncDate"));
        screen.tap(collection->view(), panel->convertPointTo(drawn, collection->view()));
        ASSERT_TRUE(waitFor([&] { return shownPad() != nullptr; }));
        EXPECT_GT(commandCount(QStringLiteral("CheckCollectionSyncDate")), checks) << "the sync check comes before the passcode";
        EXPECT_FALSE(panel->isActive());
        // The code must match the one set by lockParental. Setting the text is followed by an
        // explicit call of the change handler, which makes the pad look at the input.
        shownPad()->hiddenField()->setText(QStringLiteral("1234"));
        shownPad()->textFieldDidChanged();
        // The pad is itself presented in a navigation controller, so waiting for any scene would
        // end too early. The wait goes on until the top controller is something other than the
        // pad.
        ASSERT_TRUE(waitFor([&] {
            auto *navigation = dynamic_cast<platform::NavigationController *>(presentedScene());
            return navigation && !dynamic_cast<PasscodeChecker *>(navigation->topViewController());
        }));
        auto *navigation = dynamic_cast<platform::NavigationController *>(presentedScene());
        platform::ViewController *top = navigation->topViewController();
        switch (c.scene) {
        case Scene::search: EXPECT_TRUE(dynamic_cast<SearchCollectionItemViewController *>(top)); break;
        case Scene::camera: EXPECT_TRUE(dynamic_cast<FVBarcodeScannerViewController *>(top)); break;
        case Scene::kit: EXPECT_TRUE(dynamic_cast<ScannerKitViewController *>(top)); break;
        }
        EXPECT_EQ(navigation->modalPresentationStyle(), c.style);
        navigation->dismiss(false);
        screen.settle();
    }
}

TEST_F(AddPanelScreenTest, ChecksBeforeAddingStopWithTheirMessages)
{
    ScreenHarness screen;
    FVCollectionViewController *collection = showScreen(screen);

    platform::CameraPermission::setStatusOverride(platform::CameraPermission::Status::Denied);
    // False asks for the scanner, and the denied camera stops it with a message. No button is
    // passed, so the call has to cope with null.
    collection->addPanel().addToCollectionByTitle(false, nullptr);
    EXPECT_TRUE(screen.overlayShows(QStringLiteral("Camera Permissions not Granted")));
    screen.tapOverlayButton();
    // The permission matters to the scanner only.
    CollectionAddPanel::internetConnectionAvailable() = [] { return false; };
    // The camera is still denied here, yet the title search gets past that check and stops at the
    // missing connection.
    collection->addPanel().addToCollectionByTitle(true, nullptr);
    EXPECT_TRUE(screen.overlayShows(QStringLiteral("Internet Required")));
    screen.tapOverlayButton();
    screen.settle();
    // Both refusals happen before the service is asked for the sync date, so nothing has been sent
    // up to this point.
    EXPECT_EQ(commandCount(QStringLiteral("CheckCollectionSyncDate")), 0);
    CollectionAddPanel::internetConnectionAvailable() = [] { return true; };

    // Not synchronised: with automatic synchronisation the list is fetched, without it the prompt.
    service->setSynchronizedDate(username, QDateTime(QDate(2025, 1, 2), QTime(8, 0), QTimeZone::utc()));
    // The service now holds a sync date of its own choosing, so the check finds the list out of
    // step and this setting decides what happens next.
    platform::SettingsStore::standard().setValue(QStringLiteral("SyncAutomaticSynchronization"), true);
    FVCircleButton *byTitle = collection->addPanel().addToCollectionView()->addToCollectionByTitleButton();
    collection->addPanel().addToCollectionByTitle(true, byTitle);
    // The button is disabled and the overlay put up within the call itself, before any answer, so
    // a second press cannot start another check meanwhile.
    EXPECT_FALSE(byTitle->isEnabled());
    EXPECT_TRUE(collection->view()->viewWithTag(CollectionAddPanel::checkingSyncStateOverlayTag));
    ASSERT_TRUE(waitFor([&] { return commandCount(QStringLiteral("GetElementsInCollectionSimpleV2")) > 0; }));
    EXPECT_TRUE(byTitle->isEnabled());
    EXPECT_FALSE(presentedScene());
    // The synchronisation just started has to finish first; otherwise its commands could still
    // arrive after the count taken below.
    waitForIdle();

    // A later date puts the list out of step again after the synchronisation above.
    service->setSynchronizedDate(username, QDateTime(QDate(2025, 2, 3), QTime(8, 0), QTimeZone::utc()));
    platform::SettingsStore::standard().setValue(QStringLiteral("SyncAutomaticSynchronization"), false);
    const qsizetype lists = commandCount(QStringLiteral("GetElementsInCollectionSimpleV2"));
    collection->addPanel().addToCollectionByTitle(true, nullptr);
    ASSERT_TRUE(waitFor([&] { return screen.overlayShows(QStringLiteral("Synchronize?")); }));
    // With the prompt on screen the list count is unchanged, so fetching waits for the user's
    // choice.
    EXPECT_EQ(commandCount(QStringLiteral("GetElementsInCollectionSimpleV2")), lists);
    EXPECT_FALSE(presentedScene());
}

} // namespace
} // namespace filvano::test
