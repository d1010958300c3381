// The details screen's background loads and the animation queue that brings their results on
// screen one at a time.

#include "details/DetailsMediaLoader.h"

#include "collection/BoxedCoverImage.h"
#include "details/DetailsBackgroundWork.h"
#include "settings/SyncSettings.h"
#include "ui/services/DetailsPlayMenu.h"
#include "details/DetailsScreenKinds.h"
#include "details/DetailsTopViewCollectionViewCell.h"
#include "friends/FriendUser.h"
#include "model/CoverImageType.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/ActivityIndicator.h"
#include "platform/views/CollectionView.h"
#include "platform/views/ImageView.h"
#include "platform/views/SegmentedControl.h"
#include "service/MainXMLParser.h"
#include "service/ServiceCommands.h"
#include "service/User.h"
#include "settings/ErrorAlert.h"
#include "settings/ImageBlur.h"
#include "settings/Toolbox.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QMap>
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace {

// Read afresh on each call, since the setting can change between the start of a load and the turn
// of its animation.
bool displayBackdrops()
{
    return platform::SettingsStore::standard().value(QStringLiteral("DisplayBackdrops")).toBool();
}

// Gives the type name the rating request needs. Other item types give an empty string, which
// updateRatingIfNeeded takes as having no rating to ask for.
QString elementType(CollectionItemType type)
{
    switch (type) {
    case CollectionItemType::DiscTitle:
        return QStringLiteral("DiscTitle");
    case CollectionItemType::TVSeries:
        return QStringLiteral("TVSeries");
    case CollectionItemType::Movie:
        return QStringLiteral("Movie");
    default:
        return {};
    }
}

// Two ratings are the same when both are missing or both hold the same number.
bool sameRating(const QVariant &a, const QVariant &b)
{
    if (!a.isValid() || a.isNull() || !b.isValid() || b.isNull())
        return (!a.isValid() || a.isNull()) && (!b.isValid() || b.isNull());
    return a.toDouble() == b.toDouble();
}

} // namespace

DetailsMediaLoader::DetailsMediaLoader(Host host)
    : m_host(std::move(host)), m_queue(std::make_unique<platform::OperationQueue>(QStringLiteral("details"))),
      m_inFriendsCollectionQueue(std::make_unique<platform::OperationQueue>(QStringLiteral("details friends")))
{
    // One operation at a time keeps covers, backdrop, trailer and rating in the order they were
    // enqueued. Friends have a queue of their own, so a slow lookup there does not hold up the
    // media.
    m_queue->setMaxConcurrentOperationCount(1);
    m_inFriendsCollectionQueue->setMaxConcurrentOperationCount(1);
}

DetailsMediaLoader::~DetailsMediaLoader()
{
    cancelAll();
}

void DetailsMediaLoader::cancelAll()
{
    // The tasks check cancelled() between their steps and again on the main queue, so a task that
    // is already under way drops its result at the next check.
    m_queue->cancelAllOperations();
    m_inFriendsCollectionQueue->cancelAllOperations();
}

void DetailsMediaLoader::reset()
{
    // Cancelling comes first, so that a result of the old record still on its way cannot refill
    // the images cleared below.
    cancelAll();
    m_frontCoverBoxed = {};
    m_backCoverBoxed = {};
    m_backdrop = {};
    m_backdropBlured = {};
    m_host.collectionView()->setBackgroundView(nullptr);
    if (DetailsTopViewCollectionViewCell *top = m_host.topCell()) {
        top->coverBoxedImageView()->setImage({});
        top->coverBackBoxedImageView()->setImage({});
    }
    // Kinds still waiting belong to the old record. Clearing the running list as well matters
    // because a kind left in it would hold back the new record's covers and backdrop.
    m_animationsQueue.clear();
    m_runningAnimations.clear();
}

void DetailsMediaLoader::setCoverActivityIndicator(platform::ActivityIndicator *indicator)
{
    m_coverActivityIndicator = indicator;
}

bool DetailsMediaLoader::isLoadingCovers() const
{
    // The indicator is held by a QPointer, so one that was never set or is already destroyed reads
    // as not loading.
    return m_coverActivityIndicator && m_coverActivityIndicator->isAnimating();
}

