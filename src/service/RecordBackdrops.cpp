/*
 * Finds a record's backdrop through the service and keeps it as a JPEG in the record's cover
 * folder. A load picks a search command by item type, and the reply's hash is compared with the
 * one read back from the stored file name. Only a differing hash leads to a download and a save;
 * the other ways out of a reply go to the stored picture or the front cover. No index is kept: the
 * file names on disk are the only state, so saving, looking up and clearing must agree on their
 * pattern.
 */
#include "service/RecordBackdrops.h"

#include "model/CollectionItem.h"

#include "database/VOVovazuduZeridav.h"
#include "platform/foundation/Log.h"
#include "service/APIRequest.h"
#include "service/HTTPTransport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QImage>
#include <QSaveFile>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

namespace {

// Stored backdrops are held near this many files by removing one at random before a save.
constexpr int kMaxStoredBackdrops = 300;
constexpr int kBackdropJpegQuality = 90;
const QLatin1String kBackdropSuffix("backdrop.jpg");

void logFileFailure(const CollectionItem &item, const char *operation, const QString &error)
{
    platform::logf("%@ %@. Error occured: %@", item.className(), operation, error);
}

// Gives the value only when it really is a string. A number, a null or a missing key becomes an
// empty string instead of being converted, so callers need to test only for empty.
QString textOf(const QVariantMap &map, const char *key)
{
    const QVariant value = map.value(QString::fromLatin1(key));
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

} // namespace

QStringList RecordBackdrops::allPaths()
{
    QStringList paths;
    // The walk covers the whole covers directory with its subfolders and includes hidden files, so
    // the count checked in save() spans all records, not just one.
    QDirIterator it(VOVovazuduZeridav::coversDirPath(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileName().endsWith(kBackdropSuffix))
            paths.append(path);
    }
    return paths;
}

void RecordBackdrops::clearAll()
{
    // The full list is gathered before the first removal, so deleting does not disturb the
    // directory walk. A file that cannot be removed is logged and the rest are still tried.
    for (const QString &path : allPaths()) {
        QFile file(path);
        if (!file.remove())
            platform::logf("%@ %@. Error occured: %@", "CollectionItem", "clearBackdropsCache", file.errorString());
    }
}

// Reads the hash out of the file name by cutting off the known id in front and the fixed suffix
// behind. For id "a_b" and file "a_b_1f_backdrop.jpg" the prefix takes 4 characters and the suffix
// 13 of 19, which leaves "1f".
QString RecordBackdrops::hash(const CollectionItem &item)
{
    const QString id = item.serviceId();
    const QString folder = CollectionItem::itemCoversDirectoryPathForId(id);
    if (folder.isEmpty() || !QFileInfo::exists(folder))
        return {};
    QDir dir(folder);
    if (!dir.isReadable()) {
        logFileFailure(item, "backdropHash", QStringLiteral("Can't list %1").arg(folder));
        return {};
    }
    // "<id>_<hash>_backdrop.jpg": ids may hold "_" themselves, hashes never do.
    const QString prefix = id + QLatin1Char('_');
    const QString suffix = QLatin1Char('_') + kBackdropSuffix;
    QString last;
    // Names come sorted, so with several matches the last by name wins. The size test drops a name
    // with nothing between prefix and suffix.
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name))
        if (name.endsWith(suffix) && name.startsWith(prefix) && name.size() > prefix.size() + suffix.size())
            last = name;
    if (last.isEmpty())
        return {};
    const QString hash = last.mid(prefix.size(), last.size() - prefix.size() - suffix.size());
    // An underscore left in the middle means the file belongs to a longer id. With id "a", the
    // name "a_b_1f_backdrop.jpg" would give "b_1f", which is refused.
    return hash.contains(QLatin1Char('_')) ? QString() : hash;
}

void RecordBackdrops::save(const CollectionItem &item, const QImage &image, const QString &hash)
{
    const QStringList stored = allPaths();
    // The check runs before the write, so the count settles one above the limit. With 300 files
    // nothing is removed and a new one makes 301; the next save removes one and may add one,
    // giving 301 again. If the removal fails, nothing is saved.
    if (stored.size() > kMaxStoredBackdrops) {
        QFile victim(stored.at(QRandomGenerator::global()->bounded(int(stored.size()))));
        if (!victim.remove()) {
            logFileFailure(item, "saveBackdrop:hash:", victim.errorString());
            return;
        }
    }
    // The old path is worked out after the random removal, which may have taken this very record's
    // backdrop, and before the new file exists, because hash() could then find the new one.
    const QString oldPath =
        CollectionItem::coverPathForServiceId(item.serviceId(), CoverImageType::Backdrop, -1, RecordBackdrops::hash(item));
    const QString path = CollectionItem::coverPathForServiceId(item.serviceId(), CoverImageType::Backdrop, -1, hash);
    // The record's folder is not made here: a record without one keeps no backdrop.
    if (path.isEmpty() || image.isNull() || !QFileInfo(path).dir().exists())
        return;
    // Written aside and renamed, so a failed write leaves the old backdrop in place.
    QSaveFile file(path);
    // The commit comes last in the chain, so a failed open or encoding never reaches it and the
    // QSaveFile drops its temporary file.
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "JPEG", kBackdropJpegQuality) || !file.commit()) {
        logFileFailure(item, "saveBackdrop:hash:", file.errorString());
        return;
    }
    // Saving under an unchanged hash gives the same path twice; without this comparison the file
    // just written would be deleted.
    if (!oldPath.isEmpty() && oldPath != path)
        QFile::remove(oldPath);
}

