/*
 * Checks how rows and collection items pick their colours and how the multiline row places its
 * parts. Most tests set the application theme or device idiom first, build a cell, and compare it
 * with colours looked up for a named theme. Giving a cell one theme while the application uses the
 * other shows which of the two it followed.
 */
#include "UiTestFixture.h"

#include "ui/theme/NamedFonts.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/TextMeasure.h"
#include "ui/cells/BaseCollectionViewCell.h"
#include "ui/cells/ClearTableViewCell.h"
#include "ui/cells/FVTextFieldTableViewCell.h"
#include "ui/cells/FVBaseTableViewCell.h"
#include "ui/cells/MultilineCell.h"

#include <cmath>

TEST_F(UiTest, RowTakesItsOwnThemeOrTheApplicationTheme)
{
    defaults().setApplicationTheme(FVThemeManager::blackTheme);
    const QString white = FVThemeManager::whiteTheme;
    const QString black = FVThemeManager::blackTheme;
    // White is given to the row while the application is black, so a row that ignored its own
    // theme would fail here.
    FVBaseTableViewCell own(platform::TableViewCell::CellStyle::Default, {}, white);
    EXPECT_EQ(own.backgroundColor(), themeColor("kFVTableViewCellBackgroundColor", white));
    ASSERT_TRUE(own.selectedBackgroundView());
    EXPECT_EQ(own.selectedBackgroundView()->backgroundColor(), themeColor("kFVTableViewCellSelectedBackgroundColor", white));
    FVBaseTableViewCell following;
    EXPECT_EQ(following.backgroundColor(), themeColor("kFVTableViewCellBackgroundColor", black));

    // A second application keeps the one tagged view and recolours it.
    platform::View *installed = own.selectedBackgroundView();
    own.setApplicationTheme(black);
    EXPECT_EQ(own.selectedBackgroundView(), installed);
    // Tag 1000 marks the selected background that the row made itself. That is how a later theme
    // change recognises it and recolours it in place.
    EXPECT_EQ(installed->tag(), 1000);
    EXPECT_EQ(installed->backgroundColor(), themeColor("kFVTableViewCellSelectedBackgroundColor", black));

    // A selected background from elsewhere (another tag) is replaced.
    auto *foreign = new platform::View();
    foreign->setTag(7);
    own.setSelectedBackgroundView(foreign);
    // The view tagged 7 is not recognised, so this call puts a newly tagged one in its place.
    own.setupThemeColors();
    EXPECT_NE(own.selectedBackgroundView(), foreign);
    EXPECT_EQ(own.selectedBackgroundView()->tag(), 1000);
}

TEST_F(UiTest, ReuseResetsTheBackgroundOnlyOnTheTablet)
{
    // A colour set from outside, as a screen would do, which the phone row must keep through
    // reuse.
    const QColor screenSet(Qt::magenta);
    FVBaseTableViewCell phone;
    phone.setBackgroundColor(screenSet);
    phone.prepareForReuse();
    EXPECT_EQ(phone.backgroundColor(), screenSet);

    // Set before the second row is built; on the tablet the same reuse brings back the theme's
    // background.
    platform::Device::setIdiom(platform::Device::Idiom::Pad);
    FVBaseTableViewCell pad;
    pad.setBackgroundColor(screenSet);
    pad.prepareForReuse();
    EXPECT_EQ(pad.backgroundColor(), themeColor("kFVTableViewCellBackgroundColor", FVThemeManager::whiteTheme));
}

TEST_F(UiTest, CollectionItemFollowsTheCurrentThemeWhenMade)
{
    defaults().setApplicationTheme(FVThemeManager::blackTheme);
    BaseCollectionViewCell item;
    // Empty means no theme of its own, so the item takes the application theme, black here.
    EXPECT_TRUE(item.applicationThemeInternal().isEmpty());
    EXPECT_EQ(item.backgroundColor(), themeColor("kFVTableViewCellBackgroundColor", FVThemeManager::blackTheme));
    ASSERT_TRUE(item.selectedBackgroundView());
    EXPECT_EQ(item.selectedBackgroundView()->tag(), 1000);
    item.setApplicationThemeInternal(FVThemeManager::whiteTheme);
    item.applyTheme();
    EXPECT_EQ(item.backgroundColor(), themeColor("kFVTableViewCellBackgroundColor", FVThemeManager::whiteTheme));
}