void DetailsMediaLoader::configureTopCell(DetailsTopViewCollectionViewCell *top) const
{
    top->coverBoxedImageView()->setImage(m_frontCoverBoxed);
    // The title and tag are filled in only when the last decision was to show the button. That
    // decision is made in updateTrailerButtonAnimated, which stores it even while there is no head
    // cell.
    if (!m_playButtonShown)
        return;
    // A title can only be set on a segment that exists, so a control without segments gets its
    // first one here.
    if (top->playButton()->numberOfSegments() == 0)
        top->playButton()->insertSegment(m_playButtonTitle, 0);
    else
        top->playButton()->setTitleForSegment(m_playButtonTitle, 0);
    top->playButton()->setTag(m_playButtonTag);
}

void DetailsMediaLoader::retintBackdrop()
{
    if (m_backdrop.isNull())
        return;
    // The tint is laid over the untouched m_backdrop, not over the previous result, so repeated
    // theme changes do not pile tints on each other. The new image replaces the old one at once,
    // without going through the animation queue.
    m_backdropBlured = ImageBlur::bluredImageWithBlurRadius(
        m_backdrop, 0, FVThemeManager::sharedManager().colorForKey(ThemeKey::DetailsBackdropTintColor));
    showBackdropBehindContent();
}

// ---- friends who own the title

void DetailsMediaLoader::loadFriendTileListIfNeeded()
{
    // Told before any check, so the screen drops the previous friends at once. This answer also
    // stands when there is no item, the permission is missing or the request fails.
    m_host.friendsFound(false);
    const CollectionItemPtr item = m_host.item();
    if (!item || !m_host.ownerSupports(UserPermissionSocial))
        return;
    QPointer<DetailsMediaLoader> guard(this);
    // The task works on the captured item and uses guard only on the main queue, because the
    // loader may be destroyed while the request runs.
    DetailsBackgroundWork::enqueue(*m_inFriendsCollectionQueue, [guard, item](const DetailsBackgroundWork::Cancelled &cancelled) {
        const platform::Result<QVariant> reply = item->loadCollectionItemsInFriendCollection();
        if (cancelled())
            return;
        QVariantMap content;
        if (reply.ok()) {
            // Copies are collected by localized group name, and those without a record or a group
            // name are left out. Copies a and b in "Movies" and c in "Series" give the content
            // "Movies" = [a, b], "Series" = [c] and "sections" = ["Movies", "Series"].
            QMap<QString, CollectionItemList> groups;
            QStringList order;
            for (const MainXMLParser::FriendOwnedItem &owned : reply.value().value<QList<MainXMLParser::FriendOwnedItem>>()) {
                const QString group = owned.record ? owned.record->groupNameLocalized() : QString();
                if (group.isEmpty())
                    continue;
                // Each copy is shown with the friend who owns it.
                owned.record->setUser(std::make_shared<FriendUser>(owned.owner));
                groups[group].append(owned.record);
            }
            for (auto it = groups.cbegin(); it != groups.cend(); ++it)
                content.insert(it.key(), QVariant::fromValue(it.value()));
            // The "sections" key is added only when there are groups. An empty list of sections
            // would make the content non-empty, and the screen would be told that friends were
            // found.
            if (!content.isEmpty()) {
                QStringList sections = groups.keys();
                std::sort(sections.begin(), sections.end());
                content.insert(QStringLiteral("sections"), sections);
            }
        }
        const std::optional<platform::Error> error = reply.ok() ? std::nullopt : std::optional(reply.error());
        platform::DispatchQueue::main().async([guard, content, error, cancelled] {
            // Checked again here, since the loader can be reset or destroyed between the posting
            // of this block and its run.
            if (!guard || cancelled())
                return;
            // A failure is only logged, with no alert, and the content from an earlier load is not
            // overwritten.
            if (error) {
                platform::logLine(QStringLiteral("Error getting in friends collection statuses %1").arg(error->toString()));
                return;
            }
            // Stored before the callback, so that the screen can already read the new content
            // through inFriendCollectionContent() when it is told.
            guard->m_inFriendCollectionContent = content;
            guard->m_host.friendsFound(!content.isEmpty());
        });
    });
}

// ---- covers

