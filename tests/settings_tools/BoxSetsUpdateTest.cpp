// Box-set completion: every stored box set is asked for its titles, the missing ones are listed
// ticked by box set, and the ticked ones are added into their box set's group.
#include "SettingsToolsFixture.h"

#include "ui/cells/TitleResultCell.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Button.h"
#include "platform/views/Label.h"
#include "settings-ui/BoxSetsUpdateViewController.h"
#include "platform/views/IndexPath.h"
#include "platform/views/PopoverPresentation.h"
#include "platform/views/TableView.h"
#include "platform/views/TableViewCell.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/HelpViewController.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"
#include "ui/controls/ProgressView.h"

#include <QBuffer>
#include <QColor>
#include <QFileInfo>
#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

// Gives the tests a finished scan to look at, through showTool, and a flat text form of its
// result, through titles, so that expected lists can be written as plain strings.
class BoxSetsUpdateTest : public SettingsToolsTest {
protected:
    // Discs, titles and faults have to be prepared before this call, because the scan has already
    // run when it returns. The tool belongs to the presented stack, so the pointer is good only
    // while the harness keeps that stack alive.
    BoxSetsUpdateViewController *showTool(ScreenHarness &harness)
    {
        auto *root = new SettingsController;
        harness.show(new platform::NavigationController(root));
        // The registry makes a whole navigation stack with the tool on top, so the stack is what
        // gets presented and the tool has to be taken out of it.
        auto *stack = dynamic_cast<platform::NavigationController *>(
            platform::Registry::shared().makeController(BoxSetsUpdateViewController::navigationIdentifier));
        auto *tool = stack ? dynamic_cast<BoxSetsUpdateViewController *>(stack->topViewController()) : nullptr;
        EXPECT_TRUE(tool);
        root->present(stack, false);
        EXPECT_TRUE(waitFor([tool] { return tool->isGenerationFinished(); }));
        harness.settle();
        return tool;
    }
    // Keeps the order of sections and rows, so comparing the result also checks the sorting. Each
    // entry reads box set, slash, missing title; a section without missing titles adds nothing.
    static QStringList titles(const BoxSetsUpdateViewController *tool)
    {
        QStringList shown;
        for (const ParentDiscItemInfo &section : tool->tableContent())
            for (const CollectionItemPtr &item : section.childDiscItems)
                shown << section.title + QStringLiteral(" / ") + item->conclusiveTitle();
        return shown;
    }
};

TEST_F(BoxSetsUpdateTest, NoBoxSetsFindsNothingAndOffersNothing)
{
    // An ordinary title: the collection is not empty, yet it holds no box set, so not one request
    // for box-set titles may go out.
    storeDisc(QStringLiteral("D5002"));
    ScreenHarness harness;
    BoxSetsUpdateViewController *tool = showTool(harness);
    EXPECT_FALSE(tool->view()->viewWithTag(ProgressView::defaultTag)) << "the overlay is gone";
    EXPECT_FALSE(tool->notFoundLabel()->isHidden());
    EXPECT_EQ(tool->notFoundLabel()->text(), QStringLiteral("Found 0 box sets (0 child titles are missing)"));
    EXPECT_FALSE(tool->addBarButtonItem()->isEnabled());
    EXPECT_FALSE(tool->checkAllBarButtonItem()->isEnabled());
    EXPECT_TRUE(commandsSince(0).filter(QStringLiteral("GetTitlesInBoxSet")).isEmpty());
}

