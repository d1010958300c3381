/*
 * Shows a list of titles as covers in a collection view, with the controller itself as data source
 * and delegate. The collection view asks it for counts and cells and tells it about cells shown,
 * cells gone, selection and scrolling, while the covers go through a single CellCovers member that
 * also counts the requests still pending. The current title is shared state: callers set it, and
 * scrolling to it is a separate call. The row count has its own segmented control, with methods to
 * update, show and hide it, and a notification name for its changes.
 */
#pragma once

#include "ui/services/CellCovers.h"
#include "model/CollectionItem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/views/CollectionViewDataSource.h"
#include "platform/views/CollectionViewDelegate.h"
#include "platform/views/SegmentedControl.h"
#include "ui/containers/FVBaseViewController.h"

#include <QPointer>
#include <functional>

// Only pointers to these two classes appear below, so a source that uses what layout() returns has
// to include the layout's own header.
class FVCoverFlowCell;
class FVCoverFlowViewFlowLayout;

namespace platform {
struct Notification;
}

// The titles flow: the covers of the current list side by side in a horizontal band of one to
// five rows. Full screen in landscape on phones, with a control for the row count; the top band
// of the tablet's cover-flow browse controller.
class FVCoverFlowViewController : public FVBaseViewController,
                                  public platform::CollectionViewDataSource,
                                  public platform::CollectionViewDelegate {
    Q_OBJECT
public:
    static inline const QString navigationStoryboardIdentifier = QStringLiteral("FVCoverFlowNCStoryboardIdentifier");
    static inline const QString rowsCountDidChangeNotification = QStringLiteral("TitlesFlowVerticalRowsCountDidChange");
    static constexpr int maximumRowsCount = 5;

    using Callback = std::function<void(const CollectionItemPtr &item)>;

    explicit FVCoverFlowViewController(QObject *parent = nullptr);
    ~FVCoverFlowViewController() override;

    // Registers the phone's navigation controller with the flow inside it.
    static void registerScreens();

    const Callback &callback() const { return m_callback; }
    void setCallback(Callback callback) { m_callback = std::move(callback); }
    CollectionItemPtr currentCollectionItem() const { return m_currentCollectionItem; }
    // Stores the title and does not scroll; call scrollToCurrentCollectionItem afterwards to bring
    // it into view.
    void setCurrentCollectionItem(const CollectionItemPtr &item) { m_currentCollectionItem = item; }
    // Null until the control has been set and again once it is destroyed, so callers have to check
    // the result.
    platform::SegmentedControl *segmentedControl() const { return m_segmentedControl; }
    bool isInitialScrollPerformed() const { return m_isInitialScrollPerformed; }
    FVCoverFlowViewFlowLayout *layout() const { return m_layout; }

    CollectionItemPtr visibleCollectionItem() const;
    double collectionViewCellBottomOffset() const;
    bool prefersStatusBarHidden() const;

    void scrollToCurrentCollectionItem(bool animated);
    void updateFlowVerticalRowsCountSegmentedControl();
    void flowVerticalRowsCountValueDidChange();
    void flowVerticalRowsCountSegmentedControlValueDidChange(platform::SegmentedControl *sender);
    void showFlowVerticalRowsCountSegmentedControlWithDuration(double duration);
    void hideFlowVerticalRowsCountSegmentedControlWithDuration(double duration);
    void dismissDownloadCoversSuggestionIfRequired();
    void collectionItemSyncOperationDidStop(const platform::Notification &notification);
    void reloadData();
    // Creations still waiting, for the benchmark and tests.
    int pendingCoverRequests() const { return m_covers.pendingCount(); }

    void applicationThemeDidChange() override;

    int numberOfItemsInSection(platform::CollectionView *collectionView, int section) override;
    platform::CollectionViewCell *cellForItemAtIndexPath(platform::CollectionView *collectionView,
                                                         const platform::IndexPath &indexPath) override;
    void didSelectItemAtIndexPath(platform::CollectionView *collectionView, const platform::IndexPath &indexPath) override;
    void willDisplayCell(platform::CollectionView *collectionView, platform::CollectionViewCell *cell,
                         const platform::IndexPath &indexPath) override;
    void didEndDisplayingCell(platform::CollectionView *collectionView, platform::CollectionViewCell *cell,
                              const platform::IndexPath &indexPath) override;
    void scrollViewDidScroll(platform::ScrollView *scrollView) override;
    // `target` is a pointer so that the resting point of the drag can be changed before the scroll
    // view uses it.
    void scrollViewWillEndDragging(platform::ScrollView *scrollView, const QPointF &velocity, QPointF *target) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void requestCover(FVCoverFlowCell *cell, const platform::IndexPath &indexPath);
    void requestCoversOfVisibleCells();
    void cancelCover(const platform::CollectionViewCell *cell);

    Callback m_callback;
    CollectionItemPtr m_currentCollectionItem;
    // The guarded pointers turn null by themselves when the views are destroyed, which can happen
    // before the controller goes.
    QPointer<platform::SegmentedControl> m_segmentedControl;
    QPointer<platform::CollectionView> m_collectionView;
    // A plain pointer, unlike the two above: it starts null and is not cleared if the layout is
    // destroyed elsewhere.
    FVCoverFlowViewFlowLayout *m_layout = nullptr;
    bool m_isInitialScrollPerformed = false;
    // Receives `this` while the controller is still being constructed, so at that moment the
    // members declared below do not exist yet.
    CellCovers m_covers{this, CellCovers::Source::Catalogue, CellCovers::EmptyCover::Shown};
    // Members are destroyed in reverse order, so the two tokens go first, before m_covers and the
    // view pointers. Keep them last when adding members.
    platform::NotificationToken m_rowsToken;
    platform::NotificationToken m_syncToken;
};
