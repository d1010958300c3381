/*
 * Copies another account's collection into the signed-in one, and offers this only while the local
 * database has no items; otherwise just an explanation is shown. The source account comes from the
 * login form or from Facebook, and both ways meet in copyWithSource(), which checks it, locks the
 * screen and sends the transfer. copyDidFinish() unlocks and reports a failure, or asks about
 * synchronizing and then goes back. Since viewDidLoad() may delete the lower controls, code that
 * runs after it has to test their pointers.
 */
#include "settings-ui/CopyCollectionViewController.h"

#include "account/LoginManager.h"
#include "account/LoginManagerModel.h"
#include "database/VOVovazuduZeridav.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/views/TapGestureRecognizer.h"
#include "platform/views/NavigationBar.h"
#include "platform/views/NavigationController.h"
#include "service/ServiceCommands.h"
#include "settings/AccountSettings.h"
#include "settings/ErrorAlert.h"
#include "settings/ThemeSettings.h"
#include "sync/FVNetworkManager.h"
#include "sync/SyncPrompts.h"
#include "ui/containers/AlertAction.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/controls/ProgressView.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QPointer>
#include <algorithm>

namespace {

// The English text itself is what gets looked up, so editing a literal also changes the lookup.
// Placeholders such as %1 are filled in by the callers after translation, so the lookup sees the
// text with its placeholders.
QString copyText(const char *text)
{
    return platform::localized(QString::fromUtf8(text));
}

constexpr double copyMargin = 20;
constexpr double copyButtonHeight = 44;

} // namespace

CopyCollectionViewController::CopyCollectionViewController(QObject *parent) : FVBaseViewController(parent) {}

void CopyCollectionViewController::loadView()
{
    // The screen size is just a starting value; viewDidLayoutSubviews() places the parts by the
    // real bounds.
    auto *root = new platform::View(QRectF(QPointF(), platform::Device::screenSize()));
    m_topLabel = new platform::Label;
    root->addSubview(m_topLabel);
    // The login controls share one container, so they can be moved or removed as one.
    m_bottomContainer = new platform::View;
    m_bottomContainer->setBackgroundColor(Qt::transparent);
    root->addSubview(m_bottomContainer);
    m_loginButton = new platform::Button(platform::Button::Type::System);
    m_orLabel = new platform::Label;
    m_facebookView = new platform::View;
    m_facebookLabel = new platform::Label;
    m_facebookView->addSubview(m_facebookLabel);
    m_invalidateLabel = new platform::Label;
    m_invalidateSwitch = new platform::Switch;
    // The list type is spelled out because the parts have different classes, and a bare braced
    // list could not settle on a common type.
    for (platform::View *part : std::initializer_list<platform::View *>{m_loginButton, m_orLabel, m_facebookView,
                                                                        m_invalidateLabel, m_invalidateSwitch})
        m_bottomContainer->addSubview(part);
    setView(root);

    // Both handlers below hold the screen weakly, so a late tap after it is gone does nothing.
    QPointer<CopyCollectionViewController> self(this);
    m_loginButton->addAction(platform::Control::TouchUpInside, [self](platform::Control *) {
        if (self)
            self->performSegueWithIdentifier(loginSegue, self->m_loginButton);
    });
    // This is a plain view and not a button, so it needs a recognizer for taps. For the same
    // reason setLocked() blocks it through user interaction and not through setEnabled().
    m_facebookView->addGestureRecognizer(new platform::TapGestureRecognizer([self](platform::GestureRecognizer *) {
        if (self)
            self->facebookLoginPressed();
    }));
}

