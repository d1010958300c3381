/*
 * Checks the separator lines that a flow layout adds around its cells as decoration views: which
 * sides get one, their frames and colours, and how their kinds depend on the theme. The fixture
 * builds a collection of five items in one or two columns, then searches the layout's attributes
 * for a line by kind and index path. A line can be missing or present but clear, and the tests
 * keep the two apart. Device and theme must be set before the layout is built.
 */
#include "UiTestFixture.h"

#include "platform/foundation/Device.h"
#include "platform/views/CollectionView.h"
#include "platform/views/CollectionViewCell.h"
#include "platform/views/CollectionViewDataSource.h"
#include "ui/controls/SeparatorCollectionViewFlowLayout.h"

#include <QSet>

namespace {

using platform::IndexPath;
using platform::LayoutAttributes;

// Both data source and separator delegate. A test fills refused with the items that should have no
// lines; empty, it allows all.
struct FiveItems : platform::CollectionViewDataSource, SeparatorCollectionViewFlowLayoutDelegate {
    int numberOfItemsInSection(platform::CollectionView *, int) override { return 5; }
    platform::CollectionViewCell *cellForItemAtIndexPath(platform::CollectionView *view, const IndexPath &path) override
    {
        return view->dequeueReusableCell(QStringLiteral("Cell"), path);
    }
    bool separatorLayoutShouldShowSeparators(SeparatorCollectionViewFlowLayout *, const IndexPath &path) override
    {
        return !refused.contains(path.item());
    }
    QSet<int> refused;
};

struct SeparatorLayoutTest : UiTest {
    // A collection of five items laid out in one or two columns, as the device gives.
    void build(bool tablet)
    {
        platform::Device::setIdiom(tablet ? platform::Device::Idiom::Pad : platform::Device::Idiom::Phone);
        layout = new SeparatorCollectionViewFlowLayout;
        const double width = tablet ? 1024 : 390;
        // Two items of 512 fill 1024 exactly, so the tablet gets two columns only as long as the
        // spacing between items stays 0.
        layout->setItemSize(QSizeF(tablet ? width / 2 : width, 60));
        layout->setMinimumInteritemSpacing(0);
        layout->setMinimumLineSpacing(0);
        view = std::make_unique<platform::CollectionView>(QRectF(0, 0, width, 800), layout);
        view->registerCell(QStringLiteral("Cell"), [] { return new platform::CollectionViewCell; });
        view->setDataSource(&items);
        // Forces the layout now, so that attributes can be asked for without showing the view.
        view->layoutIfNeeded();
    }
    // The separator of one side of an item among the elements of the whole area.
    std::optional<LayoutAttributes> separator(int item, SeparatorType side, const QString &theme)
    {
        const QString kind = SeparatorCollectionViewFlowLayout::separatorKind(theme, side);
        // 2000 by 2000 is larger than either collection, so no line is missed for being out of the
        // area.
        for (const LayoutAttributes &element : layout->layoutAttributesForElementsInRect(QRectF(0, 0, 2000, 2000)))
            if (element.representedElementKind() == kind && element.indexPath() == IndexPath(0, item))
                return element;
        return std::nullopt;
    }
    bool drawn(int item, SeparatorType side, const QString &theme = FVThemeManager::whiteTheme)
    {
        const auto element = separator(item, side, theme);
        // A line that is present but fully clear counts as not drawn.
        return element && ColoredViewLayoutAttributes::color(*element).alpha() > 0;
    }

