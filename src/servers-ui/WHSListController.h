#pragma once

#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/containers/FVBaseTableViewController.h"

#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace platform {
class ClockTimer;
}

// One job list of the home server (movie or music disc copies, monitored folders or video
// conversions). While on screen it loads the list again five seconds after each successful
// load, refilling only the rows whose job changed; a job's actions, its property sheet and
// removal by swipe work through the command client.
class WHSListController : public FVBaseTableViewController,
                          public platform::TableViewDataSource,
                          public platform::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int refreshMilliseconds = 5000;

    // A browser row; none stops the program.
    explicit WHSListController(const QVariantMap &item, QObject *parent = nullptr);
    ~WHSListController() override;

    QVariantMap item() const { return m_item; }
    int listType() const;
    QVariantList content() const { return m_content; }
    bool reloadingEnabled() const { return m_reloadingEnabled; }
    void setReloadingEnabled(bool enabled);
    bool isRefreshPending() const;
    FVActionSheetViewController *currentActionSheet() const { return m_currentActionSheet; }
    // Keeps this screen alive while it is off every stack (the browser's cache).
    void setKeeper(QObject *keeper) { m_keeper = keeper; }
    // How many rows were refilled in place, and tables reloaded, since the screen was made.
    int refilledRows() const { return m_refilledRows; }
    int reloads() const { return m_reloads; }

    void loadContent();
    // The sheet's extra and destructive buttons for a job of this list.
    static QStringList extraButtons(int listType, int status);
    static QString destructiveButton(int listType, int status);
    static bool canRemove(int listType, int status);

    int numberOfRowsInSection(platform::TableView *, int) override { return int(m_content.size()); }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView,
                                                   const platform::IndexPath &indexPath) override;
    void commitEditingStyle(platform::TableView *tableView, platform::TableViewCell::EditingStyle style,
                            const platform::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    void accessoryButtonTappedForRowWithIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    platform::TableViewCell::EditingStyle editingStyleForRowAtIndexPath(platform::TableView *tableView,
                                                                        const platform::IndexPath &indexPath) override;
    QString titleForDeleteConfirmationButtonForRowAtIndexPath(platform::TableView *, const platform::IndexPath &) override;

    void applicationThemeDidChange() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void didMoveToParentViewController(platform::ViewController *parent) override;

private:
    void contentLoaded(const QVariantList &jobs);
    void actionChosen(const QString &title, const QVariantMap &job, const platform::IndexPath &indexPath);
    void sendJobCommand(int command, const QVariantMap &job);
    void removeJob(const platform::IndexPath &indexPath);
    void toggleEditing();

    QVariantMap m_item;
    QVariantList m_content;
    bool m_reloadingEnabled = false;
    platform::ClockTimer *m_timer = nullptr;
    QPointer<FVActionSheetViewController> m_currentActionSheet;
    QPointer<QObject> m_keeper;
    int m_refilledRows = 0;
    int m_reloads = 0;
};
