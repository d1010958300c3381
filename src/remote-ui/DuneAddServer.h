/*
 * Declares a two-section table screen that is its own data source, delegate and text field
 * delegate, so table callbacks and typing in both fields arrive at one object. It takes an
 * optional stored server at construction and exposes that server, the selected configuration and
 * the two fields through plain getters. The screen also holds a token for work it has put on the
 * shared tracker, which ties that work to the screen's lifetime.
 */
#pragma once

#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "platform/views/TextField.h"
#include "remote-control/FVRemoteDevicesTracker.h"
#include "remote-control/RemoteModel.h"
#include "ui/containers/FVBaseTableViewController.h"
#include "ui/theme/FVThemeManager.h"

#include <QPointer>
#include <optional>

// Adds a Dune player, or edits a stored one's name and remote layout.
class DuneAddServer : public FVBaseTableViewController,
                      public platform::TableViewDataSource,
                      public platform::TableViewDelegate,
                      public platform::TextFieldDelegate {
    Q_OBJECT
public:
    explicit DuneAddServer(const std::optional<RemoteModel> &server, QObject *parent = nullptr);
    // Drops the add this screen queued, if it still waits; other work of the tracker goes on.
    ~DuneAddServer() override;

    // Returned by value, so a caller gets its own copy and cannot alter the one held here.
    std::optional<RemoteModel> server() const { return m_server; }
    int selectedConfiguration() const { return m_selectedConfiguration; }
    // Null before the field is made and again once it is destroyed, so callers must check the
    // result; the same goes for ipTextField().
    platform::TextField *nameTextField() const { return m_nameTextField; }
    platform::TextField *ipTextField() const { return m_ipTextField; }
    void donePressed();

    int numberOfSections(platform::TableView *) override { return 2; }
    // Both counts are fixed, two rows in section 0 and three in section 1, so a row added to
    // cellForRowAtIndexPath() or didSelectRowAtIndexPath() needs its count changed here too.
    int numberOfRowsInSection(platform::TableView *, int section) override { return section == 0 ? 2 : 3; }
    QString titleForHeaderInSection(platform::TableView *, int section) override;
    QString titleForFooterInSection(platform::TableView *, int section) override;
    std::optional<double> heightForFooterInSection(platform::TableView *, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView,
                                                   const platform::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    bool canEditRowAtIndexPath(platform::TableView *, const platform::IndexPath &) override { return false; }

    bool textFieldShouldChangeCharacters(platform::TextField *field, int start, int length,
                                         const QString &replacement) override;
    bool textFieldShouldReturn(platform::TextField *field) override;

protected:
    QColor themeColor(const QString &key) const
    {
        // Looked up on each call and not cached, so the colour follows the theme in force at that
        // moment.
        return FVThemeManager::sharedManager().colorForKey(key, applicationTheme());
    }
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void applicationThemeDidChange() override;

private:
    void ensureFields();

    std::optional<RemoteModel> m_server;
    int m_selectedConfiguration = 0;
    QPointer<platform::TextField> m_nameTextField;
    QPointer<platform::TextField> m_ipTextField;
    FVRemoteDevicesTracker::CancelToken m_pendingAdd;
};
