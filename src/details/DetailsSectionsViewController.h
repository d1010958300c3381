/*
 * Declares the section-order controller and the interface through which it reports that the user
 * has finished. The controller is its own table's data source and delegate, so the table callbacks
 * work directly on its content provider. A presenter sets the delegate and the item, shows the
 * controller, and waits for the finish call.
 */
#pragma once

#include "details/DetailsContentProvider.h"
#include "platform/foundation/WeakDelegate.h"
#include "model/CollectionItem.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "ui/containers/FVBaseViewController.h"

#include <QPointer>

class DetailsSectionsViewController;
class FVActionSheetViewController;

namespace platform {
class BarButtonItem;
}

// Implemented by whoever presents the section-order screen.
class DetailsSectionsViewControllerDelegate {
public:
    virtual ~DetailsSectionsViewControllerDelegate() = default;
    // Called from doneButtonDidTap() after any configurator has been applied and saved, so the new
    // order can be read at this point. The controller passes itself so that the receiver knows
    // which screen to close.
    virtual void detailsSectionsViewControllerDidFinish(DetailsSectionsViewController *controller) = 0;
};

// Which sections the details screen shows for one kind of item, and in which order: a table
// always in editing mode. Works on a provider of its own, so nothing changes on the details
// screen or in the settings before "Done"; the delegate closes the screen.
class DetailsSectionsViewController : public FVBaseViewController,
                                      public platform::TableViewDataSource,
                                      public platform::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString storyboardIdentifier = QStringLiteral("DetailsSectionsViewControllerStoryboardIdentifier");
    static inline const QString cellClassName = QStringLiteral("DetailsSectionCell");

    explicit DetailsSectionsViewController(QObject *parent = nullptr);

    // A reference into this controller, valid only as long as it lives. Changes made through it do
    // not refresh the table.
    DetailsContentProvider &detailsContentProvider() { return m_detailsContentProvider; }
    platform::BarButtonItem *addBarButtonItem() const { return m_addBarButtonItem; }
    DetailsSectionsViewControllerDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(DetailsSectionsViewControllerDelegate *delegate) { m_delegate.set(delegate); }
    const CollectionItemPtr &item() const { return m_item; }
    // A record lists every section its kind's stored configuration names, empty or not.
    void setItem(const CollectionItemPtr &item);
    FVActionSheetViewController *currentActionSheet() const;

    void doneButtonDidTap();
    void addDidTap();
    void resetToDefaultsDidTap();
    void addDetailsSection(DetailsSectionType sectionType);
    static QString cellIdentifier(const QString &theme);

    int numberOfRowsInSection(platform::TableView *, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    // No section type is exempt, so any listed row can be deleted or moved.
    bool canEditRowAtIndexPath(platform::TableView *, const platform::IndexPath &) override { return true; }
    bool canMoveRowAtIndexPath(platform::TableView *, const platform::IndexPath &) override { return true; }
    void moveRowAtIndexPath(platform::TableView *, const platform::IndexPath &from, const platform::IndexPath &to) override;
    void commitEditingStyle(platform::TableView *tableView, platform::TableViewCell::EditingStyle,
                            const platform::IndexPath &indexPath) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void setupBarButtonItems();
    void updateAddButton();

    DetailsContentProvider m_detailsContentProvider;
    // Null until viewDidLoad() has set up the buttons.
    QPointer<platform::BarButtonItem> m_addBarButtonItem;
    WeakDelegate<DetailsSectionsViewControllerDelegate> m_delegate;
    CollectionItemPtr m_item;
    // Set by addDidTap() and read again when the answer arrives; it becomes null by itself when
    // the sheet is destroyed.
    QPointer<FVActionSheetViewController> m_currentActionSheet;
};
