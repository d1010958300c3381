/*
 * Adds the kind of copy and the last watched date to the right of a friend's row. The constructor
 * creates the extra views, layoutSubviews places them and prepareForReuse empties them, while the
 * base class looks after the friend's own part.
 */
#include "friends-ui/InFriendsCollectionTableViewCell.h"

#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "ui/controls/AvatarImageView.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

InFriendsCollectionTableViewCell::InFriendsCollectionTableViewCell(const QString &reuseIdentifier)
    : FriendsUserTableViewCell(reuseIdentifier)
{
    m_typeImageView = new platform::ImageView(contentView());
    m_typeImageView->setContentMode(platform::ImageView::ContentMode::AspectFit);
    m_typeLabel = new platform::Label(contentView());
    m_typeLabel->setFont(NamedFonts::tableViewSmallDetailFont());
    m_typeLabel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_watchedLabel = new platform::Label(contentView());
    m_watchedLabel->setFont(NamedFonts::tableViewSmallDetailFont());
    m_watchedLabel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Qualified because a virtual call in a constructor would not reach a subclass anyway.
    InFriendsCollectionTableViewCell::setupThemeColors();
}

void InFriendsCollectionTableViewCell::prepareForReuse()
{
    FriendsUserTableViewCell::prepareForReuse();
    clearUser();
    for (platform::Label *label : {detailsLabel(), m_typeLabel, m_watchedLabel})
        label->setText({});
    m_typeImageView->setImage(platform::Image());
    facebookImageView()->setHidden(true);
}

void InFriendsCollectionTableViewCell::setupThemeColors()
{
    FriendsUserTableViewCell::setupThemeColors();
    // m_watchedLabel is created last, so once it is set m_typeLabel exists too.
    if (!m_watchedLabel)
        return;
    const QColor detail = FVThemeManager::sharedManager().colorForKey(ThemeKey::MainDetailColor, applicationTheme());
    m_typeLabel->setTextColor(detail);
    m_watchedLabel->setTextColor(detail);
}

void InFriendsCollectionTableViewCell::layoutSubviews()
{
    FriendsUserTableViewCell::layoutSubviews();
    const QRectF bounds = contentView()->bounds();
    const double right = bounds.right() - 10;
    // Image and type label share one spot, as a row fills one or the other. In a cell 320 by 60,
    // right is 310 and the image sits at x 262, y 10.
    m_typeImageView->setFrame(QRectF(right - 48, bounds.height() / 2 - 20, 48, 16));
    m_typeLabel->setFrame(QRectF(right - 110, bounds.height() / 2 - 22, 110, 20));
    m_watchedLabel->setFrame(QRectF(right - 130, bounds.height() / 2 + 2, 130, 20));
    // 150 exceeds the 140 taken by the widest label and its margin.
    layoutUser(150);
}
