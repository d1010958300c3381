/*
 * Builds and lays out the head of the details screen by hand. The constructor creates the views
 * and gesture recognizers and leaves the optional parts transparent; configure() then fills in
 * texts, rating and badge from a model, and layoutSubviews() turns texts and offsets into frames.
 * The four layout constants are the shared state between them: configure() or the owning screen
 * writes them, and only the next layout pass reads them. Taps are passed to a weakly held
 * delegate, so without one they do nothing.
 */
#include "details/DetailsTopViewCollectionViewCell.h"

#include "ui/controls/RatingView.h"
#include "platform/foundation/Device.h"
#include "platform/views/ActivityIndicator.h"
#include "platform/views/AttributedString.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/SegmentedControl.h"
#include "platform/views/TapGestureRecognizer.h"
#include "platform/views/TextMeasure.h"
#include "settings/Toolbox.h"
#include "ui/controls/OutView.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

namespace {

// Fixed sizes for one device class. `margin` is the space around the content and `gap` the space
// between the front cover and the text column.
struct Metrics {
    double margin;
    QSizeF front;
    QSizeF back;
    double gap;
};

Metrics metrics()
{
    // The text column therefore starts at 20 + 200 + 20 = 240 on the tablet and at 15 + 100 + 15 =
    // 130 on the phone.
    if (Toolbox::isIPad())
        return {20, QSizeF(200, 280), QSizeF(56, 80), 20};
    return {15, QSizeF(100, 142), QSizeF(100, 142), 15};
}

// Both the resting offset of the badge in configure() and the start of the title in
// layoutSubviews() are built from these two values, so they must be shared.
constexpr double topBadgeHeight = 20;
constexpr double topBadgeGap = 4;

} // namespace