    // Declared before the view that points to it, so it is destroyed after that view.
    FiveItems items;
    SeparatorCollectionViewFlowLayout *layout = nullptr;
    std::unique_ptr<platform::CollectionView> view;
};

TEST_F(SeparatorLayoutTest, LinesFollowTheColumnsOfTheDevice)
{
    struct Row {
        bool tablet;
        QList<int> leftLines, bottomLines;
    };
    // On the tablet the rows are {0, 1}, {2, 3} and {4}. Left lines belong to the first column,
    // and bottom lines to items with nothing below: 4, and 3, because there is no item 5. On the
    // phone each item is first in its row and only 4 is last.
    const Row table[] = {
        {true, {0, 2, 4}, {3, 4}},
        {false, {0, 1, 2, 3, 4}, {4}},
    };
    for (const Row &row : table) {
        SCOPED_TRACE(row.tablet ? "tablet" : "phone");
        build(row.tablet);
        for (int item = 0; item < 5; ++item) {
            EXPECT_EQ(drawn(item, SeparatorType::left), row.leftLines.contains(item)) << item;
            EXPECT_EQ(drawn(item, SeparatorType::bottom), row.bottomLines.contains(item)) << item;
            // Top and right are drawn for every item, so a neighbour's line serves as the missing
            // left or bottom one.
            EXPECT_TRUE(drawn(item, SeparatorType::top));
            EXPECT_TRUE(drawn(item, SeparatorType::right));
        }
    }
}

TEST_F(SeparatorLayoutTest, FramesWidthColourAndRefusedItems)
{
    build(false);
    layout->setSeparatorWidth(0.5);
    layout->setSeparatorColor(Qt::blue);
    view->layoutIfNeeded();
    const QRectF cell = layout->layoutAttributesForItem(IndexPath(0, 1))->frame();
    const auto right = separator(1, SeparatorType::right, FVThemeManager::whiteTheme);
    ASSERT_TRUE(right);
    // Starts one line width above the cell and ends one below, filling the corners: a cell 60 high
    // gets a line of 61.
    EXPECT_EQ(right->frame(), QRectF(cell.right(), cell.top() - 0.5, 0.5, cell.height() + 1));
    // Below the cells, which a line must not cover.
    EXPECT_EQ(right->zIndex(), -1);
    EXPECT_EQ(ColoredViewLayoutAttributes::color(*right), QColor(Qt::blue));
    // Only as wide as the cell, since the side lines already cover the corners.
    EXPECT_EQ(separator(1, SeparatorType::top, FVThemeManager::whiteTheme)->frame(),
              QRectF(cell.left(), cell.top() - 0.5, cell.width(), 0.5));
    // The views take the colour of their attributes.
    SeparatorView line;
    line.applyLayoutAttributes(*right);
    EXPECT_EQ(line.backgroundColor(), QColor(Qt::blue));
    // Attributes of another kind bring no separator colour, so the view keeps the blue it had.
    line.applyLayoutAttributes(LayoutAttributes::forDecorationView(QStringLiteral("other"), IndexPath(0, 1)));
    EXPECT_EQ(line.backgroundColor(), QColor(Qt::blue));

    layout->setSeparatorDelegate(&items);
    // For refused items the layout gives no attributes at all, not clear ones, so separator()
    // itself comes back empty.
    items.refused = {0, 1, 2, 3, 4};
    for (int item = 0; item < 5; ++item)
        for (SeparatorType side : {SeparatorType::top, SeparatorType::bottom, SeparatorType::left, SeparatorType::right})
            EXPECT_FALSE(separator(item, side, FVThemeManager::whiteTheme));
    // An item out of range gets a clear line without a frame.
    layout->setSeparatorDelegate(nullptr);
    // Item 9 of five. Asked for directly, the layout still has to answer with attributes.
    const auto outside = layout->layoutAttributesForDecorationView(
        SeparatorCollectionViewFlowLayout::separatorKind(FVThemeManager::whiteTheme, SeparatorType::top), IndexPath(0, 9));
    ASSERT_TRUE(outside);
    EXPECT_EQ(ColoredViewLayoutAttributes::color(*outside).alpha(), 0);
    EXPECT_TRUE(outside->frame().isNull());
}

TEST_F(SeparatorLayoutTest, KindsFollowTheApplicationTheme)
{
    // Set before build(), so the layout starts out under the black theme.
    defaults().setApplicationTheme(FVThemeManager::blackTheme);
    build(false);
    EXPECT_TRUE(separator(0, SeparatorType::top, FVThemeManager::blackTheme));
    // Only the current theme's kind is in use; the other finds nothing.
    EXPECT_FALSE(separator(0, SeparatorType::top, FVThemeManager::whiteTheme));
    EXPECT_NE(SeparatorCollectionViewFlowLayout::separatorKind(FVThemeManager::blackTheme, SeparatorType::top),
              SeparatorCollectionViewFlowLayout::separatorKind(FVThemeManager::whiteTheme, SeparatorType::top));
    // A kind ends in the raw name of its side, the same names separatorTypeFromRawValue reads
    // back.
    EXPECT_TRUE(SeparatorCollectionViewFlowLayout::separatorKind(FVThemeManager::whiteTheme, SeparatorType::left)
                    .endsWith(QStringLiteral("SeparatorViewleft")));
    EXPECT_EQ(separatorTypeFromRawValue(QStringLiteral("bottom")), SeparatorType::bottom);
    // An unknown name gives no value instead of falling back to some side.
    EXPECT_EQ(separatorTypeFromRawValue(QStringLiteral("middle")), std::nullopt);
}

} // namespace
