#pragma once

#include "ui/cells/FVBaseTableViewCell.h"

#include <QPointer>
#include <functional>

class FriendsBaseFriendTableViewCell;

namespace platform {
class ImageView;
class Label;
class PanGestureRecognizer;
class SwipeCellController;
class View;
} // namespace platform

// What the friends screen hears from a swipe cell. A cell whose delegate does not allow it never
// opens.
class FriendsBaseFriendTableViewCellDelegate {
public:
    virtual ~FriendsBaseFriendTableViewCellDelegate() = default;
    virtual void cellWillOpen(FriendsBaseFriendTableViewCell *) {}
    virtual void cellDidClose(FriendsBaseFriendTableViewCell *) {}
    virtual bool cellCanOpen(FriendsBaseFriendTableViewCell *) { return false; }
};

// A friend or request row of the friends screen: the content (avatar, name, detail line,
// Facebook mark) slides left over the buttons of the right view behind it.
class FriendsBaseFriendTableViewCell : public FVBaseTableViewCell {
    Q_OBJECT
public:

    FriendsBaseFriendTableViewCell(const QString &reuseIdentifier, double rightViewWidth);
    ~FriendsBaseFriendTableViewCell() override;

    FriendsBaseFriendTableViewCellDelegate *baseDelegate() const { return m_delegate; }
    void setBaseDelegate(FriendsBaseFriendTableViewCellDelegate *delegate) { m_delegate = delegate; }

    platform::Label *mainLabel() const { return m_mainLabel; }
    platform::Label *detailsLabel() const { return m_detailsLabel; }
    platform::ImageView *facebookImageView() const { return m_facebookImageView; }
    platform::ImageView *avatarImageView() const { return m_avatarImageView; }
    platform::View *myContentView() const { return m_myContentView; }
    platform::View *rightView() const { return m_rightView; }
    platform::View *separatorLeft() const { return m_separatorLeft; }
    platform::PanGestureRecognizer *panRecognizer() const;
    platform::SwipeCellController *swipe() const { return m_swipe; }

    double leadingConstant() const;
    bool isCellOpened() const;
    void openCellAnimated(bool animated, std::function<void()> completion = {});
    void closeCellAnimated(bool animated, std::function<void()> completion = {});

    void prepareForReuse() override;
    void setupThemeColors() override;
    // The sliding content covers the cell, so it shows the selection itself.
    void setSelected(bool selected, bool animated = false) override;
    void setHighlighted(bool highlighted, bool animated = false) override;

protected:
    void layoutSubviews() override;
    // Subclasses place their own parts on the content, right of the texts; the width they keep.
    virtual double layoutAccessories(const QRectF &contentBounds) = 0;

private:
    void updateContentBackground();
    void layoutUserViews();

    FriendsBaseFriendTableViewCellDelegate *m_delegate = nullptr;
    platform::View *m_myContentView = nullptr;
    platform::View *m_rightView = nullptr;
    platform::View *m_separatorLeft = nullptr;
    platform::Label *m_mainLabel = nullptr;
    platform::Label *m_detailsLabel = nullptr;
    platform::ImageView *m_facebookImageView = nullptr;
    platform::ImageView *m_avatarImageView = nullptr;
    platform::SwipeCellController *m_swipe = nullptr;
};
