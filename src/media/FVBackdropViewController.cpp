/*
 * Shows one image filling the view and supplies the animation for leaving it. loadView builds the
 * clipped root and image view, layout keeps the image at the root's bounds, and the theme colours
 * what lies behind. The delegate role is taken in viewDidAppear and given back in
 * viewWillDisappear.
 */
#include "media/FVBackdropViewController.h"

#include "platform/foundation/Localization.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/NavigationItem.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"
#include "ui/transitions/FVTransitionFromBackdrop.h"

FVBackdropViewController::FVBackdropViewController(const QImage &backdrop, QObject *parent)
    : FVBaseViewController(parent), m_backdrop(backdrop)
{
}

void FVBackdropViewController::loadView()
{
    auto *root = new platform::View;
    root->setClipsToBounds(true);
    m_imageView = new platform::ImageView(platform::Image(m_backdrop), root);
    m_imageView->setContentMode(platform::ImageView::ContentMode::AspectFill);
    setView(root);
}

void FVBackdropViewController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    navigationItem()->setTitle(platform::localized(QStringLiteral("Backdrop")));
    // Gives the background its first colour, now that the view exists.
    applicationThemeDidChange();
}

void FVBackdropViewController::viewDidLayoutSubviews()
{
    FVBaseViewController::viewDidLayoutSubviews();
    // Fills the screen, cropped around its centre.
    m_imageView->setFrame(view()->bounds());
}

void FVBackdropViewController::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    // A theme change may arrive before the view is loaded; viewDidLoad applies the colour then.
    if (isViewLoaded())
        view()->setBackgroundColor(FVThemeManager::sharedManager().colorForKey(ThemeKey::CoverPreviewBackgroundColor));
}

void FVBackdropViewController::viewDidAppear(bool animated)
{
    FVBaseViewController::viewDidAppear(animated);
    // Only once on screen: the details screen gives up the delegate when it disappears.
    if (platform::NavigationController *navigation = navigationController()) {
        navigation->setDelegate(this);
        m_delegateOf = navigation;
    }
}

void FVBackdropViewController::viewWillDisappear(bool animated)
{
    FVBaseViewController::viewWillDisappear(animated);
    platform::NavigationController *navigation = m_delegateOf ? m_delegateOf.data() : navigationController();
    // Cleared only if this screen still holds the role, so a delegate set by someone else in the
    // meantime is kept.
    if (navigation && navigation->delegate() == this)
        navigation->setDelegate(nullptr);
    m_delegateOf = nullptr;
}

platform::ViewControllerAnimatedTransitioning *FVBackdropViewController::animationControllerForOperation(
    platform::NavigationController *, Operation, platform::ViewController *from, platform::ViewController *)
{
    // Covers transitions away from this screen only; nullptr leaves the others to the navigation
    // controller.
    if (from == this && m_customTransitionEnabled)
        return new FVTransitionFromBackdrop;
    return nullptr;
}
