/*
 * Draws the header of the episode screen: the cover under a dark gradient, with title, season line
 * and rating at the bottom and a step button at either side. loadView creates the views,
 * viewDidLoad gives them their fixed content and colours, and viewDidLayoutSubviews places them.
 * Setters and reloadData load the view first, so they may be called before it is shown. A press on
 * a step button is only reported to the delegate; changing the episode and reloading are left to
 * others.
 */
#include "episodes-ui/EpisodeDetailsTopView.h"

#include "model/EpisodeItem.h"
#include "ui/controls/RatingView.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/views/ActivityIndicator.h"
#include "platform/views/Button.h"
#include "platform/views/GradientView.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/View.h"
#include "settings/Toolbox.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double stepButtonSize = 44;
constexpr double margin = 12;

// The step buttons' icons; drawn as chevrons when no image resource of that name ships.
platform::Image stepIcon(bool next)
{
    const platform::Image named =
        platform::Image::named(next ? QStringLiteral("DetailsNextEpisodeIcon") : QStringLiteral("DetailsPreviousEpisodeIcon"));
    // Template mode makes the icon take the button's tint, which applicationThemeDidChange sets;
    // the drawn fallback does the same.
    if (!named.isNull())
        return named.withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate);
    // 28 by 48 pixels at scale 2 make an icon of 14 by 24 points. Black is only a mask here, since
    // the tint replaces it.
    QImage image(QSize(28, 48), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath chevron;
    if (next) {
        // The tip is at x 20 for next and x 8 for previous. With a pen 5 wide, the ends at y 6 and
        // 42 keep the round caps inside the image.
        chevron.moveTo(8, 6);
        chevron.lineTo(20, 24);
        chevron.lineTo(8, 42);
    } else {
        chevron.moveTo(20, 6);
        chevron.lineTo(8, 24);
        chevron.lineTo(20, 42);
    }
    painter.drawPath(chevron);
    // The painter must let go of the image before it is moved away below.
    painter.end();
    return platform::Image(std::move(image), 2.0).withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate);
}

} // namespace

EpisodeDetailsTopView::EpisodeDetailsTopView(QObject *parent) : FVBaseViewController(parent) {}

QSizeF EpisodeDetailsTopView::headerSize()
{
    // Both sizes are close to 16:9. The same value sizes the root view in loadView and again in
    // viewDidLoad.
    return Toolbox::isIPad() ? QSizeF(540, 303) : QSizeF(320, 180);
}

void EpisodeDetailsTopView::loadView()
{
    // Every view below is created with this root as parent, and the order of creation is the
    // stacking order, so the step buttons come last and lie on top.
    auto *root = new platform::View(QRectF(QPointF(), headerSize()));
    root->setClipsToBounds(true);
    m_imageView = new platform::ImageView(root);
    m_imageView->setContentMode(platform::ImageView::ContentMode::AspectFill);
    m_imageView->setClipsToBounds(true);
    // Directly above the image, under every text.
    m_gradient = new platform::GradientView(QRectF(), root);
    m_borderView = new platform::View(root);
    // The border covers the whole header, so it must let touches through to what is under it.
    m_borderView->setUserInteractionEnabled(false);
    m_noImageLabel = new platform::Label(root);
    m_noImageLabel->setTextAlignment(Qt::AlignCenter);
    m_noImageLabel->setFont(platform::Label::systemFont(15));
    m_activityIndicator = new platform::ActivityIndicator(platform::ActivityIndicator::Style::Large, root);
    m_titleLabel = new platform::Label(root);
    m_titleLabel->setFont(platform::Label::systemFont(Toolbox::isIPad() ? 22 : 18, true));
    m_subtitleLibel = new platform::Label(root);
    m_subtitleLibel->setFont(platform::Label::systemFont(Toolbox::isIPad() ? 15 : 13));
    m_ratingView = new RatingView(root);
    m_ratingLabel = new platform::Label(root);
    m_ratingLabel->setFont(platform::Label::systemFont(13));
    m_previousEpisodeButton = new platform::Button(platform::Button::Type::System, root);
    m_nextEpisodeButton = new platform::Button(platform::Button::Type::System, root);
    for (platform::Button *button : {m_previousEpisodeButton.data(), m_nextEpisodeButton.data()}) {
        button->setAccessibleName(button == m_nextEpisodeButton ? QStringLiteral("Next episode") : QStringLiteral("Previous episode"));
        // The action holds a guarded pointer, so a press that outlives this controller does
        // nothing.
        QPointer<EpisodeDetailsTopView> self(this);
        button->addAction(platform::Control::TouchUpInside, [self, button](platform::Control *) {
            if (self)
                self->switchEpisode(button);
        });
    }
    // Handed over only once all child views exist.
    setView(root);
}