TEST_F(BoxSetsUpdateTest, MissingPartsAreListedSortedAndTickedAndCheckAllTogglesThem)
{
    // The service's order puts "Zebra" first; the list sorts by display title.
    service->changeTitle(QStringLiteral("D5102"), [](FakeTitleService::Node &title) {
        title.setAttribute(QStringLiteral("title"), QStringLiteral("Zebra Part"));
    });
    storeDisc(QStringLiteral("D5101"));
    ScreenHarness harness;
    BoxSetsUpdateViewController *tool = showTool(harness);
    EXPECT_EQ(service->lastRequestOf(QStringLiteral("GetTitlesInBoxSet")).query.value(QStringLiteral("titleid")),
              QStringLiteral("D5101"));
    // The renamed D5102 has moved behind D5103, which is Part 2, since H sorts before Z. Both
    // lines begin with the title of the box set they belong to.
    EXPECT_EQ(titles(tool), (QStringList{QStringLiteral("Harbour Trilogy / Harbour Trilogy: Part 2"),
                                         QStringLiteral("Harbour Trilogy / Zebra Part")}));
    EXPECT_TRUE(tool->notFoundLabel()->isHidden());
    EXPECT_EQ(tool->addBarButtonItem()->title(), QStringLiteral("Add 2"));
    EXPECT_EQ(tool->checkAllBarButtonItem()->title(), QStringLiteral("Uncheck All"));

    // Unticking one row through its check button.
    platform::TableViewCell *first = ScreenHarness::cellAt(tool->tableView(), 0, 0);
    ASSERT_TRUE(first);
    harness.tap(qobject_cast<TitleResultCell *>(first)->checkButton());
    harness.settle();
    EXPECT_EQ(tool->addBarButtonItem()->title(), QStringLiteral("Add 1"));

    // One of the two rows is still ticked, and in that state the button unticks the rest. Only
    // when nothing is ticked does it tick everything, so the add button goes from "Add 1" to "Add"
    // and then to "Add 2".
    tool->checkAllBarButtonItemDidPress();
    EXPECT_EQ(tool->addBarButtonItem()->title(), QStringLiteral("Add"));
    EXPECT_FALSE(tool->addBarButtonItem()->isEnabled());
    EXPECT_EQ(tool->checkAllBarButtonItem()->title(), QStringLiteral("Check All"));
    tool->checkAllBarButtonItemDidPress();
    EXPECT_EQ(tool->addBarButtonItem()->title(), QStringLiteral("Add 2"));
}

TEST_F(BoxSetsUpdateTest, OwnedPartsAreLeftOutAndAddedPartsKeepTheBoxSetsGroup)
{
    storeDisc(QStringLiteral("D5101"));
    storeDisc(QStringLiteral("D5103"));
    // The box set sits in a group of its own choosing; its parts are to follow it there.
    const QString group = QStringLiteral("Rented");
    auto boxSet = DiscItem::discTitleWithServiceId(QStringLiteral("D5101"));
    // Loaded before it is changed, so that the save writes back the complete title with only its
    // group altered.
    ASSERT_TRUE(boxSet->loadFromDatabase().ok());
    boxSet->setDataValue(group, QStringLiteral("group_name_internal"));
    boxSet->setDataValue(group, QStringLiteral("group_name"));
    ASSERT_TRUE(boxSet->saveToDatabase().ok());
    ScreenHarness harness;
    BoxSetsUpdateViewController *tool = showTool(harness);
    ASSERT_EQ(titles(tool), QStringList{QStringLiteral("Harbour Trilogy / Harbour Trilogy: Part 1")});
    // The group must already be on the listed title, before anything is added: the add then only
    // has to store what the scan prepared.
    const CollectionItemPtr missing = tool->tableContent().constFirst().childDiscItems.constFirst();
    EXPECT_EQ(missing->value(QStringLiteral("group_name_internal")).toString(), group);

    tool->addBarButtonItemDidPress();
    harness.advance(600);
    harness.settle();
    // The add goes on in the task manager after the tool has closed.
    ASSERT_TRUE(waitFor([] { return rows(QStringLiteral("disc_items"), QStringLiteral("D5102")) == 1; }));
    // The row in the local database is not the end of the add, so the account at the service is
    // checked only once the remaining work is done.
    waitForIdle();
    EXPECT_TRUE(service->account(username).discTitles.contains(QStringLiteral("D5102")));
    // A fresh object read from the database, so the group compared is the stored one and not the
    // one on the listed title.
    auto added = DiscItem::discTitleWithServiceId(QStringLiteral("D5102"));
    ASSERT_TRUE(added->loadFromDatabase().ok());
    EXPECT_EQ(added->value(QStringLiteral("group_name_internal")).toString(), group);
}

