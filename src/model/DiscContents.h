#pragma once

#include "model/CollectionItem.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

// What a disc title holds and links: the episodes on it, its player paths, and the disc titles
// of a record made from it.
namespace DiscContents {

// `list` are episode records; `info` entries have "season_number" and "episode_number". Each
// episode is marked as on the disc or not; those not on it stay only without
// shouldRemoveNotFound. Records that are not episodes stay as they are. No info keeps `list`.
CollectionItemList episodesOnDisc(const CollectionItemList &list, const QVariantList &info, bool shouldRemoveNotFound);
// "name##type##path##..." as dictionaries; an incomplete last triple is dropped.
QVariantList parsedDunePaths(const QString &text);
// The stored disc titles of `stored`, with `creation` appended when no stored one has its id.
CollectionItemList withCreationDisc(const QVariant &stored, const CollectionItemPtr &creation);

} // namespace DiscContents