void DetailsMediaLoader::loadCoversData()
{
    const CollectionItemPtr item = m_host.item();
    if (!item)
        return;
    if (m_coverActivityIndicator)
        m_coverActivityIndicator->startAnimating();
    // Asked here and not in the task, so the answer belongs to the item captured with it even if
    // the screen moves on to another record.
    const bool stored = m_host.storedInCatalogue();
    qint64 size = 1;
    // An iPad asks for size 2 at a display scale of exactly 2.0 and for size 1 otherwise; other
    // devices use the size chosen in the settings. The value matters only for a record that is not
    // in the catalogue, as a stored one makes no request.
    if (Toolbox::isIPad())
        size = platform::Device::scale() == 2.0 ? 2 : 1;
    else
        size = SyncSettings::shared().synchronizationCoverSize();
    QPointer<DetailsMediaLoader> guard(this);
    DetailsBackgroundWork::enqueue(*m_queue, [guard, item, stored, size](const DetailsBackgroundWork::Cancelled &cancelled) {
        std::optional<platform::Error> error;
        // Only a record from outside the catalogue fetches its covers from the server. An error
        // does not end the task: it travels to the main queue, where the activity indicator has to
        // be stopped as well.
        if (!stored) {
            const platform::Status status = item->loadDataFromServer(
                {{QStringLiteral("LoadFrontCoverKey"), size}, {QStringLiteral("LoadBackCoverKey"), size}}, LoadDataSource::OnlineTitle);
            if (!status.ok())
                error = status.error();
        }
        // Cancellation is checked after the download and after each boxing step, so a record the
        // user has left costs no more than the step in progress.
        if (cancelled())
            return;
        const QString title = item->conclusiveTitle();
        const platform::Image front = BoxedCoverImage::boxedCoverImageWithCover(
            item->frontCover(), int(CoverImageType::DetailsFront), CollectionItem::coverSizeForType(CoverImageType::DetailsFront),
            item->discType(), title);
        if (cancelled())
            return;
        const QImage backCover = item->backCover();
        // A missing back cover stays a null image instead of becoming an empty box. The covers
        // animation tests for that null to decide whether to bring in the back at all.
        const platform::Image back = backCover.isNull()
            ? platform::Image()
            : BoxedCoverImage::boxedCoverImageWithCover(backCover, int(CoverImageType::DetailsBack),
                                                        CollectionItem::coverSizeForType(CoverImageType::DetailsBack),
                                                        item->discType());
        if (cancelled())
            return;
        platform::DispatchQueue::main().async([guard, front, back, error, cancelled] {
            if (!guard || cancelled())
                return;
            DetailsMediaLoader &screen = *guard;
            if (screen.m_coverActivityIndicator)
                screen.m_coverActivityIndicator->stopAnimating();
            if (error) {
                ErrorAlert::showInAlertView(*error);
                // On an error both images are emptied, yet the animation is still queued, so the
                // head cell is brought in line with the cleared state.
                screen.m_frontCoverBoxed = {};
                screen.m_backCoverBoxed = {};
            } else {
                screen.m_frontCoverBoxed = front;
                screen.m_backCoverBoxed = back;
            }
            // A new pair of covers starts with the front, whichever side the user had turned to
            // before.
            screen.m_isFrontCover = true;
            screen.addAnimationWithType(DetailsAnimation::covers);
        });
    });
}

// ---- backdrop

void DetailsMediaLoader::loadBackdropIfNeeded()
{
    const CollectionItemPtr item = m_host.item();
    if (!item || !displayBackdrops())
        return;
    // The colour is read before the work is queued, so the task does not touch the theme manager
    // from the background.
    const QColor tint = FVThemeManager::sharedManager().colorForKey(ThemeKey::DetailsBackdropTintColor);
    QPointer<DetailsMediaLoader> guard(this);
    DetailsBackgroundWork::enqueue(*m_queue, [guard, item, tint](const DetailsBackgroundWork::Cancelled &cancelled) {
        const QImage image = item->synchronousLoadBackdrop();
        // A record without a backdrop, or a failed load, ends quietly: no animation is queued and
        // the background stays as it is.
        if (image.isNull() || cancelled())
            return;
        const QImage tinted = ImageBlur::bluredImageWithBlurRadius(image, 0, tint);
        if (cancelled())
            return;
        platform::DispatchQueue::main().async([guard, image, tinted, cancelled] {
            if (!guard || cancelled())
                return;
            // Both versions are kept: the tinted one is shown, and the plain one is what
            // retintBackdrop starts from when the theme changes.
            guard->m_backdrop = image;
            guard->m_backdropBlured = tinted;
            guard->addAnimationWithType(DetailsAnimation::backdrop);
        });
    });
}

