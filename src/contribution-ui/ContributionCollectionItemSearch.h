#pragma once

#include "contribution-ui/ContributionCollectionItemSelectionTableViewCell.h"
#include "model/CollectionItem.h"
#include "platform/views/SearchBar.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "ui/controls/BaseSearchBar.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class FVBaseViewController;

namespace platform {
class Error;
class OperationQueue;
class TableView;
class View;
class ViewController;
} // namespace platform

// The search part of the child movie search and the TV series search: the bar above the table,
// the results with one check mark at most, their catalogue step and their details. Searches run
// one at a time on the list's own serial queue; a search started later supersedes the earlier
// ones, whose replies and results are dropped.
class ContributionCollectionItemSearch : public platform::TableViewDataSource,
                                         public platform::TableViewDelegate,
                                         public platform::SearchBarDelegate,
                                         public ContributionCollectionItemSelectionTableViewCellDelegate {
public:
    enum class Kind { movies, series };
    using Changed = std::function<void()>;

    ContributionCollectionItemSearch(Kind kind, platform::ViewController *screen);
    ~ContributionCollectionItemSearch() override;

    // Builds the bar and its hairline over `table` in `root`; the screen lays them out.
    void install(platform::View *root, platform::TableView *table);
    void layout(const QRectF &bounds);
    // The screen's view, table and bar in its theme.
    void applyTheme(FVBaseViewController *screen);
    void deselectSelectedRow(bool animated);

    BaseSearchBar *searchBar() const { return m_searchBar; }
    platform::View *searchBarContainerView() const { return m_searchBarContainerView; }
    platform::View *searchBarLineView() const { return m_searchBarLineView; }
    platform::OperationQueue &queue() const { return *m_queue; }
    const CollectionItemList &items() const { return m_items; }
    CollectionItemPtr checkedItem() const;

    // After a check mark changed, and after the list was replaced or emptied.
    void setChecksDidChange(Changed changed) { m_checksDidChange = std::move(changed); }
    void setItemsDidChange(Changed changed) { m_itemsDidChange = std::move(changed); }

    void performSearch(platform::SearchBar *searchBar);
    void showDetails(const platform::IndexPath &indexPath);

    int numberOfRowsInSection(platform::TableView *, int) override { return int(m_items.size()); }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    bool canEditRowAtIndexPath(platform::TableView *, const platform::IndexPath &) override { return false; }
    std::optional<double> heightForRowAtIndexPath(platform::TableView *, const platform::IndexPath &) override;
    void willDisplayCell(platform::TableView *tableView, platform::TableViewCell *cell, const platform::IndexPath &indexPath) override;
    void didEndDisplayingCell(platform::TableView *tableView, platform::TableViewCell *cell,
                              const platform::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

    bool searchBarShouldBeginEditing(platform::SearchBar *) override { return true; }
    void searchBarTextDidChange(platform::SearchBar *searchBar, const QString &text) override;
    void searchBarSearchButtonClicked(platform::SearchBar *searchBar) override { performSearch(searchBar); }

    void checkButtonDidTap(ContributionCollectionItemSelectionTableViewCell *cell) override;

private:
    void searchDidFinish(quint64 generation, const QVariant &result, const platform::Error &error);
    void prepareSearchResult(const CollectionItemPtr &item) const;
    void showSearchResults(quint64 generation, const CollectionItemList &items);
    void replaceItems(const CollectionItemList &items);
    platform::TableView *table() const;

    Kind m_kind;
    QPointer<platform::ViewController> m_screen;
    QPointer<platform::TableView> m_table;
    QPointer<platform::View> m_searchBarContainerView;
    QPointer<BaseSearchBar> m_searchBar;
    QPointer<platform::View> m_searchBarLineView;
    std::unique_ptr<platform::OperationQueue> m_queue;
    quint64 m_generation = 0;
    CollectionItemList m_items;
    Changed m_checksDidChange;
    Changed m_itemsDidChange;
};
