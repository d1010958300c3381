/*
 * Checks that the start-up registers a controller for the screens opened by identifier. The test
 * empties the shared registry, runs the install step, gathers pairs of identifier and storyboard,
 * and asks the registry about each pair. No screen is created, so a pass shows that a registration
 * exists, not that the screen works.
 */
#include "AppFixture.h"
#include "StartupHooksReset.h"

#include "app/StartupHooks.h"

#include "details/DetailsLinkedScreens.h"
#include "episodes-ui/EpisodeDetailsScreen.h"
#include "platform/views/Registry.h"
#include "shell/FVMainMenuViewController.h"
#include "ui/containers/StartupScreenRoles.h"
#include "ui/containers/Storyboard.h"

#include <QList>
#include <QString>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

class StartupScreensTest : public AppTest {
protected:
    void TearDown() override
    {
        resetStartupHooks();
        AppTest::TearDown();
    }
};

// A screen without a registration used to open as a plain "not built yet" screen.
TEST_F(StartupScreensTest, EveryScreenTheProgramOpensByIdentifierIsRegistered)
{
    // The registry is shared by the whole process, so a registration left by an earlier test could
    // hide one that install() no longer makes.
    platform::Registry::shared().clear();
    StartupHooks::install();
    struct Screen {
        QString identifier;
        QString storyboard;
    };
    QList<Screen> screens;
    // These identifiers come from the menu itself, so an entry added there is checked without a
    // change here.
    for (const QString &identifier : FVMainMenuViewController::topControllerIdentifiers())
        screens.append({identifier, {}});
    const QString contribution = Storyboard::contribution().name();
    const QString main = Storyboard::mainForDevice().name();
    screens << Screen{StartupIdentifiers::login, {}} << Screen{StartupIdentifiers::wellcome, {}}
            << Screen{StartupIdentifiers::menu, {}} << Screen{StartupIdentifiers::collection, {}}
            << Screen{StartupIdentifiers::scanResults, {}} << Screen{DetailsLinkedScreens::postersSelection, main}
            << Screen{DetailsLinkedScreens::postersSelectionNavigation, main} << Screen{DetailsLinkedScreens::personDetails, {}}
            << Screen{DetailsLinkedScreens::inFriendsCollection, {}}
            << Screen{DetailsLinkedScreens::inFriendsCollectionNavigation, {}}
            << Screen{DetailsLinkedScreens::contributionMainNavigation, contribution}
            << Screen{DetailsLinkedScreens::contributionConfirmation, contribution}
            << Screen{EpisodeScreens::episodeDetails, {}};
    for (const Screen &screen : screens) {
        // The failed expectation prints only its expression, so the trace is what names the
        // screen.
        SCOPED_TRACE(screen.identifier.toStdString());
        EXPECT_TRUE(platform::Registry::shared().hasController(screen.identifier, screen.storyboard));
    }
}

} // namespace
} // namespace filvano::test
