/*
 * Shows, closes and releases a drop-down menu in the form the device calls for. A caller opens it
 * with presentInPopover() or toggleOverScreen(). isShown() then reads the state kept for that
 * form, and dropIfClosed() acts on its answer.
 */
#include "ui/containers/DropdownMenuPresentation.h"

#include "platform/foundation/Device.h"
#include "platform/views/NavigationController.h"
#include "platform/views/PopoverPresentation.h"
#include "platform/views/ViewController.h"
#include "ui/containers/DropdownMenuViewController.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/controls/Chooser.h"

namespace DropdownMenuPresentation {

void presentInPopover(platform::ViewController *screen, DropdownMenuViewController *menu, platform::BarButtonItem *anchor,
                      const QColor &background)
{
    auto *navigation = new FVBaseNavigationController(menu);
    navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::Popover);
    platform::PopoverPresentation *popover = navigation->popoverPresentationController();
    popover->setBarButtonItem(anchor);
    popover->setBackgroundColor(background);
    screen->present(navigation, true);
}

void toggleOverScreen(platform::ViewController *screen, DropdownMenuViewController *menu)
{
    if (menu->isShown())
        menu->closeAnimated(true);
    else
        menu->showInController(screen, true);
}

bool isShown(const platform::ViewController &screen, const DropdownMenuViewController *menu)
{
    if (!menu)
        return false;
    // Without the first test, a menu in no navigation and a screen presenting nothing would
    // compare as null equal to null and count as shown.
    if (platform::Device::isPad())
        return screen.presentedViewController() && menu->navigationController() == screen.presentedViewController();
    return menu->isShown();
}

void dropIfClosed(const platform::ViewController &screen, QPointer<DropdownMenuViewController> &menu)
{
    if (!menu || isShown(screen, menu))
        return;
    // On the tablet the menu went to its popover navigation, so only the caller's pointer is
    // cleared. deleteLater() lets calls still running on the menu finish.
    if (!platform::Device::isPad())
        menu->deleteLater();
    menu = nullptr;
}

void pushChooser(platform::ViewController *screen, DropdownMenuViewController *menu, Chooser *chooser)
{
    platform::NavigationController *navigation =
        platform::Device::isPad() && menu ? menu->navigationController() : screen->navigationController();
    // The chooser is given away either way, so the caller must not use it afterwards.
    if (navigation)
        navigation->pushViewController(chooser, true);
    else
        delete chooser;
}

} // namespace DropdownMenuPresentation
