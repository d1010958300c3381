#pragma once

#include "platform/foundation/Error.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class FVNetworkManager;

// The jobs that touch the whole collection: clearing it on the service, reloading every title's
// persons or covers, and the push-device registration beside them.
class CollectionJobs {
public:
    using DeviceTokenCompletion = std::function<void(const QVariant &result, const std::optional<platform::Error> &error)>;

    explicit CollectionJobs(FVNetworkManager &manager) : m_manager(manager) {}
    CollectionJobs(const CollectionJobs &) = delete;
    CollectionJobs &operator=(const CollectionJobs &) = delete;

    void clearCollection();
    void reloadCollectionPersons();
    void reloadCollectionCovers();
    static void updateDeviceTokenWithUsername(const QString &username, const QString &password,
                                              DeviceTokenCompletion completion);
    // Tests: runs on a persons or covers job's thread once the collection is listed, before any
    // title is looked at, so a test can change the catalogue in between. Set it while no job runs.
    static void setCollectionListedObserver(std::function<void()> observer);

private:
    FVNetworkManager &m_manager;
};
