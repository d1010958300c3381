/*
 * Builds a row in two layers, the buttons' view behind and the content with the user's avatar and
 * texts in front, and leaves the sliding to a SwipeCellController. Opening, closing and the
 * questions about the slide go to that controller, whose hooks report back to the delegate and ask
 * it whether the row may open. On layout the controller places the layers first; then the subclass
 * claims its width through layoutAccessories and the user's views get the rest. Selection and
 * highlight are painted on the content layer.
 */
#include "friends-ui/FriendsBaseFriendTableViewCell.h"

#include "friends-ui/FriendsRowLayout.h"
#include "platform/foundation/Device.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/SwipeCellController.h"
#include "platform/views/View.h"
#include "ui/controls/AvatarImageView.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

FriendsBaseFriendTableViewCell::FriendsBaseFriendTableViewCell(const QString &reuseIdentifier, double rightViewWidth)
    : FVBaseTableViewCell(CellStyle::Default, reuseIdentifier)
{
    setSelectionStyle(SelectionStyle::Default);
    m_rightView = new platform::View(contentView());
    m_rightView->setFrame(QRectF(0, 0, rightViewWidth, 60));
    m_myContentView = new platform::View(contentView());
    FriendsRowLayout::makeUserViews(m_myContentView, m_avatarImageView, m_facebookImageView, m_mainLabel, m_detailsLabel);
    // On the buttons' left edge: the content covers it until it slides aside. On the content it
    // stood at the window's edge down every closed row.
    m_separatorLeft = new platform::View(m_rightView);

    m_swipe = new platform::SwipeCellController(m_myContentView, m_rightView, this);
    // The hooks look at m_delegate when they run, not now, so the delegate can be set after
    // construction. Without one the last hook answers false and the row stays shut.
    m_swipe->setHooks({[this] {
                           if (m_delegate)
                               m_delegate->cellWillOpen(this);
                       },
                       [this] {
                           if (m_delegate)
                               m_delegate->cellDidClose(this);
                       },
                       [this] { return m_delegate && m_delegate->cellCanOpen(this); }});
    // A virtual call from a constructor cannot reach a subclass, whose members do not exist yet. A
    // subclass with colours of its own has to apply them in its own constructor.
    FriendsBaseFriendTableViewCell::setupThemeColors();
}

FriendsBaseFriendTableViewCell::~FriendsBaseFriendTableViewCell() = default;

platform::PanGestureRecognizer *FriendsBaseFriendTableViewCell::panRecognizer() const
{
    return m_swipe->panRecognizer();
}

double FriendsBaseFriendTableViewCell::leadingConstant() const
{
    return m_swipe->leadingConstant();
}

bool FriendsBaseFriendTableViewCell::isCellOpened() const
{
    return m_swipe->isCellOpened();
}

void FriendsBaseFriendTableViewCell::openCellAnimated(bool animated, std::function<void()> completion)
{
    m_swipe->openCellAnimated(animated, std::move(completion));
}

void FriendsBaseFriendTableViewCell::closeCellAnimated(bool animated, std::function<void()> completion)
{
    m_swipe->closeCellAnimated(animated, std::move(completion));
}

void FriendsBaseFriendTableViewCell::prepareForReuse()
{
    FVBaseTableViewCell::prepareForReuse();
    m_mainLabel->setText({});
    m_detailsLabel->setText({});
    AvatarImageView::addAvatarPlaceholderWithAvatarType(m_avatarImageView, 1);
    // Closed without animation, so the next user's row does not appear open or still sliding.
    closeCellAnimated(false);
}

void FriendsBaseFriendTableViewCell::setupThemeColors()
{
    FVBaseTableViewCell::setupThemeColors();
    // The views are made in the constructor body; a call before that colours only the base cell.
    if (!m_myContentView)
        return;
    const FVThemeManager &theme = FVThemeManager::sharedManager();
    m_rightView->setBackgroundColor(theme.colorForKey(ThemeKey::TableViewCellBackgroundColor, applicationTheme()));
    updateContentBackground();
    FriendsRowLayout::applyThemeColors(this, applicationTheme(), m_avatarImageView, m_mainLabel, m_detailsLabel);
    m_separatorLeft->setBackgroundColor(theme.colorForKey(ThemeKey::LineSeparatorColor, applicationTheme()));
}

void FriendsBaseFriendTableViewCell::setSelected(bool selected, bool animated)
{
    // The base goes first: updateContentBackground reads the state back through isSelected, so the
    // other order would paint the previous state.
    FVBaseTableViewCell::setSelected(selected, animated);
    updateContentBackground();
}

void FriendsBaseFriendTableViewCell::setHighlighted(bool highlighted, bool animated)
{
    FVBaseTableViewCell::setHighlighted(highlighted, animated);
    updateContentBackground();
}

void FriendsBaseFriendTableViewCell::updateContentBackground()
{
    // With selection style None the row keeps its plain background even while it is selected or
    // pressed.
    const bool marked = selectionStyle() != SelectionStyle::None && (isSelected() || isHighlighted());
    m_myContentView->setBackgroundColor(FVThemeManager::sharedManager().colorForKey(
        marked ? ThemeKey::TableViewCellSelectedBackgroundColor : ThemeKey::TableViewCellBackgroundColor, applicationTheme()));
}

// The avatar and the name ride on the content as it slides aside for the buttons behind it;
// fitted into what the slide left in view, a name shrank to a dot.
void FriendsBaseFriendTableViewCell::layoutUserViews()
{
    const QRectF bounds = contentView()->bounds();
    // Taken from the cell's full bounds, not from the content's current place, so an open row lays
    // out its avatar and texts exactly like a closed one.
    const QRectF content(0, 0, bounds.width(), bounds.height());
    const double kept = layoutAccessories(content);
    // The 8 is the gap between the texts and the subclass's parts: if layoutAccessories keeps 40,
    // the row layout is told to leave 48 free.
    FriendsRowLayout::layoutUserViews(content, kept + 8, m_avatarImageView, m_facebookImageView, m_mainLabel, m_detailsLabel);
}

void FriendsBaseFriendTableViewCell::layoutSubviews()
{
    FVBaseTableViewCell::layoutSubviews();
    const QRectF bounds = contentView()->bounds();
    // Runs before the separator is placed, because that takes its height from the right view.
    m_swipe->layoutInBounds(bounds);
    layoutUserViews();
    // One device pixel between the content and the buttons behind it.
    const double pixel = 1.0 / platform::Device::scale();
    // At a scale of 2 the line is 0.5 points wide, at 3 a third of a point.
    m_separatorLeft->setFrame(QRectF(0, 0, pixel, m_rightView->bounds().height()));
    // Kept in front of the right view, so the buttons stay covered until the content slides aside.
    m_myContentView->raise();
}