DetailsTopViewCollectionViewCell::DetailsTopViewCollectionViewCell(QWidget *parent)
    : BaseCollectionViewCell(parent), m_coverBoxedImageView(new platform::ImageView(contentView())),
      m_coverBackBoxedImageView(new platform::ImageView(contentView())),
      m_coverActivityIndicator(new platform::ActivityIndicator(platform::ActivityIndicator::Style::Medium, contentView())),
      m_outView(new OutView({}, contentView())), m_titleLabel(new platform::Label(contentView())),
      m_detailsLabel(new platform::Label(contentView())), m_ratingLabel(new platform::Label(contentView())),
      m_ratingView(new RatingView(contentView())), m_ratingContainerView(new platform::View(contentView())),
      m_playButton(new platform::SegmentedControl({QStringLiteral("PLAY")}, contentView())), m_outViewTopOffset(this),
      m_ratingViewTopOffset(this), m_playButtonContainerHeight(this), m_topContainerBottomOffset(this)
{
    for (platform::ImageView *cover : {m_coverBoxedImageView, m_coverBackBoxedImageView}) {
        cover->setContentMode(platform::ImageView::ContentMode::AspectFit);
        cover->setCornerRadius(2);
        // One device pixel whatever the screen density: at scale 2 the border is 0.5 wide.
        cover->setBorderWidth(1.0 / platform::Device::scale());
        cover->setClipsToBounds(true);
    }
    m_coverActivityIndicator->setHidesWhenStopped(true);
    m_titleLabel->setNumberOfLines(3);
    m_ratingView->setContentMode(platform::ImageView::ContentMode::Left);
    // The container lies above the stars and figures so that it, and not they, receives the tap
    // meant for the rating.
    m_ratingContainerView->raise();

    // Hidden until the screen brings them in.
    m_playButton->setAlpha(0);
    m_outView->setAlpha(0);
    m_coverBackBoxedImageView->setAlpha(0);
    m_ratingViewTopOffset.setConstant(-m_ratingView->intrinsicContentSize().height());
    m_outViewTopOffset.setConstant(topBadgeHeight);
    m_topContainerBottomOffset.setConstant(0);
    m_playButtonContainerHeight.setConstant(0);
    // Drops the segment given in the initializer; the control stays empty until segments are put
    // in through playButton().
    m_playButton->removeAllSegments();
    m_ratingView->setIsEditable(false);
    m_ratingView->setSize(Toolbox::isIPad() ? RatingViewSize::RatingViewSizeBig : RatingViewSize::RatingViewSizeNormal);
    m_titleLabel->setFont(NamedFonts::detailsTitleFont());
    m_detailsLabel->setFont(NamedFonts::detailsDetailsFont());
    m_ratingLabel->setFont(NamedFonts::detailsDetailsFont());

    // A button, not a choice: a selected segment stayed drawn pressed once the play screen had
    // gone. A tap on the momentary segment sends both ValueChanged and TouchUpInside: answering
    // both opened the play screen (or the trailer) twice.
    m_playButton->setMomentary(true);
    // The delegate is looked up at the moment of the tap and not captured, so one set, replaced or
    // gone after construction is handled correctly.
    m_playButton->addAction(platform::Control::TouchUpInside, [this](platform::Control *) {
        if (auto *delegate = m_delegate.get())
            delegate->detailsTopViewCellDidPressPlayButton(this, m_playButton);
    });
    m_ratingTap = new platform::TapGestureRecognizer([this](platform::GestureRecognizer *) {
        if (auto *delegate = m_delegate.get())
            delegate->detailsTopViewCellDidTapRatingContainer(this, m_ratingView);
    });
    m_ratingContainerView->addGestureRecognizer(m_ratingTap);
    m_coverFrontTap = new platform::TapGestureRecognizer([this](platform::GestureRecognizer *) {
        if (auto *delegate = m_delegate.get())
            delegate->detailsTopViewCellDidTapCoverFront(this, m_coverBoxedImageView);
    });
    m_coverBoxedImageView->addGestureRecognizer(m_coverFrontTap);
    // The tablet shows the back cover and gives it its own tap; the phone has no room for it and
    // takes a double tap on the front cover instead. The recognizer of the other device stays
    // null, so users of coverFrontDoubleTapGestureRecognizer() must expect null on the tablet.
    if (Toolbox::isIPad()) {
        m_coverBackTap = new platform::TapGestureRecognizer([this](platform::GestureRecognizer *) {
            if (auto *delegate = m_delegate.get())
                delegate->detailsTopViewCellDidTapCoverBack(this, m_coverBackBoxedImageView);
        });
        m_coverBackBoxedImageView->addGestureRecognizer(m_coverBackTap);
    } else {
        m_coverFrontDoubleTap = new platform::TapGestureRecognizer([this](platform::GestureRecognizer *) {
            if (auto *delegate = m_delegate.get())
                delegate->detailsTopViewCellDidDoubleTapCoverFront(this, m_coverBoxedImageView);
        });
        m_coverFrontDoubleTap->setNumberOfTapsRequired(2);
        m_coverBoxedImageView->addGestureRecognizer(m_coverFrontDoubleTap);
        // The single tap waits until a double tap is ruled out; otherwise the first half of a
        // double tap would also count as a single one.
        m_coverFrontTap->requireToFail(m_coverFrontDoubleTap);
    }
    // The recognizers are attached to the covers themselves, so these have to accept input.
    for (platform::View *view : {static_cast<platform::View *>(m_coverBoxedImageView), static_cast<platform::View *>(m_coverBackBoxedImageView)})
        view->setUserInteractionEnabled(true);
    // Comes last because it colours the labels and the play control, which must exist by then. The
    // qualified name spells out that no subclass override runs from a constructor.
    DetailsTopViewCollectionViewCell::applyTheme();
}

