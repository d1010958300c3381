/*
 * Shows the play menu and carries out the tapped entry until the owner's callback can be given an
 * item or, on cancel, nothing. didSelectItemAtIndexPath picks a path by the entry's type; the
 * longer paths are chains of asynchronous requests and choice lists, each step handing the item to
 * the next. A step locks the item while it waits and unlocks it when the reply comes; the lock
 * shows the entry as busy and blocks further taps. Replies hold the screen through a QPointer and
 * do nothing once it is gone. A failed step shows an alert and does not call back.
 */
#include "remote-ui/FVPlayViewController.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/views/ActivityIndicator.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/CollectionView.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "remote-control/DuneAPI.h"
#include "remote-ui/FVPlayViewCell.h"
#include "remote-control/MediaCenterAPI.h"
#include "remote-ui/PlayMenuContent.h"
#include "cast/FVChromecastsManager.h"
#include "homeserver/ServerModel.h"
#include "homeserver/WHSRequest.h"
#include "settings/ErrorAlert.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/controls/Chooser.h"
#include "ui/controls/FVPlayHeaderViewBlack.h"
#include "ui/controls/FVPlayHeaderViewDefault.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QPointer>
#include <chrono>

namespace {

using platform::localized;

// Puts the name into the localized text: "Disc 1" gives "Can not play item Disc 1" in English. It
// serves the cases where no request failed but no usable address came out, so there is no other
// error to show.
platform::Error cannotPlay(const QString &name)
{
    return platform::Error(QString(), -1, localized("Can not play item %@").replace(QStringLiteral("%@"), name));
}

// Commands of this screen never show alerts of their own: the screen shows what went wrong.
constexpr bool silent = true;
constexpr double defaultTimeout = 0;

} // namespace

FVPlayViewController::FVPlayViewController(Callback callback, QObject *parent)
    : FVBaseCollectionViewController(new FVPlayViewFlowLayout, parent), m_callback(std::move(callback))
{
    // Only a starting value: viewWillAppear clears it when the menu is not the first screen of its
    // stack.
    m_shouldHideNavigationBar = platform::Device::isPad();
    setShouldComputePreferredContentSize(true);
}

void FVPlayViewController::loadView()
{
    FVBaseCollectionViewController::loadView();
    platform::CollectionView *collection = collectionView();
    collection->setContentInset(QMarginsF(15, 15, 15, 15));
    const FVThemeManager &theme = FVThemeManager::sharedManager();
    const QString header = platform::CollectionViewFlowLayout::elementKindSectionHeader();
    // Both themes' classes are registered up front under their own identifiers. The data source
    // methods ask for the identifier without naming a theme, so a change of theme needs a reload
    // but no new registration.
    collection->registerCell(theme.identifierForKey(ThemeKey::CellIdentifier, FVThemeManager::whiteTheme),
                             [] { return new FVPlayViewCellDefault; });
    collection->registerCell(theme.identifierForKey(ThemeKey::CellIdentifier, FVThemeManager::blackTheme),
                             [] { return new FVPlayViewCellBlack; });
    collection->registerSupplementaryView(header, theme.identifierForKey(ThemeKey::ReusableViewIdentifier, FVThemeManager::whiteTheme),
                                          [] { return new FVPlayHeaderViewDefault; });
    collection->registerSupplementaryView(header, theme.identifierForKey(ThemeKey::ReusableViewIdentifier, FVThemeManager::blackTheme),
                                          [] { return new FVPlayHeaderViewBlack; });
}

void FVPlayViewController::viewDidLoad()
{
    FVBaseCollectionViewController::viewDidLoad();
    if (!platform::Device::isPad()) {
        setTitle(localized("Play"));
        QPointer<FVPlayViewController> self(this);
        navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(platform::BarButtonItem::SystemItem::Cancel,
                                                                            [self](platform::BarButtonItem *) {
                                                                                if (self)
                                                                                    self->getBack();
                                                                            }));
    }
    // Sets the background and loads the grid for the first time. Earlier calls returned at once
    // because there was no view, so without this one a theme set before loading would not show.
    applicationThemeDidChange();
}

