#include "AppFixture.h"

#include "app/StartupScreens.h"
#include "details/DetailsLinkedScreens.h"
#include "media/EpisodeDetailsScreen.h"
#include "platform/views/Registry.h"
#include "shell/FVMainMenuViewController.h"
#include "ui/containers/StartupScreenRoles.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

using StartupScreensTest = AppTest;

// A screen without a registration used to open as a plain "not built yet" screen.
TEST_F(StartupScreensTest, EveryScreenTheProgramOpensByIdentifierIsRegistered)
{
    platform::Registry::shared().clear();
    registerStartupScreens();
    QStringList identifiers = FVMainMenuViewController::topControllerIdentifiers();
    identifiers << StartupIdentifiers::login << StartupIdentifiers::wellcome << StartupIdentifiers::menu
                << StartupIdentifiers::collection << StartupIdentifiers::scanResults << DetailsLinkedScreens::postersSelection
                << DetailsLinkedScreens::postersSelectionNavigation << DetailsLinkedScreens::personDetails
                << DetailsLinkedScreens::inFriendsCollection << DetailsLinkedScreens::inFriendsCollectionNavigation
                << DetailsLinkedScreens::contributionMainNavigation << DetailsLinkedScreens::contributionConfirmation
                << EpisodeScreens::episodeDetails;
    for (const QString &identifier : identifiers) {
        SCOPED_TRACE(identifier.toStdString());
        EXPECT_TRUE(platform::Registry::shared().hasController(identifier));
    }
}

} // namespace
} // namespace filvano::test
