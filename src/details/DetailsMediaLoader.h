#pragma once

#include "model/CollectionItem.h"
#include "platform/views/Image.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

class DetailsTopViewCollectionViewCell;

namespace platform {
class ActivityIndicator;
class CollectionView;
class OperationQueue;
} // namespace platform

// The details screen's background loads (friends who own the title, covers, backdrop, trailer
// id, rating) on two serial queues, and the animation queue that brings their results on screen
// one at a time. The record's own data loads on the same serial queue, before the media.
class DetailsMediaLoader : public QObject {
    Q_OBJECT
public:
    // What the loader asks of its screen.
    struct Host {
        std::function<CollectionItemPtr()> item;
        // The shown record is the user's own row of the catalogue: covers come from there and a
        // new rating is saved to it.
        std::function<bool()> storedInCatalogue;
        std::function<bool(qint64 permission)> ownerSupports;
        std::function<platform::CollectionView *()> collectionView;
        // Null while the head cell is scrolled away.
        std::function<DetailsTopViewCollectionViewCell *()> topCell;
        std::function<bool()> isScrolling;
        // Friends who own the title were found (or none, or the load starts).
        std::function<void(bool any)> friendsFound;
        std::function<void()> ratingChanged;
    };

    explicit DetailsMediaLoader(Host host);
    ~DetailsMediaLoader() override;

    platform::OperationQueue &queue() const { return *m_queue; }
    platform::OperationQueue &inFriendsCollectionQueue() const { return *m_inFriendsCollectionQueue; }
    void cancelAll();
    // A new record: the loads of the old one are cancelled and everything shown of it goes.
    void reset();
    void setCoverActivityIndicator(platform::ActivityIndicator *indicator);
    bool isLoadingCovers() const;

    void loadFriendTileListIfNeeded();
    void loadCoversData();
    void loadBackdropIfNeeded();
    void loadTrailerIfNeeded();
    void updateRatingIfNeeded();

    const platform::Image &frontCoverBoxed() const { return m_frontCoverBoxed; }
    const platform::Image &backCoverBoxed() const { return m_backCoverBoxed; }
    const QImage &backdrop() const { return m_backdrop; }
    const QImage &backdropBlured() const { return m_backdropBlured; }
    // Which side of the box the head cell shows; a cover tap turns it.
    bool isFrontCover() const { return m_isFrontCover; }
    void setFrontCover(bool front) { m_isFrontCover = front; }
    const QVariantMap &inFriendCollectionContent() const { return m_inFriendCollectionContent; }

    // Kinds: 0 covers, 1 backdrop, 2 show and 3 hide the play button.
    void addAnimationWithType(unsigned type);
    // The backdrop waits while the user scrolls; the screen calls this when scrolling ends.
    void startNextAnimation();
    const QList<unsigned> &animationsQueue() const { return m_animationsQueue; }
    const QList<unsigned> &runningAnimations() const { return m_runningAnimations; }

    // The play control follows the play menu of the record.
    void updateTrailerButtonAnimated(bool animated);
    // A head cell made later shows what has arrived so far.
    void configureTopCell(DetailsTopViewCollectionViewCell *top) const;
    // The theme's tint over the backdrop again.
    void retintBackdrop();

private:
    void finishAnimation(unsigned type);
    void showBackdropBehindContent();

    Host m_host;
    std::unique_ptr<platform::OperationQueue> m_queue;
    std::unique_ptr<platform::OperationQueue> m_inFriendsCollectionQueue;
    QPointer<platform::ActivityIndicator> m_coverActivityIndicator;
    QList<unsigned> m_animationsQueue;
    QList<unsigned> m_runningAnimations;
    platform::Image m_frontCoverBoxed;
    platform::Image m_backCoverBoxed;
    QImage m_backdrop;
    QImage m_backdropBlured;
    bool m_isFrontCover = false;
    QVariantMap m_inFriendCollectionContent;
    // The play control as last decided, for a head cell made later.
    bool m_playButtonShown = false;
    QString m_playButtonTitle;
    int m_playButtonTag = 0;
};
