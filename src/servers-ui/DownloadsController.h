#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/views/Label.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "homeserver/DownloadItem.h"
#include "ui/containers/FVBaseViewController.h"

#include <QList>
#include <QPointer>

// The device's downloads from the home server: running, waiting, paused and failed transfers
// and finished files, with the free space in the footer. Finished files play on a tap; the
// accessory pauses or resumes a transfer, or opens a finished file's title. It observes the
// queue for as long as it lives, so a hidden list is current when it comes back.
class DownloadsController : public FVBaseViewController,
                            public platform::TableViewDataSource,
                            public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit DownloadsController(QObject *parent = nullptr);
    ~DownloadsController() override;

    // The queue's own list, so the row numbers of its notifications are ours.
    const QList<DownloadItemPtr> &content() const;
    platform::Label *freeLabel() const { return m_freeLabel; }
    // Keeps this screen alive while it is off every stack (the browser's cache).
    void setKeeper(QObject *keeper) { m_keeper = keeper; }
    // How many rows were refilled in place, and tables reloaded, since the screen was made.
    int refilledRows() const { return m_refilledRows; }
    int reloads() const { return m_reloads; }

    void setEditing(bool editing, bool animated);
    void reloadFreeMemory();
    // With an item's index, refills that row only; otherwise reloads the whole list.
    void reloadContentWithNotification(const platform::Notification *notification);

    int numberOfRowsInSection(platform::TableView *, int) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView,
                                                   const platform::IndexPath &indexPath) override;
    void commitEditingStyle(platform::TableView *tableView, platform::TableViewCell::EditingStyle style,
                            const platform::IndexPath &indexPath) override;
    platform::TableViewCell::EditingStyle editingStyleForRowAtIndexPath(platform::TableView *,
                                                                        const platform::IndexPath &) override;
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    void accessoryButtonTappedForRowWithIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

    void applicationThemeDidChange() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void didMoveToParentViewController(platform::ViewController *parent) override;

private:
    DownloadItemPtr itemAt(const platform::IndexPath &indexPath) const;
    void openTitle(const DownloadItemPtr &item);
    void toggleEditing();

    QPointer<platform::Label> m_freeLabel;
    QPointer<QObject> m_keeper;
    platform::NotificationToken m_itemsToken;
    int m_refilledRows = 0;
    int m_reloads = 0;
};