void FVPlayViewController::viewWillAppear(bool animated)
{
    FVBaseCollectionViewController::viewWillAppear(animated);
    platform::NavigationController *navigation = navigationController();
    if (!navigation)
        return;
    // Pushed onto another screen's stack (the episode screen) the bar is that screen's and stays.
    if (navigation->viewControllers().value(0) != this)
        m_shouldHideNavigationBar = false;
    // Runs at each appearance. Once the check above has cleared the flag it stays false, so the
    // bar is not hidden on later appearances either.
    navigation->setNavigationBarHidden(m_shouldHideNavigationBar, animated);
}

void FVPlayViewController::viewDidAppear(bool animated)
{
    FVBaseCollectionViewController::viewDidAppear(animated);
    sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::playController);
}

void FVPlayViewController::applicationThemeDidChange()
{
    // The theme can change before the view exists; viewDidLoad calls this method again, so nothing
    // is lost by returning.
    if (!isViewLoaded())
        return;
    collectionView()->setBackgroundColor(FVThemeManager::sharedManager().colorForKey(ThemeKey::MainBackgroundColor));
    // The colours belong to the cell and header classes, so the visible ones have to be replaced,
    // not just repainted.
    collectionView()->reloadData();
}

void FVPlayViewController::setPlayMenyContent(const QList<PlayMenuSection> &content)
{
    // Copies of a QList share their storage, so equal data pointers mean the very list already
    // shown, and the reload is skipped. A list with the same entries but its own storage counts as
    // new. m_hasContent lets the first call through even with an empty list, whose pointer may
    // equal that of the still empty member.
    if (m_hasContent && content.constData() == m_playMenyContent.constData())
        return;
    m_hasContent = true;
    m_playMenyContent = content;
    if (isViewLoaded())
        collectionView()->reloadData();
}

// The successful end of each chain. For streams and downloads item.url has been filled in by then.
void FVPlayViewController::performCallback(const FVPlayItem &item)
{
    if (m_callback)
        m_callback(item);
}

// The empty optional tells the owner that the menu was left without a choice; performCallback, in
// contrast, passes an item.
void FVPlayViewController::getBack()
{
    if (m_callback)
        m_callback(std::nullopt);
}

void FVPlayViewController::lockPlayItem(const FVPlayItem &item)
{
    // Stored before the view check, so the lock blocks taps even when no cell can be marked now. A
    // cell built later reads it in cellForItemAtIndexPath. The item must carry the index path set
    // in didSelectItemAtIndexPath, or the wrong cell would be marked.
    m_lockedPlayItem = item;
    if (!isViewLoaded())
        return;
    if (auto *cell = dynamic_cast<FVPlayViewCellDefault *>(collectionView()->cellForItemAtIndexPath(item.indexPath)))
        cell->setShowActivity(true);
}

// Does nothing when no item is locked. The cell is looked up before the reset, because its index
// path is kept in the locked item itself.
void FVPlayViewController::unlockPlayItem()
{
    if (m_lockedPlayItem && isViewLoaded())
        if (auto *cell = dynamic_cast<FVPlayViewCellDefault *>(collectionView()->cellForItemAtIndexPath(m_lockedPlayItem->indexPath)))
            cell->setShowActivity(false);
    m_lockedPlayItem.reset();
}

// ---- grid

int FVPlayViewController::numberOfSections(platform::CollectionView *)
{
    return int(m_playMenyContent.size());
}

int FVPlayViewController::numberOfItemsInSection(platform::CollectionView *, int section)
{
    // An index outside the content counts as an empty section, since at() requires a valid one.
    return section >= 0 && section < m_playMenyContent.size() ? int(m_playMenyContent.at(section).items.size()) : 0;
}

