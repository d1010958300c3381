#pragma once

#include "platform/views/IndexPath.h"
#include "remote-control/RemoteModel.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <optional>

// What choosing a play-menu entry does. The raw values travel in cast custom data.
enum PlayItemType : qint32 {
    PlayItemTypeAddTarget = 0,
    PlayItemTypeStream = 1,
    PlayItemTypeDownloaded = 2,
    PlayItemTypeTrailer = 3,
    PlayItemTypeMediaCenterDisc = 4,
    PlayItemTypeMediaCenterMovie = 5,
    PlayItemTypeMediaCenterEpisode = 6,
    PlayItemTypeDunePlayer = 7,
    PlayItemTypeBridgeDevice = 8,
    PlayItemTypeCastTrailer = 9,
    PlayItemTypeCastStream = 10,
};

// One entry of a title's play menu: what it plays and where. A plain value.
struct FVPlayItem {
    FVPlayItem() = default;
    // The short form the play menus and their tests build: type, label and what to play.
    FVPlayItem(qint32 type, QString itemTitle, QUrl itemUrl)
        : playItemType(type), title(std::move(itemTitle)), url(std::move(itemUrl))
    {
    }

    qint32 playItemType = PlayItemTypeAddTarget;
    QString title;
    QImage iconImage;
    QString serviceId;
    platform::IndexPath indexPath;
    QUrl url;
    std::optional<RemoteModel> server;
    // Each a dictionary with "name", "type" and "path".
    QVariantList dunePaths;
    QString chromecastTitle;
    QString chromecastSubtitle;
    QUrl chromecastCoverURL;
    QString chromecastTrailerId;

    // What a cast load carries: only the fields that hold a value, never the label, icon,
    // position, target or playback paths.
    static std::optional<QVariantMap> customDataFromPlayItem(const std::optional<FVPlayItem> &item);
    static std::optional<FVPlayItem> playItemFromCustomData(const std::optional<QVariantMap> &data);
};
