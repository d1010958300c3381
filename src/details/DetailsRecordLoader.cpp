/*
 * Loads the current record and regenerates the details content from it. load() decides on the main
 * thread whether the catalogue or the service is the source, reads the record on the host's queue,
 * then returns to the main thread to rebuild the content and tell the screen. observe() ties this
 * to notifications: a finished sync that concerns the record, or a changed title preference, loads
 * again, while a changed groups configuration only regenerates the content through
 * updateContent(). The collection flag set by load() decides, with the owner's permissions, both
 * the source and whether personal data is skipped.
 */
#include "details/DetailsRecordLoader.h"

#include "details/DetailsBackgroundWork.h"
#include "details/DetailsContentProvider.h"
#include "details/DetailsObserving.h"
#include "details/DetailsTopViewCollectionViewCell.h"
#include "details/SectionsGeneratorResult.h"
#include "model/DiscItem.h"
#include "model/MovieItem.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Localization.h"
#include "platform/views/SegmentedControl.h"
#include "platform/views/CollectionView.h"
#include "platform/views/ImageView.h"
#include "service/User.h"
#include "settings/ErrorAlert.h"
#include "settings/NotificationName.h"
#include "sync/FVNetworkManager.h"
#include "ui/services/ViewHelpers.h"

#include <QPointer>
#include <QStringList>
#include <utility>

namespace {

const QString preferOriginalTitleChanged = QStringLiteral("PreferOriginalTitleSettingsChanged");

// Null entries are left out, so the result can be shorter than the list.
QStringList serviceIds(const CollectionItemList &items)
{
    QStringList ids;
    for (const CollectionItemPtr &item : items)
        if (item)
            ids.append(item->serviceId());
    return ids;
}

} // namespace

DetailsRecordLoader::DetailsRecordLoader(DetailsContentProvider &content, Host host) : m_content(content), m_host(std::move(host)) {}

DetailsRecordLoader::~DetailsRecordLoader() = default;

// Every call appends a further set of observers, so a second call would have each notification
// handled twice.
void DetailsRecordLoader::observe()
{
    m_observers.push_back(DetailsObserving::onMainQueue(FVNetworkManager::syncOperationDidStartNotification, this,
                                                        [this](const QVariantMap &userInfo) {
                                                            const CollectionItemPtr item = m_host.item();
                                                            if (item && userInfo.value(QStringLiteral("id")).toString() == item->serviceId())
                                                                m_host.showProgress(FVNetworkManager::sharedManager().runValues().activity());
                                                        }));
    m_observers.push_back(DetailsObserving::onMainQueue(FVNetworkManager::syncOperationDidStopNotification, this,
                                                        [this](const QVariantMap &userInfo) { syncDidStop(userInfo); }));
    m_observers.push_back(DetailsObserving::onMainQueue(preferOriginalTitleChanged, this, [this](const QVariantMap &) { load(); }));
    // This observer is registered directly with the center, so it carries its own guard for a
    // callback that reaches the main queue after the loader is gone.
    QPointer<DetailsRecordLoader> guard(this);
    m_observers.push_back(platform::NotificationCenter::defaultCenter().addObserver(
        NotificationName::groupsConfigurationsDidChange, nullptr,
        [guard](const platform::Notification &) {
            if (guard)
                guard->updateContent();
        },
        &platform::DispatchQueue::main()));
}

bool DetailsRecordLoader::ownerSupports(qint64 permission) const
{
    const CollectionItemPtr item = m_host.item();
    if (!item)
        return false;
    const std::shared_ptr<User> owner = item->user();
    return !owner || owner->isSupportPermission(permission);
}

// Rests on the flag of the last load(), so it is false until a load has found the record in the
// catalogue.
bool DetailsRecordLoader::storedInCatalogue() const
{
    return m_inCollection && ownerSupports(UserPermissionManage);
}

// Personal data is shown only if all three conditions hold: a record in the catalogue whose owner
// lacks the personal data permission is still skipped.
bool DetailsRecordLoader::skipsPersonalData() const
{
    return !(m_host.choices().allowPersonalData && m_inCollection && ownerSupports(UserPermissionPersonalData));
}

