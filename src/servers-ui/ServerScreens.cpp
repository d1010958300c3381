/*
 * Connects the home-server and cast screens with their callers: it puts controller factories and
 * the list cell into the shared registry, and wraps the cast classes in functions whose header
 * needs only forward declarations. The factories build a new controller on each call, so
 * registering creates no screen yet.
 */
#include "servers-ui/ServerScreens.h"

#include "platform/views/Registry.h"
#include "platform/views/SplitViewController.h"
#include "servers-ui/DownloadsSettings.h"
#include "servers-ui/FVChromecastBarController.h"
#include "servers-ui/FVChromecastControlViewController.h"
#include "servers-ui/FVWHSTableViewCell.h"
#include "servers-ui/WHSSourceController.h"
#include "ui/containers/FVBaseNavigationController.h"

namespace {

// The browser is both the root of the first navigation controller and the split view's delegate,
// so both places must get the same instance.
platform::ViewController *makeServerSplit()
{
    auto *source = new WHSSourceController;
    auto *split = new platform::SplitViewController;
    // The detail starts empty; the browser fills it with its first row when it appears.
    split->setViewControllers(new FVBaseNavigationController(source), new FVBaseNavigationController);
    split->setDelegate(source);
    return split;
}

} // namespace

void registerServerScreens()
{
    platform::Registry &registry = platform::Registry::shared();
    registry.registerController(WHSSourceController::navigationIdentifier,
                                [] { return new FVBaseNavigationController(new WHSSourceController); });
    registry.registerController(WHSSourceController::splitIdentifier, makeServerSplit);
    registry.registerController(QStringLiteral("DownloadsSettings"), [] { return new DownloadsSettings; });
    FVWHSTableViewCell::registerNibs(registry);
}

platform::ViewController *makeCastBar(QObject *parent)
{
    return new FVChromecastBarController(parent);
}

void showCastControl(platform::ViewController *from, const FVPlayItem &item)
{
    FVChromecastControlViewController::showFromViewController(from, item);
}
