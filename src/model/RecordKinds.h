#pragma once

#include "model/CollectionItem.h"

#include <QString>

// The record kinds by the names others give them: the class a load template names, the element
// of a service reply, and the badge images of the assets that show a kind.
namespace RecordKinds {

// A plain record of "DiscItem", "MovieItem", "SerieItem" or "EpisodeItem"; null for any other.
CollectionItemPtr recordOfClass(const QString &className);
// "DiscTitle", "TVSeries", "Movie" with the service id set; null for any other element.
CollectionItemPtr recordWithElementType(const QString &elementType, const QString &serviceId);

// 1 "DVD", 2 "HD DVD", 3 "Blu-ray", 4 "4K Ultra HD"; 0 for any other name.
int discTypeOfName(const QString &name);
// Empty for a disc type outside 1 to 4.
QString discTypeImage(int discType, bool doubleSize, bool boxSet, bool is3D);
// A digital or other non-disc media type's badge; the plain movie or series one for the rest.
QString typeImage(const QString &type, bool doubleSize, bool isSerie);

} // namespace RecordKinds
