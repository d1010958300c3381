#include "homeserver/DownloadsManager.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/Application.h"
#include "homeserver/DownloadFileName.h"
#include "homeserver/DownloadsScan.h"
#include "homeserver/HomeServerDownload.h"
#include "homeserver/NetworkInfo.h"
#include "homeserver/WHSRequest.h"
#include "settings/ErrorAlert.h"
#include "settings/Presenter.h"
#include "settings/RemoteControlSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkInformation>
#include <QStorageInfo>
#include <QStringList>
#include <algorithm>

namespace {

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

std::function<QDateTime()> &clockSlot()
{
    static std::function<QDateTime()> clock;
    return clock;
}

using platform::localized;

void showAlert(const char *title, const QString &message)
{
    Presenter::showAlert({localized(title), message, {}, -1});
}

platform::Error apiError(const QString &description, const QString &recoverySuggestion = {})
{
    return platform::Error(WHSRequest::errorDomain, -1, description, recoverySuggestion);
}

QVariantMap dictionaryFromDefaults(const QString &key)
{
    return platform::SettingsStore::standard().value(key).toMap();
}

QVariantMap optionOfItem(const DownloadItem &item)
{
    return {{QStringLiteral("id"), item.id}, {QStringLiteral("Number"), item.playOption}, {QStringLiteral("Name"), item.disc}};
}

} // namespace

// ---- The manager

DownloadsManager &DownloadsManager::sharedManager()
{
    std::unique_ptr<DownloadsManager> &slot = managerSlot();
    if (!slot) {
        slot.reset(new DownloadsManager());
        slot->m_waitingRequests = dictionaryFromDefaults(waitingRequestsKey);
        slot->m_pausedRequests = dictionaryFromDefaults(pausedRequestsKey);
        slot->m_sizeOfRequests = dictionaryFromDefaults(sizeOfRequestsKey);
        slot->updateCurrentConnection();
        slot->updateReachability();
        slot->loadItems();
        slot->m_isStreamMode = true;
    }
    return *slot;
}

void DownloadsManager::resetSharedManager()
{
    if (managerSlot())
        managerSlot()->holdIdleTimer(false);
    managerSlot().reset();
}

DownloadsManager::DownloadsManager() : m_alive(std::make_shared<bool>(true))
{
    // Transfers stop with the program, so no worker is left waiting on the network at exit.
    if (QCoreApplication *application = QCoreApplication::instance()) {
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

void DownloadsManager::cancelAllRequests()
{
    for (const DownloadItemPtr &item : std::as_const(m_items))
        cancelRequest(*item);
}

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

bool DownloadsManager::enabled() const
{
    const auto configured = [](const QVariant &server) { return server.isValid() && !server.isNull(); };
    const RemoteControlSettings &settings = RemoteControlSettings::shared();
    return configured(settings.internalServer()) || configured(settings.externalServer());
}

QString DownloadsManager::downloadsFolder()
{
    // Follows the data root, which tests change between cases.
    const QString path = QDir(platform::Paths::documentsDirectory()).filePath(downloadsFolderName);
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(path);
        platform::Paths::excludeFromBackup(path);
    }
    return path;
}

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

qint64 DownloadsManager::freeMemory()
{
    if (freeMemoryProvider())
        return freeMemoryProvider()();
    return QStorageInfo(platform::Paths::documentsDirectory()).bytesAvailable();
}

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
    if (m_idleTimerHeld == hold)
        return;
    m_idleTimerHeld = hold;
    if (auto *application = platform::Application::shared())
        application->setIdleTimerDisabled(hold);
}

void DownloadsManager::cancelRequest(DownloadItem &item)
{
    if (item.request) {
        item.request->cancel();
        item.request.reset();
    }
}

// ---- Connection

void DownloadsManager::checkConnectionForServers(const ServerModelList &servers,
                                                 std::function<void(const std::optional<ServerModelList> &)> callback)
{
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
            if (result && result->canConvert<ServerModelList>())
                callback(result->value<ServerModelList>());
            else
                callback(std::nullopt);
        },
        servers);
}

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
    if (QNetworkInformation *monitor = QNetworkInformation::instance())
        QObject::disconnect(monitor, &QNetworkInformation::reachabilityChanged, monitor, nullptr);
}

// ---- Starting

void DownloadsManager::addDownload(const QVariantMap &option)
{
    if (NetworkInfo::isCellular()) {
        ErrorAlert::showInAlertViewWithTitle(apiError(localized("Wi-Fi connection required"), localized("Wi-Fi connection required")),
                                             localized("Server Error"));
        return;
    }
    startDownload(option, nullptr);
}

