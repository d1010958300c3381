// The tablet's lists drawn scaled down whole to fit a smaller screen: rows meet between device
// pixels there, and nothing may show through where two rows meet.
#include "CollectionUiFixture.h"

#include "collection-ui/FVCollectionItemsListTableViewController.h"
#include "collection-ui/FVCollectionViewController.h"
#include "generator/CatalogueGenerator.h"
#include "platform/views/ImageView.h"
#include "platform/views/IndexPath.h"
#include "platform/views/TableView.h"
#include "platform/views/TableViewCell.h"
#include "platform/views/View.h"
#include "platform/views/Window.h"
#include "ui/cells/FVMoviesTableViewCell.h"
#include "ui/containers/FVBaseNavigationController.h"

#include <QColor>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <cmath>
#include <string>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

using ScaledListTest = CollectionUiTest;

// Down the column at window x `x`, from the middle of each row to the middle of the row under it,
// every pixel that differs from the upper row's middle: what a person sees as a line between them.
QStringList linesBetweenRows(const QImage &shot, QGraphicsView &host, platform::Window &window,
                             platform::TableView &table, double x)
{
    QStringList lines;
    const double tableBottom = table.convertRectTo(table.bounds(), &window).bottom();
    const QList<platform::IndexPath> rows = table.indexPathsForVisibleRows();
    for (qsizetype i = 0; i + 1 < rows.size(); ++i) {
        platform::TableViewCell *upper = table.cellForRowAtIndexPath(rows.at(i));
        platform::TableViewCell *lower = table.cellForRowAtIndexPath(rows.at(i + 1));
        if (!upper || !lower)
            continue;
        const QRectF top = upper->convertRectTo(upper->bounds(), &window);
        const QRectF bottom = lower->convertRectTo(lower->bounds(), &window);
        // A section's header comes between its last row and the next section's first.
        if (std::abs(top.bottom() - bottom.top()) > 0.01 || bottom.bottom() > tableBottom)
            continue;
        const QPoint from = host.mapFromScene(QPointF(x, top.center().y()));
        const QPoint to = host.mapFromScene(QPointF(x, bottom.center().y()));
        const QColor row = shot.pixelColor(from);
        for (int y = from.y(); y <= to.y(); ++y)
            if (shot.pixelColor(from.x(), y) != row)
                lines << QStringLiteral("%1 at y %2: %3 over %4")
                             .arg(rows.at(i).toString())
                             .arg(y)
                             .arg(shot.pixelColor(from.x(), y).name(), row.name());
    }
    return lines;
}

// Seen in the demo: a faint full-width line under most rows' separators, running under the index
// strip, where the two rows' smoothed edges let the table's background through.
TEST_F(ScaledListTest, RowsDrawnScaledDownMeetWithoutALineBetweenThem)
{
    ASSERT_TRUE(catalogue_generator::saveGeneratedCatalogue(60));
    rebuildList();
    struct Case { const char *name; qint64 viewType; QSizeF screen; };
    const Case cases[] = {
        {"small rows, 1600 x 1200", 2, QSizeF(1600, 1200)},
        {"big rows, 1600 x 1200", 1, QSizeF(1600, 1200)},
        {"small rows, 1280 x 1000", 2, QSizeF(1280, 1000)},
    };
    for (const Case &c : cases)
        for (auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
            SCOPED_TRACE(std::string(c.name) + (theme == ScreenHarness::Theme::White ? ", white" : ", black"));
            ScreenHarness screen(ScreenHarness::Device::Tablet, theme);
            settings().setCollectionViewType(c.viewType);
            auto *collection = new FVCollectionViewController;
            screen.show(new FVBaseNavigationController(collection));
            auto *list = dynamic_cast<FVCollectionItemsListTableViewController *>(collection->currentMovieController());
            ASSERT_TRUE(list);
            platform::Window &window = screen.window();
            window.showFitting(c.screen);
            screen.settle();
            QGraphicsProxyWidget *proxy = window.graphicsProxyWidget();
            ASSERT_NE(proxy, nullptr);
            QGraphicsView *host = proxy->scene()->views().value(0);
            ASSERT_NE(host, nullptr);
            ASSERT_LT(host->transform().m11(), 1.0);
            EXPECT_TRUE(screen.layoutIsSound());

            platform::TableView &table = *list->tableView();
            ASSERT_GE(table.indexPathsForVisibleRows().size(), 8);
            const platform::IndexPath first = table.indexPathsForVisibleRows().first();
            auto *cell = dynamic_cast<FVMoviesTableViewCell *>(table.cellForRowAtIndexPath(first));
            ASSERT_NE(cell, nullptr);
            const QImage shot = host->grab().toImage();
            // Between the cover and the text, where the inset separator does not reach.
            const QRectF cover = cell->contentView()->convertRectTo(cell->coverImageView()->frame(), &window);
            const double x = cover.right() + 7;
            const QStringList lines = linesBetweenRows(shot, *host, window, table, x);
            EXPECT_TRUE(lines.isEmpty()) << "at x " << x << ": "
                                         << lines.mid(0, 6).join(QStringLiteral("; ")).toStdString();
        }
}

} // namespace
} // namespace filvano::test
