/*
 * Declares one view controller that serves several account forms and picks its behaviour from a
 * stored form type. The owner sets the type, user and storage choice first; the rows then follow
 * from the type, and submit() later switches on the same value to choose the service call. Typed
 * values are reached in two ways: registration reads the m_data map, while log-in, lost-account
 * and profile editing ask for a row's entered text. While a request runs, the overlay and the
 * interaction lock go together, and the completion undoes both. Leaving goes through leaveForm()
 * or the unwind segue, which tells the screen that opened the form.
 */
#pragma once

#include "account/LoginManagerModel.h"
#include "account-ui/AccountScreens.h"
#include "account-ui/UserInputRows.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "platform/views/TextField.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/containers/FVBaseViewController.h"
#include "ui/containers/SeguePerforming.h"

#include <QList>
#include <QMarginsF>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

// A forward declaration is enough here because the class holds the user through a shared_ptr; code
// that looks inside the user must include service/User.h.
class User;

// The five account forms in one screen: log in, register, lost account, edit profile and
// making a real account of the throw-away one. Rows of text fields by row identifier, an
// avatar header in the two profile forms and the lost-account link under the log-in form. The
// service work is AccountFormActions'; the form checks, locks itself and shows the overlay.
class FVUserInputViewController : public FVBaseViewController,
                                  public SeguePerforming,
                                  public platform::TableViewDataSource,
                                  public platform::TableViewDelegate,
                                  public platform::TextFieldDelegate {
    Q_OBJECT
public:
    static inline const QString storyboardIdentifier = QStringLiteral("FVUserInputViewControllerStoryboardIdentifier");
    // performSegueWithIdentifier() compares against this value to push a second instance of this
    // class, set to the lost-account type.
    static inline const QString restorePasswordSegue =
        QStringLiteral("FVUserInputRestorePasswordViewControllerStoryboardIdentifier");
    static inline const QString textFieldCellIdentifier = QStringLiteral("kFVTextFieldCellIdentifier");
    static inline const QString switchCellIdentifier = QStringLiteral("kFVSwitchCellIdentifier");

    // These are references, not copies, so the form and UserInputRows share one string per row.
    // The same strings serve as keys into m_data, so a row's identifier has to match wherever its
    // value is stored or read.
    static inline const QString &usernameRow = UserInputRows::usernameRow;
    static inline const QString &passwordRow = UserInputRows::passwordRow;
    static inline const QString &passwordNewRow = UserInputRows::passwordNewRow;
    static inline const QString &passwordConfirmationRow = UserInputRows::passwordConfirmationRow;
    static inline const QString &fullNameRow = UserInputRows::fullNameRow;
    static inline const QString &emailRow = UserInputRows::emailRow;
    static inline const QString &emailConfirmationRow = UserInputRows::emailConfirmationRow;
    static inline const QString &newsletterSubscribeRow = UserInputRows::newsletterSubscribeRow;

    using ReturnKey = UserInputRows::ReturnKey;

    explicit FVUserInputViewController(QObject *parent = nullptr);
    ~FVUserInputViewController() override;

    FVUserInputType userInputType() const { return m_type; }
    // Stores the value and nothing else. Set it before the first tableContent() call: the rows are
    // fixed then, so a later change would alter what submit() does without altering the rows
    // shown.
    void setUserInputType(FVUserInputType type) { m_type = type; }
    std::shared_ptr<User> user() const { return m_user; }
    void setUser(const std::shared_ptr<User> &user) { m_user = user; }
    bool isInPopover() const { return m_isInPopover; }
    void setIsInPopover(bool inPopover) { m_isInPopover = inPopover; }
    bool storeAccount() const { return m_storeAccount; }
    // Passed along by log-in, registration and making a real account; the lost-account and
    // edit-profile requests do not use it.
    void setStoreAccount(bool store) { m_storeAccount = store; }
    // Empty until a log-in hands back a model. A later attempt that brings no model leaves the
    // earlier one in place.
    std::optional<LoginManagerModel> loginManagerModel() const { return m_loginManagerModel; }
    bool isAvatarChanged() const { return m_isAvatarChanged; }
    bool isKeyboardOnScreen() const { return m_isKeyboardOnScreen; }

    // Sections of row identifiers, fixed on first use from the form's type.
    const QList<QStringList> &tableContent();
    // Returned by value, so a caller works on a snapshot that later typing does not change.
    QVariantMap data() const { return m_data; }

    // The view accessors return null before the view is built, and also after the view has been
    // destroyed, because the members behind them are QPointers.
    platform::TableView *formTableView() const { return m_table; }
    platform::View *bottomContainer() const { return m_bottomContainer; }
    platform::Button *lostButton() const { return m_lostButton; }
    platform::ImageView *avatarImageView() const { return m_avatarImageView; }
    platform::Label *anonymousInfoLabel() const { return m_anonymousInfoLabel; }
    FVActionSheetViewController *currentActionSheet() const { return m_currentActionSheet; }
    // The text field of a row on screen; null when the row has no cell.
    platform::TextField *textFieldForRowIdentifier(const QString &identifier) const;

    static QString iconNameForRowIdentifier(const QString &identifier) { return UserInputRows::iconNameForRowIdentifier(identifier); }
    static QString placeholderForRowIdentifier(const QString &identifier)
    {
        return UserInputRows::placeholderForRowIdentifier(identifier);
    }
    static bool isSecureForRowIdentifier(const QString &identifier) { return UserInputRows::isSecureForRowIdentifier(identifier); }
    static platform::TextField::KeyboardType keyboardTypeForRowIdentifier(const QString &identifier)
    {
        return UserInputRows::keyboardTypeForRowIdentifier(identifier);
    }
    // Unlike its static neighbours this needs the instance, since the key depends on where the row
    // stands in this form's table. It is not const because tableContent() may have to build the
    // rows first.
    ReturnKey returnKeyTypeForRowIdentifier(const QString &identifier)
    {
        return UserInputRows::returnKeyType(tableContent(), identifier);
    }

    // Actions.
    void rightBarButtonItemDidPress();
    void leftBarButtonItemDidPress();
    void avatarImageViewDidTap();
    void lostButtonDidPress();
    // The completion is not called when the name or password is empty, so a caller must not wait
    // for it in that case.
    void loginWithUsername(const QString &username, const QString &password,
                           std::function<void(const platform::Error &)> completion);
    void registerNewUser();
    void restorePasswordDidPress();
    void editUserProfileDidPress();
    void createUserFromAnonymousDidPress();
    // Pops back to the previous form when this one was pushed onto a stack, and unwinds to the
    // opener when it is the first one there.
    void leaveForm();
    // Needs the table to exist, so call it after the view has loaded. The lost button and the bar
    // buttons may be absent.
    void setInterfaceInteractionEnabled(bool enabled);
    // Replaces the stored user with the one the login manager holds, discarding whatever setUser()
    // put there.
    void updateUser();
    void performSegueWithIdentifier(const QString &identifier, QObject *sender) override;
    // The picture chosen for the avatar (picker or tests); shown at once, uploaded on submit.
    void setPickedAvatar(const QImage &image);

    void applicationThemeDidChange() override;

    // Table.
    int numberOfSections(platform::TableView *tableView) override;
    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView,
                                                   const platform::IndexPath &indexPath) override;
    QString titleForHeaderInSection(platform::TableView *tableView, int section) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView *, const platform::IndexPath &) override;

    // Text fields.
    void textFieldDidBeginEditing(platform::TextField *textField) override;
    void textFieldDidEndEditing(platform::TextField *textField) override;
    bool textFieldShouldReturn(platform::TextField *textField) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    QString rowIdentifierAt(const platform::IndexPath &indexPath);
    platform::IndexPath indexPathForView(platform::View *view);
    void textFieldValueDidChange(platform::TextField *field);
    void mainSwitchValueDidChange(bool on);
    void makeNextTextFieldFirstResponderForIndexPath(const platform::IndexPath &indexPath);
    void submit();
    void endEditing();
    // An empty optional is kept apart from an empty string, and the password check for profile
    // editing receives that difference unchanged.
    std::optional<QString> entered(const QString &row) const;
    // Flattens a missing value to an empty string, for callers that treat both alike.
    QString text(const QString &row) const { return entered(row).value_or(QString()); }
    void showProblem(const QString &message);
    void showOverlay(const QString &text);
    void removeOverlay();
    void tintRow(const QString &row, platform::TextField *field);
    void layoutTableHeaderView();
    // Decides in leaveForm() between unwinding and popping.
    bool isFirstInNavigation() const;
    void keyboardWillShow(const QRectF &screenFrame);
    void keyboardWillHide();

    FVUserInputType m_type = FVUserInputType::FVUserInputTypeLogIn;
    std::shared_ptr<User> m_user;
    bool m_isInPopover = false;
    bool m_storeAccount = true;
    std::optional<LoginManagerModel> m_loginManagerModel;
    // The optional tells rows that were not worked out yet from a table that is really empty.
    std::optional<QList<QStringList>> m_tableContent;
    // Keyed by row identifier. Registration reads text from it and a bool for the newsletter row;
    // a missing key counts as empty text or false.
    QVariantMap m_data;
    // Both profile submissions send a picture only when this is set, so an untouched avatar is not
    // uploaded again.
    bool m_isAvatarChanged = false;
    bool m_isKeyboardOnScreen = false;
    QMarginsF m_originalInsets;
    // The views are held by QPointer, which turns null when the object is destroyed. That guards
    // against dangling pointers but does not keep a view alive, so code that can run without a
    // view has to test first.
    QPointer<platform::TextField> m_firstResponderTextField;
    QPointer<FVActionSheetViewController> m_currentActionSheet;
    QPointer<platform::TableView> m_table;
    QPointer<platform::View> m_headerView;
    QPointer<platform::View> m_bottomContainer;
    QPointer<platform::Button> m_lostButton;
    QPointer<platform::ImageView> m_avatarImageView;
    QPointer<platform::Label> m_anonymousInfoLabel;
    QList<platform::NotificationToken> m_observers;
};
