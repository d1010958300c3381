/*
 * Keeps one lazily built download manager and the process-wide slots it relies on: the catalogue,
 * the source of free space and the clock, each replaceable from outside. On first use it restores
 * three dictionaries from the settings, checks the configured servers, watches the network and
 * turns the downloads folder into the item list. Later changes go out as notifications that carry
 * a row index or the item count. Callbacks that may fire after the manager is gone hold a weak
 * token and check both it and the slot before they touch the manager.
 */
#include "homeserver/DownloadsManager.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/Application.h"
#include "homeserver/DownloadFileName.h"
#include "homeserver/DownloadsScan.h"
#include "homeserver/HomeServerDownload.h"
#include "homeserver/WHSRequest.h"
#include "settings/ErrorAlert.h"
#include "settings/RemoteControlSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QNetworkInformation>
#include <QObject>
#include <QStorageInfo>
#include <QVariant>
#include <chrono>

// The manager's state, its test hooks, the connection checks and the scan at start. Starting and
// the transfer's reports are in DownloadsManagerTransfers.cpp; pausing, the next waiting item and
// deleting in DownloadsManagerQueue.cpp.

namespace {

// A function-local static is created at its first use, so the slot does not depend on the
// initialisation order of other source files. The accessors below work the same way.
std::unique_ptr<DownloadsManager> &managerSlot()
{
    static std::unique_ptr<DownloadsManager> manager;
    return manager;
}

std::shared_ptr<DownloadsCatalogue> &catalogueSlot()
{
    static std::shared_ptr<DownloadsCatalogue> catalogue = std::make_shared<DownloadsCatalogue>();
    return catalogue;
}

std::function<qint64()> &freeMemoryProvider()
{
    static std::function<qint64()> provider;
    return provider;
}

// Empty by default, which makes now() use the system clock.
std::function<QDateTime()> &clockSlot()
{
    static std::function<QDateTime()> clock;
    return clock;
}


QVariantMap dictionaryFromDefaults(const QString &key)
{
    return platform::SettingsStore::standard().value(key).toMap();
}


} // namespace

// ---- The manager

DownloadsManager &DownloadsManager::sharedManager()
{
    std::unique_ptr<DownloadsManager> &slot = managerSlot();
    if (!slot) {
        // The slot is filled before the setup steps run, so a call to sharedManager() made during
        // them gets this object instead of building a second one.
        slot.reset(new DownloadsManager());
        slot->m_waitingRequests = dictionaryFromDefaults(waitingRequestsKey);
        slot->m_pausedRequests = dictionaryFromDefaults(pausedRequestsKey);
        slot->m_sizeOfRequests = dictionaryFromDefaults(sizeOfRequestsKey);
        slot->updateCurrentConnection();
        slot->updateReachability();
        // Has to follow the three dictionaries: the scan receives them and would otherwise work
        // with empty maps.
        slot->loadItems();
        slot->m_isStreamMode = true;
    }
    return *slot;
}

void DownloadsManager::resetSharedManager()
{
    // The idle timer is released here because the destructor deliberately leaves it alone; without
    // this call a hold would outlast the manager. The next sharedManager() call then builds a new
    // manager from the stored settings.
    if (managerSlot())
        managerSlot()->holdIdleTimer(false);
    managerSlot().reset();
}

DownloadsManager::DownloadsManager() : m_alive(std::make_shared<bool>(true))
{
    // Transfers stop with the program, so no worker is left waiting on the network at exit.
    if (QCoreApplication *application = QCoreApplication::instance()) {
        // The connection belongs to the application object and so can outlast this manager. The
        // token expires together with its manager, which keeps a connection left by an earlier
        // manager from acting on a later one.
        std::weak_ptr<bool> alive = m_alive;
        QObject::connect(application, &QCoreApplication::aboutToQuit, application, [alive] {
            if (alive.lock() && managerSlot())
                managerSlot()->cancelAllRequests();
        });
    }
}

// Runs at exit too, when the application object may be gone: the idle timer is left alone.
DownloadsManager::~DownloadsManager()
{
    cancelAllRequests();
}

// Stops the transfers but leaves the items in the list and their flags unchanged.
void DownloadsManager::cancelAllRequests()
{
    for (const DownloadItemPtr &item : std::as_const(m_items))
        cancelRequest(*item);
}

// Null brings the standard catalogue back, so titleCatalogue() can dereference the slot without a
// check.
void DownloadsManager::setCatalogue(std::shared_ptr<DownloadsCatalogue> catalogue)
{
    catalogueSlot() = catalogue ? std::move(catalogue) : std::make_shared<DownloadsCatalogue>();
}

