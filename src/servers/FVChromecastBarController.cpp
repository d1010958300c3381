/*
 * Hides the bar at load unless casting is connected, then applies theme colours.
 */
#include "servers/FVChromecastBarController.h"

#include "platform/views/View.h"

void FVChromecastBarController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    view()->setHidden(!isConnectedToApp());
    applicationThemeDidChange();
}