TEST_F(UiTest, MultilineCellLaysOutTitleBulletAndDetails)
{
    MultilineCell cell;
    cell.setFrame(QRectF(0, 0, 320, 60));
    cell.setTitle(QStringLiteral("Status"));
    cell.setDetails(QStringLiteral("Recording"));
    cell.layoutIfNeeded();
    // The title spans x 15 to 102. Details start 8 further on at 110 and end at 305, which leaves
    // 15 at the right edge of 320.
    EXPECT_EQ(cell.titleLabel()->frame(), QRectF(15, 0, 87, 60));
    EXPECT_EQ(cell.detailsLabel()->frame(), QRectF(110, 0, 195, 60));
    EXPECT_TRUE(cell.bulletImageView()->isHidden());

    cell.setBullet(MultilineCell::BulletGreen);
    cell.layoutIfNeeded();
    ASSERT_FALSE(cell.bulletImageView()->isHidden());
    // The bullet takes the place where details began and is centred: (60 - 16) / 2 = 22. Details
    // move to 110 + 16 + 5 = 131 and keep their width of 195.
    EXPECT_EQ(cell.bulletImageView()->frame(), QRectF(110, 22, 16, 16));
    EXPECT_EQ(cell.detailsLabel()->frame(), QRectF(131, 0, 195, 60));
    // A number that matches no bullet hides the image again.
    cell.setBullet(7);
    EXPECT_TRUE(cell.bulletImageView()->isHidden());
}

TEST_F(UiTest, MultilineCellShowsMissingDetailsAsNoInfo)
{
    MultilineCell cell;
    cell.setDetails({});
    EXPECT_EQ(cell.detailsLabel()->text(), u"(no info)");
    EXPECT_EQ(cell.detailsLabel()->textColor(), themeColor("kFVTableViewDisabledTitleColor", FVThemeManager::whiteTheme));
    // A single space counts as details, so it is shown as it is and in the normal colour.
    cell.setDetails(QStringLiteral(" "));
    EXPECT_EQ(cell.detailsLabel()->text(), u" ");
    EXPECT_EQ(cell.detailsLabel()->textColor(), themeColor("kFVMainTitleColor", FVThemeManager::whiteTheme));

    // Measured at 195, the width of the details label in a row 320 wide.
    const double line = platform::TextMeasure::size(platform::AttributedString(QStringLiteral("Short")),
                                                    NamedFonts::tableViewDetailFont(), 195).height();
    // The text height is rounded up and gets 30 of padding, but the row is never lower than 44: a
    // height of 17.2 gives 18 + 30 = 48, one of 12 gives 44.
    EXPECT_EQ(MultilineCell::cellHeightForDetails(QStringLiteral("Short"), 320), qMax(44.0, std::ceil(line) + 30));
    EXPECT_EQ(MultilineCell::cellHeightForDetails({}, 320), 44);
    // 400 characters have to wrap, so the row must grow by more than one line over the minimum.
    const double tall = MultilineCell::cellHeightForDetails(QStringLiteral("word ").repeated(80), 320);
    EXPECT_GT(tall, 44 + line);
}

TEST_F(UiTest, SharedRowsColourTheirOwnParts)
{
    defaults().setApplicationTheme(FVThemeManager::blackTheme);
    ClearTableViewCell clear;
    EXPECT_EQ(clear.titleLabel()->text(), u"Clear");
    EXPECT_EQ(clear.titleLabel()->textColor(), themeColor("kFVTableViewButtonColor", FVThemeManager::blackTheme));
    EXPECT_EQ(clear.titleLabel()->font().pixelSize(), 15);

    // The scale is global, so it is saved here and put back at the end for later tests.
    const double savedScale = platform::Device::scale();
    for (const double scale : {2.0, 3.0}) {
        platform::Device::setScale(scale);
        FVTextFieldTableViewCell field({}, FVThemeManager::whiteTheme);
        // The separator is one physical pixel high: 0.5 points at scale 2, a third at scale 3. The
        // row is built after the scale is set.
        EXPECT_DOUBLE_EQ(field.lineHeight(), 1.0 / scale);
        EXPECT_EQ(field.lineView()->backgroundColor(), themeColor("kFVLineSeparatorColor", FVThemeManager::whiteTheme));
        EXPECT_EQ(field.backgroundColor(), themeColor("kFVTableViewCellBackgroundColor", FVThemeManager::whiteTheme));
    }
    platform::Device::setScale(savedScale);
}
