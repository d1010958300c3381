/*
 * Takes a row's item through the editing lock and a confirmation sheet to deleteCollectionItem,
 * which subclasses fill in. The item waits in a member between these steps, because the lock and
 * the sheet answer through callbacks. Without a lock the sheet asks first and the lock is checked
 * again on its answer; a passed code deletes at once, with no sheet. The code also builds the
 * plain titles table for such lists.
 */
#include "collection-ui/FVBaseCollectionItemsListTableViewController.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/views/TableView.h"
#include "platform/views/View.h"
#include "ui/cells/FVMoviesTableViewCell.h"
#include "ui/controls/FVMoviesTableView.h"
#include "ui/services/LockForEditing.h"
#include "ui/containers/FVActionSheetViewController.h"

FVBaseCollectionItemsListTableViewController::FVBaseCollectionItemsListTableViewController(QObject *parent)
    : FVBaseViewController(parent)
{
}

FVBaseCollectionItemsListTableViewController::~FVBaseCollectionItemsListTableViewController()
{
    // A sheet still shown goes as if cancelled, without calling back into this controller.
    if (FVActionSheetViewController *sheet = m_deleteSheet) {
        m_deleteSheet = nullptr;
        const qint64 cancel = sheet->cancelButtonIndex();
        sheet->dismissWithClickedButtonIndex(cancel, false);
    }
}

void FVBaseCollectionItemsListTableViewController::deleteCollectionItem(const CollectionItemPtr &)
{
}

void FVBaseCollectionItemsListTableViewController::showDeleteConfirmationWithItem(const CollectionItemPtr &item,
                                                                                   platform::View *sourceView,
                                                                                   const QRectF &sourceRect)
{
    m_deleteItem = item;
    // Guarded pointers, because the controller or the source view may be gone by the time the lock
    // answers.
    QPointer<FVBaseCollectionItemsListTableViewController> self(this);
    QPointer<platform::View> source(sourceView);
    LockForEditing::showPincodeCheckerIfLockedForEditingWithCallback(this, [self, source, sourceRect](int result) {
        if (!self)
            return;
        // No code was asked for, so the sheet is the confirmation. A code that was entered counts
        // as the confirmation itself.
        if (result == LockForEditing::NotNeeded) {
            const QString destructive = platform::Device::isPad() ? platform::localized(QStringLiteral("Delete"))
                                                                  : platform::localized(QStringLiteral("Yes"));
            const QString title = self->m_deleteItem ? self->m_deleteItem->deleteConformation() : QString();
            self->m_deleteSheet = FVActionSheetViewController::currentActionSheetWithTitle(
                title, platform::localized(QStringLiteral("No")), destructive, {}, self, source, sourceRect,
                [self](qint64 index) {
                    if (self)
                        self->deleteSheetDidClose(index);
                });
            if (FVActionSheetViewController *sheet = self->m_deleteSheet) {
                self->m_deleteCancelIndex = sheet->cancelButtonIndex();
                self->m_deleteDestructiveIndex = sheet->destructiveButtonIndex();
            }
        } else if (result == LockForEditing::Passed) {
            // Taken out of the member before the deletion, so the same request cannot delete twice
            // and deleteCollectionItem may start a new one.
            const CollectionItemPtr item = std::exchange(self->m_deleteItem, nullptr);
            if (item)
                self->deleteCollectionItem(item);
        }
        // Cancelled: the record waits until the next request replaces it.
    }, 0);
}

void FVBaseCollectionItemsListTableViewController::deleteSheetDidClose(qint64 buttonIndex)
{
    // Cleared first, so from here on the controller holds no sheet; the index is compared with the
    // copies taken when the sheet was shown.
    m_deleteSheet = nullptr;
    // Closing without a button counts as cancel and forgets the item.
    if (buttonIndex == FVActionSheetViewController::NSNotFound || buttonIndex == m_deleteCancelIndex) {
        m_deleteItem = nullptr;
        return;
    }
    if (buttonIndex != m_deleteDestructiveIndex)
        return;
    QPointer<FVBaseCollectionItemsListTableViewController> self(this);
    // The lock is asked again after the confirmation, as its state may differ from when the sheet
    // opened.
    LockForEditing::showPincodeCheckerIfLockedForEditingWithCallback(this, [self](int result) {
        if (!self)
            return;
        // The item leaves the member whatever the result, so a refused code ends the request and
        // the row must be chosen again.
        const CollectionItemPtr item = std::exchange(self->m_deleteItem, nullptr);
        if ((result == LockForEditing::Passed || result == LockForEditing::NotNeeded) && item)
            self->deleteCollectionItem(item);
    }, 0);
}

void FVBaseCollectionItemsListTableViewController::loadTitlesTable(platform::TableViewDataSource *dataSource,
                                                                   platform::TableViewDelegate *delegate)
{
    auto *view = new platform::View;
    auto *table = new FVMoviesTableView(platform::TableView::Style::Plain, view);
    table->setFrame(view->bounds());
    table->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
    table->setSectionHeaderHeight(20);
    table->setRowHeight(FVMoviesTableViewCell::cellHeight);
    table->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    // The table is registered and given its delegate before the data source, so the first rows
    // asked for find both in place.
    setTableView(table);
    table->setDelegate(delegate);
    table->setDataSource(dataSource);
    setView(view);
}
