/*
 * Exercises the boxes ProgressView puts over another view: where they sit, how their tag decides
 * which is replaced or removed, and how notices block touches and go away. Removal of a notice is
 * scheduled on the main queue, so the tests drain that queue before looking at the result. The
 * scheduled removal finds its target by tag, not by the notice that asked for it, and the last
 * test pins this down.
 */
#include "UiTestFixture.h"

#include "platform/views/Label.h"
#include "ui/controls/ProgressView.h"

#include <QPointer>

namespace {

// Looks at direct subviews only; each comparison adds 0 or 1.
int boxesTagged(platform::View *view, int tag)
{
    int count = 0;
    for (platform::View *sub : view->subviews())
        count += sub->tag() == tag;
    return count;
}

} // namespace

TEST_F(UiTest, ProgressBoxesAreReplacedByTagAndRemovedByTag)
{
    platform::View screen(QRectF(0, 0, 390, 844));
    ProgressView *first = ProgressView::showInView(&screen);
    EXPECT_EQ(first->label()->text(), u"Loading...");
    EXPECT_EQ(first->frame().height(), 40);
    // Centred in the covered view.
    EXPECT_NEAR(first->frame().center().x(), 195, 1);
    // Half of 844, as 195 is half of 390; the tolerance of 1 leaves room for rounding to whole
    // points.
    EXPECT_NEAR(first->frame().center().y(), 422, 1);

    ProgressView::showInView(&screen, QStringLiteral("Saving"));
    ProgressView::showInView(&screen, QStringLiteral("Second"), 902);
    platform::EventSimulator::drainMainQueue();
    // Without a tag a box gets 901, so "Saving" took the place of "Loading..." while 902 was left
    // alone.
    EXPECT_EQ(boxesTagged(&screen, 901), 1);
    EXPECT_EQ(boxesTagged(&screen, 902), 1);

    ProgressView::removeFromView(&screen);
    EXPECT_EQ(boxesTagged(&screen, 901), 0);
    EXPECT_EQ(boxesTagged(&screen, 902), 1);
    ProgressView::removeFromView(&screen, 902);
    EXPECT_TRUE(screen.subviews().isEmpty());
    ProgressView::removeFromView(nullptr); // nothing to do
}

TEST_F(UiTest, ProgressOverAScrolledTableSitsInTheVisiblePart)
{
    RowsSource rows(100, 44);
    platform::TableView table(QRectF(0, 0, 390, 600), platform::TableView::Style::Plain);
    table.setDataSource(&rows);
    table.layoutIfNeeded();
    table.setContentOffset(QPointF(0, 300));
    ProgressView *box = ProgressView::showInView(&table);
    // Content coordinates: 300 scrolled away plus 280 to centre 40 in 600 gives 580. Leaving out
    // the offset would put the box at 280, mostly above the visible part.
    EXPECT_EQ(box->frame().y(), 300 + std::floor((600 - 40) / 2.0));
}

TEST_F(UiTest, NoticeBlocksItsTableUntilItGoes)
{
    platform::View window(QRectF(0, 0, 390, 844));
    RowsSource rows(20, 44);
    auto *table = new platform::TableView(QRectF(0, 0, 390, 844), platform::TableView::Style::Plain, &window);
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    window.show();
    table->layoutIfNeeded();

    // Zero seconds still goes through the queue, so the table stays blocked for the rest of this
    // turn.
    ProgressView::showNoticeInView(table, QStringLiteral("Saved"), 0);
    EXPECT_FALSE(table->isUserInteractionEnabled());
    // The middle of row 0, which is 44 high. The same tap selects that row later, so it is the
    // notice that stops it here.
    platform::EventSimulator::tap(&window, QPointF(100, 22));
    EXPECT_TRUE(rows.selected.isEmpty());

    // The removal after no time gives the table back at the next turn of the main queue.
    platform::EventSimulator::drainMainQueue();
    EXPECT_EQ(table->viewWithTag(901), nullptr);
    EXPECT_TRUE(table->isUserInteractionEnabled());
    platform::EventSimulator::tap(&window, QPointF(100, 22));
    EXPECT_EQ(rows.selected, QList<int>{0});
}

TEST_F(UiTest, NoticeYieldsToABoxTagged901Only)
{
    platform::View screen(QRectF(0, 0, 390, 844));
    ProgressView::showInView(&screen);
    ProgressView::showNoticeInView(&screen, QStringLiteral("Hello"), 5);
    // The box already tagged 901 stays and no notice is added.
    EXPECT_EQ(screen.subviews().size(), 1);
    EXPECT_FALSE(static_cast<ProgressView *>(screen.viewWithTag(901))->isNotice());

    ProgressView::removeFromView(&screen);
    ProgressView::showInView(&screen, {}, 902);
    ProgressView::showNoticeInView(&screen, QStringLiteral("Hello"), 5);
    auto *notice = static_cast<ProgressView *>(screen.viewWithTag(901));
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->isNotice());
    // A long text is cut at 300 points high.
    ProgressView *longNotice = ProgressView::makeNotice(&screen, QStringLiteral("word ").repeated(600), 5);
    EXPECT_LE(longNotice->label()->frame().height(), 300);
    // 20 points on either side if the label is centred; the width follows the label, even for a
    // cut text.
    EXPECT_EQ(longNotice->frame().width(), longNotice->label()->frame().width() + 40);
    // The notice from makeNotice is deleted here by its caller.
    delete longNotice;
}

TEST_F(UiTest, TappedNoticeGoesAndTheLaterRemovalIsHarmless)
{
    platform::View window(QRectF(0, 0, 390, 844));
    auto *screen = new platform::View(QRectF(0, 0, 390, 844), &window);
    window.show();
    // Sixty seconds keeps the timed removal out of the way, so only the tap can end this notice.
    ProgressView::showNoticeInView(screen, QStringLiteral("Tap me"), 60);
    QPointer<platform::View> notice = screen->viewWithTag(901);
    ASSERT_TRUE(notice);
    platform::EventSimulator::tapCenter(notice);
    platform::EventSimulator::drainMainQueue();
    // A QPointer turns null when its object is destroyed, so this proves deletion and not just
    // removal from the screen.
    EXPECT_TRUE(notice.isNull());

    // Gone early, then a newer box of the same tag: the scheduled removal takes that one.
    ProgressView::showNoticeInView(screen, QStringLiteral("Short"), 0);
    ProgressView::removeFromView(screen);
    ProgressView::showInView(screen);
    platform::EventSimulator::drainMainQueue();
    EXPECT_EQ(screen->viewWithTag(901), nullptr);
}
