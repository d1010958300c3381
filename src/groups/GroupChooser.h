#pragma once

#include "groups/GroupsViewController.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "ui/containers/FVBaseTableViewController.h"

#include <QList>
#include <QVariantMap>
#include <functional>
#include <optional>

// The collection's group picker: "All Groups", the owned, rented and digital groups together,
// and every visible group with its number of titles. Choosing sets the collection's grouping
// itself; the owner's callback only closes the picker.
class GroupChooser : public FVBaseTableViewController,
                     public platform::TableViewDataSource,
                     public platform::TableViewDelegate,
                     public GroupsViewControllerDelegate {
    Q_OBJECT
public:
    static constexpr int countBadgeTag = 100;

    explicit GroupChooser(std::function<void()> callback, QObject *parent = nullptr);

    // The "PreOwned" entry of the full group list; the last when there are several.
    static std::optional<QVariantMap> previouslyOwnedDBGroup();

    const QList<QList<QVariantMap>> &tableContent() const { return m_tableContent; }
    bool shouldReloadContentOnAppear() const { return m_reloadOnAppear; }
    void setShouldReloadContentOnAppear(bool reload) { m_reloadOnAppear = reload; }

    void generateTableContent();
    void configureButtonDidPress();
    void groupsViewControllerDidFinishEditGroups(GroupsViewController *controller) override;

    int numberOfSections(platform::TableView *) override { return int(m_tableContent.size()); }
    int numberOfRowsInSection(platform::TableView *, int section) override
    {
        return int(m_tableContent.value(section).size());
    }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView,
                                                   const platform::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    std::function<void()> m_callback;
    QList<QList<QVariantMap>> m_tableContent;
    bool m_reloadOnAppear = false;
};
