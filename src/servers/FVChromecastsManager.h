#pragma once

// The cast device manager. The application starts and stops its device scan with the life
// cycle; discovery comes with the casting screens, so the scan only records that it runs.
class FVChromecastsManager {
public:
    static FVChromecastsManager &sharedManager();

    void startScan() { m_scanning = true; }
    void stopScan() { m_scanning = false; }
    bool isScanning() const { return m_scanning; }

private:
    FVChromecastsManager() = default;

    bool m_scanning = false;
};