void DownloadsManager::setFreeMemoryProvider(std::function<qint64()> provider)
{
    freeMemoryProvider() = std::move(provider);
}

void DownloadsManager::setClock(std::function<QDateTime()> clock)
{
    clockSlot() = std::move(clock);
}

QDateTime DownloadsManager::now() const
{
    return clockSlot() ? clockSlot()() : QDateTime::currentDateTimeUtc();
}

// One configured address, internal or external, is enough. Without any, the connection check and
// the network monitor do nothing.
bool DownloadsManager::enabled() const
{
    const auto configured = [](const QVariant &server) { return server.isValid() && !server.isNull(); };
    const RemoteControlSettings &settings = RemoteControlSettings::shared();
    return configured(settings.internalServer()) || configured(settings.externalServer());
}

DownloadsCatalogue &DownloadsManager::titleCatalogue()
{
    return *catalogueSlot();
}

// Rebuilds an option in the form that getOptionsForTitleID() delivers, with "id" added to the
// service's own keys. loadItems() uses it to restart an item for which only the file name's parts
// are known.
QVariantMap DownloadsManager::optionOfItem(const DownloadItem &item)
{
    return {{QStringLiteral("id"), item.id}, {QStringLiteral("Number"), item.playOption}, {QStringLiteral("Name"), item.disc}};
}

QString DownloadsManager::downloadsFolder()
{
    // Follows the data root, which tests change between cases.
    const QString path = QDir(platform::Paths::documentsDirectory()).filePath(downloadsFolderName);
    // The backup exclusion is set once, when the folder is created; an existing folder is left as
    // it is.
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(path);
        platform::Paths::excludeFromBackup(path);
    }
    return path;
}

// The disc name is not part of the key: id "55" with option 2 gives "55_2". findItem() identifies
// an item by the same pair. An empty id gives none, since such keys would collide between titles.
std::optional<QString> DownloadsManager::requestKey(const DownloadItem &item)
{
    if (item.id.isEmpty())
        return std::nullopt;
    return item.id + QLatin1Char('_') + QString::number(item.playOption);
}

std::optional<QString> DownloadsManager::fileName(const DownloadItem &item)
{
    return download_file_name::make(item.id, item.disc, item.playOption);
}

// In bytes, for the volume that holds the documents folder, unless a provider has been installed.
qint64 DownloadsManager::freeMemory()
{
    if (freeMemoryProvider())
        return freeMemoryProvider()();
    return QStorageInfo(platform::Paths::documentsDirectory()).bytesAvailable();
}

// Compares pointers, not contents: another object with the same id and option is not found. A null
// item gives none.
std::optional<qsizetype> DownloadsManager::indexOf(const DownloadItemPtr &item) const
{
    const qsizetype index = m_items.indexOf(item);
    if (!item || index < 0)
        return std::nullopt;
    return index;
}

DownloadItemPtr DownloadsManager::findItem(const QString &id, qint64 playOption) const
{
    for (const DownloadItemPtr &item : m_items)
        if (item->id == id && item->playOption == playOption)
            return item;
    return nullptr;
}

// Without an index the notification carries no "index" entry, which is how loadItems() reports a
// change that concerns no single row.
void DownloadsManager::postItemDidChange(std::optional<qsizetype> index)
{
    QVariantMap info;
    if (index)
        info.insert(QStringLiteral("index"), qint64(*index));
    platform::NotificationCenter::defaultCenter().post(itemsChangedNotification, this, info);
}

// An item no longer in the list has no row to redraw: nothing is posted for it.
void DownloadsManager::postChangeOf(const DownloadItemPtr &item)
{
    if (const std::optional<qsizetype> index = indexOf(item))
        postItemDidChange(index);
}

void DownloadsManager::postItemsCountDidChange()
{
    platform::NotificationCenter::defaultCenter().post(itemsCountChangedNotification, this,
                                                        {{QStringLiteral("count"), qint64(m_items.size())}});
}

void DownloadsManager::saveDictionaries()
{
    platform::SettingsStore &defaults = platform::SettingsStore::standard();
    defaults.setValue(waitingRequestsKey, m_waitingRequests);
    defaults.setValue(pausedRequestsKey, m_pausedRequests);
    defaults.setValue(sizeOfRequestsKey, m_sizeOfRequests);
    defaults.synchronize();
}

// Only the manager's own hold is counted: every end of a transfer switches the timer on again,
// without taking holds of others away.
void DownloadsManager::holdIdleTimer(bool hold)
{
    // Repeated calls with the same value stop here, so the application sees one switch per real
    // change, however many transfers start or end.
    if (m_idleTimerHeld == hold)
        return;
    m_idleTimerHeld = hold;
    if (auto *application = platform::Application::shared())
        application->setIdleTimerDisabled(hold);
}