platform::CollectionViewCell *FVPlayViewController::cellForItemAtIndexPath(platform::CollectionView *collectionView,
                                                                           const platform::IndexPath &indexPath)
{
    // The cast holds for both registered classes, as FVPlayViewCellBlack derives from
    // FVPlayViewCellDefault.
    auto *cell = static_cast<FVPlayViewCellDefault *>(collectionView->dequeueReusableCell(
        FVThemeManager::sharedManager().identifierForKey(ThemeKey::CellIdentifier), indexPath));
    // value() gives a default section or item for an index out of range, so a path that no longer
    // fits the content yields a default entry instead of an invalid access.
    const FVPlayItem item = m_playMenyContent.value(indexPath.section()).items.value(indexPath.item());
    cell->titleLabel()->setText(item.title);
    // The icon's own pixel ratio goes along as the scale, 2 for a double-density image; a null
    // icon takes 1.
    const double scale = item.iconImage.isNull() ? 1.0 : item.iconImage.devicePixelRatio();
    cell->imageView()->setImage(
        platform::Image(item.iconImage, scale).withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate));
    // A reused cell may come from the entry that is at work.
    cell->setShowActivity(m_lockedPlayItem && m_lockedPlayItem->indexPath == indexPath);
    return cell;
}

platform::ReusableView *FVPlayViewController::viewForSupplementaryElementOfKind(platform::CollectionView *collectionView,
                                                                                const QString &kind,
                                                                                const platform::IndexPath &indexPath)
{
    // This cast relies on both registered header classes being FVPlayHeaderViewDefault or derived
    // from it.
    auto *header = static_cast<FVPlayHeaderViewDefault *>(collectionView->dequeueReusableSupplementaryView(
        kind, FVThemeManager::sharedManager().identifierForKey(ThemeKey::ReusableViewIdentifier), indexPath));
    header->titleLabel()->setText(m_playMenyContent.value(indexPath.section()).title.toUpper());
    return header;
}

// Starts the chain for the tapped entry. The deselection comes first, so the highlight also goes
// when the tap is then ignored. While an item is locked no second chain can start, which matters
// because m_lockedPlayItem has room for one item.
void FVPlayViewController::didSelectItemAtIndexPath(platform::CollectionView *collectionView, const platform::IndexPath &indexPath)
{
    collectionView->deselectItemAtIndexPath(indexPath, true);
    if (m_lockedPlayItem)
        return;
    if (indexPath.section() < 0 || indexPath.section() >= m_playMenyContent.size())
        return;
    const QList<FVPlayItem> &items = m_playMenyContent.at(indexPath.section()).items;
    if (indexPath.item() < 0 || indexPath.item() >= items.size())
        return;
    // A copy, because the index path is added for lockPlayItem and because a chain may last longer
    // than the content it came from.
    FVPlayItem item = items.at(indexPath.item());
    item.indexPath = indexPath;
    switch (item.playItemType) {
    case PlayItemTypeAddTarget:
    case PlayItemTypeTrailer:
        performCallback(item);
        break;
    case PlayItemTypeStream:
        // The owner gets the item once the address is in it.
        streamThen(item, &FVPlayViewController::performCallback);
        break;
    case PlayItemTypeDownloaded:
        playDownloaded(item);
        break;
    case PlayItemTypeMediaCenterDisc:
    case PlayItemTypeMediaCenterMovie:
    case PlayItemTypeMediaCenterEpisode:
        playOnMediaCenter(item);
        break;
    // Both types share the choice of a path; playPathOfType later sends them by different routes.
    case PlayItemTypeDunePlayer:
    case PlayItemTypeBridgeDevice:
        playPath(item);
        break;
    case PlayItemTypeCastTrailer:
        // No menu builds this entry today; it is carried out all the same.
        chooseCastDevice(item);
        break;
    case PlayItemTypeCastStream:
        // The same address steps as for a stream, but then a cast device is connected before the
        // owner is called.
        streamThen(item, &FVPlayViewController::chooseCastDevice);
        break;
    default:
        break;
    }
}

// ---- shared steps

