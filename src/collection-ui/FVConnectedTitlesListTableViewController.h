/*
 * Declares a table controller that is its own data source and delegate and that works from a
 * snapshot of one record's connected titles. makeContent builds the snapshot, reloadContent
 * replaces it, and the row, section and index methods read it without going back to the record.
 * Whatever changes the record therefore has to be followed by reloadContent before the table shows
 * it.
 */
#pragma once

#include "collection-ui/FVBaseCollectionItemsListTableViewController.h"
#include "model/CollectionItem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"

#include <QHash>
#include <QStringList>
#include <optional>
#include <vector>

class FVMoviesTableView;
class FVMoviesTableViewCell;

// The titles connected to one record, in alphabetical sections: mode 0 the disc titles it lies
// on (a box set's child disc titles), mode 1 the movies on a disc title. A row opens that
// title's details; in mode 0 a stored disc title can be swiped away from the collection.
class FVConnectedTitlesListTableViewController : public FVBaseCollectionItemsListTableViewController,
                                                 public platform::TableViewDataSource,
                                                 public platform::TableViewDelegate {
    Q_OBJECT
public:
    // One grouped snapshot. Each heading in sectionSequence has a non-empty list in sections, and
    // each key of sections appears once in sectionSequence.
    struct Content {
        // Heading to rows, with the rows in sort-title order. The hash is unordered, so don't
        // iterate it to get display order.
        QHash<QString, CollectionItemList> sections;
        // Headings in display order; a table section number is an index into this list.
        QStringList sectionSequence;
    };

    // Just stores the record and the mode. The content stays empty until reloadContent runs, at
    // the latest in viewDidLoad.
    FVConnectedTitlesListTableViewController(const CollectionItemPtr &collectionItem, int mode, QObject *parent = nullptr);
    ~FVConnectedTitlesListTableViewController() override;

    const CollectionItemPtr &collectionItem() const { return m_collectionItem; }
    int mode() const { return m_mode; }
    // Returns a reference to the live snapshot, which the next reloadContent overwrites; copy it
    // to keep it.
    const Content &content() const { return m_content; }
    FVMoviesTableView *moviesTableView() const;
    // The records the mode lists for `owner`, sorted into sections.
    static Content makeContent(const CollectionItemPtr &owner, int mode);

    // May be called before the view is loaded: the snapshot is then updated and the table left
    // untouched.
    void reloadContent();
    void deleteCollectionItem(const CollectionItemPtr &item) override;
    // Null when the path lies outside the current snapshot.
    CollectionItemPtr itemAtIndexPath(const platform::IndexPath &path) const;

    int numberOfSections(platform::TableView *) override { return int(m_content.sectionSequence.size()); }
    int numberOfRowsInSection(platform::TableView *, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &path) override;
    QStringList sectionIndexTitles(platform::TableView *) override;
    bool canEditRowAtIndexPath(platform::TableView *, const platform::IndexPath &path) override;
    void commitEditingStyle(platform::TableView *tableView, platform::TableViewCell::EditingStyle style,
                            const platform::IndexPath &path) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView *, const platform::IndexPath &) override;
    std::optional<double> heightForHeaderInSection(platform::TableView *, int) override { return 20.0; }
    platform::View *viewForHeaderInSection(platform::TableView *tableView, int section) override;
    platform::TableViewCell::EditingStyle editingStyleForRowAtIndexPath(platform::TableView *, const platform::IndexPath &path) override;
    void willDisplayCell(platform::TableView *, platform::TableViewCell *cell, const platform::IndexPath &path) override;
    void didEndDisplayingCell(platform::TableView *, platform::TableViewCell *cell, const platform::IndexPath &path) override;
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &path) override;

    void applicationThemeDidChange() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    bool ownerIsDisc() const;
    void syncOperationDidStop(const platform::Notification &notification);

    // May be null; the list is then empty, and sync and delete calls return early.
    CollectionItemPtr m_collectionItem;
    // Decides both what makeContent collects and whether rows can be edited.
    int m_mode = 0;
    Content m_content;
    // The record each shown row asked a cover for.
    QHash<const platform::TableViewCell *, CollectionItemPtr> m_coverItems;
    // Filled in viewDidLoad with one token per observed notification, three in all.
    std::vector<platform::NotificationToken> m_tokens;
};
