/*
 * Asks a user for an avatar at the view's size and puts it in later, when the answer comes. The
 * caller's map ties the two halves together: load writes down which user the cell now stands for,
 * and the answer is compared with that entry before it touches the view. cancel takes the entry
 * out and withdraws the request.
 */
#include "friends-ui/FriendsAvatarLoading.h"

#include "platform/foundation/Device.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/TableViewCell.h"
#include "ui/transitions/FadeCoverAnimation.h"

#include <QObject>
#include <QPointer>

namespace FriendsAvatarLoading {

void load(Requests &requests, platform::TableViewCell *cell, platform::ImageView *avatar, const std::shared_ptr<User> &user,
          QObject *owner)
{
    if (!cell || !avatar || !user)
        return;
    requests.insert(cell, user);
    QPointer<QObject> guard(owner);
    QPointer<platform::TableViewCell> target(cell);
    QPointer<platform::ImageView> view(avatar);
    // The map lives in the owner, so this plain pointer is good only as long as the owner is; the
    // callback therefore tests guard before it reads the map.
    Requests *pending = &requests;
    // Held weakly, so a waiting callback does not keep the user alive; the strong hold is the
    // map's entry.
    const std::weak_ptr<User> asked = user;
    user->resizeAvatarIfNeededWithSize(avatar->frame().size(), [guard, target, view, pending, asked](const std::optional<QImage> &image) {
        if (!guard || !target || !view || !image || image->isNull())
            return;
        // The row shows another user by now.
        if (pending->value(target.data()) != asked.lock())
            return;
        view->setImage(platform::Image(*image, platform::Device::scale()));
        FadeCoverAnimation::startCoverFadeAnimation(view);
    });
}

void cancel(Requests &requests, platform::TableViewCell *cell, platform::ImageView *avatar)
{
    // take also removes the entry, and gives null for a cell without one, so a second cancel does
    // nothing.
    const std::shared_ptr<User> user = requests.take(cell);
    if (user && avatar)
        user->cancelResizeAvatarWithSize(avatar->frame().size());
}

} // namespace FriendsAvatarLoading
