#pragma once

#include "platform/views/IndexPath.h"
#include "platform/views/TableViewCell.h"

#include <QStringList>

namespace platform {

class TableView;

// Supplies a table's sections, rows and texts, and carries out edits the user makes.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSections(TableView *) { return 1; }
    virtual int numberOfRowsInSection(TableView *tableView, int section) = 0;
    virtual TableViewCell *cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) = 0;
    virtual QString titleForHeaderInSection(TableView *, int) { return {}; }
    virtual QString titleForFooterInSection(TableView *, int) { return {}; }

    virtual bool canEditRowAtIndexPath(TableView *, const IndexPath &) { return true; }
    // The user confirmed a delete (or an insert); the data source changes its data and tells
    // the table, typically with deleteRowsAtIndexPaths.
    virtual void commitEditingStyle(TableView *, TableViewCell::EditingStyle, const IndexPath &) {}
    virtual bool canMoveRowAtIndexPath(TableView *, const IndexPath &) { return false; }
    // The user dropped a row elsewhere; the table already shows it there.
    virtual void moveRowAtIndexPath(TableView *, const IndexPath & /*from*/, const IndexPath & /*to*/) {}

    // Titles of the index strip at the right edge; none hides the strip.
    virtual QStringList sectionIndexTitles(TableView *) { return {}; }
    virtual int sectionForSectionIndexTitle(TableView *, const QString & /*title*/, int index) { return index; }
};

} // namespace platform
