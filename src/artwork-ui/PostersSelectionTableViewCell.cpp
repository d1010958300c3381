/*
 * Builds and lays out one row of the image list and passes taps on its parts to a delegate. The
 * constructor creates the subviews once. A screen then sets mode, row size and frame and calls
 * updateLayoutForImageSelectionMode, which picks the widths, lays the row out and remakes the
 * placeholder. Reuse brings back the placeholder, empty texts and hidden lines, while mode, row
 * size and delegate stay as they are until the next fill.
 */
#include "artwork-ui/PostersSelectionTableViewCell.h"

#include "ui/controls/RatingView.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/TapGestureRecognizer.h"
#include "platform/views/View.h"
#include "settings/ImageResize.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"
#include "ui/transitions/FadeCoverAnimation.h"

#include <QtGlobal>

namespace {

constexpr double margin = 15;
constexpr double gap = 10;
constexpr double selectSide = 44;
constexpr double reportWidth = 58;
// Height of the caption, and the least height of the stars line, so that small stars do not
// squeeze the rating text beside them.
constexpr double lineHeightPoints = 20;

} // namespace

PostersSelectionTableViewCell::PostersSelectionTableViewCell(const QString &reuseIdentifier, QWidget *parent)
    : FVBaseTableViewCell(CellStyle::Default, reuseIdentifier, {}, parent)
{
    // No highlight for a tap on the row as a whole: the actions sit on its image, stars and
    // buttons.
    setSelectionStyle(SelectionStyle::None);
    platform::View *content = contentView();

    auto *poster = new platform::ImageView;
    poster->setContentMode(platform::ImageView::ContentMode::AspectFit);
    poster->setClipsToBounds(true);
    poster->setUserInteractionEnabled(true);
    poster->addGestureRecognizer(new platform::TapGestureRecognizer([this](platform::GestureRecognizer *) { posterImageViewDidTap(); }));
    content->addSubview(poster);
    m_posterImageView = poster;

    auto *top = new platform::Button;
    top->setTitleFont(NamedFonts::tableViewSmallDetailFont());
    top->addAction(platform::Control::TouchUpInside, [this](platform::Control *) { topButtonDidPress(); });
    content->addSubview(top);
    m_topButton = top;

    auto *caption = new platform::Label;
    caption->setFont(NamedFonts::tableViewSmallTitleFont());
    content->addSubview(caption);
    m_centerLabel = caption;

    auto *stars = new RatingView;
    stars->setSize(RatingViewSize::RatingViewSizeSmall);
    stars->setContentMode(platform::ImageView::ContentMode::Left);
    content->addSubview(stars);
    m_ratingView = stars;

    // A transparent view over the stars takes their taps, and layoutSubviews makes it larger than
    // the stars, which are a small target for a finger.
    auto *starsTap = new platform::View;
    starsTap->setBackgroundColor(Qt::transparent);
    starsTap->addGestureRecognizer(new platform::TapGestureRecognizer([this](platform::GestureRecognizer *) { ratingViewDidTap(); }));
    content->addSubview(starsTap);
    m_ratingTapView = starsTap;

    auto *ratingText = new platform::Label;
    ratingText->setFont(NamedFonts::tableViewSmallDetailFont());
    content->addSubview(ratingText);
    m_ratingLabel = ratingText;

    auto *report = new platform::Button;
    report->setTitle(platform::localized(QStringLiteral("Report")));
    report->setTitleFont(NamedFonts::tableViewSmallDetailFont());
    report->addAction(platform::Control::TouchUpInside, [this](platform::Control *) { reportIncorrectDataDidPress(); });
    content->addSubview(report);
    m_reportIncorrectDataButton = report;

    auto *select = new platform::Button(platform::Button::Type::Custom);
    select->addAction(platform::Control::TouchUpInside, [this](platform::Control *) { selectButtonDidPress(); });
    content->addSubview(select);
    m_selectButton = select;

    // The lines belong to the cell itself, not to its content view, because layoutSubviews places
    // them in the cell's own bounds. They stay hidden until the first and last flags are set.
    for (QPointer<platform::View> *line : {&m_topLineView, &m_bottomLineView, &m_bottomLineShortView}) {
        auto *view = new platform::View;
        view->setHidden(true);
        addSubview(view);
        *line = view;
    }
    // These two calls need the finished subviews: coverPlaceholder measures the poster view, and
    // setupThemeColors colours the labels, buttons and lines.
    m_posterImageView->setImage(coverPlaceholder());
    setupThemeColors();
}

void PostersSelectionTableViewCell::setIsFirstCellInTableView(bool first)
{
    m_isFirstCellInTableView = first;
    updateSeparators();
}

void PostersSelectionTableViewCell::setIsLastCellInTableView(bool last)
{
    m_isLastCellInTableView = last;
    updateSeparators();
}

