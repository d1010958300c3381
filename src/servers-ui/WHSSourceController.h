/*
 * Declares a controller that is at the same time data source and delegate of a table and delegate
 * of a split view. The table is sized from m_content, so the row count and the content list have
 * to change together. Screens are looked up by a string key in m_viewControllers, which holds
 * guarded pointers and does not keep a screen alive by itself. The hide and show callbacks of the
 * split view carry the bar button item, and the two update methods take a count either from a
 * notification or directly.
 */
#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/views/SplitViewController.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "ui/containers/FVBaseViewController.h"

#include <QHash>
#include <QPointer>
#include <QVariantList>

namespace platform {
class BarButtonItem;
}

// The home-server browser: the server's four job lists and the device's downloads, as rows
// from the resource "WHSSourceController.plist". On a tablet it is the master of a split view
// whose detail shows the chosen list; on a phone the lists are pushed. The screens it makes are
// kept for as long as it lives.
class WHSSourceController : public FVBaseViewController,
                            public platform::TableViewDataSource,
                            public platform::TableViewDelegate,
                            public platform::SplitViewControllerDelegate {
    Q_OBJECT
public:
    static inline const QString navigationIdentifier = QStringLiteral("FVServerNCStoryboardIdentifier");
    static inline const QString splitIdentifier = QStringLiteral("FVServerSCStoryboardIdentifier");
    static inline const QString countChangedNotification = QStringLiteral("DownloadsItemsCountChanged");

    explicit WHSSourceController(QObject *parent = nullptr);
    ~WHSSourceController() override;

    QVariantList content() const { return m_content; }
    // Gives null both for a key that was not stored and for a screen destroyed since, because
    // QPointer clears itself. Callers have to check before use.
    platform::ViewController *cachedController(const QString &key) const { return m_viewControllers.value(key); }
    platform::BarButtonItem *sourceButton() const { return m_sourceButton; }

    void menuButtonDidPress();
    void updateTabBarItemWithNtf(const platform::Notification &notification);
    void updateTabBarItemWithCount(qint64 count);

    // The section argument is ignored: a second section would repeat the same rows.
    int numberOfRowsInSection(platform::TableView *, int) override { return int(m_content.size()); }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView,
                                                   const platform::IndexPath &indexPath) override;
    bool canEditRowAtIndexPath(platform::TableView *, const platform::IndexPath &) override { return false; }
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

    // Answering false for each orientation asks the split view to keep the list beside the detail,
    // in portrait too.
    bool splitViewControllerShouldHideViewController(platform::SplitViewController *, platform::ViewController *,
                                                     platform::Device::Orientation) override
    {
        return false;
    }
    void splitViewControllerWillHideViewController(platform::SplitViewController *, platform::ViewController *,
                                                   platform::BarButtonItem *item) override;
    void splitViewControllerWillShowViewController(platform::SplitViewController *, platform::ViewController *,
                                                   platform::BarButtonItem *item) override;

    void applicationThemeDidChange() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    void initialSetup();
    platform::ViewController *controllerForItem(const QVariantMap &item);
    platform::ViewController *detailTop() const;
    // The row whose screen the detail pane shows, or -1.
    int rowShownInDetail() const;

    QVariantList m_content;
    // Guarded pointers do not own their targets, so an entry can outlive its screen and then reads
    // as null.
    QHash<QString, QPointer<platform::ViewController>> m_viewControllers;
    // Guarded because the item can be destroyed while this controller still refers to it.
    QPointer<platform::BarButtonItem> m_sourceButton;
    platform::NotificationToken m_countToken;
};