void DetailsRecordLoader::load()
{
    const CollectionItemPtr item = m_host.item();
    // Without a record nothing is queued: the content is regenerated at once and shown(false)
    // reports that there is none.
    if (!item) {
        const Choices choices = m_host.choices();
        m_content.generateDetailsTableContentWithMode(choices.contentMode, !choices.allowPersonalData, !choices.showConnected);
        m_host.shown(false);
        return;
    }
    // Has to be set before storedInCatalogue() is asked below, since that reads the flag. A record
    // without a service id counts as outside the collection even if isInDatabase() says otherwise.
    m_inCollection = !item->serviceId().isEmpty() && item->isInDatabase();
    item->setIsCloud(!m_inCollection);
    m_host.showProgress(platform::localized(QStringLiteral("Loading...")));

    // Decided here, on the main thread; the background step reads only the record.
    const bool fromCatalogue = storedInCatalogue();
    QPointer<DetailsRecordLoader> guard(this);
    DetailsBackgroundWork::enqueue(m_host.queue(), [guard, item, fromCatalogue](const DetailsBackgroundWork::Cancelled &cancelled) {
        platform::Status status;
        if (fromCatalogue) {
            status = item->loadFromDatabase();
            // The movie's own status is dropped; only a failure of the disc itself reaches the
            // alert.
            if (auto *disc = dynamic_cast<DiscItem *>(item.get()))
                if (const std::shared_ptr<MovieItem> movie = disc->connectedMovieItem())
                    (void)movie->loadFromDatabase();
        } else {
            status = item->loadDataFromServer({{QStringLiteral("LoadDataKey"), true},
                                               {QStringLiteral("LoadPersonalKey"), true},
                                               {QStringLiteral("FVLoadCoversURLs"), true},
                                               {QStringLiteral("LoadEpisodesKey"), true}},
                                              LoadDataSource::OnlineTitle);
        }
        if (cancelled())
            return;
        // Cancellation is tested again on the main thread because it can happen while this block
        // waits there. The guard is dereferenced only here, never on the background queue.
        platform::DispatchQueue::main().async([guard, item, status, cancelled] {
            if (!guard || cancelled())
                return;
            DetailsRecordLoader &loader = *guard;
            // Comes before choices() is read, because the screen may change its choices once it
            // sees the loaded record.
            loader.m_host.arrived(item);
            const Choices choices = loader.m_host.choices();
            loader.m_content.generateDetailsTableContentWithMode(choices.contentMode, loader.skipsPersonalData(), !choices.showConnected);
            loader.m_host.hideProgress();
            // A failed load still shows content, generated from whatever the record holds; the
            // alert comes on top of it.
            if (!status.ok())
                ErrorAlert::showInAlertView(status.error());
            loader.resetTopCell();
            loader.m_host.shown(true);
        });
    });
}

void DetailsRecordLoader::resetTopCell()
{
    DetailsTopViewCollectionViewCell *top = m_host.topCell();
    if (!top)
        return;
    top->playButton()->setAlpha(0);
    top->playButtonContainerHeightConstraint().setConstant(0);
    top->coverBackBoxedImageView()->setAlpha(0);
    top->topContainerBottomOffsetConstraint().setConstant(0);
}

// Progress is hidden only for the record's own id, matching the start observer, which shows it
// only for that id. A sync of an episode, a connected disc title or the disc's movie leaves the
// progress alone but still causes a reload.
void DetailsRecordLoader::syncDidStop(const QVariantMap &userInfo)
{
    const CollectionItemPtr item = m_host.item();
    if (!item)
        return;
    const QString stopped = userInfo.value(QStringLiteral("id")).toString();
    if (stopped == item->serviceId())
        m_host.hideProgress();
    bool concerns = stopped == item->serviceId() || serviceIds(item->episodesList()).contains(stopped)
        || serviceIds(item->connectedDiscTitles()).contains(stopped);
    if (!concerns)
        if (auto *disc = dynamic_cast<DiscItem *>(item.get()))
            if (const std::shared_ptr<MovieItem> movie = disc->connectedMovieItem())
                concerns = movie->serviceId() == stopped;
    if (!concerns)
        return;
    // Queued first, so that the media which synced() asks for follow the record on the serial
    // queue.
    load();
    m_host.synced();
}

void DetailsRecordLoader::updateContent()
{
    const Choices choices = m_host.choices();
    // Skipping applies in mode 0 only: with showConnected false, mode 0 skips the connected titles
    // and mode 1 keeps them.
    const bool skipPersonal = choices.contentMode == 0 && skipsPersonalData();
    const bool skipConnected = choices.contentMode == 0 && !choices.showConnected;
    const SectionsGeneratorResult result = m_content.generateDetailsTableContentWithMode(choices.contentMode, skipPersonal, skipConnected);
    platform::CollectionView *collection = m_host.collectionView();
    // The content has already been regenerated, so these steps bring the view in line with it. The
    // closure holds the result by reference and is valid only during this call.
    ViewHelpers::performBatchUpdatesSafe(collection, [collection, &result] {
        if (!result.deletedSections().isEmpty())
            collection->deleteSections(result.deletedSections());
        if (!result.insertedSections().isEmpty())
            collection->insertSections(result.insertedSections());
        if (!result.updatedSections().isEmpty())
            collection->reloadSections(result.updatedSections());
    });
}