// Derives the three lines from the two flags. The first row has a line on top, the last a
// full-width one at the bottom, and every row but the last the short one. A single row is both
// first and last and shows the two full-width lines.
void PostersSelectionTableViewCell::updateSeparators()
{
    m_topLineView->setHidden(!m_isFirstCellInTableView);
    m_bottomLineView->setHidden(!m_isLastCellInTableView);
    m_bottomLineShortView->setHidden(m_isLastCellInTableView);
}

// Call this after mode, row size and frame are set, since the setters alone change no widths.
// Posters get 43 points, or 84 in a big cell, and backdrops 107 or 213. Backdrops have no language
// button, so its height of 23 drops to 0 and the texts move together.
void PostersSelectionTableViewCell::updateLayoutForImageSelectionMode()
{
    if (m_imageSelectionMode == 0) {
        m_topButton->setHidden(false);
        m_topButtonHeight = 23;
        m_posterWidth = m_bigCell ? 84 : 43;
    } else if (m_imageSelectionMode == 1) {
        m_topButton->setHidden(true);
        m_topButtonHeight = 0;
        m_posterWidth = m_bigCell ? 213 : 107;
    } else {
        return;
    }
    // The placeholder is made for the poster view's size.
    m_coverPlaceholder = {};
    // The layout has to run now and not in a later pass: coverPlaceholder measures the poster
    // view, which would otherwise still have the size of the previous mode.
    setNeedsLayout();
    layoutIfNeeded();
    // Replaces whatever image the row showed, so a loaded image has to be set after this call.
    m_posterImageView->setImage(coverPlaceholder());
}

// Only the resized image is cached. The theme image handed out for a view without a size is not
// stored, so the first call after a layout makes the fitting one.
platform::Image PostersSelectionTableViewCell::coverPlaceholder()
{
    if (!m_coverPlaceholder.isNull())
        return m_coverPlaceholder;
    const platform::Image theme = FVThemeManager::sharedManager().imageForKey(ThemeKey::CoverPlaceholder, applicationTheme());
    if (theme.isNull())
        return theme;
    const double scale = platform::Device::scale();
    const QSizeF slot = m_posterImageView->bounds().size();
    // Half the poster view's size, in device pixels: a view of 84 by 126 points at scale 2 gives a
    // box of 84 by 126 pixels, which is 42 by 63 points on screen.
    const QSize pixels(qRound(slot.width() * scale * 0.5), qRound(slot.height() * scale * 0.5));
    const QImage resized = pixels.isEmpty() ? QImage()
                                            : ImageResize::resizedImageWithSize(theme.image(), pixels, ImageResize::InterpolationHigh,
                                                                                scale, ImageResize::ScaleAspectFit);
    // Before the first layout the view has no size yet: the theme image serves until then.
    if (resized.isNull())
        return theme;
    m_coverPlaceholder = platform::Image(resized, scale);
    return m_coverPlaceholder;
}

void PostersSelectionTableViewCell::showLoadedPoster(const platform::Image &image, bool fromCache)
{
    if (image.isNull())
        return;
    m_posterImageView->setImage(image);
    if (!fromCache)
        FadeCoverAnimation::startCoverFadeAnimation(m_posterImageView);
}

// The row does not own its delegate and keeps a plain pointer to it, so the delegate must outlive
// the row or be reset to null. Without a delegate the taps are dropped.
void PostersSelectionTableViewCell::posterImageViewDidTap()
{
    if (m_delegate)
        m_delegate->posterImageViewDidTap(this);
}

void PostersSelectionTableViewCell::ratingViewDidTap()
{
    if (m_delegate)
        m_delegate->ratingViewDidTap(this);
}

void PostersSelectionTableViewCell::topButtonDidPress()
{
    if (m_delegate)
        m_delegate->topButtonDidPress(this);
}

void PostersSelectionTableViewCell::reportIncorrectDataDidPress()
{
    if (m_delegate)
        m_delegate->reportIncorrectDataDidPress(this);
}

void PostersSelectionTableViewCell::selectButtonDidPress()
{
    if (m_delegate)
        m_delegate->selectButtonDidPress(this);
}

void PostersSelectionTableViewCell::prepareForReuse()
{
    FVBaseTableViewCell::prepareForReuse();
    // A fade still running belongs to the previous image, so it stops before the placeholder goes
    // in.
    FadeCoverAnimation::stopCoverFadeAnimation(m_posterImageView);
    m_posterImageView->setImage(coverPlaceholder());
    m_topButton->setTitle(QString());
    m_centerLabel->setText(QString());
    m_ratingLabel->setText(QString());
    m_ratingView->setRating(0);
    // Hides the lines without touching the two flags. Both flag setters call updateSeparators even
    // when the value stays the same, and that brings the right lines back for the next row.
    m_topLineView->setHidden(true);
    m_bottomLineView->setHidden(true);
    m_bottomLineShortView->setHidden(true);
}

