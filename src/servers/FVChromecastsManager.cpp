/*
 * Holds the process's single manager, created on first use.
 */
#include "servers/FVChromecastsManager.h"

FVChromecastsManager &FVChromecastsManager::sharedManager()
{
    static FVChromecastsManager manager;
    return manager;
}