void CopyCollectionViewController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    // Facebook only where it is configured; Sign in with Apple has no provider here.
    m_facebookShown = LoginManager::sharedManager().availableLoginTypes().contains(FVLoginTypeFacebook);
    // Hiding leaves the frames as they are; the layout tests m_facebookShown as well, so that no
    // gap remains.
    m_facebookView->setHidden(!m_facebookShown);
    m_orLabel->setHidden(!m_facebookShown);

    m_loginButton->setTitle(copyText("Log In"));
    m_facebookLabel->setText(copyText("Login with Facebook"));
    m_orLabel->setText(copyText("or"));
    m_invalidateLabel->setText(copyText("Invalidate source account"));
    m_topLabel->setNumberOfLines(0);
    m_topLabel->setFont(NamedFonts::labelFont());
    m_orLabel->setFont(NamedFonts::labelFont());
    m_orLabel->setTextAlignment(Qt::AlignCenter);
    m_invalidateLabel->setFont(NamedFonts::labelFont());
    m_facebookLabel->setFont(NamedFonts::loginButtonFont());
    m_facebookLabel->setTextAlignment(Qt::AlignCenter);
    m_loginButton->setTitleFont(NamedFonts::loginButtonFont());
    m_loginButton->setCornerRadius(5);
    m_facebookView->setCornerRadius(5);
    // A fixed colour with white text, set once here; applicationThemeDidChange() leaves both
    // alone.
    m_facebookView->setBackgroundColor(QColor(59, 89, 152));
    m_facebookLabel->setTextColor(Qt::white);

    const QString name = AccountSettings::shared().username();
    // The count comes from the local database, which stands for the state of the signed-in account
    // here. A single item is enough to withhold the login controls.
    if (VOVovazuduZeridav::sharedManager().getCollectionItemsCountInDatabase() != 0) {
        // The controls inside go with their container and their QPointers become null. The setup
        // above uses them untested and so has to stay before this line.
        delete m_bottomContainer.data();
        // The two-argument arg() fills %1 and %2 in one pass, so a user name that itself contains
        // "%2" is not replaced a second time.
        m_topLabel->setText(
            copyText("The copy collection function allows you to copy a collection from another user account to the user "
                "account (%1) you are currently logged into.\nTo ensure that you do not override an existing collection by "
                "mistake, the collection on the user account you are copying to (%2) must be empty before you can use this "
                "function.\nYou can clear the collection by using the 'Clear collection' function.")
                .arg(name, name));
    } else {
        // Facebook is named only where it can be used.
        const QString howToLogIn =
            m_facebookShown ? copyText("Please log into the account you would like to copy the collection from by clicking \"Log "
                                  "In\", or tab \"Login with Facebook\" to login using Facebook to the account to copy the "
                                  "collection from.")
                            : copyText("Please log into the account you would like to copy the collection from by clicking \"Log "
                                  "In\".");
        // The name is filled into the first sentence before the rest is joined on, so a percent
        // sign in the later texts can't be taken for a placeholder.
        m_topLabel->setText(
            copyText("The copy collection function allows you to copy a collection from another user account to the user "
                "account (%1) you are currently logged into.")
                .arg(name) +
            QLatin1Char('\n') + howToLogIn + QLatin1Char('\n') +
            copyText("If you do not plan on using the source account again, it is recommended to invalidate it, to ensure you do "
                "not by mistake log into the wrong account later on. If you later attempt to log onto the account, you will "
                "receive a message to log onto the account you copied the collection to instead."));
    }
    // Comes after the branch, so it colours just the controls that are left.
    applicationThemeDidChange();
}

void CopyCollectionViewController::viewDidLayoutSubviews()
{
    FVBaseViewController::viewDidLayoutSubviews();
    const QRectF bounds = view()->bounds();
    // The column is at most 560 wide and centred. Bounds of 375 give a width of 335 with 20 on the
    // left; bounds of 1024 give 560 with 232 on the left. The lower limit of zero keeps very
    // narrow bounds from producing a negative width.
    const double width = std::max(0.0, std::min(bounds.width(), 600.0) - 2 * copyMargin);
    const double left = (bounds.width() - width) / 2;
    const QSizeF text = m_topLabel->sizeThatFits(QSizeF(width, 0));
    m_topLabel->setFrame(QRectF(left, copyMargin, width, text.height()));
    // Without the container there is nothing below the text, and the control pointers used from
    // here on are null.
    if (!m_bottomContainer)
        return;
    // From here y counts from the top of the container. With Facebook shown, the "or" label starts
    // at 54, the Facebook view at 88 and the switch at 152; without it the switch moves up to 64.
    double y = 0;
    m_loginButton->setFrame(QRectF(0, y, width, copyButtonHeight));
    y += copyButtonHeight + 10;
    if (m_facebookShown) {
        m_orLabel->setFrame(QRectF(0, y, width, 24));
        y += 34;
        m_facebookView->setFrame(QRectF(0, y, width, copyButtonHeight));
        // Starts at zero because the label lies inside the Facebook view and not directly in the
        // container.
        m_facebookLabel->setFrame(QRectF(0, 0, width, copyButtonHeight));
        y += copyButtonHeight + 10;
    }
    // The switch keeps its natural size at the right edge, and the label gets what is left of the
    // row, less a gap of 10.
    const QSizeF switchSize = m_invalidateSwitch->sizeThatFits(QSizeF());
    m_invalidateSwitch->setFrame(QRectF(QPointF(width - switchSize.width(), y + 10), switchSize));
    m_invalidateLabel->setFrame(QRectF(0, y + 10, width - switchSize.width() - 10, switchSize.height()));
    // Adds 10 above the switch and 10 below it, so y ends as the full height of the container.
    y += switchSize.height() + 20;
    // Placed 40 below the warning text, so the frame of m_topLabel has to be set first.
    m_bottomContainer->setFrame(QRectF(left, m_topLabel->frame().bottom() + 2 * copyMargin, width, y));
}

