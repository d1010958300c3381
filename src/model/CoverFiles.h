#pragma once

#include "model/CoverImageType.h"
#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QUrl>

class CollectionItem;

// The stored cover files of one record, in the record's folder under the covers folder:
// "<id>_front_<size>.jpg", "<id>_back_<size>.jpg" and "<id>_<hash>_backdrop.jpg". Keeps the
// size index under which the next save writes each side.
class CoverFiles {
public:
    explicit CoverFiles(const CollectionItem &item) : m_item(item) {}
    CoverFiles(const CoverFiles &) = delete;
    CoverFiles &operator=(const CoverFiles &) = delete;

    static QString coverPathForServiceId(const QString &serviceId, CoverImageType type, qint64 size,
                                         const QString &hash = {});
    static QString itemCoversDirectoryPathForId(const QString &serviceId);
    static QSizeF coverSizeForType(CoverImageType type);
    static QString keyForCoverSize(qint64 size, bool front);

    qint64 saveSize(bool front) const { return front ? m_frontSaveSize : m_backSaveSize; }
    void setSaveSize(bool front, qint64 size) { (front ? m_frontSaveSize : m_backSaveSize) = size; }
    void copySaveSizes(const CoverFiles &other);

    qint64 coverSizeFront(bool front) const;
    QImage cover(bool front) const;
    QByteArray coverData(bool front) const;
    platform::Status saveCover(const QImage &image, bool front);
    void removeCoverWithType(CoverImageType type);
    QUrl getCoverURLWithCoverSize(qint64 size, bool front) const;

private:
    const CollectionItem &m_item;
    qint64 m_frontSaveSize = 0;
    qint64 m_backSaveSize = 0;
};