void DownloadsManager::startDownload(const QVariantMap &option, const DownloadItemPtr &given)
{
    const QString id = option.value(QStringLiteral("id")).toString();
    const qint64 number = option.value(QStringLiteral("Number")).toLongLong();
    const QString disc = option.value(QStringLiteral("Name")).toString();

    const platform::Result<std::optional<QString>> found = catalogueSlot()->discTitleName(id);
    if (!found.ok()) {
        ErrorAlert::showInAlertView(found.error());
        return;
    }
    if (!found.value()) {
        showAlert("Error", localized("Title not found in database"));
        return;
    }
    const QString title = *found.value();

    DownloadItemPtr item = given;
    if (const DownloadItemPtr existing = findItem(id, number); existing && !given) {
        showAlert("Downloads", localized("You already have this item in Downloads"));
        return;
    }
    if (id.isEmpty() || disc.isEmpty() || title.isEmpty() || !option.contains(QStringLiteral("Number"))
        || !download_file_name::make(id, disc, number))
        return;
    if (!item) {
        item = std::make_shared<DownloadItem>();
        item->title = title;
        item->disc = disc;
        item->isLoading = true;
        item->id = id;
        item->playOption = number;
        // The server's own figure: the measure of a reply that announces no length.
        item->size = std::max<qint64>(0, option.value(QStringLiteral("Size")).toLongLong());
        m_items.append(item);
        postItemDidChange(std::nullopt);
        postItemsCountDidChange();
    }

    std::weak_ptr<bool> alive = m_alive;
    WHSRequest::requestWithCmd(
        WHSRequest::Ping, {}, true,
        [this, alive, item, id, number, disc](const std::optional<QVariant> &result, const platform::Error &error) {
            if (!alive.lock())
                return;
            std::optional<ServerModelList> servers;
            if (result && result->canConvert<ServerModelList>())
                servers = result->value<ServerModelList>();
            continueStart(item, id, number, disc, servers, error);
        });
}

void DownloadsManager::continueStart(const DownloadItemPtr &item, const QString &id, qint64 number, const QString &disc,
                                     const std::optional<ServerModelList> &servers, const platform::Error &error)
{
    Q_UNUSED(disc);
    const ServerModelPtr server = servers ? ServerModel::currentServerFromList(*servers) : nullptr;
    if (!server) {
        // Every address answered, but nothing a home server would say: the plain connection text.
        const platform::Error shown = error.isNull() ? apiError(localized("Can't connect to Home or Essentials Server")) : error;
        item->error = !shown.localizedRecoverySuggestion().isEmpty() ? shown.localizedRecoverySuggestion()
                                                                     : shown.localizedDescription();
        setItemOnPause(item, true, true);
        postChangeOf(item);
        return;
    }
    item->error.reset();
    postChangeOf(item);
    const std::optional<QUrl> url = WHSRequest::URLWithCommand(
        WHSRequest::GetPlayOptionFile, {{QStringLiteral("titleid"), id}, {QStringLiteral("playoption"), number}}, server, false);
    if (!url)
        return;
    if (item->isPaused || !indexOf(item))
        return;
    if (NetworkInfo::isCellular()) {
        setItemOnPause(item, true, true);
        item->error = localized("Wi-Fi connection required");
        postChangeOf(item);
        // The pause has already started the next waiting download; a second start could run two.
        return;
    }
    beginTransfer(item, *url);
}

void DownloadsManager::beginTransfer(const DownloadItemPtr &item, const QUrl &url)
{
    const std::optional<QString> name = fileName(*item);
    if (!name)
        return;
    const QString destination = QDir(downloadsFolder()).filePath(*name);
    cancelRequest(*item);
    std::weak_ptr<bool> alive = m_alive;
    std::weak_ptr<DownloadItem> weakItem = item;
    const auto withItem = [alive, weakItem](auto action) {
        return [alive, weakItem, action](auto &&...arguments) {
            const DownloadItemPtr current = weakItem.lock();
            if (alive.lock() && current)
                action(current, arguments...);
        };
    };
    HomeServerDownload::Callbacks callbacks;
    callbacks.sizeKnown = withItem([this](const DownloadItemPtr &current, qint64 total) { requestIncrementDownloadSizeBy(current, total); });
    callbacks.receivedBytes = withItem([this](const DownloadItemPtr &current, qint64 received, qint64 loaded) {
        requestDidReceiveBytes(current, received, loaded);
    });
    callbacks.finished = withItem([this](const DownloadItemPtr &current) { downloadFinished(current); });
    callbacks.failed = withItem([this](const DownloadItemPtr &current, const platform::Error &error) { downloadFailed(current, error); });
    const QDateTime started = now();
    item->date = started;
    item->speedDate = started;
    item->speeds.clear();
    item->request = HomeServerDownload::start(url, destination, destination + download_file_name::partialSuffix, item->size,
                                              std::move(callbacks));
}

// ---- The transfer's reports

