#pragma once

#include "collection-ui/WallCellCovers.h"
#include "collection-ui/FVCollectionViewControllerInterfaces.h"
#include "collection-ui/WallSettingsCollectionViewCell.h"
#include "database/CollectionList.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/views/CollectionViewDelegateFlowLayout.h"
#include "platform/views/GestureRecognizer.h"
#include "platform/views/IndexPath.h"
#include "ui/containers/FVBaseViewController.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSizeF>
#include <memory>

class FVWallViewFlowLayout;
class WallCollectionViewCell;

namespace platform {
class CollectionView;
class CollectionViewCell;
class LongPressGestureRecognizer;
class Registry;
class TapGestureRecognizer;
} // namespace platform

// The cover wall: the collection list as a grid of covers, one grid section per list section,
// above them (grid section 0) the settings panel, which stays scrolled out of view until the
// user pulls the covers down. Sections are answered from the list snapshot the grid last
// reloaded.
class FVCollectionItemsWallViewController : public FVBaseViewController,
                                            public platform::CollectionViewDataSource,
                                            public platform::CollectionViewDelegateFlowLayout,
                                            public platform::GestureRecognizerDelegate,
                                            public WallSettingsCollectionViewCellDelegate,
                                            public FVCollectionChildViewControllerPublicInterface {
    Q_OBJECT
public:
    static inline const QString storyboardIdentifier = QStringLiteral("CollectionItemsWallViewControllerStoryboardIdentifier");
    static inline const QString storyboardName = QStringLiteral("Main");
    static inline const QString displayWallBackgroundDidChangeNotification = QStringLiteral("DisplayWallBackgroundDidChange");
    static inline const QString springAnimationKey = QStringLiteral("123");
    static constexpr double springBounciness = 4;
    static constexpr double springSpeed = 12;
    // Single-item synchronisations after which a shown cover may have changed.
    static bool refreshesAfterOperationType(qint64 operationType);
    // The wall under its storyboard identifier and its two nibs.
    static void registerScreens(platform::Registry &registry);

    explicit FVCollectionItemsWallViewController(QObject *parent = nullptr);
    ~FVCollectionItemsWallViewController() override;

    platform::CollectionView *wallCollectionView() const { return m_collectionView; }
    FVWallViewFlowLayout *wallLayout() const { return m_layout; }
    std::shared_ptr<const CollectionItems> shownItems() const { return m_items; }
    double settingsHeight() const { return m_settingsHeight; }
    void calculateSettingsHeight() { m_settingsHeight = 308; }
    bool didLayoutFirstTime() const { return m_didLayoutFirstTime; }
    // The record at a grid index path of the shown snapshot; null for the panel or a stale path.
    CollectionItemPtr itemAtIndexPath(const platform::IndexPath &path) const;
    // Cover requests made and neither answered nor cancelled.
    int pendingCoverRequests() const;
    platform::LongPressGestureRecognizer *longPressRecognizer() const { return m_longPress; }

    // Browse-controller contract.
    void scrollToSectionIndex(qint64 index) override;
    void scrollToCollectionItem(const CollectionItemPtr &item) override;
    void reloadData() override;
    void updateContentInset(const QMarginsF &insets) override;
    CollectionItemPtr currentCollectionItem() override;
    platform::ScrollView *mainView() override;
    // The first row of covers, the settings panel above it left closed.
    void scrollToTop() override;
    double indexViewWidth() const override { return m_indexViewWidth; }
    void setIndexViewWidth(double width) override;
    QPointF addToCollectionViewOrigin() override;
    bool isSettingsModeActive() const override;

    void updateWallBackground();
    void updateWallBackground(bool landscape);
    void applicationThemeDidChange() override;
    void collectionItemSyncOperationDidStop(const platform::Notification &notification);
    void sendScreenPresentedAnalyticsEvent();

    // Settings panel.
    void showWallSettingsPanelAnimated(bool animated);
    void hideWallSettingsPanelAnimated(bool animated);
    void showPincodeCheckerForWallSettingsPanel();
    void handleScrollViewWillBeginDragging(platform::ScrollView *scrollView);
    void handleScrollViewWillEndDragging(platform::ScrollView *scrollView, const QPointF &velocity, QPointF *target);
    // Whether the parental lock keeps the panel closed.
    static bool isSettingsLocked();

    // Grid.
    int numberOfSections(platform::CollectionView *) override;
    int numberOfItemsInSection(platform::CollectionView *, int section) override;
    platform::CollectionViewCell *cellForItemAtIndexPath(platform::CollectionView *collectionView,
                                                         const platform::IndexPath &path) override;
    platform::ReusableView *viewForSupplementaryElementOfKind(platform::CollectionView *collectionView, const QString &kind,
                                                              const platform::IndexPath &path) override;
    std::optional<QSizeF> sizeForItemAtIndexPath(platform::CollectionView *, platform::CollectionViewLayout *,
                                                 const platform::IndexPath &path) override;
    std::optional<QMarginsF> insetForSectionAtIndex(platform::CollectionView *, platform::CollectionViewLayout *, int section) override;
    std::optional<QSizeF> referenceSizeForHeaderInSection(platform::CollectionView *, platform::CollectionViewLayout *,
                                                          int section) override;
    void willDisplayCell(platform::CollectionView *, platform::CollectionViewCell *cell, const platform::IndexPath &path) override;
    void didEndDisplayingCell(platform::CollectionView *, platform::CollectionViewCell *cell, const platform::IndexPath &path) override;

    // Scrolling.
    void scrollViewDidScroll(platform::ScrollView *scrollView) override;
    void scrollViewWillBeginDragging(platform::ScrollView *scrollView) override;
    void scrollViewWillEndDragging(platform::ScrollView *scrollView, const QPointF &velocity, QPointF *target) override;
    bool scrollViewShouldScrollToTop(platform::ScrollView *scrollView) override;
    void scrollViewDidScrollToTop(platform::ScrollView *scrollView) override;

    bool gestureRecognizerShouldReceiveTouch(platform::GestureRecognizer *recognizer, const QPointF &location) override;
    void collectionViewDidTouch(platform::GestureRecognizer *recognizer);
    void collectionViewDidLongTouch(platform::GestureRecognizer *recognizer);

    // Settings panel answers.
    void wallSettingsCellDidChangeSectionsHeadersShownValue(WallSettingsCollectionViewCell *cell, bool shown) override;
    void wallSettingsCellCoversPerRowCountDidChange(WallSettingsCollectionViewCell *cell, qint64 count) override;
    void wallSettingsCellCoverMarginDidChange(WallSettingsCollectionViewCell *cell, double margin) override;
    void wallSettingsCellShowItemTitle(WallSettingsCollectionViewCell *cell, bool show) override;
    void wallSettingsCellShowHDTitleGraphics(WallSettingsCollectionViewCell *cell, bool show) override;
    void wallSettingsCellDisplayGraphicalBackground(WallSettingsCollectionViewCell *cell, bool display) override;
    void wallSettingsCellResetToDefaults(WallSettingsCollectionViewCell *cell) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void viewWillTransitionToSize(const QSizeF &size) override;

private:
    void performSetup();
    void registerCellsAndHeaders();
    WallCellCovers::Host coversHost();
    // Grid index paths of every record by service id, made once per shown snapshot.
    const QHash<QString, QList<platform::IndexPath>> &indexPathsByServiceId();
    QString sectionName(int gridSection) const;
    // Stores a new count or spacing after the cover-size check, then redraws the covers.
    void applyCoverLayoutChange(const std::function<void()> &store);
    void reloadVisibleItems();
    void checkCoverSizeThenApply(qint64 count, double margin, const std::function<void()> &store);
    void invalidateAndReload();
    void springContentOffsetTo(const QPointF &target, const QPointF &velocity);

    platform::CollectionView *m_collectionView = nullptr;
    FVWallViewFlowLayout *m_layout = nullptr;
    platform::TapGestureRecognizer *m_tap = nullptr;
    platform::LongPressGestureRecognizer *m_longPress = nullptr;
    bool m_didLayoutFirstTime = false;
    double m_indexViewWidth = 0;
    double m_settingsHeight = 308;
    std::shared_ptr<const CollectionItems> m_items;
    std::shared_ptr<const CollectionItems> m_indexedItems;
    QHash<QString, QList<platform::IndexPath>> m_indexPaths;
    WallCellCovers m_covers;
    // The theme's cell identifier, looked up once per theme rather than for every cell.
    QString m_cellIdentifierTheme;
    QString m_cellIdentifier;
    platform::NotificationToken m_itemsToken;
    platform::NotificationToken m_backgroundToken;
    platform::NotificationToken m_syncToken;
};
