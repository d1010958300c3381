#include "details_ui/DetailsScreenFixture.h"

#include "details/DetailsTopViewCollectionViewCell.h"
#include "model/DiscItem.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/SegmentedControl.h"
#include "remote-ui/FVPlayViewController.h"
#include "remote-ui/PlayScreenHooks.h"
#include "settings/RemoteControlSettings.h"
#include "ui/services/DetailsCollaborators.h"

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

class PlayButtonTest : public DetailsScreenTest {
protected:
    void SetUp() override
    {
        DetailsScreenTest::SetUp();
        m_playMenu = DetailsCollaborators::shared().playMenu;
        PlayScreenHooks::install();
        // The remote section's "Add" is enough for the play menu.
        RemoteControlSettings::shared().setIsRemoteEnabled(true);
    }
    void TearDown() override
    {
        DetailsCollaborators::shared().playMenu = m_playMenu;
        RemoteControlSettings::shared().setIsRemoteEnabled(false);
        DetailsScreenTest::TearDown();
    }

    // How far the drawn colour at `point` of the control is from its tint.
    static int distanceFromTint(platform::SegmentedControl *control, const QPoint &point)
    {
        const QColor drawn = control->grab().toImage().pixelColor(point * control->devicePixelRatioF());
        const QColor tint = control->tintColor();
        return qAbs(drawn.red() - tint.red()) + qAbs(drawn.green() - tint.green()) + qAbs(drawn.blue() - tint.blue());
    }

private:
    decltype(DetailsCollaborators::playMenu) m_playMenu;
};

// PLAY was a segmented control that kept its one segment selected: back from the play screen
// it stayed drawn pressed (filled with the tint).
TEST_F(PlayButtonTest, BackFromThePlayScreenPlayIsDrawnUnpressed)
{
    storeDisc(QStringLiteral("D5001"));
    FVCollectionItemDetailsViewController *details = open(DiscItem::discTitleWithServiceId(QStringLiteral("D5001")));
    DetailsTopViewCollectionViewCell *top = details->collectionContent().findDetailsTopViewCollectionViewCell();
    ASSERT_TRUE(top);
    platform::SegmentedControl *play = top->playButton();
    ASSERT_EQ(play->tag(), 2);
    ASSERT_EQ(play->titleForSegment(0), QStringLiteral("PLAY"));
    // Inside the border, left of the title: the background until pressed.
    const QPoint beside(6, int(play->bounds().height() / 2));
    const int before = distanceFromTint(play, beside);
    EXPECT_GT(before, 60);

    screen().tap(play);
    screen().settle();
    auto *navigation = qobject_cast<platform::NavigationController *>(details->presentedViewController());
    ASSERT_TRUE(navigation);
    auto *menu = qobject_cast<FVPlayViewController *>(navigation->topViewController());
    ASSERT_TRUE(menu);
    platform::BarButtonItem *cancel = menu->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(cancel && cancel->view());
    screen().tap(cancel->view());
    screen().settle();
    ASSERT_FALSE(details->presentedViewController());

    EXPECT_EQ(play->selectedSegmentIndex(), -1);
    EXPECT_FALSE(play->isHighlighted());
    EXPECT_GT(distanceFromTint(play, beside), 60) << "drawn filled, as pressed";
    screen().saveScreenshot(QStringLiteral("details-after-play"));

    // A second press opens the play screen again.
    screen().tap(play);
    screen().settle();
    EXPECT_TRUE(qobject_cast<platform::NavigationController *>(details->presentedViewController()));
}

} // namespace
} // namespace filvano::test