// A failed request used to leave the "Loading..." overlay up for good.
TEST_F(BoxSetsUpdateTest, AFailedRequestEndsTheScan)
{
    storeDisc(QStringLiteral("D5101"));
    // Has to be set before showTool, which runs the scan. The wait in there is part of the test
    // too: a scan that never ended on the failure would fail it.
    service->setCommandFault(QStringLiteral("GetTitlesInBoxSet"), FakeTitleService::CommandFault::FailedStatus);
    ScreenHarness harness;
    QPointer<BoxSetsUpdateViewController> tool = showTool(harness);
    EXPECT_FALSE(tool->view()->viewWithTag(ProgressView::defaultTag));
    EXPECT_TRUE(tool->tableContent().isEmpty());
    EXPECT_TRUE(tool->notFoundLabel()->isHidden()) << "no claim about box sets that were not asked";
    EXPECT_EQ(alerts.size(), 1) << "the client's alert";
    // Both controllers are fetched before Cancel, as the tool may be gone afterwards. The
    // presenter stays, so it is the one that can be asked whether the stack has left.
    platform::ViewController *stack = tool->navigationController();
    platform::ViewController *presenter = stack->presentingViewController();
    ASSERT_TRUE(presenter);
    tool->cancelBarButtonDidPress();
    harness.settle();
    EXPECT_TRUE(waitFor([&] { return !presenter->presentedViewController(); })) << "Cancel leaves";
}

// The demo's box set has a part the demo account does not own, for the tool to find.
TEST(BoxSetsDemoSampleTest, TheSampleBoxSetLacksAPartTheDemoAccountOwns)
{
    // The path starts from this source file and not from the working directory, so the test needs
    // the source tree when it runs.
    FakeTitleService sample(QFileInfo(QStringLiteral(__FILE__)).absolutePath()
                            + QStringLiteral("/../../tools/demo-service/sample-collection.xml"));
    const QStringList owned = sample.account(QStringLiteral("demo")).discTitles;
    QStringList parts;
    // Membership is recorded on the part and not on the box set: a title counts when one of its
    // loads holds a BoxSetInfo whose ParentId is D150.
    for (const FakeTitleService::Node &title : sample.discTitles())
        for (const FakeTitleService::Node &load : title.children)
            for (const FakeTitleService::Node &info : load.children)
                if (info.name == QLatin1String("BoxSetInfo") && info.attribute(QStringLiteral("ParentId")) == QLatin1String("D150"))
                    parts << title.attribute(QStringLiteral("ID"));
    // The box set itself has to be owned, because the tool asks only about box sets in the
    // collection; otherwise the missing part would never show up.
    ASSERT_TRUE(owned.contains(QStringLiteral("D150")));
    QStringList missing;
    for (const QString &part : std::as_const(parts))
        if (!owned.contains(part))
            missing << part;
    EXPECT_EQ(missing, QStringList{QStringLiteral("D154")});
}

// The missing titles' rows were black boxes: the box set's answer carried no thumbnails although
// the titles have covers.
TEST_F(BoxSetsUpdateTest, MissingTitlesShowTheirCovers)
{
    QImage drawn(20, 30, QImage::Format_RGB32);
    // Plain red stands out from a black row, so one pixel is enough to tell the cover from an
    // empty image view.
    drawn.fill(Qt::red);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    ASSERT_TRUE(drawn.save(&buffer, "JPG"));
    const QString url = service->addImage(QStringLiteral("d5103-front-0.jpg"), jpeg);
    // The cover goes into the title's own data, under its Load node, with one address serving as
    // both thumbnail and full image.
    service->changeTitle(QStringLiteral("D5103"), [&url](FakeTitleService::Node &title) {
        for (FakeTitleService::Node &load : title.children)
            if (load.name == QLatin1String("Load"))
                load.children.append({QStringLiteral("Covers"), {}, {},
                                      {{QStringLiteral("Front"), {{QStringLiteral("Thumb"), url}}, url, {}}}});
    });
    storeDisc(QStringLiteral("D5101"));
    ScreenHarness harness;
    BoxSetsUpdateViewController *tool = showTool(harness);
    // Row 1 must be D5103, the title that was given the cover. value(1) yields an empty string
    // when the list is too short, so the test then fails here instead of reading past the end.
    ASSERT_EQ(titles(tool).value(1).toStdString(), "Harbour Trilogy / Harbour Trilogy: Part 2");
    auto *row = qobject_cast<TitleResultCell *>(ScreenHarness::cellAt(tool->tableView(), 0, 1));
    ASSERT_TRUE(row);
    EXPECT_TRUE(waitFor([row] { return !row->coverImageView()->image().isNull(); })) << "no cover on the row";
    ASSERT_FALSE(row->coverImageView()->image().isNull());
    // The point is the middle of the 20 by 30 picture. JPEG does not keep colours exactly, so the
    // limits leave room around pure red, which is 255 red and 0 green.
    const QColor shown = row->coverImageView()->image().image().pixelColor(10, 15);
    EXPECT_GT(shown.red(), 200);
    EXPECT_LT(shown.green(), 60);
}

