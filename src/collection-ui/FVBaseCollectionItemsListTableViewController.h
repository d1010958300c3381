#pragma once

#include "model/CollectionItem.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "ui/containers/FVBaseViewController.h"

#include <QPointer>
#include <QRectF>

#include "ui/containers/FVActionSheetViewController.h"

namespace platform {
class View;
}

// A title list whose rows can be deleted: the editing lock, then the confirmation sheet.
class FVBaseCollectionItemsListTableViewController : public FVBaseViewController {
    Q_OBJECT
public:
    explicit FVBaseCollectionItemsListTableViewController(QObject *parent = nullptr);
    ~FVBaseCollectionItemsListTableViewController() override;

    CollectionItemPtr deleteItem() const { return m_deleteItem; }
    FVActionSheetViewController *deleteSheet() const { return m_deleteSheet; }

    void showDeleteConfirmationWithItem(const CollectionItemPtr &item, platform::View *sourceView, const QRectF &sourceRect);
    // Carries the deletion out; nothing here.
    virtual void deleteCollectionItem(const CollectionItemPtr &item);

protected:
    // The view: a plain titles table filling it, rows of one height, cells drawing their own
    // separators. The table is known before it has its data source, so a list that came while
    // the view was not loaded is laid out as soon as the table has it.
    void loadTitlesTable(platform::TableViewDataSource *dataSource, platform::TableViewDelegate *delegate);

private:
    void deleteSheetDidClose(qint64 buttonIndex);

    CollectionItemPtr m_deleteItem;
    QPointer<FVActionSheetViewController> m_deleteSheet;
    // The sheet's indexes, kept: its answer may come after the sheet itself has gone.
    qint64 m_deleteCancelIndex = FVActionSheetViewController::NSNotFound;
    qint64 m_deleteDestructiveIndex = FVActionSheetViewController::NSNotFound;
};
