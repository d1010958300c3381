/*
 * Builds a friend request row in two layers: Ignore and Block share the right view, while the
 * confirm and menu buttons sit on the content view. The first three buttons report through
 * buttonDidPress(), which tells them apart by pointer, and the menu button calls the delegate
 * directly. Without a delegate a press does nothing. Colours and frames extend what the base class
 * does in setupThemeColors() and layoutAccessories().
 */
#include "friends-ui/FriendsRequestTableViewCell.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/views/Button.h"
#include "platform/views/Image.h"
#include "platform/views/View.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

FriendsRequestTableViewCell::FriendsRequestTableViewCell(const QString &reuseIdentifier)
    : FriendsBaseFriendTableViewCell(reuseIdentifier, rightViewWidth)
{
    setSelectionStyle(SelectionStyle::None);
    const auto makeButton = [this](platform::View *parent) {
        auto *button = new platform::Button(platform::Button::Type::System, parent);
        button->addAction(platform::Control::TouchUpInside, [this](platform::Control *sender) { buttonDidPress(sender); });
        return button;
    };
    m_ignoreButton = makeButton(rightView());
    m_ignoreButton->setTitle(platform::localized(QStringLiteral("Ignore")));
    m_blockButton = makeButton(rightView());
    m_blockButton->setTitle(platform::localized(QStringLiteral("Block")));
    m_separatorRight = new platform::View(rightView());
    m_confirmButton = makeButton(myContentView());
    // Template rendering drops the picture's own colours and draws its shape in the button's tint,
    // so the icon can follow the theme.
    m_confirmButton->setImage(platform::Image::named(QStringLiteral("FriendsConfirmIcon"))
                                  .withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate));
    m_actionButton = new platform::Button(platform::Button::Type::System, myContentView());
    m_actionButton->setImage(platform::Image::named(QStringLiteral("FriendsRequestMenuIcon"))
                                 .withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate));
    m_actionButton->addAction(platform::Control::TouchUpInside, [this](platform::Control *sender) {
        if (m_delegate)
            m_delegate->actionButtonDidPress(sender);
    });
    // Comes last because it colours the separator and the Block button made above. The class name
    // is explicit, as a virtual call from a constructor would not reach a subclass anyway.
    FriendsRequestTableViewCell::setupThemeColors();
}

void FriendsRequestTableViewCell::setDelegate(FriendsRequestTableViewCellDelegate *delegate)
{
    // The same delegate is kept here for the request actions and in the base for its own. Setting
    // only one would leave the two pointing at different objects.
    m_delegate = delegate;
    setBaseDelegate(delegate);
}

void FriendsRequestTableViewCell::buttonDidPress(platform::Control *sender)
{
    if (!m_delegate)
        return;
    if (sender == m_ignoreButton)
        m_delegate->ignoreUserButtonDidPress(sender);
    else if (sender == m_blockButton)
        m_delegate->blockUserButtonDidPress(sender);
    else if (sender == m_confirmButton)
        m_delegate->confirmUserButtonDidPress(sender);
}

void FriendsRequestTableViewCell::setupThemeColors()
{
    FriendsBaseFriendTableViewCell::setupThemeColors();
    // The separator is created after the Block button, so this one test covers both views used
    // below.
    if (!m_separatorRight)
        return;
    const FVThemeManager &theme = FVThemeManager::sharedManager();
    m_separatorRight->setBackgroundColor(theme.colorForKey(ThemeKey::LineSeparatorColor, applicationTheme()));
    m_blockButton->setTintColor(theme.colorForKey(ThemeKey::MainRedColor, applicationTheme()));
}

double FriendsRequestTableViewCell::layoutAccessories(const QRectF &contentBounds)
{
    const double height = contentBounds.height();
    const double half = rightViewWidth / 2;
    m_ignoreButton->setFrame(QRectF(0, 0, half, height));
    m_blockButton->setFrame(QRectF(half, 0, half, height));
    // One device pixel in points: at scale 2 this is 0.5, the thinnest sharp line.
    const double pixel = 1.0 / platform::Device::scale();
    m_separatorRight->setFrame(QRectF(half, 8, pixel, height - 16));
    // Both buttons are measured from the right edge. With bounds from 0 to 320, the menu button
    // spans 276 to 316 and the confirm button 232 to 276, so they touch without overlapping.
    m_actionButton->setFrame(QRectF(contentBounds.right() - 44, 0, 40, height));
    m_confirmButton->setFrame(QRectF(contentBounds.right() - 88, 0, 44, height));
    // The confirm button begins 88 points from the right edge, and 4 more keep a gap. Change this
    // together with the frames above.
    return 92;
}