namespace {

// The fallback for every load that brings no new picture: the stored backdrop if it still decodes,
// then the front cover if its size is 3, else a null image. It makes no service request of its
// own.
QImage storedBackdropOrCover(const CollectionItem &item)
{
    const QString path =
        CollectionItem::coverPathForServiceId(item.serviceId(), CoverImageType::Backdrop, -1, RecordBackdrops::hash(item));
    if (!path.isEmpty()) {
        const QImage stored(path);
        if (!stored.isNull())
            return stored;
    }
    if (item.coverSizeFront(true) == 3)
        return item.frontCover();
    return {};
}

// The first backdrop of a search reply, fetched and stored when its hash is new.
QImage backdropFromReply(const CollectionItem &item, const platform::Result<QVariant> &reply)
{
    if (!reply || reply.value().toList().isEmpty())
        return storedBackdropOrCover(item);
    const QVariantMap first = reply.value().toList().constFirst().toMap();
    // The presence of the 1080p key decides, not its content. The file address below is chosen by
    // the same rule.
    const QString hash = first.contains(QStringLiteral("Hash1080p")) ? textOf(first, "Hash1080p")
                                                                     : textOf(first, "Hash720p");
    // An equal hash means the stored picture is current, so the image is not downloaded again. A
    // reply without a hash also ends here when nothing is stored, since both sides are empty.
    if (hash == RecordBackdrops::hash(item))
        return storedBackdropOrCover(item);
    const QString file = first.contains(QStringLiteral("File1080p")) ? textOf(first, "File1080p")
                                                                     : textOf(first, "File720p");
    const QUrl url(file, QUrl::StrictMode);
    if (file.isEmpty() || !url.isValid())
        return storedBackdropOrCover(item);
    const auto bytes = HTTPTransport::sendSynchronousRequestWithURL(url);
    const QImage image = bytes ? QImage::fromData(bytes.value()) : QImage();
    if (image.isNull())
        return storedBackdropOrCover(item);
    // The result of the save is not awaited as a condition: the downloaded image is returned even
    // if it could not be stored, and a later load then finds the hash still differing.
    RecordBackdrops::save(item, image, hash);
    return image;
}

} // namespace

QImage RecordBackdrops::load(const CollectionItem &item)
{
    if (item.itemType() == CollectionItemType::TVSeries)
        return loadForSerie(item, item.serviceId());
    // A disc of a series is searched by the id of its series, while the picture is still stored
    // under the disc's own service id.
    if (item.itemType() == CollectionItemType::DiscTitle
        && item.value(QStringLiteral("media_type")).toString() == QLatin1String("TV Serie"))
        return loadForSerie(item, item.value(QStringLiteral("serie_item_id_on_server")).toString());
    return loadForMovie(item);
}

QImage RecordBackdrops::loadForMovie(const CollectionItem &item)
{
    QString imdbId = item.value(QStringLiteral("imdb_id")).toString();
    if (imdbId.isEmpty()) {
        // The remotes are consulted only when the record has no IMDB id of its own. The loop does
        // not stop at a match, so the last IMDB entry decides.
        for (const QVariant &remote : item.value(QStringLiteral("remotes")).toList()) {
            const QVariantMap entry = remote.toMap();
            const QString name = entry.value(QStringLiteral("name")).toString();
            if (name == QLatin1String("IMDB") || name == QLatin1String("imdb"))
                imdbId = entry.value(QStringLiteral("id")).toString();
        }
    }
    if (imdbId.isEmpty())
        return storedBackdropOrCover(item);
    return backdropFromReply(item, APIRequest::synchronousRequestWithCmd(
                                       QStringLiteral("SearchBackdrop"), {{QStringLiteral("imdbid"), imdbId}}, true));
}

QImage RecordBackdrops::loadForSerie(const CollectionItem &item, const QString &serieServiceId)
{
    // Without a series id the result is a null image straight away; the stored backdrop and the
    // front cover are not tried here.
    if (serieServiceId.isEmpty())
        return {};
    return backdropFromReply(item, APIRequest::synchronousRequestWithCmd(QStringLiteral("SearchSerieBackdrop"),
                                                                         {{QStringLiteral("serieguid"), serieServiceId}},
                                                                         true));
}

void RecordBackdrops::removeFoldersIfShownOnly(const CollectionItem &item)
{
    // Both conditions are needed: a record that is in the database keeps its folder even when it
    // is marked as cloud.
    if (!item.isCloud() || item.isInDatabase())
        return;
    const auto removeFolder = [&item](const QString &serviceId) {
        const QString folder = CollectionItem::itemCoversDirectoryPathForId(serviceId);
        if (folder.isEmpty() || !QFileInfo::exists(folder))
            return;
        if (!QDir(folder).removeRecursively())
            logFileFailure(item, "removeCoversIfNeeded", QStringLiteral("Can't remove %1").arg(folder));
    };
    removeFolder(item.serviceId());
    // Episodes have folders under their own service ids, so removing the series' folder does not
    // cover them. Null entries in the list are skipped.
    if (item.itemType() == CollectionItemType::TVSeries)
        for (const CollectionItemPtr &episode : item.episodesList())
            if (episode)
                removeFolder(episode->serviceId());
}
