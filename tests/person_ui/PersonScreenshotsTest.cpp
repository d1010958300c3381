/*
 * Opens the person screen for each pairing of device and theme, checks that its content has
 * arrived and saves a picture. The phone pass gets the screen directly from showPerson, while the
 * tablet pass builds the browser from the registry and reaches the details through its split view.
 * Both paths then share the closing checks, which wait for outstanding cover requests so that the
 * picture is complete.
 */
#include "PersonDetailsFixture.h"

#include "persons-ui/Persons.h"
#include "platform/views/NavigationController.h"
#include "platform/views/SplitViewController.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

// The person screen with photo, biography and titles: on a phone pushed alone, on a tablet in
// the persons browser's split view.
TEST_F(PersonDetailsTest, Screenshots)
{
    insertCredits();
    giveCovers(rebuildList());
    for (const Harness::Device device : {Harness::Device::Phone, Harness::Device::Tablet}) {
        for (const Harness::Theme theme : {Harness::Theme::White, Harness::Theme::Black}) {
            const bool pad = device == Harness::Device::Tablet;
            // Set before any controller is made, so that code asking for the idiom while it builds
            // a screen sees the device of this pass.
            platform::Device::setIdiom(pad ? platform::Device::Idiom::Pad : platform::Device::Idiom::Phone);
            PersonDetails *details = nullptr;
            if (pad) {
                platform::ViewController *root =
                    platform::Registry::shared().makeController(QStringLiteral("FVPersonsSCStoryboardIdentifier"));
                auto *list = dynamic_cast<platform::NavigationController *>(
                    static_cast<platform::SplitViewController *>(root)->masterViewController());
                auto *persons = dynamic_cast<Persons *>(list->topViewController());
                show(root, device, theme);
                // A name can be selected once the list has its people, so the main queue runs
                // until the first load is applied, for at most 20 seconds.
                ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [persons] {
                    return persons->appliedLoadCount() > 0;
                }));
                persons->updatePersonSelectionIfNeededWithPersonName(QStringLiteral("Ada Quill"), false);
                details = persons->personDetailsInSplitView();
                ASSERT_TRUE(details);
                waitForContent(details);
            } else {
                details = showPerson(QStringLiteral("Ada Quill"), device, theme);
            }
            EXPECT_EQ(titleRows(details).size(), 4);
            ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20),
                                                           [details] { return details->pendingCoverRequests() == 0; }));
            screen->settle();
            EXPECT_FALSE(details->photoImageView()->image().isNull());
            EXPECT_TRUE(QFileInfo::exists(screen->saveScreenshot(QStringLiteral("person-details"))));
        }
    }
}

} // namespace
} // namespace filvano::test
