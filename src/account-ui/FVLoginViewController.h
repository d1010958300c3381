#pragma once

#include "account-ui/FVUserInputViewController.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Button.h"
#include "platform/views/Label.h"
#include "ui/containers/FVBaseViewController.h"
#include "ui/containers/SeguePerforming.h"
#include "ui/containers/StartupScreenRoles.h"

#include <QPointer>
#include <QUrl>
#include <functional>

// The screen a person without a signed-in account meets at start: log in, register, try the
// application with a throw-away account, Facebook where it is configured, the lost-account
// form and the help page. Every successful sign-in ends in the callback.
class FVLoginViewController : public FVBaseViewController,
                              public SeguePerforming,
                              public UserInputUnwindTarget,
                              public StartupScreen {
    Q_OBJECT
public:
    static inline const QString navigationIdentifier = QStringLiteral("FVLoginNCStoryboardIdentifier");
    static inline const QString loginSegue = QStringLiteral("FVUserInputLoginNCStoryboardIdentifier");
    static inline const QString registerSegue = QStringLiteral("FVUserInputRegisterNCStoryboardIdentifier");
    static inline const QString webBrowserSegue = QStringLiteral("FVWebBrowserNCStoryboardIdentifier");

    explicit FVLoginViewController(QObject *parent = nullptr);
    ~FVLoginViewController() override;

    std::function<void()> callback() const { return m_callback; }
    void setCallback(std::function<void()> callback) override { m_callback = std::move(callback); }

    // The help and support page for the language code (configuration, overridable by
    // $FILVANO_HELP_URL; "%@" stands for the code).
    static QUrl helpAndSupportURL(const QString &languageCode);
    // Facebook is offered only where a Facebook provider is configured.
    static bool isFacebookLoginAvailable();
    // Said once per run, on the first of these screens, when no secret store keeps the sign-in.
    static inline const QString notRememberedNotice = QStringLiteral(
        "No keyring is available on this desktop: your sign-in will not be remembered after Filvano ends.");
    // Tests: the next screen says it again.
    static void resetNotRememberedNoticeForTesting();

    platform::Label *wellcomeLabel() const { return m_wellcomeLabel; }
    platform::Button *loginButton() const { return m_loginButton; }
    platform::Button *registerButton() const { return m_registerButton; }
    platform::Button *anonimousLoginButton() const { return m_anonimousLoginButton; }
    double anonimousLoginButtonHeight() const { return m_anonimousLoginButtonHeight; }
    platform::Label *orLabel() const { return m_orLabel; }
    platform::View *facebookView() const { return m_facebookView; }
    platform::Label *facebookLabel() const { return m_facebookLabel; }
    platform::Button *facebookButton() const { return m_facebookButton; }
    platform::Button *appleIDButton() const { return m_appleIDButton; }
    platform::Label *noticeLabel() const { return m_noticeLabel; }
    platform::Button *supportButton() const { return m_supportButton; }
    platform::Button *lostButton() const { return m_lostButton; }
    platform::BarButtonItem *withoutAccountItem() const;

    void anonumousLoginPressed();
    void facebookLoginPressed();
    void appleIDLoginPressed();
    void unwindToThisViewController(FVUserInputViewController *source) override;
    void performSegueWithIdentifier(const QString &identifier, QObject *sender) override;

    void setButtonsEnabled(bool enabled);
    void performCallback();
    void setupButtonsDependingFromDevice();
    void setupAttributedAnonimousLoginButton();
    void loginWithAnonimousUser();
    void createAnonimousUser();
    void loginAnonymousUserWithUsername(const QString &username, const QString &password);

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void presentForm(FVUserInputType type);
    void showOverlay(const QString &text);
    void removeOverlay();

    std::function<void()> m_callback;
    QPointer<platform::Label> m_wellcomeLabel;
    QPointer<platform::Button> m_loginButton;
    QPointer<platform::Button> m_registerButton;
    QPointer<platform::Button> m_anonimousLoginButton;
    double m_anonimousLoginButtonHeight = 28;
    QPointer<platform::Label> m_orLabel;
    QPointer<platform::View> m_facebookView;
    QPointer<platform::Label> m_facebookLabel;
    QPointer<platform::Button> m_facebookButton;
    QPointer<platform::Button> m_appleIDButton;
    QPointer<platform::Label> m_noticeLabel;
    QPointer<platform::Button> m_supportButton;
    QPointer<platform::Button> m_lostButton;
    bool m_facebookShown = false;
};
