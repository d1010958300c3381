#pragma once

#include "platform/foundation/Operation.h"

#include <QString>
#include <functional>
#include <memory>

// The kinds of single-item work. Screens select queue entries and start/stop reports by these
// numbers, so the raw values never change.
enum class FVNetworkOperationType : quint64 {
    None = 0,
    RemoveFromCollection = 2,
    AddToDatabase = 3,
    AddConnectedMovie = 4,
    RemoveFromDatabase = 5,
    UpdateInDatabase = 6,
    UploadPersonalData = 8,
    ContributeData = 9,
    ContributeUserCreatedItem = 10,
    ContributeCovers = 11,
    ContributeNewEpisode = 12,
    UpdateCountryAndLanguage = 13,
    MovieUserSelectedImage = 14,
    SerieUserSelectedImage = 15,
    LoadFiltersPreferences = 16,
    LoadGroupsPreferences = 17,
    UploadFiltersPreferences = 18,
    UploadGroupsPreferences = 19,
};

// One piece of single-item work on the synchroniser's queue, tagged with the service id of the
// item it works on (none for work not tied to one item) and its kind.
class FVNetworkOperation : public platform::Operation {
public:
    // The block gets its operation weakly, only to ask whether it was cancelled.
    using ExecutionBlock = std::function<void(const std::weak_ptr<FVNetworkOperation> &operation)>;

    FVNetworkOperation() = default;

    QString serviceId() const;
    void setServiceId(const QString &serviceId);
    quint64 operationType() const { return m_operationType; }
    void setOperationType(quint64 type) { m_operationType = type; }
    void setOperationType(FVNetworkOperationType type) { m_operationType = quint64(type); }

    // Exactly one block per operation; a second one replaces the first.
    void addExecutionBlock(ExecutionBlock block);

    // A gone operation counts as not cancelled.
    static bool isCancelled(const std::weak_ptr<FVNetworkOperation> &operation);
    using platform::Operation::isCancelled;

protected:
    void main() override;

private:
    mutable std::mutex m_fieldsMutex;
    QString m_serviceId;
    std::atomic<quint64> m_operationType{0};
    ExecutionBlock m_block;
};
