/*
 * Converts a play item to a flat map of custom data and back, under the same keys in both
 * directions. Empty texts and URLs are left out when writing and come back empty when reading, so
 * a new field needs a line in both functions.
 */
#include "servers/FVPlayItem.h"

namespace {

void putText(QVariantMap &data, const QString &key, const QString &value)
{
    if (!value.isEmpty())
        data.insert(key, value);
}

void putUrl(QVariantMap &data, const QString &key, const QUrl &url)
{
    // Fully encoded text is plain ASCII, which readUrl can parse again.
    if (!url.isEmpty())
        data.insert(key, url.toString(QUrl::FullyEncoded));
}

QUrl readUrl(const QVariantMap &data, const QString &key)
{
    // A missing key and an empty text both give an empty URL.
    const QString text = data.value(key).toString();
    return text.isEmpty() ? QUrl() : QUrl(text);
}

} // namespace

std::optional<QVariantMap> FVPlayItem::customDataFromPlayItem(const std::optional<FVPlayItem> &item)
{
    // No item gives no map, which stays distinct from a map holding just the type.
    if (!item)
        return std::nullopt;
    QVariantMap data;
    // The type is a number, so type 0 is a value like any other.
    data.insert(QStringLiteral("playItemType"), quint32(item->playItemType));
    putUrl(data, QStringLiteral("urlStr"), item->url);
    putText(data, QStringLiteral("serviceId"), item->serviceId);
    putText(data, QStringLiteral("chromecastTitle"), item->chromecastTitle);
    putText(data, QStringLiteral("chromecastSubtitle"), item->chromecastSubtitle);
    putUrl(data, QStringLiteral("chromecastCoverURLStr"), item->chromecastCoverURL);
    putText(data, QStringLiteral("chromecastTrailerId"), item->chromecastTrailerId);
    return data;
}

std::optional<FVPlayItem> FVPlayItem::playItemFromCustomData(const std::optional<QVariantMap> &data)
{
    if (!data)
        return std::nullopt;
    FVPlayItem item;
    // Reads 64 bits before narrowing, because the writer stores the type unsigned: -1 is written
    // as 4294967295 and becomes -1 again here. A missing type reads as 0.
    item.playItemType = qint32(data->value(QStringLiteral("playItemType"), 0).toLongLong());
    item.url = readUrl(*data, QStringLiteral("urlStr"));
    item.serviceId = data->value(QStringLiteral("serviceId")).toString();
    item.chromecastTitle = data->value(QStringLiteral("chromecastTitle")).toString();
    item.chromecastSubtitle = data->value(QStringLiteral("chromecastSubtitle")).toString();
    item.chromecastCoverURL = readUrl(*data, QStringLiteral("chromecastCoverURLStr"));
    item.chromecastTrailerId = data->value(QStringLiteral("chromecastTrailerId")).toString();
    return item;
}
