#pragma once

#include "ui/cells/FVBaseTableViewCell.h"

#include <QRectF>
#include <QString>

namespace platform {
class ImageView;
class Label;
} // namespace platform

// A plain friends row about one user (found, blocked, owning a title): the avatar with its
// Facebook mark, the name and the detail line on the left; the row's own controls on the right.
class FriendsUserTableViewCell : public FVBaseTableViewCell {
    Q_OBJECT
public:
    explicit FriendsUserTableViewCell(const QString &reuseIdentifier);

    platform::Label *mainLabel() const { return m_mainLabel; }
    platform::Label *detailsLabel() const { return m_detailsLabel; }
    platform::ImageView *avatarImageView() const { return m_avatarImageView; }
    platform::ImageView *facebookImageView() const { return m_facebookImageView; }

    void setupThemeColors() override;

protected:
    // The name goes and the avatar shows its placeholder again.
    void clearUser();
    // `trailing` points on the right stay free for the row's own controls.
    void layoutUser(double trailing);

private:
    platform::Label *m_mainLabel = nullptr;
    platform::Label *m_detailsLabel = nullptr;
    platform::ImageView *m_avatarImageView = nullptr;
    platform::ImageView *m_facebookImageView = nullptr;
};