void FVPlayViewController::showAlert(const QString &title, const QString &message)
{
    CustomAlertController::makeWithTitle(title, message)->show();
}

// Takes whether the request call gave back an object. Callers lock the item first, so a refusal
// finds the lock to release here; for a request that was sent, its own reply does the unlocking.
void FVPlayViewController::requestSent(bool sent)
{
    if (sent)
        return;
    // The client refused it outright (a full queue, no usable address): no reply will come.
    unlockPlayItem();
    showAlert(localized("Request could not be sent"));
}

// Pushes a list of maps, each shown by its displayKey value, and passes on the one picked. Callers
// come here with no item locked, so going back from the list without a choice leaves the menu
// ready for another tap.
void FVPlayViewController::choose(const QVariantList &items, const QString &displayKey, const QString &title,
                                  std::function<void(const QVariantMap &picked)> picked)
{
    platform::NavigationController *navigation = navigationController();
    if (!navigation) {
        platform::logLine(QStringLiteral("The play menu has no navigation stack for its choice list"));
        return;
    }
    QPointer<FVPlayViewController> self(this);
    auto *chooser = new Chooser(items, displayKey, QString(), {}, false, [self, picked](const QVariantList &chosen, bool) {
        if (!self || chosen.isEmpty())
            return;
        // The list is popped before picked runs, so whatever follows, be it a lock, an alert or a
        // second list, starts from the menu.
        if (platform::NavigationController *stack = self->navigationController())
            stack->popToViewController(self, true);
        picked(chosen.last().toMap());
    });
    chooser->setTitle(title);
    navigation->pushViewController(chooser, true);
}

// Covers the half second after a choice list closes. The item is locked meanwhile, so the entry
// shows activity and taps are ignored. It is unlocked right before next, which sets a lock of its
// own for its request or connection. If the screen goes away during the wait, next is not run.
void FVPlayViewController::continueAfterPick(const FVPlayItem &item, std::function<void()> next)
{
    lockPlayItem(item);
    QPointer<FVPlayViewController> self(this);
    platform::DispatchQueue::main().after(std::chrono::milliseconds(500), [self, next] {
        if (!self)
            return;
        self->unlockPlayItem();
        next();
    });
}

// ---- on this device

void FVPlayViewController::playDownloaded(FVPlayItem item)
{
    const PlayMenuContent::Sources &sources = PlayMenuContent::Sources::shared();
    const QVariantList downloads = sources.loadedItemsForTitleID(item.serviceId);
    if (downloads.isEmpty())
        return;
    QPointer<FVPlayViewController> self(this);
    // The lambda keeps its own copy of the item and is mutable so that the address can be written
    // into it. The address is looked up only after the choice, for the one download that was
    // picked.
    auto play = [self, item](const QVariantMap &download) mutable {
        if (!self)
            return;
        const std::optional<QUrl> url = PlayMenuContent::Sources::shared().urlForItem(download);
        if (!url || url->isEmpty()) {
            ErrorAlert::showInAlertView(cannotPlay(download.value(QStringLiteral("title")).toString()));
            return;
        }
        item.url = *url;
        self->performCallback(item);
    };
    // A single download plays without a question. With several, the list shows each one's "disc"
    // value.
    if (downloads.size() == 1)
        play(downloads.first().toMap());
    else
        choose(downloads, QStringLiteral("disc"), localized("Play Downloaded"), play);
}

// A stream option is chosen and its address built, then `next` takes the item with it.
void FVPlayViewController::streamThen(const FVPlayItem &item, void (FVPlayViewController::*next)(const FVPlayItem &))
{
    // next is a pointer to a member, so one chain serves both stream entries: performCallback ends
    // it, chooseCastDevice carries on to a device. Two steps come before it, the option and then
    // the address, each with its own request and lock.
    QPointer<FVPlayViewController> self(this);
    chooseStreamOption(item, [self, next](FVPlayItem chosen, const QVariantMap &option) {
        if (!self)
            return;
        self->buildStreamURL(chosen, option, [self, next](FVPlayItem withURL) {
            if (self)
                (self.data()->*next)(withURL);
        });
    });
}

