#include "servers/DownloadsManager.h"

DownloadsManager &DownloadsManager::sharedManager()
{
    static DownloadsManager manager;
    return manager;
}
