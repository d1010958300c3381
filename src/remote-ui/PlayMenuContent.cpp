/*
 * Builds the sections of a record's play menu. The record's class picks a builder for discs,
 * movies or episodes, and each builder asks the functions in the shared Sources what is enabled
 * and available, then adds its sections in a fixed order: this device, remote targets, cast
 * devices. Empty sections are dropped on the way in, so no bare heading reaches the menu. The
 * builders read Sources afresh for each menu and keep nothing between calls, so replacing one of
 * its functions changes the next menu.
 */
#include "remote-ui/PlayMenuContent.h"

#include "model/CollectionItem.h"
#include "model/DiscItem.h"
#include "model/EpisodeItem.h"
#include "model/MovieItem.h"
#include "platform/foundation/Localization.h"
#include "platform/views/Image.h"
#include "remote-control/FVRemoteDevicesTracker.h"
#include "homeserver/DownloadsManager.h"
#include "cast/FVChromecastsManager.h"
#include "settings/RemoteControlSettings.h"

namespace PlayMenuContent {

namespace {

// Each answer is a function rather than a stored value, so the managers are asked when a menu is
// built, not when the sources are set up.
Sources defaults()
{
    Sources sources;
    sources.downloadsEnabled = [] { return DownloadsManager::sharedManager().enabled(); };
    // Streaming from the home server is always offered once one is configured.
    sources.isStreamMode = [] { return true; };
    // None until the application wires in the download queue's finished downloads.
    sources.loadedItemsForTitleID = [](const QString &) { return QVariantList(); };
    sources.urlForItem = [](const QVariantMap &) { return std::optional<QUrl>(); };
    sources.isRemoteEnabled = [] { return RemoteControlSettings::shared().isRemoteEnabled(); };
    sources.remoteTargets = [] {
        return FVRemoteDevicesTracker::sharedTracker().remoteServersWithoutDuplicatesAndWithBridgeDevices();
    };
    sources.hasCastDevices = [] { return !FVChromecastsManager::sharedManager().chromecastDevices().isEmpty(); };
    return sources;
}

// The label is used as given, so callers translate it first; appendSection, by contrast,
// translates its title itself.
FVPlayItem entry(qint32 type, const QString &label, const QString &icon, const QString &serviceId = {})
{
    FVPlayItem item;
    item.playItemType = type;
    item.title = label;
    item.iconImage = iconNamed(icon);
    item.serviceId = serviceId;
    return item;
}

// A record without a service id is not looked up: it cannot be in the collection.
bool inCollection(const CollectionItem &item)
{
    return !item.serviceId().isEmpty() && item.isInDatabase();
}

bool hasTrailer(const CollectionItem &item)
{
    // A trailer id counts only when its text is not empty, so a missing value, a null and an empty
    // string all leave the trailer entry out.
    const QVariant trailer = item.value(QStringLiteral("youtube_trailer_id"));
    return trailer.isValid() && !trailer.isNull() && !trailer.toString().isEmpty();
}

void appendSection(QList<PlayMenuSection> &result, const QString &title, const QList<FVPlayItem> &items)
{
    if (!items.isEmpty())
        result.append(PlayMenuSection{platform::localized(title), items});
}

// Adds one entry per usable target, in the order the source gives them. The caller passes the
// media-center type because it differs for a disc, a movie and an episode, while Dune and bridge
// targets have one type for all three and carry the record's paths instead.
void appendRemoteTargets(QList<PlayMenuSection> &result, const CollectionItem &item, qint32 mediaCenterType)
{
    const Sources &sources = Sources::shared();
    QList<FVPlayItem> remote;
    for (const RemoteModel &target : sources.remoteTargets()) {
        FVPlayItem play;
        play.title = target.name();
        play.serviceId = item.serviceId();
        play.server = target;
        switch (target.type()) {
        case RemoteType::RemoteTypeMediaCenterManual:
        case RemoteType::RemoteTypeMediaCenterBonjour:
            play.playItemType = mediaCenterType;
            play.iconImage = iconNamed(QStringLiteral("PlayMenuWMCIcon"));
            break;
        case RemoteType::RemoteTypeBridgeDevice:
            play.playItemType = PlayItemTypeBridgeDevice;
            play.iconImage = iconNamed(QStringLiteral("PlayMenuBridgeIcon"));
            play.dunePaths = item.dunePaths();
            break;
        case RemoteType::RemoteTypeDunePlayer:
            play.playItemType = PlayItemTypeDunePlayer;
            play.iconImage = iconNamed(QStringLiteral("PlayMenuDuneIcon"));
            play.dunePaths = item.dunePaths();
            break;
        // The continue belongs to the loop, not the switch: a target of another type skips the
        // append below and gets no entry.
        default:
            continue;
        }
        remote.append(play);
    }
    // This entry is added without a condition, so the Remote section appears even when there are
    // no targets.
    remote.append(entry(PlayItemTypeAddTarget, platform::localized(QStringLiteral("Add")), QStringLiteral("PlayMenuAddIcon")));
    appendSection(result, remoteTitle, remote);
}

void appendTrailer(QList<FVPlayItem> &onThisDevice, const CollectionItem &item)
{
    if (hasTrailer(item))
        onThisDevice.append(entry(PlayItemTypeTrailer, platform::localized(QStringLiteral("Play Trailer")),
                                  QStringLiteral("PlayMenuTrailerIcon")));
}

QList<PlayMenuSection> discMenu(const CollectionItem &item)
{
    const Sources &sources = Sources::shared();
    QList<PlayMenuSection> result;
    // The qualified name is needed: the new bool is already in scope in its own initializer and
    // hides the function.
    const bool inCollection = PlayMenuContent::inCollection(item);
    const QString serviceId = item.serviceId();
    // Gates the download and stream entries here and the cast entry below; a disc outside the
    // collection can still get its trailer.
    const bool homeServer = inCollection && sources.downloadsEnabled();
    QList<FVPlayItem> onThisDevice;
    if (homeServer) {
        if (!sources.loadedItemsForTitleID(serviceId).isEmpty())
            onThisDevice.append(entry(PlayItemTypeDownloaded, platform::localized(QStringLiteral("Play Downloaded")),
                                      QStringLiteral("PlayMenuDownloadedIcon"), serviceId));
        if (sources.isStreamMode())
            onThisDevice.append(entry(PlayItemTypeStream, platform::localized(QStringLiteral("Play Directly")),
                                      QStringLiteral("PlayMenuStreamIcon"), serviceId));
    }
    appendTrailer(onThisDevice, item);
    appendSection(result, onThisDeviceTitle, onThisDevice);
    if (inCollection && sources.isRemoteEnabled())
        appendRemoteTargets(result, item, PlayItemTypeMediaCenterDisc);
    if (sources.hasCastDevices()) {
        QList<FVPlayItem> cast;
        // When this fails the list stays empty and appendSection drops the cast section, even
        // though cast devices are present.
        if (homeServer && sources.isStreamMode()) {
            FVPlayItem title = entry(PlayItemTypeCastStream, platform::localized(QStringLiteral("Play Title")),
                                     QStringLiteral("PlayMenuStreamIcon"), serviceId);
            title.chromecastTitle = item.conclusiveTitle();
            title.chromecastSubtitle = castSubtitle(item.countryLocalized(), item.value(QStringLiteral("production_year")).toString());
            cast.append(title);
        }
        appendSection(result, castTitle, cast);
    }
    return result;
}

QList<PlayMenuSection> movieMenu(const CollectionItem &item)
{
    QList<PlayMenuSection> result;
    QList<FVPlayItem> onThisDevice;
    appendTrailer(onThisDevice, item);
    appendSection(result, onThisDeviceTitle, onThisDevice);
    if (inCollection(item) && Sources::shared().isRemoteEnabled())
        appendRemoteTargets(result, item, PlayItemTypeMediaCenterMovie);
    return result;
}

QList<PlayMenuSection> episodeMenu(const CollectionItem &item)
{
    QList<PlayMenuSection> result;
    if (inCollection(item) && Sources::shared().isRemoteEnabled())
        appendRemoteTargets(result, item, PlayItemTypeMediaCenterEpisode);
    return result;
}

} // namespace

Sources &Sources::shared()
{
    static Sources sources = defaults();
    return sources;
}

void Sources::reset()
{
    // Assigns into the same object, so references obtained from shared() stay valid and see the
    // defaults again.
    shared() = defaults();
}

QString castSubtitle(const QString &country, const QString &year)
{
    // "France" without a year gives "France", and "2019" without a country gives "2019"; the comma
    // needs both.
    QString subtitle = country;
    if (!country.isEmpty() && !year.isEmpty())
        subtitle += QStringLiteral(", ");
    return subtitle + year;
}

QImage iconNamed(const QString &name)
{
    const platform::Image image = platform::Image::named(name);
    // With a scale of 3, a 60-pixel bitmap gets the ratio 3 and measures 20 points; without the
    // ratio it would count as 60.
    QImage bitmap = image.image();
    // The cell draws it at its own size in points.
    if (!bitmap.isNull())
        bitmap.setDevicePixelRatio(image.scale());
    return bitmap;
}

QList<PlayMenuSection> generatePlayMenuContent(const CollectionItem &item)
{
    if (dynamic_cast<const DiscItem *>(&item))
        return discMenu(item);
    if (dynamic_cast<const MovieItem *>(&item))
        return movieMenu(item);
    if (dynamic_cast<const EpisodeItem *>(&item))
        return episodeMenu(item);
    // A series (or any other record) has no play menu.
    return {};
}

void install()
{
    DetailsPlayMenu::setProvider([](const CollectionItem &item) { return generatePlayMenuContent(item); });
}

} // namespace PlayMenuContent
