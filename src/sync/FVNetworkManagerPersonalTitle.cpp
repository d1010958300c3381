#include "sync/FVNetworkManager.h"

#include "model/DiscItem.h"

// The operation that sends a user's own version of a stored title (data, covers, evidence image)
// as personal data of the copy.

namespace {

// Disc titles send their title document and covers; other kinds send nothing and answer
// nothing. The disc title's document and file uploads are not built yet, so it says so rather
// than report a success that sent nothing.
platform::Status uploadAsPersonalData(const CollectionItemPtr &item, const QImage &, const std::optional<QString> &)
{
    if (std::dynamic_pointer_cast<DiscItem>(item))
        return FVNetworkManager::notAvailableYetError();
    return {};
}

} // namespace

std::shared_ptr<FVNetworkOperation> FVNetworkManager::uploadPersonalTitleDataOperationForItem(
    const CollectionItemPtr &item, const QImage &evidenceImage, const std::optional<QString> &userMessage)
{
    // Callers pass the record they show: a programming error.
    if (!item)
        qFatal("uploadPersonalTitleDataOperationForItem: the operation needs a record");
    constexpr quint64 type = quint64(FVNetworkOperationType::UploadPersonalData);
    auto operation = std::make_shared<FVNetworkOperation>();
    operation->setServiceId(item->serviceId());
    operation->setOperationType(type);
    operation->addExecutionBlock([self = shared_from_this(), item, evidenceImage, userMessage](
                                     const std::weak_ptr<FVNetworkOperation> &weakOperation) {
        const QString serviceId = item->serviceId();
        const auto cancelled = [&] { return FVNetworkOperation::isCancelled(weakOperation); };
        self->syncOperationDidStart(serviceId, type);
        const QVariantMap state = self->synchronousSyncStateCheck();
        if (cancelled()) {
            self->syncOperationDidStop(serviceId, std::nullopt, type);
            return;
        }
        if (state.contains(QStringLiteral("error"))) {
            const auto error = state.value(QStringLiteral("error")).value<platform::Error>();
            self->syncOperationDidStop(serviceId, error, type);
            self->_endSyncWithError(error, false, false);
            return;
        }
        if (!state.value(QStringLiteral("synchronized")).toBool()) {
            self->syncOperationDidStop(serviceId, notSyncedError(), type);
            self->_endSyncWithError(std::nullopt, true, false);
            return;
        }
        const platform::Status uploaded = uploadAsPersonalData(item, evidenceImage, userMessage);
        if (cancelled()) {
            self->syncOperationDidStop(serviceId, std::nullopt, type);
            return;
        }
        if (!uploaded.ok()) {
            self->syncOperationDidStop(serviceId, uploaded.error(), type);
            self->_endSyncWithError(uploaded.error(), false, false);
            return;
        }
        self->syncOperationDidStop(serviceId, std::nullopt, type);
    });
    return operation;
}
