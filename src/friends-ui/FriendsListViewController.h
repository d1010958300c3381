/*
 * Declares a screen that shows a friend's collection as a table and serves as that table's data
 * source and delegate. Section and row counts come straight from the inherited sectionCount() and
 * itemCountInSection(), so table and collection work from the same numbers. Covers go through one
 * CellCovers member, and the kind of cover follows from isBig(). Reloads, scrolling, insets and
 * the index width are driven from outside through the public overrides.
 */
#pragma once

#include "friends-ui/FriendsCollectionChild.h"
#include "ui/services/CellCovers.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "ui/containers/FVBaseViewController.h"

#include <QSizeF>

// Pointers to these two types are all the header needs, so it doesn't pull in their full
// declarations.
class FVMoviesTableView;
class FVMoviesTableViewCell;

// A friend's titles as list rows, small or (on the tablet, view type 1) big. Rows whose page has
// not arrived show the text placeholder and cannot be chosen.
class FriendsListViewController : public FVBaseViewController,
                                  public FriendsCollectionChildInterface,
                                  public platform::TableViewDataSource,
                                  public platform::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr double headerHeight = 20;
    static constexpr double fadeDuration = 0.25;

    explicit FriendsListViewController(QObject *parent = nullptr);
    ~FriendsListViewController() override;

    FVMoviesTableView *moviesTableView() const;
    double indexViewWidth() const { return m_indexViewWidth; }
    // Asks m_covers each time, so there is no second tally here that could disagree with it.
    int pendingCoverRequests() const { return m_covers.pendingCount(); }
    bool isBig() const;
    // Worked out on each call, so the cover can't fall out of step with the row: isBig() true
    // gives BigList, false gives SmallList.
    CoverImageType coverType() const { return isBig() ? CoverImageType::BigList : CoverImageType::SmallList; }
    // The second line's key for the stored feed: when the title was added or last watched.
    static std::optional<QString> lowerRowSecondSelectorStrForCurrentFriendCollectionFeedType();

    void reloadData() override;
    void reloadDataForIndexPaths(const QList<platform::IndexPath> &paths) override;
    void scrollToSectionIndex(qint64 index) override;
    void scrollToTopAnimated(bool animated) override;
    void updateIndexViewWidth(double width) override;
    void addRefreshControl(platform::RefreshControl *control) override;
    QMarginsF scrollViewInsets() const override;
    void updateScrollViewInsets(const QMarginsF &insets) override;

    void applicationThemeDidChange() override;

    // This and the row count below forward without caching, so the table gets whatever the
    // collection holds at the moment it asks.
    int numberOfSections(platform::TableView *) override { return sectionCount(); }
    int numberOfRowsInSection(platform::TableView *, int section) override { return itemCountInSection(section); }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *table, const platform::IndexPath &path) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView *, const platform::IndexPath &) override;
    std::optional<double> heightForHeaderInSection(platform::TableView *, int section) override;
    platform::View *viewForHeaderInSection(platform::TableView *table, int section) override;
    void willDisplayCell(platform::TableView *table, platform::TableViewCell *cell, const platform::IndexPath &path) override;
    void didEndDisplayingCell(platform::TableView *, platform::TableViewCell *cell, const platform::IndexPath &path) override;
    platform::IndexPath willSelectRowAtIndexPath(platform::TableView *, const platform::IndexPath &path) override;
    void didSelectRowAtIndexPath(platform::TableView *, const platform::IndexPath &path) override;
    bool canEditRowAtIndexPath(platform::TableView *, const platform::IndexPath &) override { return false; }
    void scrollViewDidScroll(platform::ScrollView *scrollView) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void configureCell(FVMoviesTableViewCell *cell, const platform::IndexPath &path);
    void requestCoversOfVisibleRows();
    void cancelCover(const platform::TableViewCell *cell);

    // Stays zero until a width is stored; indexViewWidth() hands the value out unchanged.
    double m_indexViewWidth = 0;
    // Held by value, so it lives exactly as long as the controller. The initializer passes `this`
    // before the constructor body runs, when the fields declared above are set but any added below
    // would not be.
    CellCovers m_covers{this, CellCovers::Source::ImageHost};
};
