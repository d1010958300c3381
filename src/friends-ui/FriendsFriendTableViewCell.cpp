/*
 * Builds a friend's row on top of the base cell: a status label in the content and a Delete button
 * in the base cell's right view. A tap on the button goes to the delegate, and the base class
 * learns through layoutAccessories how much width the label takes.
 */
#include "friends-ui/FriendsFriendTableViewCell.h"

#include "platform/foundation/Localization.h"
#include "platform/views/Button.h"
#include "platform/views/Label.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

FriendsFriendTableViewCell::FriendsFriendTableViewCell(const QString &reuseIdentifier)
    : FriendsBaseFriendTableViewCell(reuseIdentifier, rightViewWidth)
{
    m_isConfirmedLabel = new platform::Label(myContentView());
    m_isConfirmedLabel->setFont(NamedFonts::tableViewSmallDetailFont());
    m_isConfirmedLabel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_deleteButton = new platform::Button(platform::Button::Type::System, rightView());
    m_deleteButton->setTitle(platform::localized(QStringLiteral("Delete")));
    // The delegate is looked up at the moment of the tap, so it may be set later or left null.
    m_deleteButton->addAction(platform::Control::TouchUpInside, [this](platform::Control *sender) {
        if (m_delegate)
            m_delegate->deleteFriendButtonDidPress(sender);
    });
    FriendsFriendTableViewCell::setupThemeColors();
}

void FriendsFriendTableViewCell::setDelegate(FriendsFriendTableViewCellDelegate *delegate)
{
    m_delegate = delegate;
    // The base gets its own copy; the typed one here is needed because a virtual base cannot be
    // static_cast back down.
    setBaseDelegate(delegate);
}

void FriendsFriendTableViewCell::setupThemeColors()
{
    FriendsBaseFriendTableViewCell::setupThemeColors();
    if (!m_deleteButton)
        return;
    const FVThemeManager &theme = FVThemeManager::sharedManager();
    m_deleteButton->setTintColor(theme.colorForKey(ThemeKey::MainRedColor, applicationTheme()));
    m_isConfirmedLabel->setTextColor(theme.colorForKey(ThemeKey::MainDetailColor, applicationTheme()));
}

double FriendsFriendTableViewCell::layoutAccessories(const QRectF &contentBounds)
{
    m_deleteButton->setFrame(QRectF(0, 0, rightViewWidth, contentBounds.height()));
    if (m_isConfirmedLabel->text().isEmpty()) {
        m_isConfirmedLabel->setFrame({});
        return 0;
    }
    const double width = 100;
    m_isConfirmedLabel->setFrame(QRectF(contentBounds.right() - width - 12, 0, width, contentBounds.height()));
    // The width used at the right edge, margin included. With content ending at 320 the label
    // spans 208 to 308 and 112 is returned; without text it is 0.
    return width + 12;
}
