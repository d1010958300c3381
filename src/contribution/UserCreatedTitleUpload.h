#pragma once

#include "contribution/ContributeUserCreatedItemResponseModel.h"
#include "platform/foundation/Error.h"

#include <QImage>
#include <QString>
#include <optional>

class DiscItem;

// A user-created disc title on its way to the service: first as one of the user's own titles,
// then as a contribution of its data and covers. Both block on the network (the synchroniser's
// queue only), send silently and work on the operation's own copy of the record, which ends
// reloaded from the service and saved.
namespace UserCreatedTitleUpload {

// Covers, evidence image and personal-title document, then "UploadPersonalTitleDataAndCovers".
// The record takes the service id of the reply. The reply's synchronisation stamp is stored only
// once the reload and the save have succeeded, so a failed reload never leaves the device
// counted as synchronised with stale data.
platform::Status uploadAsPersonalData(DiscItem &item, const QImage &evidenceImage,
                                      const std::optional<QString> &userMessage);

// Covers, evidence image and the two title documents, then "ContributeDiscTitleDataAndCovers".
// None for a record without a service id (nothing is sent); otherwise a model with the reply or
// the error of the step that failed.
std::optional<ContributeUserCreatedItemResponseModel> contributeAsUserCreated(DiscItem &item,
                                                                             const QImage &evidenceImage,
                                                                             const std::optional<QString> &userMessage);

} // namespace UserCreatedTitleUpload
