/*
 * Maps the names that others use for record kinds and disc formats to new records, numbers and
 * image names. Names are compared whole and with their case, so "dvd" is not "DVD". A name that
 * matches nothing is no error: it ends as a null record, 0 or a general image. The number from
 * discTypeOfName is the one discTypeImage takes, so an unknown format passes through both as 0 and
 * comes out as an empty image name.
 */
#include "model/RecordKinds.h"

#include "model/DiscItem.h"
#include "model/EpisodeItem.h"
#include "model/MovieItem.h"
#include "model/SerieItem.h"

#include <QHash>
#include <QLatin1String>

namespace RecordKinds {

CollectionItemPtr recordOfClass(const QString &className)
{
    if (className == QLatin1String("DiscItem"))
        return DiscItem::create();
    if (className == QLatin1String("MovieItem"))
        return MovieItem::create();
    if (className == QLatin1String("SerieItem"))
        return SerieItem::create();
    if (className == QLatin1String("EpisodeItem"))
        return EpisodeItem::create();
    return nullptr;
}

// These names are not those of recordOfClass: a series is "TVSeries" here and "SerieItem" there,
// and no element name gives an episode.
CollectionItemPtr recordWithElementType(const QString &elementType, const QString &serviceID)
{
    if (elementType == QLatin1String("DiscTitle"))
        return DiscItem::discTitleWithServiceId(serviceID);
    if (elementType == QLatin1String("TVSeries"))
        return SerieItem::serieWithServiceId(serviceID);
    if (elementType == QLatin1String("Movie"))
        return MovieItem::movieItemWithServiceId(serviceID);
    return nullptr;
}

int discTypeOfName(const QString &name)
{
    if (name == QLatin1String("DVD"))
        return 1;
    if (name == QLatin1String("HD DVD"))
        return 2;
    if (name == QLatin1String("Blu-ray"))
        return 3;
    if (name == QLatin1String("4K Ultra HD"))
        return 4;
    return 0;
}

QString discTypeImage(int discType, bool doubleSize, bool boxSet, bool is3D)
{
    static const char *const names[] = {"DVD", "HDDVD", "BluRay", "4KUltraHD"};
    // Keeps the index below within the four names, where type 1 sits at index 0.
    if (discType < 1 || discType > 4)
        return {};
    // The suffixes follow in a fixed order, 3D, BoxSet, Big: type 3 with all three flags gives
    // "CollectionItemTypeBluRay3DBoxSetBig".
    QString name = QStringLiteral("CollectionItemType") + QLatin1String(names[discType - 1]);
    // The 3D flag counts for type 3 alone; with another type it is ignored.
    if (discType == 3 && is3D)
        name += QLatin1String("3D");
    if (boxSet)
        name += QLatin1String("BoxSet");
    if (doubleSize)
        name += QLatin1String("Big");
    return name;
}

QString typeImage(const QString &type, bool doubleSize, bool isSerie)
{
    // Built on the first call and only read afterwards, so calls from several threads can share
    // it.
    static const QHash<QString, QString> byType = {
        {QStringLiteral("Digital Copy"), QStringLiteral("CollectionItemTypeMovieDigitalCopy")},
        {QStringLiteral("LaserDisc"), QStringLiteral("CollectionItemTypeMovieLaserDisc")},
        {QStringLiteral("Amazon Instant Video"), QStringLiteral("CollectionItemTypeMovieAmazon")},
        {QStringLiteral("iTunes"), QStringLiteral("CollectionItemTypeMovieItunes")},
        {QStringLiteral("Netflix"), QStringLiteral("CollectionItemTypeMovieNetflix")},
        {QStringLiteral("UltraViolet"), QStringLiteral("CollectionItemTypeMovieUltraViolet")},
        {QStringLiteral("UMD"), QStringLiteral("CollectionItemTypeMovieUMD")},
        {QStringLiteral("VHS"), QStringLiteral("CollectionItemTypeMovieVHS")},
        {QStringLiteral("Video CD"), QStringLiteral("CollectionItemTypeMovieVideoCD")},
        {QStringLiteral("Vudu"), QStringLiteral("CollectionItemTypeMovieVudu")},
        {QStringLiteral("Google Play"), QStringLiteral("CollectionItemTypeMovieGooglePlay")},
        {QStringLiteral("Movies Anywhere"), QStringLiteral("CollectionItemTypeMovieMoviesAnywhere")},
    };
    QString name = isSerie ? QStringLiteral("CollectionItemTypeSerie") : QStringLiteral("CollectionItemTypeMovie");
    // A listed type wins over isSerie: a series of type "Netflix" gets
    // "CollectionItemTypeMovieNetflix". An empty or unlisted type keeps the name chosen above.
    if (!type.isEmpty() && byType.contains(type))
        name = byType.value(type);
    if (doubleSize)
        name += QLatin1String("Big");
    return name;
}

} // namespace RecordKinds