// Asks the server for the title's play options. No option ends in an alert, a single one is taken
// at once, and several open a list by "Name".
void FVPlayViewController::chooseStreamOption(const FVPlayItem &item, OptionStep next)
{
    lockPlayItem(item);
    QPointer<FVPlayViewController> self(this);
    const auto request = WHSRequest::requestWithCmd(
        WHSRequest::GetTitlePlayOptions, {{QStringLiteral("titleid"), item.serviceId}}, silent,
        [self, item, next](const std::optional<QVariant> &result, const platform::Error &error) {
            if (!self)
                return;
            // Comes before the outcome is looked at, so an error or an empty list leaves the menu
            // usable and the choice list opens with no lock held.
            self->unlockPlayItem();
            if (!result) {
                ErrorAlert::showInAlertView(error);
                return;
            }
            const QVariantList options = result->toList();
            if (options.isEmpty()) {
                self->showAlert(localized("Downloads"), localized("No stream options found"));
            } else if (options.size() == 1) {
                next(item, options.first().toMap());
            } else {
                self->choose(options, QStringLiteral("Name"), localized("Play Directly"), [self, item, next](const QVariantMap &option) {
                    // The pause is needed only here, where a list has just closed; a single option
                    // goes straight to next.
                    if (self)
                        self->continueAfterPick(item, [item, next, option] { next(item, option); });
                });
            }
        });
    requestSent(request != nullptr);
}

// Pings first, because the reply is the list from which the current server is taken. The address
// is then built for that server from the title's ID and the option's "Number".
void FVPlayViewController::buildStreamURL(const FVPlayItem &item, const QVariantMap &option, ItemStep next)
{
    lockPlayItem(item);
    QPointer<FVPlayViewController> self(this);
    const auto request = WHSRequest::requestWithCmd(
        WHSRequest::Ping, {}, silent, [self, item, option, next](const std::optional<QVariant> &result, const platform::Error &error) {
            if (!self)
                return;
            self->unlockPlayItem();
            if (!result) {
                ErrorAlert::showInAlertView(error);
                return;
            }
            const ServerModelPtr server = ServerModel::currentServerFromList(result->value<ServerModelList>());
            const QVariantMap params{{QStringLiteral("titleid"), item.serviceId},
                                     {QStringLiteral("playoption"), option.value(QStringLiteral("Number"))}};
            // With no current server there is no address either, so both cases meet in the check
            // below and give the same alert, naming the option.
            const std::optional<QUrl> url =
                server ? WHSRequest::URLWithCommand(WHSRequest::GetPlayOptionFile, params, server, true) : std::nullopt;
            if (!url || url->isEmpty()) {
                ErrorAlert::showInAlertView(cannotPlay(option.value(QStringLiteral("Name")).toString()));
                return;
            }
            // The captured item is const inside this lambda, so the address goes into a fresh
            // copy.
            FVPlayItem withURL = item;
            withURL.url = *url;
            next(withURL);
        });
    requestSent(request != nullptr);
}

// ---- remote targets