void EpisodeDetailsTopView::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    view()->setBounds(QRectF(QPointF(), headerSize()));
    // From fully transparent to 70 percent black, so that light text stays readable on a bright
    // cover.
    m_gradient->setColors({QColor(0, 0, 0, 0), QColor::fromRgbF(0, 0, 0, 0.7)});
    m_previousEpisodeButton->setImage(stepIcon(false), platform::Control::Normal);
    m_nextEpisodeButton->setImage(stepIcon(true), platform::Control::Normal);
    m_ratingView->setSize(RatingViewSize::RatingViewSizeSmall);
    m_ratingView->setContentMode(platform::ImageView::ContentMode::Left);
    m_noImageLabel->setText(platform::localized(QStringLiteral("No image")));
    // One physical pixel: at scale 2 the width is 0.5 points.
    m_borderView->setBorderWidth(1.0 / platform::Device::scale());
    // Called by hand because a theme change before the view was loaded returns early and sets no
    // colours.
    applicationThemeDidChange();
}

void EpisodeDetailsTopView::viewDidLayoutSubviews()
{
    FVBaseViewController::viewDidLayoutSubviews();
    const QRectF bounds = view()->bounds();
    const double w = bounds.width();
    const double h = bounds.height();
    m_imageView->setFrame(bounds);
    m_gradient->setFrame(bounds);
    m_borderView->setFrame(bounds);
    m_noImageLabel->setFrame(QRectF(margin, h / 2 - 30, w - 2 * margin, 24));
    const QSizeF spinner = m_activityIndicator->sizeThatFits(QSizeF(w, h));
    // Centred by its own size, unlike the label above, which starts 30 points above the middle.
    m_activityIndicator->setFrame(QRectF(QPointF(w / 2 - spinner.width() / 2, h / 2 - spinner.height() / 2), spinner));
    m_previousEpisodeButton->setFrame(QRectF(0, h / 2 - stepButtonSize / 2, stepButtonSize, stepButtonSize));
    // In a header of 320 by 180 the button spans x 276 to 320 and y 68 to 112.
    m_nextEpisodeButton->setFrame(QRectF(w - stepButtonSize, h / 2 - stepButtonSize / 2, stepButtonSize, stepButtonSize));

    // From the bottom up: the season line with the rating beside it, then the title.
    const double lineHeight = Toolbox::isIPad() ? 20 : 18;
    const double titleHeight = Toolbox::isIPad() ? 28 : 24;
    // For 320 by 180 on a phone: 180 - 12 - 18 puts the season line at y 150, and the title, 24
    // high, at y 126 directly above it.
    const double subtitleY = h - margin - lineHeight;
    const QSizeF stars = m_ratingView->intrinsicContentSize();
    const double ratingLabelWidth = 44;
    const double ratingWidth = stars.width() + 4 + ratingLabelWidth;
    // The rating is laid out from the right edge. With stars 60 wide the group takes 60 + 4 + 44 =
    // 108, so at width 320 it starts at x 200 and ends at 308.
    const double ratingX = w - margin - ratingWidth;
    m_ratingView->setFrame(QRectF(ratingX, subtitleY + (lineHeight - stars.height()) / 2, stars.width(), stars.height()));
    m_ratingLabel->setFrame(QRectF(ratingX + stars.width() + 4, subtitleY, ratingLabelWidth, lineHeight));
    // A hidden rating gives its room to the season line: in that example the line is 180 wide
    // beside a rating and 296 without one.
    const bool ratingShown = !m_ratingView->isHidden();
    m_subtitleLibel->setFrame(QRectF(margin, subtitleY, (ratingShown ? ratingX - 8 : w - margin) - margin, lineHeight));
    m_titleLabel->setFrame(QRectF(margin, subtitleY - titleHeight, w - 2 * margin, titleHeight));
}

