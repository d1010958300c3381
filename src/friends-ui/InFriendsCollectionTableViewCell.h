#pragma once

#include "friends-ui/FriendsUserTableViewCell.h"

namespace platform {
class ImageView;
class Label;
} // namespace platform

// A friend's copy of a title: the friend, the kind of copy and when the friend last watched it.
class InFriendsCollectionTableViewCell : public FriendsUserTableViewCell {
    Q_OBJECT
public:
    explicit InFriendsCollectionTableViewCell(const QString &reuseIdentifier);

    platform::Label *typeLabel() const { return m_typeLabel; }
    platform::Label *watchedLabel() const { return m_watchedLabel; }
    platform::ImageView *typeImageView() const { return m_typeImageView; }

    void prepareForReuse() override;
    void setupThemeColors() override;

protected:
    void layoutSubviews() override;

private:
    platform::Label *m_typeLabel = nullptr;
    platform::Label *m_watchedLabel = nullptr;
    platform::ImageView *m_typeImageView = nullptr;
};
