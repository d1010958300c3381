#pragma once

#include "model/CollectionItem.h"
#include "platform/foundation/Error.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

// The parameters of a title's Facebook post ("name", "description", "caption", "picture",
// "actions"), built per kind of record. Runs on a worker: it loads the title's cover addresses
// from the service and waits for them.
namespace SocialPostContent {

// None without an error when the title to post is missing; none with the error when the
// service load failed. The names travel with the post but no kind uses them.
std::optional<QVariantMap> dataToPostFacebook(const CollectionItemPtr &item, const QString &postType,
                                              const QStringList &names, platform::Error &error);

// At most 150 UTF-16 units, cut where no surrogate pair is split, then "...".
QString shortenedDescription(const QString &description);

// "a, b", or the one value present, or "".
QString joinedCaption(const QString &first, const QString &second);

} // namespace SocialPostContent
