/*
 * Opens and closes the master column by changing its width, and colours the view behind the
 * columns from the theme. Show and hide record the state in m_opened and then set the width, and
 * toggle picks one of them by that flag.
 */
#include "ui/containers/BaseSplitViewController.h"

#include "ui/theme/FVThemeManager.h"
#include "platform/views/View.h"
#include "ui/theme/ThemeKeys.h"

BaseSplitViewController::BaseSplitViewController(QObject *parent) : platform::SplitViewController(parent) {}

void BaseSplitViewController::viewDidLoad()
{
    platform::SplitViewController::viewDidLoad();
    m_themeObserver.start([this] { applicationThemeDidChange(); });
    auto *separator = new platform::View(view()->bounds());
    separator->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
    // Index 0 puts the separator beneath the other subviews, so it shows where they leave a gap.
    view()->insertSubview(separator, 0);
    m_separatorView = separator;
    m_opened = true;
    // Run once by hand when the separator exists, so that it has a colour before any theme change.
    applicationThemeDidChange();
}

void BaseSplitViewController::applicationThemeDidChange()
{
    const QColor color = FVThemeManager::sharedManager().colorForKey(ThemeKey::LineShadowColor);
    if (m_separatorView && color.isValid())
        m_separatorView->setBackgroundColor(color);
}

void BaseSplitViewController::showMasterViewControllerAnimated(bool animated)
{
    m_opened = true;
    setPrimaryWidth(320, animated);
}

void BaseSplitViewController::hideMasterViewControllerAnimated(bool animated)
{
    m_opened = false;
    // 1, not 0: the column stays in place, a hairline wide.
    setPrimaryWidth(1, animated);
}

void BaseSplitViewController::toggleMasterViewControllerAnimated(bool animated)
{
    if (m_opened)
        hideMasterViewControllerAnimated(animated);
    else
        showMasterViewControllerAnimated(animated);
}

void BaseSplitViewController::setPrimaryWidth(double width, bool animated)
{
    if (animated)
        platform::View::animate(0.3, [this, width] {
            setMasterColumnWidth(width);
            // Layout runs inside the step, so frames that follow from the new width change within
            // the animation, not at a later pass.
            view()->layoutIfNeeded();
        });
    else {
        setMasterColumnWidth(width);
        view()->layoutIfNeeded();
    }
}
