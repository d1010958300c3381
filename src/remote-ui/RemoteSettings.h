/*
 * Declares the settings page as its table's data source and delegate at once, so the same object
 * answers what the rows are and what happens when they are touched. The section and row ids held
 * here decide the table's shape; the servers themselves stay in the tracker. The public methods
 * let other code open the page, start adding or editing a server, and look at its state, while the
 * private ones react to notifications and keep the bar in step.
 */
#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/views/Switch.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "remote-control/RemoteModel.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/containers/FVBaseTableViewController.h"
#include "ui/theme/FVThemeManager.h"

#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <optional>



// The remote control's settings page: the feature switch, the user's targets to add, edit,
// reorder and delete, and the Bonjour and jump-to-remote options.
class RemoteSettings : public FVBaseTableViewController,
                       public platform::TableViewDataSource,
                       public platform::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString storyboardIdentifier = QStringLiteral("RemoteSettings");
    // Key under which the "remote on playback" choice is kept in the standard settings store.
    static inline const QString jumpToRemoteKey = QStringLiteral("JumpToRemote");

    explicit RemoteSettings(QObject *parent = nullptr);
    ~RemoteSettings() override;

    static void registerScreen();
    // Through the side menu's settings tree when it can open this page, else pushed on
    // `screen`'s own stack (nothing without one).
    static void openFromScreen(platform::ViewController *screen);

    QStringList sections() const { return m_sections; }
    QVariantList remoteOptions() const;
    // Null until the row with the switch has been built, and again once that switch is destroyed.
    platform::Switch *remoteEnabledSwitch() const { return m_remoteEnabledSwitch; }
    // Null when no chooser for a new server's type is open.
    FVActionSheetViewController *currentActionSheet() const { return m_currentActionSheet; }

    void loadTableSettings();
    void addServerPressed();
    // Does nothing for an empty server or when the page is on no navigation stack.
    void editServer(const std::optional<RemoteModel> &server);
    // Pushes the editor for a new target of the type (0 or 3: media center or bridge, 5: Dune).
    void addServerOfType(int type);
    // Use this instead of the table's own setEditing while the servers are shown: it also moves
    // the row for adding and renames the Edit button.
    void setEditing(bool editing, bool animated);

    int numberOfSections(platform::TableView *) override;
    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView,
                                                   const platform::IndexPath &indexPath) override;
    QString titleForFooterInSection(platform::TableView *, int section) override;
    std::optional<double> heightForFooterInSection(platform::TableView *, int section) override;
    bool canEditRowAtIndexPath(platform::TableView *, const platform::IndexPath &indexPath) override;
    bool canMoveRowAtIndexPath(platform::TableView *, const platform::IndexPath &indexPath) override;
    void commitEditingStyle(platform::TableView *, platform::TableViewCell::EditingStyle style,
                            const platform::IndexPath &indexPath) override;
    void moveRowAtIndexPath(platform::TableView *, const platform::IndexPath &from, const platform::IndexPath &to) override;
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    platform::TableViewCell::EditingStyle editingStyleForRowAtIndexPath(platform::TableView *,
                                                                        const platform::IndexPath &indexPath) override;
    platform::IndexPath targetIndexPathForMoveFromRowAtIndexPath(platform::TableView *, const platform::IndexPath &source,
                                                                 const platform::IndexPath &proposed) override;

protected:
    // Looks the colour up in the page's current theme on each call, so a cell built after a theme
    // change gets the new colours.
    QColor themeColor(const QString &key) const
    {
        return FVThemeManager::sharedManager().colorForKey(key, applicationTheme());
    }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    void serversDidChange(const QVariantMap &userInfo);
    void remoteEnabledDidChange();
    void updateEditButton();
    void useShortBackTitle();
    // Gives -1 while the remote control is disabled, so check for that before building an index
    // path from it.
    int serversSection() const { return int(m_sections.indexOf(QStringLiteral("sservers"))); }

    // Guarded because the switch sits in a table cell and may be destroyed before the page.
    QPointer<platform::Switch> m_remoteEnabledSwitch;
    // Section ids in display order. Replaced only by loadTableSettings, so after a settings change
    // it describes the old table until that runs.
    QStringList m_sections;
    QStringList m_enabledRows;
    QStringList m_settingsRows;
    QPointer<FVActionSheetViewController> m_currentActionSheet;
    // Created in viewDidLoad and null before; it is kept while out of the bar.
    platform::BarButtonItem *m_editButton = nullptr;
    // Kept with the page because the observers they stand for capture it.
    QList<platform::NotificationToken> m_tokens;
};
