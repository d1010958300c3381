#pragma once

#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QString>

class DiscItem;

// The three documents with root "Title" that describe one disc title to the service: the
// personal-title document ("UploadPersonalTitleDataAndCovers"), and the user-created title and
// covers documents ("ContributeDiscTitleDataAndCovers"). The file ids are those of the uploaded
// front cover, back cover and evidence image, each empty where nothing was uploaded. They only
// read the record.
namespace TitleDocuments {

// Does not name the files: the command that carries it does.
platform::Result<QByteArray> dataForUserUploadedPersonalDataContributionXMLRepresentation(
    const DiscItem &item, const QString &frontCoverFileUUID, const QString &backCoverFileUUID,
    const QString &evidenceImageFileUUID);
platform::Result<QByteArray> dataForUserCreatedItemContributionXMLRepresentation(const DiscItem &item,
                                                                                 const QString &frontCoverFileUUID,
                                                                                 const QString &backCoverFileUUID,
                                                                                 const QString &evidenceImageFileUUID);
platform::Result<QByteArray> coversDataForUserCreatedItemContributionXMLRepresentation(
    const DiscItem &item, const QString &frontCoverFileUUID, const QString &backCoverFileUUID,
    const QString &evidenceImageFileUUID);

} // namespace TitleDocuments