void CopyCollectionViewController::viewDidAppear(bool animated)
{
    FVBaseViewController::viewDidAppear(animated);
    sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::copyCollection);
}

void CopyCollectionViewController::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    const QString theme = applicationTheme();
    view()->setBackgroundColor(themes.colorForKey(ThemeKey::MainBackgroundColor, theme));
    const QColor title = themes.colorForKey(ThemeKey::MainTitleColor, theme);
    // The last two labels are gone when the container was deleted, so each pointer is tested.
    for (platform::Label *label : {m_topLabel.data(), m_invalidateLabel.data(), m_orLabel.data()})
        if (label)
            label->setTextColor(title);
    if (m_loginButton) {
        m_loginButton->setBackgroundColor(themes.colorForKey(ThemeKey::MainTintColor, theme));
        m_loginButton->setTitleColor(Qt::white);
    }
}

// Each setLocked(true) needs a matching setLocked(false) when the answer comes. The navigation bar
// belongs to the navigation controller and not to this screen, so a lock left on it would remain
// after the screen closes.
void CopyCollectionViewController::setLocked(bool locked)
{
    // Remembered besides the disabled views, so that facebookLoginPressed() can refuse a call that
    // does not come from a tap.
    m_locked = locked;
    if (m_facebookView)
        m_facebookView->setUserInteractionEnabled(!locked);
    if (m_loginButton)
        m_loginButton->setEnabled(!locked);
    if (m_invalidateSwitch)
        m_invalidateSwitch->setEnabled(!locked);
    // The way back is closed while a copy runs: leaving would drop its answer.
    if (platform::NavigationController *navigation = navigationController()) {
        platform::NavigationBar *bar = navigation->navigationBar();
        bar->setUserInteractionEnabled(!locked);
        // An empty optional takes the grey away again without having to know the former tint. The
        // type is written out because a colour and std::nullopt have no common type in a
        // conditional expression.
        bar->setTintColor(locked ? std::optional<QColor>(Qt::lightGray) : std::nullopt);
    }
}

// Handles just the login segue and builds the form in code; other identifiers are ignored.
void CopyCollectionViewController::performSegueWithIdentifier(const QString &identifier, QObject *)
{
    if (identifier != loginSegue)
        return;
    // The form is told not to store this account: it is merely the source, and the signed-in
    // account has to stay the target of the copy.
    platform::ViewController *form = makeAccountForm({.type = FVUserInputType::FVUserInputTypeLogIn,
                                                      .user = {},
                                                      .applicationTheme = applicationTheme(),
                                                      .storeAccount = false});
    auto *navigation = new FVBaseNavigationController(form);
    navigation->setModalPresentationStyle(platform::Device::isPad() ? platform::ViewController::ModalPresentationStyle::FormSheet
                                                                   : platform::ViewController::ModalPresentationStyle::FullScreen);
    present(navigation, true);
}

// Reached when the login form closes back to this screen. If checkedAccount() yields no account,
// nothing happens and the controls stay usable.
void CopyCollectionViewController::unwindToThisViewController(FVUserInputViewController *source)
{
    if (const std::optional<LoginManagerModel> model = checkedAccount(source))
        copyWithSource(*model);
}