void DownloadsManager::requestIncrementDownloadSizeBy(const DownloadItemPtr &item, qint64 total)
{
    const std::optional<QString> key = requestKey(*item);
    if (!key)
        return;
    qint64 outstanding = 0;
    for (const DownloadItemPtr &other : std::as_const(m_items))
        if (other != item && other->isLoading)
            outstanding += other->size - other->loaded;
    const qint64 stillToCome = total - item->loaded;
    // Kept back, not added: the device keeps 50 MiB free beyond every download.
    if (stillToCome > freeMemory() - outstanding - reservedSpace) {
        showAlert("Error", localized("Not enough memory on your device"));
        deleteItem(item, true, false);
        return;
    }
    item->size = total;
    m_sizeOfRequests.insert(*key, total);
    const bool anotherRuns = std::any_of(m_items.cbegin(), m_items.cend(),
                                         [&item](const DownloadItemPtr &other) { return other != item && other->request; });
    if (anotherRuns) {
        item->isWaiting = true;
        m_waitingRequests.insert(*key, true);
        cancelRequest(*item);
    } else {
        item->isWaiting = false;
        m_waitingRequests.remove(*key);
        holdIdleTimer(true);
    }
    saveDictionaries();
    postChangeOf(item);
}

void DownloadsManager::requestDidReceiveBytes(const DownloadItemPtr &item, qint64 received, qint64 loaded)
{
    const QDateTime current = now();
    item->loaded = loaded;
    const qint64 sinceSample = item->speedDate.isValid() ? item->speedDate.msecsTo(current) : 0;
    // A sample in under a millisecond counts as one millisecond, not as an endless speed.
    item->speeds.append(qint64(double(received) / (double(std::max<qint64>(1, sinceSample)) / 1000.0)));
    if (!item->date.isValid() || item->date.msecsTo(current) > 1000) {
        if (item->speeds.size() >= 6) {
            qint64 smoothed = item->speeds.constLast();
            for (qsizetype i = item->speeds.size() - 2; i >= 0; --i)
                smoothed = qint64(double(smoothed) + double(item->speeds.at(i) - smoothed) * 0.01);
            item->eta = smoothed > 0 ? (item->size - item->loaded) / smoothed : 0;
        }
        item->date = current;
    }
    item->speedDate = current;
    if (item->speeds.size() > 100) {
        const qint64 oldest = item->speeds.constFirst();
        item->speeds.removeAll(oldest);
    }
    postChangeOf(item);
}

void DownloadsManager::downloadFinished(const DownloadItemPtr &item)
{
    holdIdleTimer(false);
    if (const std::optional<QString> key = requestKey(*item)) {
        m_pausedRequests.remove(*key);
        m_waitingRequests.remove(*key);
        m_sizeOfRequests.remove(*key);
        saveDictionaries();
    }
    item->isLoading = false;
    item->isWaiting = false;
    item->isPaused = false;
    item->loaded = 0;
    item->eta = 0;
    item->date = {};
    item->speedDate = {};
    item->speeds.clear();
    item->request.reset();
    postChangeOf(item);
    runWaitingRequestAfterItem(item);
}

void DownloadsManager::downloadFailed(const DownloadItemPtr &item, const platform::Error &error)
{
    item->request.reset();
    holdIdleTimer(false);
    setItemOnPause(item, true, true);
    item->error = error.localizedDescription();
    postChangeOf(item);
    // The pause has already started the next waiting download; a second start could run two.
}

// ---- Pause, resume, the next one

bool DownloadsManager::setItemOnPause(const DownloadItemPtr &item, bool pause, bool runNext)
{
    if (!item)
        return false;
    const std::optional<QString> key = requestKey(*item);
    if (!key || !indexOf(item))
        return false;
    platform::SettingsStore &defaults = platform::SettingsStore::standard();
    if (pause) {
        if (item->request) {
            cancelRequest(*item);
            holdIdleTimer(false);
        }
        item->isPaused = true;
        item->isWaiting = false;
        m_pausedRequests.insert(*key, true);
        m_waitingRequests.remove(*key);
        defaults.setValue(pausedRequestsKey, m_pausedRequests);
        defaults.setValue(waitingRequestsKey, m_waitingRequests);
        defaults.synchronize();
        if (runNext)
            runWaitingRequestAfterItem(item);
        postChangeOf(item);
        return true;
    }
    item->isPaused = false;
    postChangeOf(item);
    m_pausedRequests.insert(*key, false);
    defaults.setValue(pausedRequestsKey, m_pausedRequests);
    defaults.synchronize();
    startDownload(optionOfItem(*item), item);
    return true;
}

void DownloadsManager::setAllItemsOnPause(bool pause)
{
    const QList<DownloadItemPtr> all = m_items;
    for (const DownloadItemPtr &item : all)
        if (item->isLoading)
            setItemOnPause(item, pause, false);
}

