/*
 * Declares the friend row and the delegate that hears its Delete button, both extending the base
 * row's pair.
 */
#pragma once

#include "friends-ui/FriendsBaseFriendTableViewCell.h"

namespace platform {
class Button;
class Control;
class Label;
} // namespace platform

// Virtual inheritance lets one object implement several row delegates and still hold a single base
// delegate.
class FriendsFriendTableViewCellDelegate : public virtual FriendsBaseFriendTableViewCellDelegate {
public:
    virtual void deleteFriendButtonDidPress(platform::Control *) {}
};

// A friend, confirmed or still asked: "not confirmed" on the row, Delete behind it.
class FriendsFriendTableViewCell : public FriendsBaseFriendTableViewCell {
    Q_OBJECT
public:
    // Passed to the base constructor and used as the button's width, so the two agree.
    static constexpr double rightViewWidth = 90;

    explicit FriendsFriendTableViewCell(const QString &reuseIdentifier);

    FriendsFriendTableViewCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(FriendsFriendTableViewCellDelegate *delegate);

    platform::Label *isConfirmedLabel() const { return m_isConfirmedLabel; }
    platform::Button *deleteButton() const { return m_deleteButton; }

    void setupThemeColors() override;

protected:
    double layoutAccessories(const QRectF &contentBounds) override;

private:
    // Not owned: it must be cleared or outlive the cell.
    FriendsFriendTableViewCellDelegate *m_delegate = nullptr;
    platform::Label *m_isConfirmedLabel = nullptr;
    platform::Button *m_deleteButton = nullptr;
};
