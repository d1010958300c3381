#pragma once

#include "platform/foundation/Error.h"
#include "sync/FVNetworkOperation.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

class FVNetworkManager;
class PreferencesContainer;

// The filters and groups preference documents: fetched and merged with this device's copy, or
// sent when changed here.
class PreferenceDocumentSync {
public:
    explicit PreferenceDocumentSync(FVNetworkManager &manager) : m_manager(manager) {}
    PreferenceDocumentSync(const PreferenceDocumentSync &) = delete;
    PreferenceDocumentSync &operator=(const PreferenceDocumentSync &) = delete;

    std::shared_ptr<FVNetworkOperation> loadFiltersPreferencesOperation();
    std::shared_ptr<FVNetworkOperation> loadGroupsPreferencesOperation();
    std::shared_ptr<FVNetworkOperation> uploadFiltersPreferencesOperation();
    std::shared_ptr<FVNetworkOperation> uploadGroupsPreferencesOperation();
    void uploadFiltersPreferencesIfUnuploadedWithSilent(bool silent);
    void uploadGroupsPreferencesIfUnuploadedWithSilent(bool silent);

    // The full synchronisation's check: a load for each document whose stamp differs from the
    // service's, an upload for each marked as not uploaded. The error of the first failed stamp
    // request; the groups document is not asked for once the filters one failed.
    std::optional<platform::Error> checkPreferenceDocuments(QList<std::shared_ptr<FVNetworkOperation>> &operations);

private:
    std::shared_ptr<FVNetworkOperation> makePreferenceLoadOperation(FVNetworkOperationType type,
                                                                   const QString &documentType,
                                                                   void (*merge)(const PreferencesContainer &));
    std::shared_ptr<FVNetworkOperation> makePreferenceUploadOperation(FVNetworkOperationType type, bool filters);
    void uploadPreferencesIfUnuploaded(FVNetworkOperationType type, bool filters, bool silent);

    FVNetworkManager &m_manager;
};