void DownloadsManager::runWaitingRequestAfterItem(const DownloadItemPtr &item)
{
    const std::optional<qsizetype> position = indexOf(item);
    if (!position)
        return;
    const auto ready = [](const DownloadItemPtr &candidate) { return candidate->isWaiting && !candidate->isPaused; };
    DownloadItemPtr next;
    for (qsizetype i = *position + 1; i < m_items.size() && !next; ++i)
        if (ready(m_items.at(i)))
            next = m_items.at(i);
    for (qsizetype i = 0; i < *position && !next; ++i)
        if (ready(m_items.at(i)))
            next = m_items.at(i);
    if (!next)
        return;
    next->isWaiting = false;
    if (const std::optional<QString> key = requestKey(*next))
        m_waitingRequests.remove(*key);
    platform::SettingsStore::standard().setValue(waitingRequestsKey, m_waitingRequests);
    platform::SettingsStore::standard().synchronize();
    startDownload(optionOfItem(*next), next);
}

QList<DownloadItemPtr> DownloadsManager::loadedItemsForTitleID(const QString &titleId) const
{
    QList<DownloadItemPtr> loaded;
    for (const DownloadItemPtr &item : m_items)
        if (!item->isLoading && item->id == titleId)
            loaded.append(item);
    return loaded;
}

std::optional<QUrl> DownloadsManager::urlForItem(const DownloadItemPtr &item) const
{
    const std::optional<QString> name = item ? fileName(*item) : std::nullopt;
    if (!name)
        return std::nullopt;
    return QUrl::fromLocalFile(QDir(downloadsFolder()).filePath(*name));
}

// ---- Deleting

bool DownloadsManager::deleteItem(const DownloadItemPtr &item, bool post, bool runNext)
{
    if (!item)
        return false;
    const std::optional<QString> name = fileName(*item);
    const std::optional<QString> key = requestKey(*item);
    if (!name || !key || !indexOf(item))
        return false;
    if (item->request) {
        cancelRequest(*item);
        holdIdleTimer(false);
        if (runNext)
            runWaitingRequestAfterItem(item);
    }
    const QString path = QDir(downloadsFolder()).filePath(*name);
    for (const QString &file : QStringList{path, path + download_file_name::partialSuffix}) {
        QFile existing(file);
        if ((existing.exists() || QFileInfo(file).isSymLink()) && !existing.remove()) {
            ErrorAlert::showInAlertViewWithTitle(platform::Error(WHSRequest::errorDomain, -1, existing.errorString()), localized("Error"));
            return false;
        }
    }
    m_waitingRequests.remove(*key);
    m_pausedRequests.remove(*key);
    m_sizeOfRequests.remove(*key);
    saveDictionaries();
    m_items.removeOne(item);
    if (post)
        postItemDidChange(std::nullopt);
    postItemsCountDidChange();
    return true;
}

void DownloadsManager::deleteItemsWithId(const QString &titleId)
{
    const QList<DownloadItemPtr> all = m_items;
    for (const DownloadItemPtr &item : all)
        if (item->id == titleId)
            deleteItem(item, false, true);
    postItemDidChange(std::nullopt);
    postItemsCountDidChange();
}

void DownloadsManager::deleteAllItems()
{
    const QList<DownloadItemPtr> all = m_items;
    for (const DownloadItemPtr &item : all)
        deleteItem(item, false, false);
    postItemDidChange(std::nullopt);
    postItemsCountDidChange();
    m_waitingRequests.clear();
    m_pausedRequests.clear();
    m_sizeOfRequests.clear();
    platform::SettingsStore &defaults = platform::SettingsStore::standard();
    defaults.removeValue(waitingRequestsKey);
    defaults.removeValue(pausedRequestsKey);
    defaults.removeValue(sizeOfRequestsKey);
    defaults.synchronize();
}

// ---- The scan at start

void DownloadsManager::loadItems()
{
    const DownloadsScan scan =
        scanDownloadsFolder(downloadsFolder(), *catalogueSlot(), m_sizeOfRequests, m_pausedRequests, m_waitingRequests);
    m_items.append(scan.items);
    if (scan.error) {
        ErrorAlert::showInAlertView(*scan.error);
        return;
    }
    // Started after the scan, so a resumed item finds every other item in the list.
    for (const DownloadItemPtr &item : scan.resume)
        startDownload(optionOfItem(*item), item);
    std::weak_ptr<bool> alive = m_alive;
    platform::DispatchQueue::main().after(std::chrono::seconds(1), [alive] {
        if (!alive.lock() || !managerSlot())
            return;
        managerSlot()->postItemDidChange(std::nullopt);
        managerSlot()->postItemsCountDidChange();
    });
}
