#pragma once

#include "ui/cells/DetailsCellDelegates.h"
#include "details/DetailsTopViewModel.h"
#include "platform/foundation/WeakDelegate.h"
#include "platform/views/LayoutConstant.h"
#include "ui/cells/BaseCollectionViewCell.h"

class OutView;
class RatingView;

namespace platform {
class ActivityIndicator;
class ImageView;
class Label;
class SegmentedControl;
class TapGestureRecognizer;
} // namespace platform

// The head of the details screen: the boxed front cover (and on the tablet the back cover under
// it), the title, the type and year, the rating, the "out" badge of a lent title and the play
// control. The screen brings in the covers, the back cover and the play control.
class DetailsTopViewCollectionViewCell : public BaseCollectionViewCell {
    Q_OBJECT
public:
    explicit DetailsTopViewCollectionViewCell(QWidget *parent = nullptr);

    // The height the screen gives the item.
    static double cellHeight();

    platform::ImageView *coverBoxedImageView() const { return m_coverBoxedImageView; }
    platform::ImageView *coverBackBoxedImageView() const { return m_coverBackBoxedImageView; }
    platform::ActivityIndicator *coverActivityIndicator() const { return m_coverActivityIndicator; }
    OutView *outView() const { return m_outView; }
    platform::Label *titleLabel() const { return m_titleLabel; }
    platform::Label *detailsLabel() const { return m_detailsLabel; }
    platform::Label *ratingLabel() const { return m_ratingLabel; }
    RatingView *ratingView() const { return m_ratingView; }
    platform::View *ratingContainerView() const { return m_ratingContainerView; }
    platform::SegmentedControl *playButton() const { return m_playButton; }
    platform::LayoutConstant &outViewTopOffsetConstraint() { return m_outViewTopOffset; }
    platform::LayoutConstant &ratingViewTopOffsetConstraint() { return m_ratingViewTopOffset; }
    platform::LayoutConstant &playButtonContainerHeightConstraint() { return m_playButtonContainerHeight; }
    platform::LayoutConstant &topContainerBottomOffsetConstraint() { return m_topContainerBottomOffset; }
    platform::TapGestureRecognizer *coverFrontTapGestureRecognizer() const { return m_coverFrontTap; }
    platform::TapGestureRecognizer *coverFrontDoubleTapGestureRecognizer() const { return m_coverFrontDoubleTap; }

    DetailsTopViewCollectionViewCellDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(DetailsTopViewCollectionViewCellDelegate *delegate) { m_delegate.set(delegate); }

    void configure(const DetailsTopViewModel &model);
    void applyTheme() override;
    // The play control's height when shown.
    static double playButtonHeight() { return 29; }

protected:
    void layoutSubviews() override;

private:
    platform::ImageView *m_coverBoxedImageView;
    platform::ImageView *m_coverBackBoxedImageView;
    platform::ActivityIndicator *m_coverActivityIndicator;
    OutView *m_outView;
    platform::Label *m_titleLabel;
    platform::Label *m_detailsLabel;
    platform::Label *m_ratingLabel;
    RatingView *m_ratingView;
    platform::View *m_ratingContainerView;
    platform::SegmentedControl *m_playButton;
    platform::LayoutConstant m_outViewTopOffset;
    platform::LayoutConstant m_ratingViewTopOffset;
    platform::LayoutConstant m_playButtonContainerHeight;
    platform::LayoutConstant m_topContainerBottomOffset;
    platform::TapGestureRecognizer *m_ratingTap = nullptr;
    platform::TapGestureRecognizer *m_coverFrontTap = nullptr;
    platform::TapGestureRecognizer *m_coverFrontDoubleTap = nullptr;
    platform::TapGestureRecognizer *m_coverBackTap = nullptr;
    WeakDelegate<DetailsTopViewCollectionViewCellDelegate> m_delegate;
};