void CopyCollectionViewController::facebookLoginPressed()
{
    if (m_locked)
        return;
    ProgressView::showInView(view(), copyText("Logging in..."));
    // Locked before the request goes out, so that a second login can't be started while this one
    // is pending.
    setLocked(true);
    QPointer<CopyCollectionViewController> self(this);
    LoginManager::sharedManager().loginFacebookAccountWithCompletion(
        [self](const std::optional<LoginManagerModel> &model, const platform::Error &error) {
            if (!self)
                return;
            ProgressView::removeFromView(self->view());
            // Unlocked before the result is looked at, so that each outcome leaves a usable
            // screen. copyWithSource() locks again if a copy does start.
            self->setLocked(false);
            // An error takes precedence over an account. With neither of them, the screen is
            // simply unlocked again and no message appears.
            if (!error.isNull()) {
                ErrorAlert::showErrorAlert(error);
                return;
            }
            if (model)
                self->copyWithSource(*model);
        },
        false);
}

void CopyCollectionViewController::showAlert(const QString &message)
{
    CustomAlertController::makeWithTitle(QStringLiteral("Filvano"), message,
                                         QList<AlertAction>{{copyText("OK"), AlertAction::Style::Cancel, {}}})
        ->showWithAnimated(true, ThemeSettings::shared().applicationTheme());
}

void CopyCollectionViewController::copyWithSource(const LoginManagerModel &source)
{
    // Both parts are needed for the transfer. This comes before the lock and the progress view, so
    // returning here leaves nothing to undo.
    if (source.username.isEmpty() || source.password.isEmpty())
        return;
    const QString signedIn = AccountSettings::shared().username();
    // With the source to be invalidated, a name that differs only in letter case may still be
    // the signed-in account itself: refusing it keeps that account usable.
    const Qt::CaseSensitivity sameName =
        m_invalidateSwitch && m_invalidateSwitch->isOn() ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // With "Film1" signed in and "film1" as the source, the names count as equal and the copy is
    // refused while the switch is on; with it off they differ and the copy goes on. Without a
    // signed-in name there is nothing to compare.
    if (!signedIn.isEmpty() && source.username.compare(signedIn, sameName) == 0) {
        showAlert(copyText("Same username was used to login. Please use different username."));
        return;
    }
    ProgressView::showInView(view(), copyText("The copy process can take several minutes to complete. Please wait..."));
    setLocked(true);
    QPointer<CopyCollectionViewController> self(this);
    // The switch is read again for the request; a missing switch means the source is not
    // invalidated. The returned value is ignored, as the error alone decides between success and
    // failure.
    ServiceCommands::transferCollection(source.username, source.password, m_invalidateSwitch && m_invalidateSwitch->isOn(),
                                        [self](const QVariant &, const platform::Error &error) {
                                            if (self)
                                                self->copyDidFinish(error);
                                        });
}

// Removes the progress view and the lock before either outcome is shown, so the screen can be used
// again after a failure and another attempt can be made.
void CopyCollectionViewController::copyDidFinish(const platform::Error &error)
{
    ProgressView::removeFromView(view());
    setLocked(false);
    if (!error.isNull()) {
        // The details go to the log; the user sees a general message without them.
        platform::logLine(QStringLiteral("Error while copying collection: ") + error.toString());
        showAlert(copyText("There was a problem copying the collection. Please try again later."));
        return;
    }
    // The screen may be closed while the question is open, so the answer has to check for it
    // again.
    QPointer<CopyCollectionViewController> self(this);
    FVNetworkManager::sharedManager().prompts().showSynchronizeRequestAlertWithTitle(
        QStringLiteral("Filvano"),
        copyText("The collection have been copied successfully.") + QLatin1Char(' ') + copyText("Would you like to synchronize now?"),
        [self](bool) {
            // The choice itself is not used here: yes and no both lead back. Going back waits for
            // the answer, so the question is not cut short by the screen closing.
            if (!self)
                return;
            // Goes back one screen, and does nothing when there is no navigation controller.
            if (platform::NavigationController *navigation = self->navigationController())
                navigation->popViewController(true);
        });
}
