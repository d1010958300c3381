/*
 * Sends a user's contributions to the service in two steps: the content is uploaded first and
 * yields a file id, then a command refers to that id. Data contributions go as an XML document and
 * images as JPEG. Checks run before the upload, and the first failure ends the operation, so no
 * command is sent without an uploaded file. The class keeps no state of its own between calls.
 */
#include "service/RecordContribution.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "service/APIRequest.h"
#include "service/RecordService.h"
#include "settings/SyncSettings.h"

#include <QBuffer>

// Success is the default-constructed status. The refusal is written to the log and also carries a
// localized text, so callers can pass it on unchanged.
platform::Status RecordContribution::requireKeys(const QStringList &keys)
{
    if (!keys.isEmpty())
        return {};
    platform::logLine(QStringLiteral("Empty keys to upload in contribution"));
    return platform::Error(errorDomain, nothingToSendCode, platform::localized(QStringLiteral("There is nothing to send.")));
}

platform::Status RecordContribution::requireFrontCover(const QImage &front)
{
    if (!front.isNull())
        return {};
    platform::logLine(QStringLiteral("Empty front cover"));
    return platform::Error(errorDomain, nothingToSendCode, platform::localized(QStringLiteral("There is nothing to send.")));
}

// The checks go from cheap to costly, and the document is built only once the id and the keys are
// known to be there. An error from any step is returned as it came.
platform::Result<QString> RecordContribution::uploadDocument(const CollectionItem &item, const QStringList &keys,
                                                             const std::optional<QString> &userMessage)
{
    RecordService::assertOffMainThread();
    if (auto missing = RecordService::requireServiceId(item); !missing.ok())
        return missing.error();
    if (auto empty = requireKeys(keys); !empty.ok())
        return empty.error();
    auto document = item.contributionDataXMLRepresentation(keys, userMessage);
    if (!document)
        return document.error();
    platform::logf("Contributin xml:\n%@", QString::fromUtf8(document.value()));
    return APIRequest::synchronousPostData(document.value(), true);
}

platform::Result<QVariant> RecordContribution::sendDocument(const CollectionItem &item, const QStringList &keys,
                                                           const std::optional<QString> &userMessage,
                                                           const QString &command, QVariantMap params)
{
    // This call also makes the thread, id and key checks, so they are not repeated here.
    auto fileId = uploadDocument(item, keys, userMessage);
    if (!fileId)
        return fileId.error();
    // The parameters are taken by value, so the caller's map stays untouched. An "xmlfile" entry
    // already in them is replaced by the new file id.
    params.insert(QStringLiteral("xmlfile"), fileId.value());
    return RecordService::send(command, params);
}

// Encodes in memory without a temporary file: the buffer writes straight into the byte array,
// which is then posted. An image that cannot be encoded, such as a null one, gives an error and
// nothing is sent.
platform::Result<QString> RecordContribution::uploadJpeg(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPEG", 80))
        return platform::Error(errorDomain, imageNotEncodedCode,
                               platform::localized(QStringLiteral("The image could not be prepared for sending.")));
    return APIRequest::synchronousPostData(bytes, true);
}

ContributionResponseModel RecordContribution::contributeImage(const CollectionItem &item, const QString &command,
                                                              const QImage &front, const QVariantMap &params)
{
    RecordService::assertOffMainThread();
    // Both checks are evaluated when the list is built, before the loop starts. With the id and
    // the cover both missing, the empty cover is still logged, but the error returned is that of
    // the id, which stands first.
    for (const platform::Status &check : {RecordService::requireServiceId(item), requireFrontCover(front)})
        if (!check.ok())
            return ContributionResponseModel(std::nullopt, std::nullopt, check.error());
    auto fileId = uploadJpeg(front);
    if (!fileId)
        return ContributionResponseModel(std::nullopt, std::nullopt, fileId.error());
    QVariantMap parameters = params;
    // These two are inserted after the caller's parameters were copied, so they win over entries
    // of the same name.
    parameters.insert(QStringLiteral("elementid"), item.serviceId());
    parameters.insert(QStringLiteral("filename"), fileId.value());
    auto reply = RecordService::send(command, parameters);
    if (!reply)
        return ContributionResponseModel(std::nullopt, std::nullopt, reply.error());
    // The content of the reply is dropped; three empty values stand for success.
    return ContributionResponseModel(std::nullopt, std::nullopt, std::nullopt);
}

qint64 RecordContribution::coverReloadSize()
{
    // The scale is compared for equality, so a scale of 3.0 gives 1, just as 1.0 does.
    if (platform::Device::isPad())
        return platform::Device::scale() == 2.0 ? 2 : 1;
    return SyncSettings::shared().synchronizationCoverSize();
}
