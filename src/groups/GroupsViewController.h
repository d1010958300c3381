/*
 * Declares a table controller that is its own data source, its own delegate and the listener of
 * its cells, so taps, typing and drawing all meet in one list of shared row models. The owner sets
 * options and a callback, then receives either the chosen model or, in forced editing, a message
 * that the user is done. Most setters just store a value, so they belong before the view loads or
 * need a reload afterwards; the forced editing setter is the one that refreshes a loaded view
 * itself.
 */
#pragma once

#include "groups/GroupsTableViewCell.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "ui/containers/FVBaseViewController.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class GroupsViewController;

// Needed by owners that force edit mode, because the controller does not leave that mode on its
// own.
class GroupsViewControllerDelegate {
public:
    virtual ~GroupsViewControllerDelegate() = default;
    // Sent when Done is pressed in forced edit mode. The edits are still pending in the row models
    // at that moment.
    virtual void groupsViewControllerDidFinishEditGroups(GroupsViewController *controller) = 0;
};

// The list of the user's collection groups: a picker of the visible groups, and in edit mode
// the place where groups are renamed, hidden and shown. Leaving edit mode stores the changed
// configurations and sends them to the service.
class GroupsViewController : public FVBaseViewController,
                             public platform::TableViewDataSource,
                             public platform::TableViewDelegate,
                             public GroupsTableViewCellDelegate {
    Q_OBJECT
public:
    static inline const QString storyboardIdentifier = QStringLiteral("GroupsViewControllerStoryboardIdentifier");

    // One row. Made only with all of its fields; it also remembers the name and hidden flag it
    // was loaded with, so applying writes back only what the user changed here.
    class GroupModel : public GroupsTableViewCellConfigurator {
    public:
        GroupModel(QString serviceName, QString nameLocalized, QString originalNameLocalized,
                   std::optional<QString> iconName, qint64 count, std::optional<QString> customName, bool isHidden,
                   bool isVirtual);
        // A row from a group list entry; none when it lacks one of the three required texts.
        static std::shared_ptr<GroupModel> fromGroupEntry(const QVariantMap &entry);

        // The key that ties a row to its stored configuration and to the chosen group, independent
        // of any displayed name.
        QString serviceName() const { return m_serviceName; }
        QString nameLocalized() const override { return m_nameLocalized; }
        QString originalNameLocalized() const override { return m_originalNameLocalized; }
        std::optional<QString> iconName() const override { return m_iconName; }
        qint64 count() const override { return m_count; }
        // The edited value, which can differ from the loaded one until the edits are applied. None
        // means the row has no custom name.
        std::optional<QString> customName() const override { return m_customName; }
        void setCustomName(const std::optional<QString> &name) { m_customName = name; }
        bool isHidden() const override { return m_isHidden; }
        void setIsHidden(bool hidden) { m_isHidden = hidden; }
        // True for the combined row that reloadGroups() adds itself, which has no entry of its own
        // in the group list.
        bool isVirtual() const { return m_isVirtual; }

        // Compares values instead of recording edits, so a change that is undone counts as no
        // change: hiding a row and showing it again leaves hiddenChanged() false.
        bool customNameChanged() const { return m_customName != m_loadedCustomName; }
        bool hiddenChanged() const { return m_isHidden != m_loadedIsHidden; }

    private:
        QString m_serviceName;
        QString m_nameLocalized;
        QString m_originalNameLocalized;
        std::optional<QString> m_iconName;
        qint64 m_count;
        std::optional<QString> m_customName;
        bool m_isHidden;
        bool m_isVirtual;
        // Set at construction and not updated afterwards. Applying does not reset these values
        // either, so a model keeps reporting its change until reloadGroups() replaces it.
        std::optional<QString> m_loadedCustomName;
        bool m_loadedIsHidden;
    };
    using GroupModelPtr = std::shared_ptr<GroupModel>;
    using SelectionCallback = std::function<void(const GroupModelPtr &)>;

    explicit GroupsViewController(QObject *parent = nullptr);

    // The virtual group's service name: the names of the owned, rented and digital groups joined by "_".
    static QString ownedRentedAndDigitalServiceName(const QVariantList &groupEntries);

    std::optional<QString> choosedServiceName() const { return m_choosedServiceName; }
    // Does not redraw: a visible checkmark moves when the rows are next configured.
    void setChoosedServiceName(const std::optional<QString> &name) { m_choosedServiceName = name; }
    SelectionCallback selectionCallback() const { return m_selectionCallback; }
    void setSelectionCallback(SelectionCallback callback) { m_selectionCallback = std::move(callback); }
    GroupsViewControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(GroupsViewControllerDelegate *delegate) { m_delegate = delegate; }
    bool isPopoverStyle() const { return m_isPopoverStyle; }
    // Read once, when viewDidLoad() creates the table; later changes have no effect on a loaded
    // view.
    void setIsPopoverStyle(bool popover) { m_isPopoverStyle = popover; }
    bool showConfigureButton() const { return m_showConfigureButton; }
    void setShowConfigureButton(bool show) { m_showConfigureButton = show; }
    bool showOwnedRentedAndDigitalGroupConfiguration() const { return m_showVirtual; }
    // Takes effect at the next reloadGroups() in edit mode.
    void setShowOwnedRentedAndDigitalGroupConfiguration(bool show) { m_showVirtual = show; }
    // Refers to the live list, whose contents are replaced by reloadGroups(). Keep a copy of the
    // list or of a model pointer if it has to survive a reload.
    const QList<GroupModelPtr> &groups() const { return m_groups; }
    bool forceTableViewEditingState() const { return m_forceEditing; }
    void setForceTableViewEditingState(bool force);

    bool isEditMode() const;

    void setupBarButtonItems();
    void reloadGroups();
    void applyGroupsChanges();
    void editButtonDidPress();
    void doneEditingButtonDidPress();

    // There is one section, so its number is ignored. The table's rows and m_groups must have the
    // same length, because cells are fetched by index without a further check.
    int numberOfRowsInSection(platform::TableView *, int) override { return int(m_groups.size()); }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView,
                                                   const platform::IndexPath &indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView *, const platform::IndexPath &) override;
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    platform::TableViewCell::EditingStyle editingStyleForRowAtIndexPath(platform::TableView *,
                                                                        const platform::IndexPath &) override
    {
        // No row offers the table's own insert or delete control; editing happens through the text
        // field and the visibility button inside the cell.
        return platform::TableViewCell::EditingStyle::None;
    }

    // This and the next method keep names read-only in picker mode. The proposed text itself is
    // not examined.
    bool groupsTableViewCellShouldBeginEditing(GroupsTableViewCell *) override { return isEditMode(); }
    bool groupsTableViewCellShouldChangeTextTo(GroupsTableViewCell *, const QString &) override { return isEditMode(); }
    void groupsTableViewCellTextFieldEditingDidChange(GroupsTableViewCell *cell, platform::TextField *field) override;
    void groupsTableViewCellVisibilityButtonDidPress(GroupsTableViewCell *cell) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

private:
    GroupModelPtr modelOfCell(GroupsTableViewCell *cell) const;
    QString reuseIdentifier() const;

    // None means that no row is ticked.
    std::optional<QString> m_choosedServiceName;
    SelectionCallback m_selectionCallback;
    // Not owned. The delegate has to outlive the controller or be set back to null first.
    GroupsViewControllerDelegate *m_delegate = nullptr;
    bool m_isPopoverStyle = false;
    bool m_showConfigureButton = true;
    bool m_showVirtual = false;
    // In table order: the index path's row is the index here.
    QList<GroupModelPtr> m_groups;
    // Overrides the table's own editing state and is remembered even before the view is loaded.
    bool m_forceEditing = false;
};
