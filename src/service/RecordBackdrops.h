#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

class CollectionItem;

// A record's backdrop: one picture per record, fetched from the service by the title's IMDB id
// (or its series' id) and stored beside its covers as "<id>_<hash>_backdrop.jpg", a new file
// only when the service's hash changes. A failure ends in the stored backdrop, the full-size
// front cover or a null image, never in a lost file. Loads block on the network: background
// threads only.
class RecordBackdrops {
public:
    static QImage load(const CollectionItem &item);
    static QImage loadForMovie(const CollectionItem &item);
    static QImage loadForSerie(const CollectionItem &item, const QString &serieServiceId);
    // Written aside and renamed; the old backdrop goes once the new one is in place, and one
    // stored at random goes when too many are stored.
    static void save(const CollectionItem &item, const QImage &image, const QString &hash);
    // The hash of the stored backdrop; empty for none.
    static QString hash(const CollectionItem &item);

    static QStringList allPaths();
    static void clearAll();
    // The folders of a record shown from the service and not stored locally (and of its
    // episodes) go.
    static void removeFoldersIfShownOnly(const CollectionItem &item);
};