// ---- trailer id

void DetailsMediaLoader::loadTrailerIfNeeded()
{
    const CollectionItemPtr item = m_host.item();
    // A record that already has a trailer id needs no request, and neither does one that does not
    // support trailers.
    if (!item || !item->isSupportTrailerLoading() || !item->value(QStringLiteral("youtube_trailer_id")).toString().isEmpty())
        return;
    QPointer<DetailsMediaLoader> guard(this);
    DetailsBackgroundWork::enqueue(*m_queue, [guard, item](const DetailsBackgroundWork::Cancelled &cancelled) {
        const QString serviceId = item->serviceId();
        if (serviceId.isEmpty() || cancelled())
            return;
        const platform::Result<QVariant> reply = ServiceCommands::loadDiscTitleMobileTrailer(serviceId);
        // Errors and empty replies end silently and leave the play button as it was last decided.
        if (!reply.ok() || cancelled())
            return;
        const QVariantMap trailer = reply.value().toMap();
        if (trailer.isEmpty())
            return;
        platform::DispatchQueue::main().async([guard, item, trailer, cancelled] {
            if (!guard || cancelled())
                return;
            // Shown, not stored: the next synchronisation brings the stored value.
            item->setDataValue(trailer.value(QStringLiteral("youtube_trailer_id")), QStringLiteral("youtube_trailer_id"));
            // The play menu is built from the record, so this has to follow the setting of the id.
            guard->updateTrailerButtonAnimated(true);
        });
    });
}

// ---- rating

void DetailsMediaLoader::updateRatingIfNeeded()
{
    const CollectionItemPtr item = m_host.item();
    if (!item)
        return;
    const QString type = elementType(item->itemType());
    if (type.isEmpty())
        return;
    // Remembered before the request, so that an unchanged rating leads to no write to the database
    // and no refresh of the screen.
    const QVariant old = item->serviceRating();
    QPointer<DetailsMediaLoader> guard(this);
    // A friend's copy of a title the user owns comes from the service: it must never be saved
    // over the user's own row, so only a record loaded from the catalogue is saved.
    const bool savable = m_host.storedInCatalogue();
    DetailsBackgroundWork::enqueue(*m_queue, [guard, item, type, old, savable](const DetailsBackgroundWork::Cancelled &cancelled) {
        const QString serviceId = item->serviceId();
        if (serviceId.isEmpty() || cancelled())
            return;
        const platform::Result<QVariant> reply = ServiceCommands::loadElementRating(serviceId, type);
        if (!reply.ok() || cancelled())
            return;
        if (sameRating(reply.value(), old))
            return;
        item->setServiceRating(reply.value());
        // The result is dropped on purpose: the new rating is already in the record and is shown
        // even if saving fails.
        if (savable)
            (void)item->saveToDatabase();
        platform::DispatchQueue::main().async([guard, cancelled] {
            if (guard && !cancelled())
                guard->m_host.ratingChanged();
        });
    });
}

// ---- the animation queue

void DetailsMediaLoader::addAnimationWithType(unsigned type)
{
    // Tries to start at once. If the front entry has to wait, the new one stays in line until a
    // running animation finishes, another is added or the screen reports the end of scrolling.
    m_animationsQueue.append(type);
    startNextAnimation();
}

// Each path that puts a kind in the running list has to end here. A kind left there would block
// its own next run, and any leftover would block the backdrop.
void DetailsMediaLoader::finishAnimation(unsigned type)
{
    m_runningAnimations.removeOne(type);
    startNextAnimation();
}

// Puts the tinted backdrop up in one step, with no cross-dissolve, no scroll lock and no entry in
// the running list.
void DetailsMediaLoader::showBackdropBehindContent()
{
    auto *background = new platform::ImageView(platform::Image(m_backdropBlured, platform::Device::scale()));
    background->setContentMode(platform::ImageView::ContentMode::AspectFill);
    background->setClipsToBounds(true);
    m_host.collectionView()->setBackgroundView(background);
}