void FVPlayViewController::playOnMediaCenter(const FVPlayItem &item)
{
    if (!item.server)
        return;
    // The last branch stands for episodes: didSelectItemAtIndexPath sends just the disc, movie and
    // episode types here.
    const MediaCenterCommand command = item.playItemType == PlayItemTypeMediaCenterDisc ? MediaCenterCommand::PlayFilvanoTitle
        : item.playItemType == PlayItemTypeMediaCenterMovie                            ? MediaCenterCommand::PlayFilvanoMovie
                                                                                       : MediaCenterCommand::PlayFilvanoEpisode;
    lockPlayItem(item);
    QPointer<FVPlayViewController> self(this);
    const auto request = MediaCenterAPI::requestWithCmd(
        command, {{QStringLiteral("webserviceid"), item.serviceId}}, *item.server, item.server->port(), silent, defaultTimeout,
        [self, item, command](const QVariant &result, const platform::Error &error) {
            if (!self)
                return;
            self->unlockPlayItem();
            if (!error.isNull()) {
                ErrorAlert::showInAlertView(error);
                return;
            }
            // Movies and episodes are done after this one command. The reply for a title can list
            // discs: an empty list is a plain success, one disc goes straight to playDisc, and
            // several are offered by "name".
            if (command != MediaCenterCommand::PlayFilvanoTitle) {
                self->performCallback(item);
                return;
            }
            const QVariantList discs = result.toList();
            if (discs.isEmpty())
                self->performCallback(item);
            else if (discs.size() == 1)
                self->playDisc(item, discs.first().toMap());
            else
                self->choose(discs, QStringLiteral("name"), localized("Select play option"), [self, item](const QVariantMap &disc) {
                    if (self)
                        self->playDisc(item, disc);
                });
        });
    requestSent(request != nullptr);
}

// The second command of a title's chain, sent once the disc is known. item.server must be set;
// playOnMediaCenter has tested it before coming here. The item is locked anew, since the first
// reply has released it.
void FVPlayViewController::playDisc(const FVPlayItem &item, const QVariantMap &disc)
{
    lockPlayItem(item);
    QPointer<FVPlayViewController> self(this);
    // The disc's number passes through an integer and goes out as plain digits: 2 becomes "2", a
    // missing number "0".
    const QVariantMap params{{QStringLiteral("webserviceid"), item.serviceId},
                             {QStringLiteral("discid"), QString::number(disc.value(QStringLiteral("number")).toLongLong())}};
    const auto request = MediaCenterAPI::requestWithCmd(
        MediaCenterCommand::PlayFilvanoDisc, params, *item.server, item.server->port(), silent, defaultTimeout,
        [self, item](const QVariant &, const platform::Error &error) {
            if (!self)
                return;
            self->unlockPlayItem();
            if (!error.isNull())
                ErrorAlert::showInAlertView(error);
            else
                self->performCallback(item);
        });
    requestSent(request != nullptr);
}

// The paths come with the item, so choosing one needs no request and no lock; playPathOfType locks
// when it is about to send.
void FVPlayViewController::playPath(const FVPlayItem &item)
{
    if (!item.server)
        return;
    if (item.dunePaths.isEmpty()) {
        showAlert(localized("Playback path is not available"), localized("Please synchronize playback paths from Collection Management"));
        return;
    }
    if (item.dunePaths.size() == 1) {
        playPathOfType(item, item.dunePaths.first().toMap());
        return;
    }
    QPointer<FVPlayViewController> self(this);
    choose(item.dunePaths, QStringLiteral("name"), localized("Select play option"), [self, item](const QVariantMap &path) {
        if (self)
            self->playPathOfType(item, path);
    });
}

