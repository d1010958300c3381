#pragma once

#include "collection_ui/CollectionUiFixture.h"

#include "collection-ui/FVCollectionItemsWallViewController.h"
#include "collection-ui/FVCollectionViewController.h"
#include "collection-ui/WallSettingsCollectionViewCell.h"
#include "ui/controls/FVWallViewFlowLayout.h"
#include "ui/cells/WallCollectionViewCell.h"
#include "database/Transaction.h"
#include "database/VOVovazuduZeridav.h"
#include "generator/CatalogueGenerator.h"
#include "model/DiscItem.h"
#include "platform/foundation/Device.h"
#include "platform/views/CollectionView.h"
#include "platform/views/ImageView.h"
#include "platform/views/IndexPath.h"
#include "platform/views/Label.h"
#include "platform/views/TableView.h"
#include "platform/views/TableViewCell.h"
#include "ui/containers/FVBaseNavigationController.h"

#include <QColor>
#include <QImage>
#include <QString>

namespace filvano::test {

// The collection screen showing the cover wall on the fake service's account.
class WallTest : public CollectionUiTest {
protected:
    void TearDown() override
    {
        platform::Device::setScale(2);
        CollectionUiTest::TearDown();
    }

    FVCollectionItemsWallViewController *showWall(ScreenHarness &screen)
    {
        settings().setCollectionViewType(0);
        m_collection = new FVCollectionViewController;
        screen.show(new FVBaseNavigationController(m_collection));
        auto *wall = dynamic_cast<FVCollectionItemsWallViewController *>(m_collection->currentMovieController());
        EXPECT_TRUE(wall);
        if (wall)
            wall->wallCollectionView()->layoutIfNeeded();
        return wall;
    }

    // Saves generated disc titles under the given titles (ids D1, D2, ...) and rebuilds the list.
    static void storeTitles(const QStringList &titles)
    {
        // One transaction: each statement of a save would otherwise commit (and sync) on its own.
        Transaction transaction(VOVovazuduZeridav::sharedManager());
        ASSERT_TRUE(transaction.status().ok());
        for (int i = 0; i < titles.size(); ++i) {
            auto disc = catalogue_generator::generatedDisc(i + 1);
            disc->setDataValue(titles.at(i), QStringLiteral("title"));
            ASSERT_TRUE(disc->saveToDatabaseUsingTransaction(false).ok());
        }
        ASSERT_TRUE(transaction.commit().ok());
        rebuildList();
    }

    static WallCollectionViewCell *cellAt(FVCollectionItemsWallViewController *wall, const platform::IndexPath &path)
    {
        wall->wallCollectionView()->layoutIfNeeded();
        return dynamic_cast<WallCollectionViewCell *>(wall->wallCollectionView()->cellForItemAtIndexPath(path));
    }

    // Where the record with this id stands on the wall, in grid index paths.
    static QList<platform::IndexPath> pathsOf(FVCollectionItemsWallViewController *wall, const QString &id)
    {
        QList<platform::IndexPath> paths;
        platform::CollectionView *grid = wall->wallCollectionView();
        for (int section = 1; section < wall->numberOfSections(grid); ++section)
            for (int row = 0; row < wall->numberOfItemsInSection(grid, section); ++row)
                if (wall->itemAtIndexPath(platform::IndexPath(section, row))->serviceId() == id)
                    paths.append(platform::IndexPath(section, row));
        return paths;
    }

    // The middle of the item in the wall's view, for taps.
    static QPointF pointOf(FVCollectionItemsWallViewController *wall, const platform::IndexPath &path)
    {
        platform::CollectionView *grid = wall->wallCollectionView();
        const auto attributes = grid->layoutAttributesForItemAtIndexPath(path);
        return attributes ? attributes->frame().center() - grid->contentOffset() : QPointF();
    }

    static QImage filled(Qt::GlobalColor color)
    {
        QImage image(60, 84, QImage::Format_RGB32);
        image.fill(color);
        return image;
    }
    static bool shows(const platform::ImageView *view, Qt::GlobalColor color)
    {
        const QImage image = view->image().image();
        return !image.isNull() && image.pixelColor(image.width() / 2, image.height() / 2) == QColor(color);
    }
    // The control of one of the open panel's rows, as it is shown (the cell's own accessory
    // maker makes a new one each time).
    static platform::View *panelControl(platform::CollectionView *grid, qint64 rowType)
    {
        auto *panel = dynamic_cast<WallSettingsCollectionViewCell *>(grid->cellForItemAtIndexPath(platform::IndexPath(0, 0)));
        if (!panel)
            return nullptr;
        const QString title = WallSettingsCollectionViewCell::titleForCellWithRowType(rowType);
        for (platform::TableViewCell *row : panel->tableView()->visibleCells())
            if (row->textLabel()->text() == title)
                return row->accessoryView();
        return nullptr;
    }

    FVCollectionViewController *m_collection = nullptr;
};

} // namespace filvano::test
