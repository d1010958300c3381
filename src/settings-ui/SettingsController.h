#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/views/GestureRecognizer.h"
#include "platform/views/Label.h"
#include "platform/views/TableViewDataSource.h"
#include "account-ui/AccountScreens.h"
#include "platform/views/TableViewDelegate.h"
#include "shell/RemoteScreens.h"
#include "ui/containers/FVBaseTableViewController.h"
#include "ui/containers/SeguePerforming.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class SettingsRowActions;

namespace platform {
class Label;
class Switch;
class View;
} // namespace platform

// The settings screen: a grouped table whose sections and rows come from the resource
// "SettingsController.plist", one screen key per level of the tree ("root" at the top). Rows show
// a setting (a switch, a choice among options), a value worked out at run time (the sync
// progress, the lock state, the data country) or open a screen; the top level also shows the
// account footer and, during a sync, a Cancel button in the second section's header.
class SettingsController : public FVBaseTableViewController,
                           public platform::TableViewDataSource,
                           public platform::TableViewDelegate,
                           public platform::GestureRecognizerDelegate,
                           public SeguePerforming,
                           public UserInputUnwindTarget,
                           public RemoteSettingsOpening {
    Q_OBJECT
public:
    static inline const QString className = QStringLiteral("SettingsController");
    static inline const QString rootKey = QStringLiteral("root");
    static inline const QString navigationIdentifier = QStringLiteral("FVSettingsNCStoryboardIdentifier");
    static inline const QString storyboardIdentifier = QStringLiteral("FVSettingsControllerStoryboardIdentifier");
    static constexpr int cancelButtonTag = 900;

    explicit SettingsController(QObject *parent = nullptr);
    ~SettingsController() override;

    QString plistKey() const { return m_plistKey.isEmpty() ? rootKey : m_plistKey; }
    void setPlistKey(const QString &key) { m_plistKey = key; }
    const QVariantList &content() const { return m_content; }
    const QVariantMap &info() const { return m_info; }
    platform::Label *footerLabel() const { return m_footerLabel; }
    bool needRefreshAppearance() const { return m_needRefreshAppearance; }
    void setNeedRefreshAppearance(bool need) { m_needRefreshAppearance = need; }
    bool isTopScreen() const { return plistKey() == rootKey; }

    void generateContent();
    void reloadData();
    void updateTableContent();
    void updateFooterView();
    void setCancelButtonVisible(bool visible);
    void cancelButtonAction();
    void swChanged(platform::Switch *control);
    void menuButtonDidPress();
    // Back from the account form, which closed itself.
    void unwindToThisViewController(FVUserInputViewController *source) override;
    // How the application rebuilds its appearance after the system-theme switch changed; the
    // application installs it at start-up.
    static void setAppearanceRefresher(std::function<void()> refresher);
    static std::optional<QString> getAppleSignInUserName();
    static bool isIOS13OrHigher();

    // What a row does when touched or changed (SettingsRowActions).
    virtual void runActionForItem(const QVariantMap &item);
    void openRemoteSettingsAnimated(bool animated) override;
    // The screen operations a row may name under "action-selector".
    static const QStringList &operationNames();

    void performSegueWithIdentifier(const QString &identifier, QObject *sender) override;
    bool gestureRecognizerShouldBegin(platform::GestureRecognizer *recognizer) override;

    QVariantMap itemAt(const platform::IndexPath &indexPath) const;
    bool isItemEnabled(const QVariantMap &item) const;

    int numberOfSections(platform::TableView *tableView) override;
    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView,
                                                   const platform::IndexPath &indexPath) override;
    QString titleForHeaderInSection(platform::TableView *tableView, int section) override;
    QString titleForFooterInSection(platform::TableView *tableView, int section) override;
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

    void applicationThemeDidChange() override;

protected:
    // The tree resource; a subclass reads the one of its own name.
    virtual QString resourceName() const { return className; }
    // The whole tree, localized.
    virtual QVariantMap tree() const;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    static std::function<void()> &appearanceRefresher();
    void observe(const QString &name, void (SettingsController::*handler)());
    void setItemAt(const platform::IndexPath &indexPath, const QVariantMap &item);
    QString optionTitleForItem(const QVariantMap &item) const;
    void showOptions(const QVariantMap &item, const platform::IndexPath &indexPath);
    void optionChosen(const platform::IndexPath &indexPath, const QVariantList &chosen);
    void openSubSection(const QVariantMap &item);
    void deselectSelectedRow(bool animated);

    QString m_plistKey;
    QVariantList m_content;
    QVariantMap m_info;
    QPointer<platform::Label> m_footerLabel;
    bool m_needRefreshAppearance = false;
    QList<platform::NotificationToken> m_observers;
    std::unique_ptr<SettingsRowActions> m_rowActions;
};
