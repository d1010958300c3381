/*
 * Declares the controller that shows the collection as a table of rows, in a small or a big form
 * picked by one number. It is data source and delegate of the table at once: the table asks it for
 * sections, rows, headers and cells, and the cells report taps and long touches back through their
 * own delegate interface. Those answers share one read-only snapshot, m_items, so counts and
 * records must come from the same list. Covers travel separately, requested and cancelled per cell
 * through m_covers, and notification tokens tie the controller to changes made elsewhere.
 */
#pragma once

#include "collection-ui/FVBaseCollectionItemsListTableViewController.h"
#include "ui/services/CellCovers.h"
#include "collection-ui/FVCollectionViewControllerInterfaces.h"
#include "database/CollectionList.h"
#include "model/CoverImageType.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "ui/cells/FVMoviesTableViewCell.h"

#include <QPointer>
#include <QSizeF>
#include <QString>
#include <memory>

// A forward declaration is enough because the class appears here only as a pointer return type.
class FVMoviesTableView;

// The small (tableType 2) and big (tableType 1, tablets) collection lists. Rows are answered
// from the list snapshot the table last reloaded; an index path outside it is ignored.
class FVCollectionItemsListTableViewController : public FVBaseCollectionItemsListTableViewController,
                                                 public platform::TableViewDataSource,
                                                 public platform::TableViewDelegate,
                                                 public FVMoviesTableViewCellDelegate,
                                                 public FVCollectionChildViewControllerPublicInterface {
    Q_OBJECT
public:
    // Whoever posts and whoever observes must use this same string. Being static inline, it is one
    // object for the whole program however many sources include the header.
    static inline const QString cellSettingsDidChangeNotification = QStringLiteral("nCollectionItemCellSettingsDidChange");
    static inline const QString showCompletenessDidChangeNotification = QStringLiteral("ShowCompletenessInListDidChangeNotification");

    explicit FVCollectionItemsListTableViewController(QObject *parent = nullptr);
    ~FVCollectionItemsListTableViewController() override;

    qint64 tableType() const { return m_tableType; }
    // Stores the number and nothing more: no reload follows, so a change made after the table has
    // been filled needs a reloadData() from the caller.
    void setTableType(qint64 type) { m_tableType = type; }
    FVMoviesTableView *moviesTableView() const;
    // Null until a snapshot has been taken. The caller shares ownership, so a list it holds stays
    // alive after m_items moves on to a newer one.
    std::shared_ptr<const CollectionItems> shownItems() const { return m_items; }
    // The record at the path in the shown snapshot; null for a stale path.
    CollectionItemPtr itemAtIndexPath(const platform::IndexPath &path) const;
    // Cover requests made and not yet answered or cancelled.
    int pendingCoverRequests() const;
    // Only 1 selects the big covers. The default 2, and equally an unexpected 3, fall through to
    // SmallList.
    CoverImageType coverType() const { return m_tableType == 1 ? CoverImageType::BigList : CoverImageType::SmallList; }
    QSizeF coverSize() const;

    void refreshMovies();
    bool showConnectedTVSerieDeleteWarningIfNeeded(const CollectionItemPtr &item);
    void deleteCollectionItem(const CollectionItemPtr &item) override;

    // Browse-controller contract.
    void scrollToSectionIndex(qint64 index) override;
    void scrollToCollectionItem(const CollectionItemPtr &item) override;
    void reloadData() override;
    void updateContentInset(const QMarginsF &insets) override;
    CollectionItemPtr currentCollectionItem() override;
    platform::ScrollView *mainView() override;
    void scrollToTop() override;
    double indexViewWidth() const override { return m_indexViewWidth; }
    void setIndexViewWidth(double width) override;
    QPointF addToCollectionViewOrigin() override;
    // Constant here, whereas the wall derives its answer from the scroll offset of its settings
    // panel.
    bool isSettingsModeActive() const override { return false; }

    // Table.
    int numberOfSections(platform::TableView *) override;
    int numberOfRowsInSection(platform::TableView *, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *table, const platform::IndexPath &path) override;
    void commitEditingStyle(platform::TableView *table, platform::TableViewCell::EditingStyle style,
                            const platform::IndexPath &path) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView *, const platform::IndexPath &) override;
    // The same 20 for each section, whatever the table or section passed in.
    std::optional<double> heightForHeaderInSection(platform::TableView *, int) override { return 20.0; }
    platform::View *viewForHeaderInSection(platform::TableView *, int section) override;
    void willDisplayCell(platform::TableView *, platform::TableViewCell *cell, const platform::IndexPath &path) override;
    void didEndDisplayingCell(platform::TableView *, platform::TableViewCell *cell, const platform::IndexPath &path) override;
    void scrollViewDidScroll(platform::ScrollView *scrollView) override;
    void scrollViewWillBeginDragging(platform::ScrollView *scrollView) override;
    void scrollViewWillEndDragging(platform::ScrollView *scrollView, const QPointF &velocity, QPointF *target) override;
    void scrollViewDidScrollToTop(platform::ScrollView *scrollView) override;

    // Cells.
    void movieCellDidTap(FVMoviesTableViewCell *cell) override;
    void movieCellDidStartLongTouch(FVMoviesTableViewCell *cell) override;
    void movieCellDidFinishLongTouch(FVMoviesTableViewCell *cell) override;

    void applicationThemeDidChange() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void configureCell(FVMoviesTableViewCell *cell, const platform::IndexPath &path, const CollectionItemPtr &item);
    void requestCover(FVMoviesTableViewCell *cell, const CollectionItemPtr &item);
    // Takes the base cell type, so the cell handed to didEndDisplayingCell can be passed on
    // without a cast.
    void cancelCover(const platform::TableViewCell *cell);
    // Rows in the margin around the screen ask for covers only once they show.
    void requestCoversOfVisibleRows();
    // The path is an optional out-parameter; a caller that wants just the record leaves it null.
    CollectionItemPtr itemForCell(FVMoviesTableViewCell *cell, platform::IndexPath *path = nullptr) const;
    void recordDidChange(const QString &serviceId);

    qint64 m_tableType = 2;
    double m_indexViewWidth = 0;
    std::shared_ptr<const CollectionItems> m_items;
    // Receives this while the controller is still being constructed. Members are destroyed in
    // reverse order, so m_covers goes before the snapshot declared above it.
    CellCovers m_covers{this};
    // The tokens are declared last and therefore destroyed first, while m_covers and m_items still
    // exist.
    platform::NotificationToken m_itemsToken;
    platform::NotificationToken m_cellSettingsToken;
    platform::NotificationToken m_completenessToken;
    platform::NotificationToken m_recordToken;
};
