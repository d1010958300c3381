/*
 * Converts a play item to the custom data of a cast load and back, so the item can be rebuilt from
 * a media status. Both directions use the same string keys, which must change together; absent
 * keys come back as empty fields.
 */
#include "cast/FVPlayItem.h"

namespace {

// Leaves out empty text; the reader's default for a missing key gives the same empty value back.
void putCustomText(QVariantMap &data, const QString &key, const QString &value)
{
    if (!value.isEmpty())
        data.insert(key, value);
}

void putCustomUrl(QVariantMap &data, const QString &key, const QUrl &url)
{
    if (!url.isEmpty())
        data.insert(key, url.toString(QUrl::FullyEncoded));
}

QUrl readCustomUrl(const QVariantMap &data, const QString &key)
{
    const QString text = data.value(key).toString();
    return text.isEmpty() ? QUrl() : QUrl(text);
}

} // namespace

std::optional<QVariantMap> FVPlayItem::customDataFromPlayItem(const std::optional<FVPlayItem> &item)
{
    // Only a missing item gives no map; even an empty item yields one with its type in it.
    if (!item)
        return std::nullopt;
    QVariantMap data;
    // The type is a number, so type 0 is a value like any other.
    data.insert(QStringLiteral("playItemType"), quint32(item->playItemType));
    putCustomUrl(data, QStringLiteral("urlStr"), item->url);
    putCustomText(data, QStringLiteral("serviceId"), item->serviceId);
    putCustomText(data, QStringLiteral("chromecastTitle"), item->chromecastTitle);
    putCustomText(data, QStringLiteral("chromecastSubtitle"), item->chromecastSubtitle);
    putCustomUrl(data, QStringLiteral("chromecastCoverURLStr"), item->chromecastCoverURL);
    putCustomText(data, QStringLiteral("chromecastTrailerId"), item->chromecastTrailerId);
    return data;
}

std::optional<FVPlayItem> FVPlayItem::playItemFromCustomData(const std::optional<QVariantMap> &data)
{
    if (!data)
        return std::nullopt;
    FVPlayItem item;
    // Written as quint32 and narrowed back here: -1 travels as 4294967295 and returns as -1. A
    // missing key gives 0, which is PlayItemTypeAddTarget.
    item.playItemType = qint32(data->value(QStringLiteral("playItemType"), 0).toLongLong());
    item.url = readCustomUrl(*data, QStringLiteral("urlStr"));
    item.serviceId = data->value(QStringLiteral("serviceId")).toString();
    item.chromecastTitle = data->value(QStringLiteral("chromecastTitle")).toString();
    item.chromecastSubtitle = data->value(QStringLiteral("chromecastSubtitle")).toString();
    item.chromecastCoverURL = readCustomUrl(*data, QStringLiteral("chromecastCoverURLStr"));
    item.chromecastTrailerId = data->value(QStringLiteral("chromecastTrailerId")).toString();
    return item;
}
