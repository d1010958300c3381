/*
 * Declares the cover wall that can stand as a child of the friend's collection screen. The parent
 * drives it through the FriendsCollectionChildInterface overrides, while the collection view calls
 * back through the data source and delegate overrides. Both sides meet in m_collectionView,
 * m_layout and m_covers, the first two of which are null until loadView has run.
 */
#pragma once

#include "friends-ui/FriendsCollectionChild.h"
#include "ui/services/CellCovers.h"
#include "platform/views/CollectionViewDelegateFlowLayout.h"
#include "ui/containers/FVBaseViewController.h"

#include <QSizeF>

class FriendsWallViewFlowLayout;
class WallCollectionViewCell;

namespace platform {
class CollectionView;
class CollectionViewCell;
} // namespace platform

// A friend's titles as a cover wall, one grid section per letter section. Titles whose page has
// not arrived show as cover placeholders without a title.
class FriendsWallViewController : public FVBaseViewController,
                                  public FriendsCollectionChildInterface,
                                  public platform::CollectionViewDataSource,
                                  public platform::CollectionViewDelegateFlowLayout {
    Q_OBJECT
public:
    // Height given to the layout while headers are shown; reloadData passes 0 when they are
    // hidden, so that no gap remains.
    static constexpr double headerHeight = 20;

    explicit FriendsWallViewController(QObject *parent = nullptr);
    ~FriendsWallViewController() override;

    // Null until the view is loaded, and so is wallLayout.
    platform::CollectionView *wallCollectionView() const { return m_collectionView; }
    FriendsWallViewFlowLayout *wallLayout() const { return m_layout; }
    int pendingCoverRequests() const { return m_covers.pendingCount(); }

    void reloadData() override;
    // Refreshes just the listed cells that are on screen. It suits titles that arrive late, but
    // not a changed number of items or sections, which needs reloadData.
    void reloadDataForIndexPaths(const QList<platform::IndexPath> &paths) override;
    void scrollToSectionIndex(qint64 index) override;
    void scrollToTopAnimated(bool animated) override;
    void updateIndexViewWidth(double width) override;
    void addRefreshControl(platform::RefreshControl *control) override;
    QMarginsF scrollViewInsets() const override;
    void updateScrollViewInsets(const QMarginsF &insets) override;

    void applicationThemeDidChange() override;

    // Section and item counts are passed straight through from the inherited calls, so they must
    // agree with the data by the time a reload is started.
    int numberOfSections(platform::CollectionView *) override { return sectionCount(); }
    int numberOfItemsInSection(platform::CollectionView *, int section) override { return itemCountInSection(section); }
    platform::CollectionViewCell *cellForItemAtIndexPath(platform::CollectionView *collectionView,
                                                         const platform::IndexPath &path) override;
    platform::ReusableView *viewForSupplementaryElementOfKind(platform::CollectionView *collectionView, const QString &kind,
                                                              const platform::IndexPath &path) override;
    void willDisplayCell(platform::CollectionView *, platform::CollectionViewCell *cell, const platform::IndexPath &path) override;
    void didEndDisplayingCell(platform::CollectionView *, platform::CollectionViewCell *cell, const platform::IndexPath &path) override;
    bool shouldSelectItemAtIndexPath(platform::CollectionView *, const platform::IndexPath &path) override;
    void didSelectItemAtIndexPath(platform::CollectionView *, const platform::IndexPath &path) override;
    void scrollViewDidScroll(platform::ScrollView *scrollView) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void configureCell(WallCollectionViewCell *cell, const platform::IndexPath &path);
    void requestCoversOfVisibleCells();
    // Accepts a cell of another class too; the request is then cancelled without an image view.
    void cancelCover(const platform::CollectionViewCell *cell);

    platform::CollectionView *m_collectionView = nullptr;
    FriendsWallViewFlowLayout *m_layout = nullptr;
    // View size at the last reload made by viewDidLayoutSubviews; invalid at first, so it differs
    // from any real size.
    QSizeF m_laidOutSize;
    // Tracks cover requests by cell. Being declared last, it is destroyed before the other
    // members.
    CellCovers m_covers{this, CellCovers::Source::ImageHost};
};