// Looks only at the front of the queue, and an entry that cannot start yet stays there and holds
// back those behind it. With covers running, an added backdrop waits; a play button added after it
// waits too, though with nothing ahead of it, it could run beside the covers. When the covers
// finish, the backdrop starts.
void DetailsMediaLoader::startNextAnimation()
{
    if (m_animationsQueue.isEmpty())
        return;
    const unsigned kind = m_animationsQueue.constFirst();
    QPointer<DetailsMediaLoader> guard(this);
    DetailsTopViewCollectionViewCell *top = m_host.topCell();
    switch (kind) {
    case DetailsAnimation::covers: {
        // Returns without removing the entry, so a second covers request runs once the first has
        // finished.
        if (m_runningAnimations.contains(DetailsAnimation::covers))
            return;
        m_animationsQueue.removeFirst();
        m_runningAnimations.append(DetailsAnimation::covers);
        if (!top) {
            // The head is scrolled away: it shows the covers when it comes back.
            finishAnimation(DetailsAnimation::covers);
            return;
        }
        QPointer<DetailsTopViewCollectionViewCell> cell(top);
        platform::View::transition(top->coverBoxedImageView(), 0.4, platform::View::Transition::CrossDissolve,
                                   [top, this] { top->coverBoxedImageView()->setImage(m_frontCoverBoxed); },
                                   [guard, cell](bool) {
                                       if (!guard)
                                           return;
                                       // The back cover is brought in only on an iPad. Elsewhere,
                                       // or when the head cell has gone during the transition, the
                                       // front cover ends the animation.
                                       if (!Toolbox::isIPad() || !cell) {
                                           guard->finishAnimation(DetailsAnimation::covers);
                                           return;
                                       }
                                       // Set even when null, so that the back of an earlier load
                                       // does not stay in the view.
                                       cell->coverBackBoxedImageView()->setImage(guard->m_backCoverBoxed);
                                       if (guard->m_backCoverBoxed.isNull()) {
                                           guard->finishAnimation(DetailsAnimation::covers);
                                           return;
                                       }
                                       // Changing the constant moves nothing yet. The
                                       // layoutIfNeeded inside the animation block applies it, so
                                       // the shift to make room for the back cover is animated
                                       // along with its fade-in.
                                       cell->topContainerBottomOffsetConstraint().setConstant(
                                           cell->coverBackBoxedImageView()->frame().height());
                                       platform::View::animate(
                                           0.3,
                                           [cell] {
                                               cell->coverBackBoxedImageView()->setAlpha(1);
                                               cell->layoutIfNeeded();
                                           },
                                           [guard](bool) {
                                               if (guard)
                                                   guard->finishAnimation(DetailsAnimation::covers);
                                           });
                                   });
        return;
    }
    case DetailsAnimation::backdrop: {
        // The backdrop runs alone and not during scrolling. It keeps its place at the front, and
        // the end of scrolling or of the last running animation tries it again.
        if (m_host.isScrolling() || !m_runningAnimations.isEmpty())
            return;
        m_animationsQueue.removeFirst();
        // The setting may have been switched off while the entry waited. The entry is then dropped
        // and the next one gets its turn.
        if (m_backdropBlured.isNull() || !displayBackdrops()) {
            startNextAnimation();
            return;
        }
        m_runningAnimations.append(DetailsAnimation::backdrop);
        // Scrolling stays off until the completion below turns it on again, so the user cannot
        // start to scroll in the middle of the transition.
        m_host.collectionView()->setScrollEnabled(false);
        // The view is installed without an image, so the cross-dissolve goes from an empty
        // background to the backdrop.
        auto *background = new platform::ImageView;
        background->setContentMode(platform::ImageView::ContentMode::AspectFill);
        background->setClipsToBounds(true);
        m_host.collectionView()->setBackgroundView(background);
        const platform::Image image(m_backdropBlured, platform::Device::scale());
        platform::View::transition(background, 0.4, platform::View::Transition::CrossDissolve,
                                   [background, image] { background->setImage(image); },
                                   [guard](bool) {
                                       if (!guard)
                                           return;
                                       guard->m_host.collectionView()->setScrollEnabled(true);
                                       guard->finishAnimation(DetailsAnimation::backdrop);
                                   });
        return;
    }
    case DetailsAnimation::showPlayButton:
    case DetailsAnimation::hidePlayButton: {
        if (m_runningAnimations.contains(kind))
            return;
        m_animationsQueue.removeFirst();
        const bool show = kind == DetailsAnimation::showPlayButton;
        // Nothing to animate when the head cell is away or the button is already in the wanted
        // state: with alpha 1 and a show request, both sides are true and the entry is skipped.
        if (!top || (top->playButton()->alpha() != 0) == show) {
            startNextAnimation();
            return;
        }
        m_runningAnimations.append(kind);
        QPointer<DetailsTopViewCollectionViewCell> cell(top);
        // Except on an iPad, the button's container also opens or closes, to playButtonHeight() or
        // 0, and the layoutIfNeeded below animates that change. On an iPad only the alpha changes.
        if (!Toolbox::isIPad())
            top->playButtonContainerHeightConstraint().setConstant(show ? DetailsTopViewCollectionViewCell::playButtonHeight() : 0);
        platform::View::animate(
            0.3,
            [cell, show] {
                if (!cell)
                    return;
                cell->playButton()->setAlpha(show ? 1 : 0);
                if (!Toolbox::isIPad())
                    cell->layoutIfNeeded();
            },
            [guard, kind](bool) {
                if (guard)
                    guard->finishAnimation(kind);
            });
        return;
    }
    default:
        // An unknown kind is thrown away, as it would otherwise stay at the front and block the
        // queue for good.
        m_animationsQueue.removeFirst();
        startNextAnimation();
    }
}

