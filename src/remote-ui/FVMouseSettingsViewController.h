/*
 * Declares the options table of the mouse screen, driven by a nested list of row types. Section
 * and row counts are read from that list, and the cell method turns an index path into a type,
 * then asks the static lookups and the accessory builder for what to show. Changing the rows
 * therefore means changing the list and each of those lookups together.
 */
#pragma once

#include "platform/views/TableViewDataSource.h"
#include "ui/containers/FVBaseTableViewController.h"
#include "ui/theme/FVThemeManager.h"

#include <QList>
#include <QString>

namespace platform {
class View;
}

// The mouse screen's options: three ways to click and the pointer's sensitivity.
class FVMouseSettingsViewController : public FVBaseTableViewController, public platform::TableViewDataSource {
    Q_OBJECT
public:
    explicit FVMouseSettingsViewController(QObject *parent = nullptr);

    static QString titleForCellWithRowType(int type);
    static QString subtitleForCellWithRowType(int type);
    static QString defaultsKeyForCellWithRowType(int type);
    platform::View *accessoryViewForCellWithRowType(int type);

    // Zero until viewDidLoad() fills the list, so the table is empty before that.
    int numberOfSections(platform::TableView *) override { return int(m_content.size()); }
    int numberOfRowsInSection(platform::TableView *, int section) override { return int(m_content.value(section).size()); }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView,
                                                   const platform::IndexPath &indexPath) override;
    bool canEditRowAtIndexPath(platform::TableView *, const platform::IndexPath &) override { return false; }

protected:
    QColor themeColor(const QString &key) const
    {
        return FVThemeManager::sharedManager().colorForKey(key, applicationTheme());
    }
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    // The outer list is the sections, the inner ones their row types in display order.
    QList<QList<int>> m_content;
};
