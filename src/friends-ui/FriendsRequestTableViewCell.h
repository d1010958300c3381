/*
 * Declares a friend request row and the delegate that hears of its four buttons, each call passing
 * the pressed control. The row never deletes its delegate, so the delegate has to stay alive while
 * it is set.
 */
#pragma once

#include "friends-ui/FriendsBaseFriendTableViewCell.h"

namespace platform {
class Button;
class Control;
} // namespace platform

// The bodies are empty, so an implementer overrides only the actions it handles. Virtual
// inheritance gives an object a single base delegate even when it also implements other interfaces
// that inherit that base virtually.
class FriendsRequestTableViewCellDelegate : public virtual FriendsBaseFriendTableViewCellDelegate {
public:
    virtual void blockUserButtonDidPress(platform::Control *) {}
    virtual void ignoreUserButtonDidPress(platform::Control *) {}
    virtual void confirmUserButtonDidPress(platform::Control *) {}
    virtual void actionButtonDidPress(platform::Control *) {}
};

// An incoming friend request: confirm and menu buttons on the row, Ignore and Block behind it.
class FriendsRequestTableViewCell : public FriendsBaseFriendTableViewCell {
    Q_OBJECT
public:
    // Both the base constructor and the layout use this value; Ignore and Block get half each, 75
    // points.
    static constexpr double rightViewWidth = 150;

    explicit FriendsRequestTableViewCell(const QString &reuseIdentifier);

    FriendsRequestTableViewCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(FriendsRequestTableViewCellDelegate *delegate);

    platform::Button *ignoreButton() const { return m_ignoreButton; }
    platform::Button *blockButton() const { return m_blockButton; }
    platform::Button *confirmButton() const { return m_confirmButton; }
    platform::Button *actionButton() const { return m_actionButton; }

    void setupThemeColors() override;

protected:
    double layoutAccessories(const QRectF &contentBounds) override;

private:
    void buttonDidPress(platform::Control *sender);

    FriendsRequestTableViewCellDelegate *m_delegate = nullptr;
    platform::Button *m_ignoreButton = nullptr;
    platform::Button *m_blockButton = nullptr;
    platform::Button *m_confirmButton = nullptr;
    platform::Button *m_actionButton = nullptr;
    platform::View *m_separatorRight = nullptr;
};