void EpisodeDetailsTopView::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    // The theme can change before loadView has run, when the child views used below do not exist
    // yet.
    if (!isViewLoaded())
        return;
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    // The texts lie on the dark gradient whatever the theme, so they take the dark theme's tint.
    const QColor onImage = themes.colorForKey(ThemeKey::MainTintColor, FVThemeManager::blackTheme);
    m_previousEpisodeButton->setTintColor(onImage);
    m_nextEpisodeButton->setTintColor(onImage);
    m_ratingLabel->setTextColor(onImage);
    m_titleLabel->setTextColor(onImage);
    m_subtitleLibel->setTextColor(onImage);
    // From here on the colours follow the screen's own theme, unlike the texts above.
    m_noImageLabel->setTextColor(screenThemeColor(ThemeKey::EpisodeDetailsNoImageTextColor));
    m_borderView->setBorderColor(screenThemeColor(ThemeKey::LineSeparatorColor));
    m_imageView->setBackgroundColor(screenThemeColor(ThemeKey::DetailsCellBackgroundColor));
    view()->setBackgroundColor(screenThemeColor(ThemeKey::MainBackgroundColor));
}

bool EpisodeDetailsTopView::showActivityIndicator() const
{
    // Answers false while there is no view, instead of loading one just to ask. The two canSwitch
    // getters below do likewise.
    return m_activityIndicator && m_activityIndicator->isAnimating();
}

void EpisodeDetailsTopView::setShowActivityIndicator(bool show)
{
    loadViewIfNeeded();
    // Stopping shows the label again without looking at the cover. reloadData is what hides it for
    // an episode with a cover, so stop the spinner first and reload afterwards.
    m_noImageLabel->setHidden(show);
    if (show)
        m_activityIndicator->startAnimating();
    else
        m_activityIndicator->stopAnimating();
}

bool EpisodeDetailsTopView::canSwitchToPreviousEpisode() const
{
    return m_previousEpisodeButton && m_previousEpisodeButton->isEnabled();
}

void EpisodeDetailsTopView::setCanSwitchToPreviousEpisode(bool can)
{
    loadViewIfNeeded();
    // The button's enabled state is the only record of this value; the getter reads it back from
    // there.
    m_previousEpisodeButton->setEnabled(can);
}

bool EpisodeDetailsTopView::canSwitchToNextEpisode() const
{
    return m_nextEpisodeButton && m_nextEpisodeButton->isEnabled();
}

void EpisodeDetailsTopView::setCanSwitchToNextEpisode(bool can)
{
    loadViewIfNeeded();
    m_nextEpisodeButton->setEnabled(can);
}

void EpisodeDetailsTopView::reloadData()
{
    loadViewIfNeeded();
    // A local shared pointer keeps the episode alive while it is read. Without an episode the
    // texts are cleared, and the rating and cover are removed.
    const std::shared_ptr<EpisodeItem> episode = m_episode;
    m_titleLabel->setText(episode ? episode->conclusiveTitle() : QString());
    m_subtitleLibel->setText(episode ? platform::withArguments(platform::localized(QStringLiteral("Season %@, Episode %@")),
                                                  {episode->seasonNumber().toString(), episode->episodeNumber().toString()})
                                     : QString());
    const QVariant rating = episode ? episode->conclusiveRating() : QVariant();
    // A missing, null or zero rating all count as unrated, and then the stars and the number are
    // both hidden.
    const bool rated = rating.isValid() && !rating.isNull() && rating.toDouble() > 0;
    m_ratingView->setHidden(!rated);
    m_ratingLabel->setHidden(!rated);
    if (rated) {
        m_ratingView->setIsPersonal(episode->isPersonalRating());
        // The stars get the rating rounded to float precision, 7.3 becoming about 7.3000002, while
        // the label formats the original value as "(7.3)".
        m_ratingView->setRating(double(float(rating.toDouble())));
        m_ratingLabel->setText(QString::asprintf("(%.1f)", rating.toDouble()));
    }
    const QImage image = episode ? episode->frontCover() : QImage();
    // A null cover sets an empty image, which clears the one left from the previous episode.
    m_imageView->setImage(image.isNull() ? platform::Image() : platform::Image(image));
    // While a load runs the spinner stands where the label would.
    if (!showActivityIndicator())
        m_noImageLabel->setHidden(!image.isNull());
    // Needed because showing or hiding the rating changes the width of the season line.
    view()->setNeedsLayout();
}

void EpisodeDetailsTopView::switchEpisode(platform::Button *sender)
{
    // The flag is true for next and false for previous. Without a delegate the press has no
    // effect.
    if (m_delegate)
        m_delegate->topViewDidPressSwitchButtonWithDirection(this, sender == m_nextEpisodeButton);
}
