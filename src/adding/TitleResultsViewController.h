#pragma once

#include "ui/cells/TitleResultCell.h"
#include "model/CollectionItem.h"
#include "platform/views/Image.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "platform/views/ViewControllerTransitioning.h"
#include "ui/containers/FVBaseViewController.h"

#include <QPointer>

namespace platform {
class BarButtonItem;
}

// What the scanner lists share: a table of found disc titles with their covers, a check button
// per row, the legend of the marks faded in over the list, and the title's details on a tap.
class TitleResultsViewController : public FVBaseViewController,
                                   public platform::TableViewDataSource,
                                   public platform::TableViewDelegate,
                                   public platform::ViewControllerTransitioningDelegate {
    Q_OBJECT
public:
    explicit TitleResultsViewController(QObject *parent = nullptr);

    const CollectionItemList &discItems() const { return m_discItems; }
    platform::BarButtonItem *helpBarButton() const { return m_helpBarButton; }

    virtual void updateUI() = 0;
    virtual platform::Image imageForDiscItem(const CollectionItem &item) const = 0;
    virtual void checkButtonDidPress(const QPointF &pointInTable) = 0;
    void helpBarButtonItemDidPress();

    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView *, const platform::IndexPath &) override;
    void willDisplayCell(platform::TableView *tableView, platform::TableViewCell *cell, const platform::IndexPath &indexPath) override;
    void didEndDisplayingCell(platform::TableView *tableView, platform::TableViewCell *cell,
                              const platform::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

    platform::ViewControllerAnimatedTransitioning *animationControllerForPresentedController(
        platform::ViewController *presented, platform::ViewController *presenting, platform::ViewController *source) override;
    platform::ViewControllerAnimatedTransitioning *animationControllerForDismissedController(platform::ViewController *dismissed) override;

    void applicationThemeDidChange() override;

protected:
    void loadView() override;
    // Makes the table and the help item; a subclass then adds its own bar items.
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    virtual TitleResultCell *makeCell(const QString &reuseIdentifier) const = 0;
    // After the texts and the mark: what else a row shows (the scan results' busy state).
    virtual void decorateCell(TitleResultCell *cell, const CollectionItem &item) const;
    // Whether the details opened from a row offer adding and removing.
    virtual bool allowsDetailsActions() const = 0;
    // The tint of the bar items: the warning colour while a checked second edition is there.
    QColor barTint(bool warn) const;

    CollectionItemList m_discItems;
    QPointer<platform::BarButtonItem> m_helpBarButton;

private:
};
