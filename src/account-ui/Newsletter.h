#pragma once

#include "platform/views/Switch.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "ui/containers/FVBaseTableViewController.h"

#include <QPointer>
#include <QStringList>
#include <memory>

class APIRequest;

// The signed-in user's newsletter and release-notification choices, read from the service
// with "GetNewsletterSettings" and written back with "SetNewsletterSettings". No switch can be
// touched before the choices have arrived.
class Newsletter : public FVBaseTableViewController,
                   public platform::TableViewDataSource,
                   public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit Newsletter(QObject *parent = nullptr);
    ~Newsletter() override;

    QStringList items() const { return m_items; }
    // The switches of the rows on screen; null while loading.
    platform::Switch *newsletterSwitch() const { return m_newsletterSwitch; }
    platform::Switch *releaseSwitch() const { return m_releaseSwitch; }
    bool settingsLoaded() const { return m_settingsLoaded; }
    void savePressed();

    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView,
                                                   const platform::IndexPath &indexPath) override;
    QString titleForHeaderInSection(platform::TableView *tableView, int section) override;
    // The long footer wraps in a label of its own.
    platform::View *viewForFooterInSection(platform::TableView *tableView, int section) override;
    std::optional<double> heightForFooterInSection(platform::TableView *tableView, int section) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void settingsArrived(const QVariantMap &settings);
    void cancelRequest();
    static QString footerText();

    QStringList m_items;
    QPointer<platform::Switch> m_newsletterSwitch;
    QPointer<platform::Switch> m_releaseSwitch;
    bool m_newsletterOn = false;
    bool m_releaseOn = false;
    bool m_settingsLoaded = false;
    std::shared_ptr<APIRequest> m_request;
};
