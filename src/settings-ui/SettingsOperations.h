#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

class UserDefaultsManager;

namespace platform {
class ViewController;
}

// The operations rows of the settings tree name under "action-selector": refreshes after a
// setting changed, the confirmations some settings need, the data lookups, mail, import and
// logging out. Only the names of its table run, whatever the resource says.
class SettingsOperations {
public:
    // What the operations ask of the settings screen.
    struct Host {
        // The screen they show on (navigation, progress, presentation); their notifications come
        // from it. Guarded: an answer that comes after the screen went does nothing to it.
        platform::ViewController *screen = nullptr;
        // The rows worked out again from the settings.
        std::function<void()> reloadRows;
        // The rows drawn again as they are (a setting was put back).
        std::function<void()> redrawRows;
        std::function<void(bool animated)> deselectSelectedRow;
        std::function<void()> appearanceNeedsRefresh;
        std::function<void(const QString &identifier)> performSegue;
        std::function<void()> openParentalControl;
    };

    explicit SettingsOperations(Host host) : m_host(std::move(host)) {}
    SettingsOperations(const SettingsOperations &) = delete;
    SettingsOperations &operator=(const SettingsOperations &) = delete;

    static const QStringList &operationNames();
    // Runs the named operation for the row; an unknown name does nothing.
    void run(const QString &name, const QVariantMap &item);

private:
    using Operation = void (SettingsOperations::*)(const QVariantMap &item);
    static const QMap<QString, Operation> &operationTable();

    void synchronize(const QVariantMap &item);
    void coverSizeChanged(const QVariantMap &item);
    void personsLimitChanged(const QVariantMap &item);
    void checkCoverFlowVerticalRowsCount(const QVariantMap &item);
    void updateStatistics(const QVariantMap &item);
    void notifyPersonsSortSettingsDidChange(const QVariantMap &item);
    void notifyPersonsDisplaySettingsDidChange(const QVariantMap &item);
    void reloadTitles(const QVariantMap &item);
    void onDiscSettingsDidChange(const QVariantMap &item);
    void updateProfilesDidChange(const QVariantMap &item);
    void automaticSynchronizationDidChange(const QVariantMap &item);
    void displayBackdropsDidChange(const QVariantMap &item);
    void nestDiscTitleBoxSetsDidChange(const QVariantMap &item);
    void displayBoxSetContainerDidChange(const QVariantMap &item);
    void useSystemApplicationThemeDidChange(const QVariantMap &item);
    void showCompletenessInListDidChange(const QVariantMap &item);
    void preferOriginalTitleDidChange(const QVariantMap &item);
    void countryDidPress(const QVariantMap &item);
    void languageDidPress(const QVariantMap &item);
    void editUserProfile(const QVariantMap &item);
    void importData(const QVariantMap &item);
    void importBoxSets(const QVariantMap &item);
    void emailCollection(const QVariantMap &item);
    void logout(const QVariantMap &item);
    void parentalControl(const QVariantMap &item);

    // Either answer clears the row's selection; `confirmed` runs after the confirming one.
    void askThenDeselect(const QString &title, const QString &message, const QString &cancelTitle,
                         const QString &confirmTitle, std::function<void()> confirmed);
    void chooseLookup(const QString &title, const QVariantList &items, const QString &iconKey, const QVariantMap &current,
                      void (UserDefaultsManager::*store)(const QVariantMap &));
    void reloadDataLater();

    Host m_host;
};
