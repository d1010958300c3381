/*
 * Keeps a record's cover images as JPEG files in a folder named after its service id. The size of
 * a stored cover is told by its file name alone, so readers first probe for the size on disk and
 * then build the path from it. Saving writes at the record's save size and then removes the side's
 * other sizes. An empty path is the common sign for "no such cover" and stops each operation
 * before it touches a file.
 */
#include "model/CoverFiles.h"

#include "database/VOVovazuduZeridav.h"
#include "model/CollectionItem.h"
#include "model/CoverDownload.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/WriteError.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QVariant>
#include <cerrno>
#include <cstring>

namespace {

constexpr int kCoverJpegQuality = 100;

// The four indices match the words in keyForCoverSize and the loops from 0 to 3. The -1 of a
// missing cover fails here, which is how it turns into an empty path.
bool isCoverSizeIndex(qint64 size)
{
    return size >= 0 && size <= 3;
}

} // namespace

QString CoverFiles::itemCoversDirectoryPathForId(const QString &serviceId)
{
    // The id comes from the service and becomes a folder name.
    if (!platform::Paths::isSafePathComponent(serviceId))
        return {};
    return VOVovazuduZeridav::coversDirPath() + QLatin1Char('/') + serviceId;
}

// Front and back use the size and ignore the hash, a backdrop the reverse. Id 42 at front size 2
// gives "42/42_front_2.jpg" under the covers directory; its backdrop with hash ab12 gives
// "42/42_ab12_backdrop.jpg".
QString CoverFiles::coverPathForServiceId(const QString &serviceId, CoverImageType type, qint64 size,
                                          const QString &hash)
{
    QString name;
    switch (type) {
    case CoverImageType::Front:
    case CoverImageType::Back:
        if (!isCoverSizeIndex(size))
            return {};
        name = serviceId + (type == CoverImageType::Front ? QLatin1String("_front_") : QLatin1String("_back_"))
            + QString::number(size) + QLatin1String(".jpg");
        break;
    case CoverImageType::Backdrop:
        // The hash is read back from the name between two "_".
        if (!platform::Paths::isSafePathComponent(hash) || hash.contains(QLatin1Char('_')))
            return {};
        name = serviceId + QLatin1Char('_') + hash + QLatin1String("_backdrop.jpg");
        break;
    default:
        return {};
    }
    // The id is checked here, so a name built from an unsafe id is dropped with the folder.
    const QString folder = itemCoversDirectoryPathForId(serviceId);
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + name;
}

// Sizes are before the screen scale: CoverDisplay draws a 47 by 60 list cover as 94 by 120 pixels
// at scale 2. Types without a size here get an empty one.
QSizeF CoverFiles::coverSizeForType(CoverImageType type)
{
    const bool pad = platform::Device::isPad();
    switch (type) {
    case CoverImageType::SmallList:
        return {47, 60};
    case CoverImageType::BigList:
        return {94, 120};
    case CoverImageType::CoverFlow:
        return pad ? QSizeF(200, 280) : QSizeF(0, 0);
    case CoverImageType::DetailsFront:
        return pad ? QSizeF(200, 280) : QSizeF(100, 142);
    case CoverImageType::DetailsBack:
        return pad ? QSizeF(56, 80) : QSizeF(100, 142);
    default:
        return {0, 0};
    }
}

QString CoverFiles::keyForCoverSize(qint64 size, bool front)
{
    // The order is fixed: the position is the size index that also stands in the file names. Index
    // 0 of the front gives "cover_front_thumb".
    static const char *const words[] = {"thumb", "bigthumb", "medium", "fullsize"};
    if (!isCoverSizeIndex(size))
        return {};
    return (front ? QLatin1String("cover_front_") : QLatin1String("cover_back_")) + QLatin1String(words[size]);
}

void CoverFiles::copySaveSizes(const CoverFiles &other)
{
    m_frontSaveSize = other.m_frontSaveSize;
    m_backSaveSize = other.m_backSaveSize;
}

// Probes from the smallest size up and returns the first file found, so the smallest wins if
// several exist. Returns -1 when the side has none.
qint64 CoverFiles::coverSizeFront(bool front) const
{
    const CoverImageType type = front ? CoverImageType::Front : CoverImageType::Back;
    const QString id = m_item.serviceId();
    for (qint64 size = 0; size <= 3; ++size) {
        const QString path = coverPathForServiceId(id, type, size);
        if (!path.isEmpty() && QFile::exists(path))
            return size;
    }
    return -1;
}