void DetailsMediaLoader::updateTrailerButtonAnimated(bool animated)
{
    const CollectionItemPtr item = m_host.item();
    QList<FVPlayItem> items;
    // The sections are flattened into one list, because only the number and kind of entries decide
    // the button.
    if (item)
        for (const PlayMenuSection &section : DetailsPlayMenu::generatePlayMenuContent(*item))
            items.append(section.items);
    DetailsTopViewCollectionViewCell *top = m_host.topCell();
    bool show = true;
    QString title;
    int tag = 0;
    // A single entry of play type 3 gives "TRAILER" with tag 1. Any other non-empty list, such as
    // a trailer plus one more entry, gives "PLAY" with tag 2, and an empty list hides the button.
    if (items.size() == 1 && items.constFirst().playItemType == 3) {
        title = platform::localized(QStringLiteral("Trailer")).toUpper();
        tag = 1;
    } else if (!items.isEmpty()) {
        title = platform::localized(QStringLiteral("Play")).toUpper();
        tag = 2;
    } else {
        show = false;
    }
    // Kept even when there is no head cell now, for configureTopCell to apply to the next one.
    m_playButtonShown = show;
    m_playButtonTitle = title;
    m_playButtonTag = tag;
    if (top) {
        platform::SegmentedControl *button = top->playButton();
        // When hiding, the old title and tag are left alone, so the button does not lose its text
        // while it fades out.
        if (show) {
            if (button->numberOfSegments() == 0)
                button->insertSegment(title, 0);
            else
                button->setTitleForSegment(title, 0);
            button->setTag(tag);
        }
        // Pending layout is settled here, outside any animation block, so that the animation
        // queued below starts from finished frames.
        top->contentView()->setNeedsLayout();
        top->contentView()->layoutIfNeeded();
    }
    if (animated) {
        // The alpha and height are left to the queue, which compares the current alpha with the
        // wanted state to see whether there is anything to do.
        addAnimationWithType(show ? DetailsAnimation::showPlayButton : DetailsAnimation::hidePlayButton);
        return;
    }
    if (top) {
        // Without animation the same end state is set directly: alpha 1 or 0 and, except on an
        // iPad, the full or zero container height.
        top->playButton()->setAlpha(show ? 1 : 0);
        if (!Toolbox::isIPad())
            top->playButtonContainerHeightConstraint().setConstant(show ? DetailsTopViewCollectionViewCell::playButtonHeight() : 0);
    }
}

