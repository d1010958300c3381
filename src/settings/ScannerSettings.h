#pragma once

#include "settings/SettingsPart.h"

#include <QList>
#include <QVariantMap>
#include <functional>
#include <memory>

class CollectionItem;
using CollectionItemList = QList<std::shared_ptr<CollectionItem>>;

// The barcode scanner: sound, torch, the multiscan mode with its kept results, and the
// scanner's country.
//
// A part of the one settings store (see SettingsPart).
class ScannerSettings : public SettingsPart<ScannerSettings> {
public:
    bool isBarcodeScannerMuteEnabled() const;
    void setIsBarcodeScannerMuteEnabled(bool enabled);
    bool isBarcodeScannerFlashEnabled() const;
    void setIsBarcodeScannerFlashEnabled(bool enabled);
    bool isBarcodeScannerMultiscanAlertShown() const;
    void setIsBarcodeScannerMultiscanAlertShown(bool shown);
    QVariantMap scannerCountry() const;
    void setScannerCountry(const QVariantMap &country);
    CollectionItemList cachedMultiscanResults() const;
    void setCachedMultiscanResults(const CollectionItemList &items);
    // Reads, changes and stores the kept results as one step, so an add finishing on its own
    // thread and the scan screen saving new results never write over each other's change.
    void updateCachedMultiscanResults(const std::function<void(CollectionItemList &)> &change);
    // How records become archives and back; the record model installs it, so the store keeps
    // scanned records without knowing their kinds. Until then none are kept.
    struct RecordArchiving {
        std::function<QVariantMap(const CollectionItem &)> encode;
        std::function<std::shared_ptr<CollectionItem>(const QVariantMap &)> decode;
    };
    static void setRecordArchiving(RecordArchiving archiving);
    bool isBarcodeMultiscanEnabled() const;
    void setIsBarcodeMultiscanEnabled(bool enabled);

private:
    friend class UserDefaultsManager;
    ScannerSettings() = default;
    ~ScannerSettings() = default;
};
