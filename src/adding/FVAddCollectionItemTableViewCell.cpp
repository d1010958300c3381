/*
 * Lays out a search result row by fixed offsets: cover on the left, three lines of text in the
 * middle, and a check button or spinner on the right.
 */
#include "adding/FVAddCollectionItemTableViewCell.h"

#include "platform/views/ActivityIndicator.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"

FVAddCollectionItemTableViewCell::FVAddCollectionItemTableViewCell(const QString &reuseIdentifier, QWidget *parent)
    : FVBaseTableViewCell(CellStyle::Default, reuseIdentifier, {}, parent)
    , m_mainLabel(new platform::Label(contentView()))
    , m_subLabel1(new platform::Label(contentView()))
    , m_subLabel2(new platform::Label(contentView()))
    , m_cover(new platform::ImageView(contentView()))
    , m_check(new platform::Button(platform::Button::Type::Custom, contentView()))
    , m_activity(new platform::ActivityIndicator(platform::ActivityIndicator::Style::Medium, contentView()))
{
}

void FVAddCollectionItemTableViewCell::layoutSubviews()
{
    FVBaseTableViewCell::layoutSubviews();
    const double width = contentView()->bounds().width();
    m_cover->setFrame(QRectF(8, 6, 52, 76));
    // The texts start at 70 and stop 50 short of the right edge: a width of 320 leaves them 200,
    // ending at 270, just before the button at 274.
    m_mainLabel->setFrame(QRectF(70, 8, width - 120, 24));
    m_subLabel1->setFrame(QRectF(70, 34, width - 120, 20));
    m_subLabel2->setFrame(QRectF(70, 56, width - 120, 20));
    m_check->setFrame(QRectF(width - 46, 22, 44, 44));
    // Same frame as the check button, so swapping the two moves nothing in the row.
    m_activity->setFrame(QRectF(width - 46, 22, 44, 44));
}
