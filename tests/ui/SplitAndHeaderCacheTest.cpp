#include "UiTestFixture.h"

#include "platform/views/BarButtonItem.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/SplitViewController.h"
#include "platform/views/ViewController.h"
#include "ui/controls/FVHeaderView.h"
#include "ui/controls/FVMoviesTableView.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

namespace {

// Hides the master column in portrait; records the item it is handed.
class PortraitHidingDelegate : public platform::SplitViewControllerDelegate {
public:
    bool splitViewControllerShouldHideViewController(platform::SplitViewController *, platform::ViewController *,
                                                     platform::Device::Orientation orientation) override
    {
        return orientation == platform::Device::Orientation::Portrait;
    }
    void splitViewControllerWillHideViewController(platform::SplitViewController *, platform::ViewController *,
                                                   platform::BarButtonItem *item) override
    {
        hidden = item;
    }
    void splitViewControllerWillShowViewController(platform::SplitViewController *, platform::ViewController *,
                                                   platform::BarButtonItem *item) override
    {
        invalidated = item;
    }
    QPointer<platform::BarButtonItem> hidden;
    platform::BarButtonItem *invalidated = nullptr;
};

// Ten sections of ten rows whose headers come from the table's own header cache.
class SectionsSource : public RowsSource {
public:
    SectionsSource() : RowsSource(10, 44) {}
    int numberOfSections(platform::TableView *) override { return 10; }
    platform::View *viewForHeaderInSection(platform::TableView *table, int section) override
    {
        return static_cast<FVMoviesTableView *>(table)->headerViewForSectionTitle(QStringLiteral("S%1").arg(section));
    }
    std::optional<double> heightForHeaderInSection(platform::TableView *, int) override { return 24; }
};

QList<FVHeaderView *> shownHeaders(FVMoviesTableView &table, const QString &title)
{
    QList<FVHeaderView *> shown;
    for (FVHeaderView *header : table.findChildren<FVHeaderView *>())
        if (!header->isHidden() && header->label()->text() == title)
            shown << header;
    return shown;
}

} // namespace

TEST_F(UiTest, SplitViewAsksItsDelegateWhetherTheMasterHides)
{
    platform::Device::setIdiom(platform::Device::Idiom::Pad);
    platform::SplitViewController split;
    split.setViewControllers(new platform::NavigationController(new platform::ViewController),
                             new platform::NavigationController(new platform::ViewController));
    split.view()->setFrame(QRectF(0, 0, 768, 1024));
    split.view()->layoutIfNeeded();
    EXPECT_TRUE(split.isMasterVisible()); // without a delegate the master always shows

    PortraitHidingDelegate delegate;
    split.setDelegate(&delegate);
    ASSERT_TRUE(delegate.hidden);
    EXPECT_EQ(split.masterBarButtonItem(), delegate.hidden.data());
    EXPECT_FALSE(split.isMasterVisible());
    // The item opens the column and closes it again.
    delegate.hidden->trigger();
    EXPECT_TRUE(split.isMasterVisible());
    delegate.hidden->trigger();
    EXPECT_FALSE(split.isMasterVisible());

    // Landscape: the master shows again and the item goes.
    split.view()->setFrame(QRectF(0, 0, 1024, 768));
    split.view()->layoutIfNeeded();
    EXPECT_TRUE(split.isMasterVisible());
    EXPECT_TRUE(delegate.invalidated);
    EXPECT_FALSE(delegate.hidden);
    EXPECT_FALSE(split.masterBarButtonItem());
    split.setDelegate(nullptr);
}

// The table let go of a header (hidden, deleted on the next turn of the event loop) and asked
// for it again within the same turn: the cache used to hand back the doomed one, and the
// section lost its header once it was deleted.
TEST_F(UiTest, HeaderCacheNeverHandsBackAHeaderTheTableLetGo)
{
    FVMoviesTableView table;
    SectionsSource source;
    table.setFrame(QRectF(0, 0, 320, 300));
    table.setDataSource(&source);
    table.setDelegate(&source);
    table.layoutIfNeeded();
    ASSERT_EQ(shownHeaders(table, QStringLiteral("S0")).size(), 1);

    table.setContentOffset(QPointF(0, 9 * (24 + 10 * 44)));
    table.layoutIfNeeded();
    EXPECT_TRUE(shownHeaders(table, QStringLiteral("S0")).isEmpty());
    table.setContentOffset(QPointF(0, 0));
    table.layoutIfNeeded();
    const QList<FVHeaderView *> shown = shownHeaders(table, QStringLiteral("S0"));
    ASSERT_EQ(shown.size(), 1);
    QPointer<FVHeaderView> header(shown.first());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(header);
    EXPECT_EQ(table.headerViewForSectionTitle(QStringLiteral("S0")), header.data());
}
