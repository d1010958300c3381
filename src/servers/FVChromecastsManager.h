#pragma once

#include "servers/FVPlayItem.h"

#include <QString>
#include <optional>

// The cast device manager. The application starts and stops its device scan with the life
// cycle; discovery comes with the casting screens, so the scan only records that it runs.
class FVChromecastsManager {
public:
    // Posted when the cast media, the cast control screen's visibility or the device list change.
    static inline const QString mediaInformationDidChangeNotification =
        QStringLiteral("nChromecastManagerMediaInformationDidChange");
    static inline const QString controlVisibleDidChangeNotification =
        QStringLiteral("nChromecastManagerControlVisibleDidChange");
    static inline const QString devicesDidChangeNotification = QStringLiteral("nChromecastManagerDevicesDidChange");

    static FVChromecastsManager &sharedManager();

    void startScan() { m_scanning = true; }
    void stopScan() { m_scanning = false; }
    bool isScanning() const { return m_scanning; }

    // The item being cast; none while nothing is.
    const std::optional<FVPlayItem> &playItem() const { return m_playItem; }
    void setPlayItem(const std::optional<FVPlayItem> &item) { m_playItem = item; }

private:
    FVChromecastsManager() = default;

    bool m_scanning = false;
    std::optional<FVPlayItem> m_playItem;
};
