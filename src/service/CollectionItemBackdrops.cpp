// The backdrop side of CollectionItem, kept by RecordBackdrops.
#include "model/CollectionItem.h"

#include "service/RecordBackdrops.h"

// This and clearBackdropsCache hand no record to RecordBackdrops, so they are not limited to one
// item, unlike the calls below, which pass *this.
QStringList CollectionItem::getAllBackdropsPaths()
{
    return RecordBackdrops::allPaths();
}

void CollectionItem::clearBackdropsCache()
{
    RecordBackdrops::clearAll();
}

QString CollectionItem::backdropHash() const
{
    return RecordBackdrops::hash(*this);
}

// The hash is the caller's and goes on as given; backdropHash is not consulted here, so the caller
// must bring the one that belongs to the image.
void CollectionItem::saveBackdrop(const QImage &image, const QString &hash)
{
    RecordBackdrops::save(*this, image, hash);
}

QImage CollectionItem::synchronousLoadBackdrop()
{
    return RecordBackdrops::load(*this);
}

QImage CollectionItem::synchronousLoadBackdropForMovie()
{
    return RecordBackdrops::loadForMovie(*this);
}

QImage CollectionItem::synchronousLoadBackdropForSerieServiceID(const QString &serieServiceId)
{
    return RecordBackdrops::loadForSerie(*this, serieServiceId);
}

void CollectionItem::removeCoversIfNeeded()
{
    RecordBackdrops::removeFoldersIfShownOnly(*this);
}