void DownloadsManager::cancelRequest(DownloadItem &item)
{
    // Cancelled first and released afterwards, while the item still holds the request. Calling
    // this again is harmless, because the pointer is then empty.
    if (item.request) {
        item.request->cancel();
        item.request.reset();
    }
}

// ---- Connection

void DownloadsManager::checkConnectionForServers(const ServerModelList &servers,
                                                 std::function<void(const std::optional<ServerModelList> &)> callback)
{
    // With no servers to ask, the answer is none and comes at once, before this function returns.
    // Otherwise it comes with the reply to the ping.
    if (servers.isEmpty()) {
        if (callback)
            callback(std::nullopt);
        return;
    }
    WHSRequest::requestWithCmd(
        WHSRequest::Ping, {}, false,
        [callback](const std::optional<QVariant> &result, const platform::Error &) {
            if (!callback)
                return;
            // A reply of an unexpected type is treated like a failed one, so the caller gets
            // either a server list or none. The closure does not use the manager, so it needs no
            // lifetime check.
            if (result && result->canConvert<ServerModelList>())
                callback(result->value<ServerModelList>());
            else
                callback(std::nullopt);
        },
        servers);
}

// The reply must be a list, otherwise the callback gets none; an empty list is passed on as an
// empty list. Each option is given the title's id, which optionOfItem() also puts into the options
// it rebuilds.
void DownloadsManager::getOptionsForTitleID(const QString &titleId, bool, std::function<void(const std::optional<QVariantList> &)> callback)
{
    WHSRequest::requestWithCmd(WHSRequest::GetTitlePlayOptions, {{QStringLiteral("titleid"), titleId}}, false,
                               [titleId, callback](const std::optional<QVariant> &result, const platform::Error &) {
                                   if (!callback)
                                       return;
                                   if (!result || result->typeId() != QMetaType::QVariantList) {
                                       callback(std::nullopt);
                                       return;
                                   }
                                   QVariantList options;
                                   for (const QVariant &entry : result->toList()) {
                                       QVariantMap option = entry.toMap();
                                       option.insert(QStringLiteral("id"), titleId);
                                       options.append(option);
                                   }
                                   callback(options);
                               });
}

void DownloadsManager::updateCurrentConnection()
{
    if (!enabled())
        return;
    WHSRequest::requestWithCmd(WHSRequest::Ping, {}, true, {}, WHSRequest::storedServers());
}

// The desktop's monitor: QNetworkInformation, where a backend is there. Its changes ping the
// stored addresses again.
void DownloadsManager::updateReachability()
{
    if (enabled()) {
        if (m_reachabilityMonitored)
            return;
        // Set before the backend is looked for, so when none is available the search is not
        // repeated until monitoring has been switched off and on again.
        m_reachabilityMonitored = true;
        if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
            if (QNetworkInformation *monitor = QNetworkInformation::instance()) {
                std::weak_ptr<bool> alive = m_alive;
                QObject::connect(monitor, &QNetworkInformation::reachabilityChanged, monitor, [alive] {
                    if (alive.lock() && managerSlot())
                        managerSlot()->updateCurrentConnection();
                });
            }
        }
        return;
    }
    if (!m_reachabilityMonitored)
        return;
    m_reachabilityMonitored = false;
    // The monitor is both sender and receiver of the connection made above, so naming it as the
    // receiver here is what removes the closure.
    if (QNetworkInformation *monitor = QNetworkInformation::instance())
        QObject::disconnect(monitor, &QNetworkInformation::reachabilityChanged, monitor, nullptr);
}

// ---- The scan at start

void DownloadsManager::loadItems()
{
    // The scan's items are added even when it reports an error, but then nothing is resumed and no
    // notification is posted.
    const DownloadsScan scan =
        scanDownloadsFolder(downloadsFolder(), titleCatalogue(), m_sizeOfRequests, m_pausedRequests, m_waitingRequests);
    m_items.append(scan.items);
    if (scan.error) {
        ErrorAlert::showInAlertView(*scan.error);
        return;
    }
    // Started after the scan, so a resumed item finds every other item in the list.
    for (const DownloadItemPtr &item : scan.resume)
        startDownload(optionOfItem(*item), item);
    // The two posts run on the main queue a second later, by which time the manager may have been
    // reset; hence the same double check as in the other callbacks.
    std::weak_ptr<bool> alive = m_alive;
    platform::DispatchQueue::main().after(std::chrono::seconds(1), [alive] {
        if (!alive.lock() || !managerSlot())
            return;
        managerSlot()->postItemDidChange(std::nullopt);
        managerSlot()->postItemsCountDidChange();
    });
}
