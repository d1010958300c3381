/*
 * Declares a table screen whose rows stand directly for the entries of one list of shared movie
 * items, so a row number is also an index into that list. A movie picked in the child search comes
 * back through didSelectMovieItem, while the table's edit and move callbacks work on the rows
 * already there. Each change therefore has to leave list and table in the same order and of the
 * same length.
 */
#pragma once

#include "contribution-ui/BaseContributionViewController.h"
#include "contribution-ui/ContributionChildMovieSearchViewController.h"
#include "model/MovieItem.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <memory>

// The movies a box set or multi-film disc title holds: added one at a time through the child
// movie search, removed by row or all at once, put in order by dragging; written as the
// movies' service ids in list order.
class ContributionChildMoviesViewController : public BaseContributionViewController,
                                              public platform::TableViewDataSource,
                                              public platform::TableViewDelegate,
                                              public ContributionChildMovieSearchViewControllerDelegate {
    Q_OBJECT
public:
    static inline const QString childMovieSearchSegue = QStringLiteral("ContributionChildMovieSearchViewControllerSegueIdentifier");

    explicit ContributionChildMoviesViewController(QObject *parent = nullptr);
    ~ContributionChildMoviesViewController() override;

    // Hands out the live list by reference; take a copy before doing anything that may add, remove
    // or move movies while reading it.
    const QList<std::shared_ptr<MovieItem>> &movieItems() const { return m_movieItems; }
    platform::BarButtonItem *resetAllValuesBarButtonItem() const { return m_resetAllValuesBarButtonItem; }

    void addDidTap();
    void removeAllDidTap();
    void updateContributeButtonState() override;
    void fillCollectionItem() override;
    void didSelectMovieItem(const std::shared_ptr<MovieItem> &movieItem) override;
    void prepareForSegue(platform::StoryboardSegue *segue, QObject *sender) override;

    // The count is read from the list on each call, with no extra row for hints or buttons, so an
    // empty list gives an empty table.
    int numberOfRowsInSection(platform::TableView *, int) override { return int(m_movieItems.size()); }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView *, const platform::IndexPath &) override;
    // Editing and moving are allowed whatever the index path, which holds only as long as each row
    // is a movie.
    bool canEditRowAtIndexPath(platform::TableView *, const platform::IndexPath &) override { return true; }
    bool canMoveRowAtIndexPath(platform::TableView *, const platform::IndexPath &) override { return true; }
    void moveRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &from, const platform::IndexPath &to) override;
    void commitEditingStyle(platform::TableView *tableView, platform::TableViewCell::EditingStyle style,
                            const platform::IndexPath &indexPath) override;
    void willDisplayCell(platform::TableView *tableView, platform::TableViewCell *cell, const platform::IndexPath &indexPath) override;
    void didEndDisplayingCell(platform::TableView *tableView, platform::TableViewCell *cell,
                              const platform::IndexPath &indexPath) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    // Identifies the movie by service id and not by row, since a row number can be out of date
    // once movies have been moved or removed.
    void thumbnailDidLoad(const QString &serviceId, const QImage &image, bool cached);

    // Shared ownership keeps a movie alive here whatever becomes of the screen that supplied it.
    QList<std::shared_ptr<MovieItem>> m_movieItems;
    // Turns null by itself when the button is destroyed, so callers of the accessor must allow for
    // null.
    QPointer<platform::BarButtonItem> m_resetAllValuesBarButtonItem;
};