// Gives a null image both when no file exists and when the file cannot be decoded.
QImage CoverFiles::cover(bool front) const
{
    const CoverImageType type = front ? CoverImageType::Front : CoverImageType::Back;
    const QString path = coverPathForServiceId(m_item.serviceId(), type, coverSizeFront(front));
    return path.isEmpty() ? QImage() : QImage(path);
}

// The stored bytes as they are, without decoding. With no cover the path is empty, the open fails
// and the result is empty.
QByteArray CoverFiles::coverData(bool front) const
{
    const CoverImageType type = front ? CoverImageType::Front : CoverImageType::Back;
    QFile file(coverPathForServiceId(m_item.serviceId(), type, coverSizeFront(front)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The order matters: the new file is committed before the other sizes are removed, and each error
// returns before that removal, so a failed save leaves the earlier cover in place.
platform::Status CoverFiles::saveCover(const QImage &image, bool front)
{
    const QString id = m_item.serviceId();
    const CoverImageType type = front ? CoverImageType::Front : CoverImageType::Back;
    const QString folder = itemCoversDirectoryPathForId(id);
    if (folder.isEmpty())
        return platform::Error(CoverDownload::fileErrorDomain, CoverDownload::InvalidName,
                               QStringLiteral("No cover folder for the title id '%1'").arg(id));
    if (!QDir().mkpath(folder))
        return platform::WriteError::error(CoverDownload::fileErrorDomain, CoverDownload::WriteFailed,
                                           QStringLiteral("the cover folder"), folder,
                                           QString::fromLocal8Bit(std::strerror(errno)), errno);
    const QString path = coverPathForServiceId(id, type, saveSize(front));

    // The new file replaces the old one in a single rename, so a failed write keeps the old
    // cover; a size of -1 (or no image) means the side has no cover.
    if (!image.isNull() && !path.isEmpty()) {
        // Bytes go to a temporary file until commit; if a step fails, the temporary file is
        // discarded with the object.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "JPEG", kCoverJpegQuality) || !file.commit()) {
            // Copied first, as the calls that build the message may change errno.
            const int savedErrno = errno;
            return platform::WriteError::error(CoverDownload::fileErrorDomain, CoverDownload::WriteFailed,
                                               QStringLiteral("the cover"), path, file.errorString(), savedErrno);
        }
    }
    // A record keeps one file per side: the size in its name tells which size is on disk.
    for (qint64 other = 0; other <= 3; ++other) {
        // Saving at size 2 over an old size 0 keeps "_front_2.jpg" and removes 0, 1 and 3. With a
        // null image all four go, the one at the save size included.
        const QString otherPath = coverPathForServiceId(id, type, other);
        if (otherPath != path || image.isNull())
            QFile::remove(otherPath);
    }
    return {};
}

// For front and back it removes the one file that coverSizeFront finds. Types other than these and
// the backdrop leave the path empty, so nothing is removed.
void CoverFiles::removeCoverWithType(CoverImageType type)
{
    QString path;
    if (type == CoverImageType::Front || type == CoverImageType::Back)
        path = coverPathForServiceId(m_item.serviceId(), type, coverSizeFront(type == CoverImageType::Front));
    else if (type == CoverImageType::Backdrop)
        path = coverPathForServiceId(m_item.serviceId(), type, -1, m_item.backdropHash());
    if (!path.isEmpty())
        QFile::remove(path);
}

// Reads the address from the record's own field for that size and side. A size outside 0 to 3, a
// value that is not a string or an unusable address gives an empty URL.
QUrl CoverFiles::getCoverURLWithCoverSize(qint64 size, bool front) const
{
    const QString key = keyForCoverSize(size, front);
    if (key.isEmpty())
        return {};
    const QVariant text = m_item.value(key);
    if (text.typeId() != QMetaType::QString)
        return {};
    const QUrl url(text.toString(), QUrl::StrictMode);
    // A relative text such as "covers/1.jpg" parses as a valid URL, so the scheme is tested as
    // well.
    return url.isValid() && !url.scheme().isEmpty() ? url : QUrl();
}