// Gives 20 + 280 + 10 + 80 + 20 = 410 on the tablet and 15 + 142 + 15 = 172 on the phone. The
// tablet reserves the space of the back cover whether or not it is shown. Keep the sum in step
// with the positions in layoutSubviews().
double DetailsTopViewCollectionViewCell::cellHeight()
{
    const Metrics m = metrics();
    if (Toolbox::isIPad())
        return m.margin + m.front.height() + 10 + m.back.height() + m.margin;
    return m.margin + m.front.height() + m.margin;
}

// Can be called again for another record, since it sets each value it owns both ways, shown and
// hidden. Covers and play control are not touched here.
void DetailsTopViewCollectionViewCell::configure(const DetailsTopViewModel &model)
{
    m_titleLabel->setText(model.title.value_or(QString()));
    m_detailsLabel->setText(model.detailsText());
    const float shown = model.shownRating();
    m_ratingView->setRating(shown);
    m_ratingView->setIsPersonal(model.isPersonalRating);
    m_ratingLabel->setText(model.ratingText());
    // Only the stars and the figures are hidden. The container above them stays, so a tap there
    // still reaches the delegate when a title has no rating.
    m_ratingView->setHidden(shown <= 0);
    m_ratingLabel->setHidden(shown <= 0);
    // Without a rating the offset is minus the height of the stars, which cancels the space they
    // would take; with one, the stars sit 5 below the details line.
    m_ratingViewTopOffset.setConstant(shown > 0 ? 5 : -m_ratingView->intrinsicContentSize().height());
    // The offset below moves the title as well: 0 for a lent title puts it 24 under the top
    // margin, and -20 - 4 = -24 brings it level with the top of the cover.
    m_outView->setAlpha(model.isLentOut ? 1 : 0);
    // Not lent: the badge waits just above the title, out of sight.
    m_outViewTopOffset.setConstant(model.isLentOut ? 0 : -topBadgeHeight - topBadgeGap);
    // The new texts and offsets change frames, and those are computed only in layoutSubviews().
    setNeedsLayout();
}

void DetailsTopViewCollectionViewCell::applyTheme()
{
    BaseCollectionViewCell::applyTheme();
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    for (platform::ImageView *cover : {m_coverBoxedImageView, m_coverBackBoxedImageView}) {
        if (!cover)
            continue;
        cover->setBorderColor(themes.colorForKey(ThemeKey::LineSeparatorColor));
        cover->setBackgroundColor(themes.colorForKey(ThemeKey::PhotoImageViewBackgroundColor));
    }
    if (!m_titleLabel)
        return;
    m_titleLabel->setTextColor(themes.colorForKey(ThemeKey::MainTitleColor));
    m_detailsLabel->setTextColor(themes.colorForKey(ThemeKey::MainDetailColor));
    m_ratingLabel->setTextColor(themes.colorForKey(ThemeKey::MainDetailColor));
    const QColor tint = themes.colorForKey(ThemeKey::MainTintColor);
    // A theme without a valid tint leaves the play control in the colours it has.
    if (tint.isValid()) {
        m_playButton->setTitleColor(tint, platform::Control::Normal);
        m_playButton->setTintColor(tint);
    }
}

