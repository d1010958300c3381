/*
 * Declares a form screen that is its own table data source, table delegate and text field
 * delegate, so the table, its rows and the typing all call back into one object. Whether it adds
 * or edits hangs on an optional stored target, which is present only when editing. The new values
 * live in a separate model, so the stored one stays available beside them. Most views are held by
 * guarded pointers that turn null once the view is destroyed, whereas the bar buttons are held by
 * plain ones.
 */
#pragma once

#include "platform/foundation/Error.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/views/Switch.h"
#include "platform/views/IndexPath.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "platform/views/TextField.h"
#include "remote-control/RemoteModel.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/containers/FVBaseTableViewController.h"
#include "ui/theme/FVThemeManager.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <optional>


namespace platform {
class BarButtonItem;
} // namespace platform

// Adds a media-center PC or remote bridge entered by hand, or edits a stored target of those
// kinds or one found by Bonjour. It works on a copy and hands the result to the tracker.
class MediaCenterAddServer : public FVBaseTableViewController,
                             public platform::TableViewDataSource,
                             public platform::TableViewDelegate,
                             public platform::TextFieldDelegate {
    Q_OBJECT
public:
    // The numbers serve as the int tags that textField, setupTextField and fieldCell take. Those
    // parameters are plain ints, so the compiler does not reject a value outside 0 to 4.
    enum FieldTag { NameField = 0, IpField = 1, PortField = 2, MacField = 3, TimeoutField = 4 };

    // Types above 3 are a programming error.
    MediaCenterAddServer(const std::optional<RemoteModel> &server, int remoteType, QObject *parent = nullptr);
    ~MediaCenterAddServer() override;

    // Both models come back by value, so a caller that changes the result does not change the
    // screen's state.
    std::optional<RemoteModel> oldServer() const { return m_oldServer; }
    RemoteModel newServer() const { return m_newServer; }
    QStringList sections() const { return m_sections; }
    QStringList settingsRows() const { return m_settingsRows; }
    QStringList wakeOnLanRows() const { return m_wakeOnLanRows; }
    // Null until the switch is created and again after it is destroyed, since the member behind it
    // is a QPointer; the action sheet and the prompt behave alike. Test the result before using
    // it.
    platform::Switch *wakeOnLanEnabledSwitch() const { return m_wakeOnLanSwitch; }
    platform::TextField *textField(int tag);
    FVActionSheetViewController *actionSheet() const { return m_actionSheet; }
    CustomAlertController *macPrompt() const { return m_macPrompt; }
    QList<platform::BarButtonItem *> toolbarButtons() const { return m_buttons; }

    void loadTableSettings();
    bool validateData();
    void addPressed();
    void savePressed();
    void resetPressed();
    void removePressed();
    void wakeOnLanEnabledSwitchChanged();
    void selectExtender(int index);
    void refreshBridgeDevices();
    // Joins the hexadecimal digits in pairs with ":" while the text grows.
    QString formatMacAddress(const QString &text);

    int numberOfSections(platform::TableView *) override;
    int numberOfRowsInSection(platform::TableView *, int section) override;
    QString titleForHeaderInSection(platform::TableView *, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView,
                                                   const platform::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    bool canEditRowAtIndexPath(platform::TableView *, const platform::IndexPath &) override { return false; }

    bool textFieldShouldChangeCharacters(platform::TextField *field, int start, int length,
                                         const QString &replacement) override;
    bool textFieldShouldReturn(platform::TextField *field) override;
    void textFieldDidBeginEditing(platform::TextField *field) override;

protected:
    // Looks the colour up on each call with the theme in force at that moment. A colour already
    // handed to a view does not follow a later theme change and has to be fetched again.
    QColor themeColor(const QString &key) const
    {
        return FVThemeManager::sharedManager().colorForKey(key, applicationTheme());
    }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void applicationThemeDidChange() override;

private:
    // Derived from the stored model rather than kept as a flag, so the two cannot disagree.
    bool isEditingServer() const { return m_oldServer.has_value(); }
    void createToolbarButtons();
    void setupTextField(platform::TextField *field, int tag);
    void textFieldDidChange(platform::TextField *field);
    void keyboardWillChange(bool showing, const QVariantMap &userInfo);
    void showInvalid(const QString &message);
    void finishWithError(const platform::Error &error);
    platform::TableViewCell *fieldCell(const QString &label, int tag);

    std::optional<RemoteModel> m_oldServer;
    RemoteModel m_newServer;
    int m_remoteType;
    QStringList m_sections;
    QStringList m_settingsRows;
    QStringList m_wakeOnLanRows;
    QPointer<platform::Switch> m_wakeOnLanSwitch;
    // A guarded pointer goes null with its field but its entry stays in the list, so test an entry
    // before use.
    QList<QPointer<platform::TextField>> m_textFields;
    platform::IndexPath m_selectedIndexPath;
    int m_previousLength = 0;
    QPointer<FVActionSheetViewController> m_actionSheet;
    QPointer<CustomAlertController> m_macPrompt;
    // Unlike the QPointers above, these are not cleared when an item is destroyed.
    QList<platform::BarButtonItem *> m_buttons;
    platform::BarButtonItem *m_trashButton = nullptr;
    QList<platform::NotificationToken> m_keyboardTokens;
};