void FVPlayViewController::playPathOfType(const FVPlayItem &item, const QVariantMap &path)
{
    // Compared in lower case, so "BluRay" and "bluray" both lead to StartBlurayPlayback.
    const QString type = path.value(QStringLiteral("type")).toString().toLower();
    DuneCommand command;
    if (type == QLatin1String("dvd")) {
        command = DuneCommand::StartDVDPlayback;
    } else if (type == QLatin1String("bluray")) {
        command = DuneCommand::StartBlurayPlayback;
    } else if (type == QLatin1String("file")) {
        command = DuneCommand::StartFilePlayback;
    } else {
        // The types named here have no playback command. The user is told why, and the method
        // returns before the item is locked, so there is nothing to release.
        if (type == QLatin1String("hddvd"))
            showAlert(localized("The player can’t play HD-DVD"));
        else if (type == QLatin1String("offline"))
            showAlert(localized("Please insert the disc into the drive of the player"));
        else if (type == QLatin1String("unknown"))
            showAlert(localized("The playback path is not correctly specified"), localized("Please re-synchronize your collection in Collection Management"));
        else if (type == QLatin1String("unsupported"))
            showAlert(localized("This playback setting is not supported by the player"), localized("Please change disc location in Collection Management"));
        return;
    }
    const QVariantMap params{{QStringLiteral("media_url"), path.value(QStringLiteral("path")).toString()}};
    QPointer<FVPlayViewController> self(this);
    // One reply handler for both routes, so a player and a bridge device end alike: unlock, then
    // an alert or the callback.
    auto finished = [self, item](const QVariant &, const platform::Error &error) {
        if (!self)
            return;
        self->unlockPlayItem();
        if (!error.isNull())
            ErrorAlert::showInAlertView(error);
        else
            self->performCallback(item);
    };
    lockPlayItem(item);
    if (item.playItemType == PlayItemTypeDunePlayer) {
        // For this type item.server is the player itself and takes the command directly.
        requestSent(DuneAPI::requestWithCmd(command, params, *item.server, silent, defaultTimeout, finished) != nullptr);
        return;
    }
    // A bridge device is reached through the media center API instead. The same command is turned
    // into a string and travels as a parameter, with the server's name as the device and the
    // chosen path's name as the play option.
    const QVariantMap bridgeParams{
        {QStringLiteral("commandstring"), DuneAPI::commandStringForCommand(int(command), params)},
        {QStringLiteral("device"), item.server->name()},
        {QStringLiteral("titleid"), item.serviceId},
        {QStringLiteral("playoption"), path.value(QStringLiteral("name")).toString()}};
    requestSent(MediaCenterAPI::requestWithCmd(MediaCenterCommand::SendRemoteBridgeDeviceCommand, bridgeParams, *item.server,
                                               item.server->port(), silent, defaultTimeout, finished)
                != nullptr);
}

// ---- cast devices

void FVPlayViewController::chooseCastDevice(const FVPlayItem &item)
{
    // Held as a copy that the choice handler captures too, so the indices below keep their meaning
    // even if the manager's list changes while the user is choosing.
    const QList<CastDevice> devices = FVChromecastsManager::sharedManager().chromecastDevices();
    if (devices.isEmpty()) {
        showAlert(localized("Filvano"), localized("No chromecast devices found"));
        return;
    }
    if (devices.size() == 1) {
        connectCastDevice(item, devices.first());
        return;
    }
    // The index goes along with the name because names need not differ: with two devices called
    // "TV", index 1 still means the second.
    QVariantList listed;
    for (qsizetype index = 0; index < devices.size(); ++index)
        listed.append(QVariantMap{{QStringLiteral("friendlyName"), devices.at(index).friendlyName},
                                  {QStringLiteral("index"), qint64(index)}});
    QPointer<FVPlayViewController> self(this);
    choose(listed, QStringLiteral("friendlyName"), localized("Select Chromecast Device"), [self, item, devices](const QVariantMap &picked) {
        if (!self)
            return;
        const CastDevice device = devices.value(picked.value(QStringLiteral("index")).toLongLong());
        // The device is captured by value and stays available through the pause. A single device
        // skips both list and pause.
        self->continueAfterPick(item, [self, item, device] {
            if (self)
                self->connectCastDevice(item, device);
        });
    });
}

// The last step of the cast entries. An item from PlayItemTypeCastStream already carries its
// address, so once the device is connected the owner can be called.
void FVPlayViewController::connectCastDevice(const FVPlayItem &item, const CastDevice &device)
{
    lockPlayItem(item);
    QPointer<FVPlayViewController> self(this);
    // An empty optional means success. The lock is released only in this handler, so the manager
    // has to call it after a failure as well, or the menu would go on ignoring taps.
    FVChromecastsManager::sharedManager().connectToChromecastDevice(device, [self, item](const std::optional<platform::Error> &error) {
        if (!self)
            return;
        self->unlockPlayItem();
        if (error)
            ErrorAlert::showInAlertView(*error);
        else
            self->performCallback(item);
    });
}