// Places the covers at the left, then walks down the text column with a running `y`: badge, title,
// details, rating. Each step adds the height of the one before, so the order of the blocks
// matters. The play control is placed from the bottom of the front cover instead.
void DetailsTopViewCollectionViewCell::layoutSubviews()
{
    BaseCollectionViewCell::layoutSubviews();
    const Metrics m = metrics();
    const QRectF bounds = contentView()->bounds();
    m_coverBoxedImageView->setFrame(QRectF(QPointF(m.margin, m.margin), m.front));
    // Centres a 20 by 20 indicator on the front cover; on the phone its corner is at 15 + 50 - 10
    // = 55 and 15 + 71 - 10 = 76.
    m_coverActivityIndicator->setFrame(QRectF(m.margin + m.front.width() / 2 - 10, m.margin + m.front.height() / 2 - 10, 20, 20));
    if (Toolbox::isIPad()) {
        // The back cover rises from below into the space under the front cover.
        const double y = m.margin + m.front.height() + 10 + m.back.height() - m_topContainerBottomOffset.constant();
        // With the bottom offset at 0 the top edge is at 20 + 280 + 10 + 80 = 390; an offset of
        // 80, the cover's own height, lifts it to 310, which is 10 below the front cover.
        m_coverBackBoxedImageView->setFrame(QRectF(QPointF(m.margin, y), m.back));
    } else {
        m_coverBackBoxedImageView->setFrame(QRectF());
    }
    const double x = m.margin + m.front.width() + m.gap;
    // On a phone cell 320 wide this leaves 320 - 130 - 15 = 175. The lower bound of 0 keeps a very
    // narrow cell from giving negative widths.
    const double width = std::max(0.0, bounds.width() - x - m.margin);
    double y = m.margin + m_outViewTopOffset.constant();
    m_outView->setFrame(QRectF(x, y, 52, topBadgeHeight));
    y += topBadgeHeight + topBadgeGap;
    // The limit of 3 lines matches the label's own; rounding up keeps a fraction of the last line
    // from being cut.
    const double titleHeight = std::ceil(platform::TextMeasure::size(platform::AttributedString(m_titleLabel->text()),
                                                                      m_titleLabel->font(), width, 3).height());
    m_titleLabel->setFrame(QRectF(x, y, width, titleHeight));
    y += titleHeight + 2;
    const double detailsHeight = std::ceil(QFontMetricsF(m_detailsLabel->font()).height());
    // An empty details line takes no height, so the rating moves up under the title.
    m_detailsLabel->setFrame(QRectF(x, y, width, m_detailsLabel->text().isEmpty() ? 0 : detailsHeight));
    y += (m_detailsLabel->text().isEmpty() ? 0 : detailsHeight) + m_ratingViewTopOffset.constant();
    const QSizeF stars = m_ratingView->intrinsicContentSize();
    m_ratingView->setFrame(QRectF(x, y, stars.width(), stars.height()));
    // Ten stars leave the phone's column too narrow for both figures beside them: the figures
    // then take the line below, whole, instead of being cut to the personal one.
    const double besideWidth = std::max(0.0, width - stars.width() - 8);
    const double textWidth = std::ceil(platform::TextMeasure::size(platform::AttributedString(m_ratingLabel->text()),
                                                                   m_ratingLabel->font(), 0, 1).width());
    // In a column of 175 with stars 100 wide, 175 - 100 - 8 = 67 is left: figures up to 67 wide
    // stay beside the stars.
    if (textWidth <= besideWidth) {
        m_ratingLabel->setFrame(QRectF(x + stars.width() + 8, y, besideWidth, stars.height()));
        m_ratingContainerView->setFrame(QRectF(x, y, width, stars.height()));
    } else {
        const double lineHeight = std::ceil(QFontMetricsF(m_ratingLabel->font()).height());
        m_ratingLabel->setFrame(QRectF(x, y + stars.height() + 2, width, lineHeight));
        // Grows with the second line, so a tap on the figures counts as one on the rating in both
        // arrangements.
        m_ratingContainerView->setFrame(QRectF(x, y, width, stars.height() + 2 + lineHeight));
    }
    // The play control sits at the foot of the text column; on the phone its container
    // opens to the button's height.
    const double playHeight = Toolbox::isIPad() ? playButtonHeight() : m_playButtonContainerHeight.constant();
    const double bottom = m.margin + m.front.height();
    // On the phone a container height of 29 puts the top at 157 - 29 = 128, and 0 leaves the
    // control without height. On the tablet the height is fixed and only the alpha hides it. The
    // width stops at 120, or earlier in a narrower column.
    m_playButton->setFrame(QRectF(x, bottom - playHeight, std::min(width, 120.0), playHeight));
}