// The help button, its screen and both ways of showing it were missing.
TEST_F(BoxSetsUpdateTest, TheHelpButtonShowsTheHelpFadedOnAPhoneAndAsAPopoverOnATablet)
{
    storeDisc(QStringLiteral("D5002"));
    // Each device gets its own harness and tool, since the same button has to present the help
    // differently on each.
    for (const ScreenHarness::Device device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet}) {
        SCOPED_TRACE(device == ScreenHarness::Device::Phone ? "phone" : "tablet");
        ScreenHarness harness(device, ScreenHarness::Theme::Black, true);
        BoxSetsUpdateViewController *tool = showTool(harness);
        platform::BarButtonItem *help = tool->helpBarButtonItem();
        ASSERT_TRUE(help && help->view());
        ASSERT_TRUE(help->view()->isVisible()) << "the button is on the bar";
        harness.tap(help->view());
        harness.settle();
        auto *shown = dynamic_cast<HelpViewController *>(tool->presentedViewController());
        ASSERT_TRUE(shown);
        ASSERT_TRUE(shown->helpItems());
        EXPECT_EQ(shown->helpItems()->size(), BoxSetsUpdateViewController::helpItems().size());
        EXPECT_TRUE(shown->view()->isVisible());
        // Every row in sight: on the tablet they used to be scrolled out of the popover.
        platform::TableView *rows = shown->tableView();
        ASSERT_TRUE(rows);
        // The part of the table in sight, in the coordinates of its content: it starts at the
        // scroll offset and has the size of the table. contains wants the whole frame inside, so a
        // row that is cut off at the edge fails as well.
        const QRectF visible(QPointF(0, rows->contentOffset().y()), rows->bounds().size());
        for (int row = 0; row < int(shown->helpItems()->size()); ++row) {
            platform::TableViewCell *cell = rows->cellForRowAtIndexPath(platform::IndexPath(0, row));
            ASSERT_TRUE(cell) << row;
            EXPECT_TRUE(visible.contains(cell->frame())) << row;
        }
        if (device == ScreenHarness::Device::Phone) {
            EXPECT_EQ(shown->modalPresentationStyle(), platform::ViewController::ModalPresentationStyle::Custom);
            EXPECT_EQ(shown->transitioningDelegate(), tool) << "faded in and out by the tool";
        } else {
            EXPECT_EQ(shown->modalPresentationStyle(), platform::ViewController::ModalPresentationStyle::Popover);
            EXPECT_EQ(shown->popoverPresentationController()->barButtonItem(), help) << "anchored on the button";
            EXPECT_EQ(shown->popoverPresentationController()->backgroundColor(),
                      FVThemeManager::sharedManager().colorForKey(ThemeKey::PopoverControllerBackgroundColor));
        }
        harness.saveScreenshot(QStringLiteral("box-sets-help"));
        // Calls the tap handler directly. The tool is asked afterwards and not the help screen,
        // which may no longer exist once it is closed.
        shown->viewDidTap();
        harness.settle();
        EXPECT_FALSE(tool->presentedViewController()) << "a tap closes it";
    }
}

TEST_F(BoxSetsUpdateTest, SavesScreenshots)
{
    storeDisc(QStringLiteral("D5101"));
    // The pictures are not compared with anything; what can fail here are the checks inside
    // showTool, which run again for each device and theme. The box set is stored once, as all the
    // runs share this fixture.
    forEachDeviceAndTheme([this](ScreenHarness &harness) {
        showTool(harness);
        harness.saveScreenshot(QStringLiteral("box-sets"));
    });
}

} // namespace
} // namespace filvano::test