void PostersSelectionTableViewCell::setupThemeColors()
{
    FVBaseTableViewCell::setupThemeColors();
    // Nothing can be coloured until the constructor has built the subviews, and it calls this
    // method once they exist.
    if (!m_posterImageView)
        return;
    const FVThemeManager &theme = FVThemeManager::sharedManager();
    const QString name = applicationTheme();
    const QColor separator = theme.colorForKey(ThemeKey::LineSeparatorColor, name);
    for (platform::View *line : {m_topLineView.data(), m_bottomLineView.data(), m_bottomLineShortView.data()})
        line->setBackgroundColor(separator);
    m_topButton->setTitleColor(theme.colorForKey(ThemeKey::MainDetailColor, name));
    const QColor title = theme.colorForKey(ThemeKey::MainTitleColor, name);
    m_centerLabel->setTextColor(title);
    m_ratingLabel->setTextColor(title);
    m_reportIncorrectDataButton->setTitleColor(theme.colorForKey(ThemeKey::MainDetailColor, name));
    m_posterImageView->setBackgroundColor(theme.colorForKey(ThemeKey::AdditionalMainBackgroundColor, name));
}

void PostersSelectionTableViewCell::layoutSubviews()
{
    FVBaseTableViewCell::layoutSubviews();
    const QRectF area = bounds();
    // One device pixel in points, for example 0.5 at scale 2, gives the thinnest line the screen
    // can draw.
    const double pixel = 1.0 / platform::Device::scale();
    m_topLineView->setFrame(QRectF(0, 0, area.width(), pixel));
    m_bottomLineView->setFrame(QRectF(0, area.height() - pixel, area.width(), pixel));
    m_bottomLineShortView->setFrame(QRectF(margin, area.height() - pixel, qMax(0.0, area.width() - margin), pixel));

    // Posters stand 2:3, backdrops 16:9, never taller than the row allows.
    const double aspect = m_imageSelectionMode == 1 ? 9.0 / 16.0 : 1.5;
    // In a phone row of 84 points a poster 43 wide becomes 64.5 high, under the limit of 72. In a
    // tablet row of 150 a backdrop 213 wide becomes about 120, under the limit of 138. The limit
    // matters only for lower rows.
    const double posterHeight = qMin(m_posterWidth * aspect, area.height() - 12);
    m_posterImageView->setFrame(QRectF(margin, (area.height() - posterHeight) / 2, m_posterWidth, posterHeight));

    // The right side is placed first, from the edge inwards, because the text column takes what is
    // left between the image and the report button.
    m_selectButton->setFrame(QRectF(area.width() - margin - selectSide, (area.height() - selectSide) / 2, selectSide, selectSide));
    m_reportIncorrectDataButton->setFrame(
        QRectF(m_selectButton->frame().left() - gap - reportWidth, (area.height() - selectSide) / 2, reportWidth, selectSide));

    const double left = margin + m_posterWidth + gap;
    // Zero instead of a negative width when the row is too narrow for a text column.
    const double width = qMax(0.0, m_reportIncorrectDataButton->frame().left() - gap - left);
    const QSizeF stars = m_ratingView->intrinsicContentSize();
    // Language button, caption and stars are centred as one block. With a button of 23 points and
    // stars no higher than 20 the block is 63 high and starts at 10.5 in a row of 84.
    const double blockHeight = m_topButtonHeight + lineHeightPoints + qMax(stars.height(), lineHeightPoints);
    double y = (area.height() - blockHeight) / 2;
    // The language button is as wide as its title, so it lines up with the caption.
    m_topButton->setFrame(QRectF(left, y, qMin(width, m_topButton->intrinsicContentSize().width()), m_topButtonHeight));
    y += m_topButtonHeight;
    m_centerLabel->setFrame(QRectF(left, y, width, lineHeightPoints));
    y += lineHeightPoints;
    const double rowHeight = qMax(stars.height(), lineHeightPoints);
    m_ratingView->setFrame(QRectF(left, y + (rowHeight - stars.height()) / 2, stars.width(), stars.height()));
    // Reaches 4 points past the stars at the sides and 8 above and below, and so depends on the
    // frame set just before.
    m_ratingTapView->setFrame(m_ratingView->frame().adjusted(-4, -8, 4, 8));
    const double textLeft = m_ratingView->frame().right() + 6;
    // The rating text gets what the stars leave of the text column, down to zero.
    m_ratingLabel->setFrame(QRectF(textLeft, y, qMax(0.0, left + width - textLeft), rowHeight));
}
