#pragma once

#include "account-ui/AccountScreens.h"
#include "platform/foundation/Error.h"
#include "platform/views/Button.h"
#include "platform/views/Label.h"
#include "platform/views/Switch.h"
#include "platform/views/View.h"
#include "ui/containers/FVBaseViewController.h"
#include "ui/containers/SeguePerforming.h"

#include <QPointer>
#include <QString>

struct LoginManagerModel;

// Copies another account's whole collection into the signed-in one. The user proves access to
// the source by signing in to it here without changing the signed-in account; the service does
// the copy. Only an empty catalogue may be copied into: otherwise the screen only explains.
class CopyCollectionViewController : public FVBaseViewController,
                                     public SeguePerforming,
                                     public UserInputUnwindTarget {
    Q_OBJECT
public:
    static inline const QString storyboardIdentifier = QStringLiteral("CopyCollectionViewControllerStoryboardIdentifier");
    static inline const QString loginSegue = QStringLiteral("CopyCollectionLoginSegue");

    explicit CopyCollectionViewController(QObject *parent = nullptr);

    platform::Label *topLabel() const { return m_topLabel; }
    // Null once removed (a catalogue that is not empty).
    platform::View *bottomContainer() const { return m_bottomContainer; }
    platform::Button *loginButton() const { return m_loginButton; }
    platform::View *facebookView() const { return m_facebookView; }
    platform::Label *invalidateLabel() const { return m_invalidateLabel; }
    platform::Switch *invalidateSwitch() const { return m_invalidateSwitch; }
    bool isLocked() const { return m_locked; }

    void facebookLoginPressed();
    // Copies with the source's credentials; does nothing without a name and a password.
    void copyWithSource(const LoginManagerModel &source);

    void performSegueWithIdentifier(const QString &identifier, QObject *sender) override;
    void unwindToThisViewController(FVUserInputViewController *source) override;
    void applicationThemeDidChange() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewDidAppear(bool animated) override;

private:
    void setLocked(bool locked);
    void showAlert(const QString &message);
    void copyDidFinish(const platform::Error &error);

    QPointer<platform::Label> m_topLabel;
    QPointer<platform::View> m_bottomContainer;
    QPointer<platform::Button> m_loginButton;
    QPointer<platform::Label> m_orLabel;
    QPointer<platform::View> m_facebookView;
    QPointer<platform::Label> m_facebookLabel;
    QPointer<platform::Label> m_invalidateLabel;
    QPointer<platform::Switch> m_invalidateSwitch;
    bool m_facebookShown = false;
    bool m_locked = false;
};
