/*
 * Lets the user set one rating on a star strip that is itself the screen's view. Done sends the
 * strip's current value and the reset control sends -1, both through the same stored action. The
 * constructor flag decides where the reset control goes: under the stars as a button, or into the
 * bar's left place. The layout code does nothing in the second case, as no button exists.
 */
#include "personal/RatingViewController.h"

#include "platform/foundation/Localization.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Button.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QFont>
#include <algorithm>

RatingViewController::RatingViewController(bool hasBackNavigationButton, QObject *parent)
    : FVBaseViewController(parent), m_hasBackNavigationButton(hasBackNavigationButton)
{
}

// The cast is valid because loadView installs a RatingView as the view; putting the stars inside
// another root view would break it.
RatingView *RatingViewController::ratingView()
{
    return static_cast<RatingView *>(view());
}

void RatingViewController::loadView()
{
    auto *stars = new RatingView;
    stars->setSize(RatingViewSize::RatingViewSizeBig);
    stars->setIsEditable(true);
    setView(stars);
}

void RatingViewController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    navigationItem()->setRightBarButtonItem(
        new platform::BarButtonItem(platform::BarButtonItem::SystemItem::Done, [this](platform::BarButtonItem *) { donePressed(); }, this));
    const QString noRating = platform::localized(QStringLiteral("No Rating"));
    // A left bar item would take the place of the back button, so a pushed screen gets a button in
    // the view instead.
    if (m_hasBackNavigationButton) {
        auto *button = new platform::Button(platform::Button::Type::System);
        button->setTitle(noRating);
        QFont font;
        font.setPointSizeF(18);
        button->setTitleFont(font);
        button->sizeToFit();
        button->addAction(platform::Control::TouchUpInside, [this](platform::Control *) { noRatingButtonDidPress(); });
        view()->addSubview(button);
        m_noRatingButton = button;
    } else {
        navigationItem()->setLeftBarButtonItem(
            new platform::BarButtonItem(noRating, platform::BarButtonItem::Style::Plain, [this](platform::BarButtonItem *) { resetPressed(); }, this));
    }
    navigationItem()->setTitle(platform::localized(QStringLiteral("Rating")));
    applicationThemeDidChange();
}

void RatingViewController::viewDidLayoutSubviews()
{
    if (!m_noRatingButton)
        return;
    // Centred horizontally, at least two and a half button heights below the middle.
    const QRectF bounds = view()->bounds();
    const QSizeF size = m_noRatingButton->frame().size();
    // With a view 480 high and a button 36 high, the centre lies at 240 + 90 = 330 and the
    // button's top at 312.
    const double centreY = std::max(bounds.center().y() + 2.5 * size.height(), bounds.center().y());
    m_noRatingButton->setFrame(QRectF(bounds.center().x() - size.width() / 2, centreY - size.height() / 2, size.width(), size.height()));
}

void RatingViewController::viewWillAppear(bool animated)
{
    FVBaseViewController::viewWillAppear(animated);
    if (platform::NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
}

void RatingViewController::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    const QColor background = FVThemeManager::sharedManager().colorForKey(ThemeKey::RatingViewBackgroundColor, applicationTheme());
    // An invalid colour leaves the background as it is. The loaded check keeps a theme change from
    // creating the view early, since view() would load it.
    if (background.isValid() && isViewLoaded())
        view()->setBackgroundColor(background);
}

void RatingViewController::donePressed()
{
    perform(ratingView()->rating());
}

void RatingViewController::resetPressed()
{
    perform(-1.0);
}

// Without an action the press does nothing. The rating goes out as it is, with -1 standing for
// none.
void RatingViewController::perform(double rating)
{
    if (m_action)
        m_action(rating);
}

platform::NavigationController *RatingViewController::makeForPopover()
{
    // False puts "No Rating" into the bar, as a view 70 points high has no room under the stars: a
    // button 20 high would be centred at 35 + 50 = 85.
    auto *rating = new RatingViewController(false);
    const QSizeF size(320, 70);
    rating->view()->setFrame(QRectF(QPointF(), size));
    rating->setPreferredContentSize(size);
    auto *navigation = new FVBaseNavigationController(rating);
    navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::Popover);
    return navigation;
}
