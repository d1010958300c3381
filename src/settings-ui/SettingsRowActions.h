#pragma once

#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

class FVBaseTableViewController;
class SettingsOperations;

namespace platform {
class ViewController;
}

// What a row of the settings tree does when touched or changed: opens a web page, an address,
// a registered screen (behind the editing lock or a sync check when the row asks), runs one of
// the named operations, posts a notification or calls a setter of the settings store.
class SettingsRowActions {
public:
    // What the actions ask of the settings screen.
    struct Host {
        // The screen rows open on; guarded: an answer after it went does nothing to it.
        FVBaseTableViewController *screen = nullptr;
        // The rows worked out again from the settings.
        std::function<void()> reloadRows;
        // The rows drawn again as they are (a setting was put back).
        std::function<void()> redrawRows;
        std::function<void(bool animated)> deselectSelectedRow;
        std::function<void()> appearanceNeedsRefresh;
        std::function<void(const QString &identifier)> performSegue;
    };

    explicit SettingsRowActions(Host host);
    ~SettingsRowActions();
    SettingsRowActions(const SettingsRowActions &) = delete;
    SettingsRowActions &operator=(const SettingsRowActions &) = delete;

    void runActionForItem(const QVariantMap &item);
    // The remote-control settings, unless they are on top already.
    void openRemoteSettingsAnimated(bool animated);
    // The parental lock's screen, behind the passcode (none stored: at once).
    void parentalControl();

    // The address an "action-web" template opens, its placeholders filled in.
    static QString webAddressForTemplate(const QString &urlTemplate);
    // 0, 1 or 2: which account-required text a row's "alertType" asks for.
    static int restrictedFieldAlertTypeForItem(const QVariantMap &item);

private:
    platform::ViewController *makeScreen(const QVariantMap &item) const;
    void pushScreen(platform::ViewController *screen);
    void openScreen(platform::ViewController *screen, const QVariantMap &item);
    void openScreenAfterSyncCheck(platform::ViewController *screen, const QVariantMap &item);
    void openWebPage(const QVariantMap &item);

    Host m_host;
    std::unique_ptr<SettingsOperations> m_operations;
};
