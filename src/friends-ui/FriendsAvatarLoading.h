#pragma once

#include "service/User.h"

#include <QHash>
#include <memory>

class QObject;

namespace platform {
class ImageView;
class TableViewCell;
} // namespace platform

// Avatars of the rows of the friends screens: asked for when a row is about to show, at the
// size of its avatar view, and put in with the cover fade if the row still shows that user;
// the wait is called off when the row leaves the screen.
namespace FriendsAvatarLoading {

using Requests = QHash<platform::TableViewCell *, std::shared_ptr<User>>;

// `requests` belongs to `owner`; nothing arrives once the owner is gone.
void load(Requests &requests, platform::TableViewCell *cell, platform::ImageView *avatar, const std::shared_ptr<User> &user,
          QObject *owner);
void cancel(Requests &requests, platform::TableViewCell *cell, platform::ImageView *avatar);

} // namespace FriendsAvatarLoading
