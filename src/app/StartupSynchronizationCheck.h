#pragma once

#include <functional>

// What the application does once the main view has its first collection list: is the device in
// step with the account? If not (and no synchronisation runs), it synchronises at once or asks,
// as the "SyncAutomaticSynchronization" setting says.
class StartupSynchronizationCheck {
public:
    // The completion runs on the main thread with true when the device is synchronised.
    static void checkSynchronizedStateWithAlertIfNeeded(std::function<void(bool synchronized)> completion);
    // The analytics user property "CollectionEmpty": "True" when the account holds nothing.
    static void setCollectionEmptyUserPropertyWithValue(bool empty);
};
