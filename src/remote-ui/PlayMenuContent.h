#pragma once

#include "remote-control/RemoteModel.h"
#include "ui/services/DetailsPlayMenu.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QVariantList>
#include <functional>
#include <optional>

class CollectionItem;

// The play menu of a record: on this device, on the remote targets and on cast devices.
namespace PlayMenuContent {

// What the menu reads of the home server, the remote control and casting. By default the
// application's own managers answer; tests install their own.
struct Sources {
    std::function<bool()> downloadsEnabled;
    std::function<bool()> isStreamMode;
    // The finished downloads of a title.
    std::function<QVariantList(const QString &titleId)> loadedItemsForTitleID;
    // The file of a finished download; none when it has no file.
    std::function<std::optional<QUrl>(const QVariantMap &download)> urlForItem;
    std::function<bool()> isRemoteEnabled;
    std::function<RemoteModelList()> remoteTargets;
    std::function<bool()> hasCastDevices;

    static Sources &shared();
    static void reset();
};

inline const QString onThisDeviceTitle = QStringLiteral("On this device");
inline const QString remoteTitle = QStringLiteral("Remote");
inline const QString castTitle = QStringLiteral("On Chromecast Devices");

// None (an empty list) for a series.
QList<PlayMenuSection> generatePlayMenuContent(const CollectionItem &item);
// Installs it as the details screen's play menu.
void install();

// "Germany, 2019": the parts that are there, joined by ", ".
QString castSubtitle(const QString &country, const QString &year);
// The entry's icon, a template image.
QImage iconNamed(const QString &name);

} // namespace PlayMenuContent
