#pragma once

#include "ui/cells/FVBaseTableViewCell.h"

namespace platform {
class ImageView;
class Label;
} // namespace platform

// A friend's copy of a title: the friend, the kind of copy and when the friend last watched it.
class InFriendsCollectionTableViewCell : public FVBaseTableViewCell {
    Q_OBJECT
public:
    explicit InFriendsCollectionTableViewCell(const QString &reuseIdentifier);

    platform::Label *mainLabel() const { return m_mainLabel; }
    platform::Label *detailsLabel() const { return m_detailsLabel; }
    platform::Label *typeLabel() const { return m_typeLabel; }
    platform::Label *watchedLabel() const { return m_watchedLabel; }
    platform::ImageView *avatarImageView() const { return m_avatarImageView; }
    platform::ImageView *facebookImageView() const { return m_facebookImageView; }
    platform::ImageView *typeImageView() const { return m_typeImageView; }

    void prepareForReuse() override;
    void setupThemeColors() override;

protected:
    void layoutSubviews() override;

private:
    platform::Label *m_mainLabel = nullptr;
    platform::Label *m_detailsLabel = nullptr;
    platform::Label *m_typeLabel = nullptr;
    platform::Label *m_watchedLabel = nullptr;
    platform::ImageView *m_avatarImageView = nullptr;
    platform::ImageView *m_facebookImageView = nullptr;
    platform::ImageView *m_typeImageView = nullptr;
};
