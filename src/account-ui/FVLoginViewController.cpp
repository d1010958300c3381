/*
 * Runs the login screen, the choice between logging in, registering, Facebook and going on without
 * an account. loadView() creates and wires the views, viewDidLoad() fills and colours them, and
 * viewDidLayoutSubviews() stacks them using the visibility settled there. Taps that need a form or
 * the help page go through performSegueWithIdentifier(); anonymous and Facebook log-ins call
 * LoginManager and keep an overlay up until it answers. Every successful path ends in
 * performCallback(), which tells the owner, and replies check that the screen still exists before
 * touching it.
 */
#include "account-ui/FVLoginViewController.h"

#include "account/FacebookSessionManager.h"
#include "account/LoginManager.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/PropertyList.h"
#include "platform/views/AttributedString.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Button.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/TapGestureRecognizer.h"
#include "platform/views/View.h"
#include "service/ServiceConfiguration.h"
#include "settings/AccountSettings.h"
#include "settings/ErrorAlert.h"
#include "settings/Toolbox.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/FVWebBrowserViewController.h"
#include "ui/controls/ProgressView.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QRegularExpression>
#include <QStringList>
#include <atomic>

namespace {

constexpr double buttonHeight = 44;
constexpr double anonimousButtonHeight = 28;

using platform::localized;

// An underlined title in the colour of the button's own title.
void setUnderlinedTitle(platform::Button *button, const QString &title)
{
    // The colour is copied from the button at this moment. Set the title colour first, and call
    // this again whenever it changes, or the underlined text keeps the old one.
    platform::AttributedString text(title);
    text.addRun({0, int(title.size()), std::nullopt, button->titleColorForState(platform::Control::Normal), true});
    button->setAttributedTitle(text);
}

// Fills the "%@" and "%li" places of a format in order; filled-in text is never read again.
QString fillFormat(QString format, const QStringList &values)
{
    static const QRegularExpression place(QStringLiteral("%@|%li"));
    // The search goes on behind the text just filled in. With "%@ has %li" and the values "a%li"
    // and "3", the first step gives "a%li has %li" and moves `from` to 4, so the 3 lands in the
    // last place and the result is "a%li has 3". Starting from 0 again would put it inside the
    // name.
    qsizetype from = 0;
    for (const QString &value : values) {
        const QRegularExpressionMatch match = place.match(format, from);
        // Surplus values are ignored, and places without a value stay in the text as they are.
        if (!match.hasMatch())
            break;
        format.replace(match.capturedStart(), match.capturedLength(), value);
        from = match.capturedStart() + value.size();
    }
    return format;
}

// Shared by all login screens of the process, so opening the screen again does not repeat the
// notice.
std::atomic_bool notRememberedNoticeShown{false};

// True once per run while the keychain keeps secrets in memory only; the manager has read the
// stored sign-in from the keychain by then, so the keychain knows.
bool takeNotRememberedNotice()
{
    AccountSettings::shared();
    // The order of the two tests matters: the flag is only used up when the keychain really is in
    // memory. exchange() returns the old value, so the first such call gives true and later ones
    // false.
    return platform::Keychain::shared().isUsingMemoryFallback() && !notRememberedNoticeShown.exchange(true);
}

} // namespace

void FVLoginViewController::resetNotRememberedNoticeForTesting()
{
    notRememberedNoticeShown = false;
}

FVLoginViewController::FVLoginViewController(QObject *parent) : FVBaseViewController(parent) {}

FVLoginViewController::~FVLoginViewController() = default;

// The environment variable wins over the address in the ServiceConfiguration resource; with
// neither, the URL is empty. Each "%@" in the address is replaced by the encoded code: "a/b" would
// go in as "a%2Fb" and so could not add a path segment.
QUrl FVLoginViewController::helpAndSupportURL(const QString &languageCode)
{
    QString address = QString::fromUtf8(qgetenv("FILVANO_HELP_URL"));
    if (address.isEmpty()) {
        const auto configuration = platform::PropertyList::readResource(QStringLiteral("ServiceConfiguration"));
        if (configuration.ok())
            address = configuration.value().toMap().value(QStringLiteral("HelpAndSupportURL")).toString();
    }
    // The code goes in as a path segment or query value; it is never allowed to change more.
    return QUrl(address.replace(QStringLiteral("%@"), QString::fromLatin1(QUrl::toPercentEncoding(languageCode))));
}

bool FVLoginViewController::isFacebookLoginAvailable()
{
    return LoginManager::sharedManager().availableLoginTypes().contains(FVLoginTypeFacebook);
}

// navigationItem() cannot be called on a const object, hence the cast; the item is only read.
// viewDidLoad() has to run first, and on a tablet this class sets no such item.
platform::BarButtonItem *FVLoginViewController::withoutAccountItem() const
{
    return const_cast<FVLoginViewController *>(this)->navigationItem()->rightBarButtonItem();
}

void FVLoginViewController::loadView()
{
    auto *root = new platform::View(QRectF(QPointF(), platform::Device::screenSize()));
    // Makes a button and puts it into the root view in one go, so the calls below also fix the
    // order of the subviews.
    const auto button = [root](platform::Button::Type type = platform::Button::Type::System) {
        auto *made = new platform::Button(type);
        root->addSubview(made);
        return made;
    };
    m_wellcomeLabel = new platform::Label();
    root->addSubview(m_wellcomeLabel);
    m_loginButton = button();
    m_registerButton = button();
    m_anonimousLoginButton = button();
    m_orLabel = new platform::Label();
    root->addSubview(m_orLabel);
    m_facebookView = new platform::View();
    m_facebookLabel = new platform::Label();
    m_facebookView->addSubview(m_facebookLabel);
    root->addSubview(m_facebookView);
    m_facebookButton = button();
    m_appleIDButton = button();
    m_noticeLabel = new platform::Label();
    root->addSubview(m_noticeLabel);
    m_supportButton = button();
    m_lostButton = button();
    setView(root);

    // Taps that open another screen name a segue, while those that start a log-in call their
    // method directly.
    m_loginButton->addAction(platform::Control::TouchUpInside, [this](platform::Control *) { performSegueWithIdentifier(loginSegue, m_loginButton); });
    m_registerButton->addAction(platform::Control::TouchUpInside, [this](platform::Control *) { performSegueWithIdentifier(registerSegue, m_registerButton); });
    m_anonimousLoginButton->addAction(platform::Control::TouchUpInside, [this](platform::Control *) { anonumousLoginPressed(); });
    m_facebookButton->addAction(platform::Control::TouchUpInside, [this](platform::Control *) { facebookLoginPressed(); });
    m_appleIDButton->addAction(platform::Control::TouchUpInside, [this](platform::Control *) { appleIDLoginPressed(); });
    // The Facebook row is a plain view without control events, so it needs a recogniser. It leads
    // to the same method as m_facebookButton, which viewDidLoad() hides.
    m_facebookView->addGestureRecognizer(
        new platform::TapGestureRecognizer([this](platform::GestureRecognizer *) { facebookLoginPressed(); }));
    m_supportButton->addAction(platform::Control::TouchUpInside, [this](platform::Control *) { performSegueWithIdentifier(webBrowserSegue, m_supportButton); });
    m_lostButton->addAction(platform::Control::TouchUpInside, [this](platform::Control *) {
        performSegueWithIdentifier(FVUserInputViewController::restorePasswordSegue, m_lostButton);
    });
}

void FVLoginViewController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    // No Sign in with Apple on this platform: the single Facebook row, under "or".
    m_appleIDButton->setHidden(true);
    m_facebookButton->setHidden(true);
    m_orLabel->setText(localized("or"));
    // Without a configured Facebook provider there is nothing to offer under "or".
    m_facebookShown = isFacebookLoginAvailable();
    // The answer is kept in m_facebookShown, and the texts and the layout read that field instead
    // of asking again. They therefore always agree, but a provider that is configured later does
    // not appear on a screen already loaded.
    m_facebookView->setHidden(!m_facebookShown);
    m_orLabel->setHidden(!m_facebookShown);

    // Has to come before the styling below, which asks whether the anonymous button is hidden.
    setupButtonsDependingFromDevice();

    m_loginButton->setTitle(localized("Log In"));
    m_registerButton->setTitle(localized("Register"));
    m_facebookLabel->setText(localized("Login with Facebook"));

    // Only what can be used here is named: without a Facebook provider, neither the welcome
    // nor a notice speaks of Facebook.
    QString welcome =
        m_facebookShown
            ? localized("Welcome to Filvano. Please log into an existing Filvano account by clicking \"Log in\", tap \"Login with "
                        "Facebook\" to login using Facebook, or register a new account using the \"Register\" button.\n\nThe user "
                        "account is required and lets you switch between clients or multiple devices and keeping your collection.")
            : localized("Welcome to Filvano. Please log into an existing Filvano account by clicking \"Log in\", or register a new "
                        "account using the \"Register\" button.\n\nThe user account is required and lets you switch between "
                        "clients or multiple devices and keeping your collection.");
    // Saves the height of a blank line by running the two paragraphs together.
    if (Toolbox::isIPhone4Model())
        welcome.replace(QStringLiteral("\n\n"), QStringLiteral(" "));
    m_wellcomeLabel->setText(welcome);
    QStringList notices;
    if (m_facebookShown)
        notices << localized("Notice! Filvano accounts and Facebook accounts are separate and cannot be merged.");
    // Asking uses the notice up for this run, so the call belongs only where the text is then
    // shown.
    if (takeNotRememberedNotice())
        notices << platform::localized(notRememberedNotice);
    m_noticeLabel->setText(notices.join(QStringLiteral("\n\n")));
    // The layout tests this flag and gives a hidden notice no height.
    m_noticeLabel->setHidden(notices.isEmpty());

    for (platform::Label *label : {m_wellcomeLabel.data(), m_noticeLabel.data(), m_orLabel.data()}) {
        label->setNumberOfLines(0);
        label->setTextAlignment(Qt::AlignCenter);
    }
    m_wellcomeLabel->setFont(NamedFonts::loginDescriptionFont());
    m_noticeLabel->setFont(NamedFonts::labelSmallFont());
    m_orLabel->setFont(NamedFonts::labelFont());
    m_facebookLabel->setFont(NamedFonts::loginButtonFont());
    m_facebookLabel->setTextAlignment(Qt::AlignCenter);
    for (platform::Button *filled : {m_loginButton.data(), m_registerButton.data()}) {
        filled->setTitleFont(NamedFonts::loginButtonFont());
        filled->setCornerRadius(5);
    }
    m_facebookView->setCornerRadius(5);

    const QString theme = applicationTheme();
    auto &themes = FVThemeManager::sharedManager();
    const QColor title = themes.colorForKey(ThemeKey::MainTitleColor, theme);
    const QColor detail = themes.colorForKey(ThemeKey::MainDetailColor, theme);
    const QColor tint = themes.colorForKey(ThemeKey::MainTintColor, theme);
    view()->setBackgroundColor(themes.colorForKey(ThemeKey::MainBackgroundColor, theme));
    m_wellcomeLabel->setTextColor(title);
    m_noticeLabel->setTextColor(detail);
    m_orLabel->setTextColor(detail);
    for (platform::Button *filled : {m_loginButton.data(), m_registerButton.data()}) {
        filled->setBackgroundColor(tint);
        filled->setTitleColor(Qt::white);
    }
    m_facebookView->setBackgroundColor(QColor(59, 89, 152));
    m_facebookLabel->setTextColor(Qt::white);
    // These colours must be in place before the underlined titles are made, because
    // setUnderlinedTitle() copies them.
    for (platform::Button *link : {m_supportButton.data(), m_lostButton.data(), m_anonimousLoginButton.data()})
        link->setTitleColor(detail);
    m_supportButton->setTitleFont(NamedFonts::labelSmallFont());
    m_lostButton->setTitleFont(NamedFonts::labelSmallFont());

    // The question mark is added outside the lookup, so the translation of "Lost Account" must not
    // bring its own.
    setUnderlinedTitle(m_supportButton, localized("Help and Support"));
    setUnderlinedTitle(m_lostButton, localized("Lost Account") + QLatin1Char('?'));
    // setupButtonsDependingFromDevice() has already titled this button, but before its colour was
    // set; doing it again picks up the detail colour.
    if (!m_anonimousLoginButton->isHidden())
        setupAttributedAnonimousLoginButton();
    applicationThemeDidChange();
}

// Decides where the way in without an account is offered. A tablet has the button in the page and
// no bar item. A phone below the iPhone 6 class has an enabled bar item and no button, which frees
// a row. Other phones have the button, with the bar item left blank and disabled.
void FVLoginViewController::setupButtonsDependingFromDevice()
{
    if (platform::Device::isPad()) {
        setupAttributedAnonimousLoginButton();
        return;
    }
    setTitle(localized("Log In"));
    navigationItem()->setTitle(title());
    auto *item = new platform::BarButtonItem(QString(), platform::BarButtonItem::Style::Plain,
                                             [this](platform::BarButtonItem *) { anonumousLoginPressed(); });
    navigationItem()->setRightBarButtonItem(item);
    if (!Toolbox::isIPhone6ModelOrHigher()) {
        item->setTitle(localized("Without account"));
        item->setEnabled(true);
        m_anonimousLoginButton->setHidden(true);
        // Zero tells the layout to leave out the row together with its gap; hiding the button
        // alone would leave a hole.
        m_anonimousLoginButtonHeight = 0;
        return;
    }
    // The item stays in the bar even when unused, so withoutAccountItem() finds one on every
    // phone.
    item->setTitle(QString());
    item->setEnabled(false);
    m_anonimousLoginButton->setHidden(false);
    m_anonimousLoginButtonHeight = anonimousButtonHeight;
    setupAttributedAnonimousLoginButton();
}

void FVLoginViewController::setupAttributedAnonimousLoginButton()
{
    setUnderlinedTitle(m_anonimousLoginButton, localized("Try without user account"));
}

// Places everything by hand in one centred column, with the two links fixed to the bottom edge. It
// works from the current bounds and text sizes each time, so it can run again after any change of
// size.
void FVLoginViewController::viewDidLayoutSubviews()
{
    FVBaseViewController::viewDidLayoutSubviews();
    const QRectF bounds = view()->bounds();
    // Leaves at least 20 on either side and stops growing at 420: bounds 390 wide give a column of
    // 350 at x = 20, bounds 600 wide give 420 at x = 90.
    const double width = qMin(bounds.width() - 40, 420.0);
    const double x = (bounds.width() - width) / 2;
    const double gap = bounds.height() < 560 ? 8 : 16;

    const double welcomeHeight = m_wellcomeLabel->sizeThatFits(QSizeF(width, 1000)).height();
    const double noticeHeight = m_noticeLabel->isHidden() ? 0.0 : m_noticeLabel->sizeThatFits(QSizeF(width, 1000)).height();
    // Adds up the same heights and gaps that `y` steps through below, so a row added or resized in
    // one place must be changed in the other too, or the column is no longer centred. With a gap
    // of 16, a welcome text of 120 and the anonymous row, but no Facebook and no notice, it comes
    // to 120 + 16 + 88 + 8 + 16 + 28 + 16 = 292.
    double content = welcomeHeight + gap + 2 * buttonHeight + gap / 2 + gap;
    if (m_anonimousLoginButtonHeight > 0)
        content += m_anonimousLoginButtonHeight + gap;
    if (m_facebookShown)
        content += 24 + buttonHeight + gap;
    content += noticeHeight;
    const double linksHeight = 28;
    // Centres the column in the space above the links: at a height of 844 and a content of 292, y
    // = (844 - 28 - 16 - 292) / 2 = 254. Content taller than the space would make this negative,
    // so the column then starts one gap from the top: a height of 480 with a content of 500 gives
    // -28, and y becomes 8.
    double y = qMax(gap, (bounds.height() - linksHeight - gap - content) / 2);

    m_wellcomeLabel->setFrame(QRectF(x, y, width, welcomeHeight));
    y += welcomeHeight + gap;
    m_loginButton->setFrame(QRectF(x, y, width, buttonHeight));
    y += buttonHeight + gap / 2;
    m_registerButton->setFrame(QRectF(x, y, width, buttonHeight));
    y += buttonHeight + gap;
    m_anonimousLoginButton->setFrame(QRectF(x, y, width, m_anonimousLoginButtonHeight));
    if (m_anonimousLoginButtonHeight > 0)
        y += m_anonimousLoginButtonHeight + gap;
    if (m_facebookShown) {
        m_orLabel->setFrame(QRectF(x, y, width, 20));
        // The "or" label takes 20 and leaves 4 before the row, the 24 counted in `content`.
        y += 24;
        m_facebookView->setFrame(QRectF(x, y, width, buttonHeight));
        m_facebookLabel->setFrame(QRectF(0, 0, width, buttonHeight));
        y += buttonHeight + gap;
    }
    m_noticeLabel->setFrame(QRectF(x, y, width, noticeHeight));

    // Measured from the bottom edge and not from `y`, so the links stay put whatever rows are
    // shown above.
    const double linksY = bounds.height() - linksHeight - gap;
    // Each link has half the row, so neither is cut short on the smallest phones.
    const double half = width / 2;
    m_supportButton->setFrame(QRectF(x, linksY, half, linksHeight));
    m_lostButton->setFrame(QRectF(x + half, linksY, half, linksHeight));
}

void FVLoginViewController::setButtonsEnabled(bool enabled)
{
    // The Facebook row is a view and has no enabled state; blocking its touches has the same
    // effect.
    m_facebookView->setUserInteractionEnabled(enabled);
    for (platform::Button *button : {m_loginButton.data(), m_registerButton.data(), m_supportButton.data(), m_lostButton.data()})
        button->setEnabled(enabled);
    if (platform::Device::isPad())
        m_anonimousLoginButton->setEnabled(enabled);
}

// The callback is optional; without one a finished log-in simply leaves the screen as it is.
void FVLoginViewController::performCallback()
{
    if (m_callback)
        m_callback();
}

// On a phone a log-in made in a form is noticed here, when this screen appears again after the
// form has closed. It also fires at the first appearance if somebody is already logged in. The
// tablet is left to unwindToThisViewController(), and the opposite device tests keep one log-in
// from being reported by both.
void FVLoginViewController::viewDidAppear(bool animated)
{
    FVBaseViewController::viewDidAppear(animated);
    if (!platform::Device::isPad() && LoginManager::sharedManager().isUserLoggedIn())
        performCallback();
}

void FVLoginViewController::unwindToThisViewController(FVUserInputViewController *)
{
    if (platform::Device::isPad() && LoginManager::sharedManager().isUserLoggedIn())
        performCallback();
}

// Builds a new form for each tap, so nothing typed into an earlier one carries over. The theme
// goes to the form and to the navigation controller around it, as each is given its own.
void FVLoginViewController::presentForm(FVUserInputType type)
{
    auto *form = new FVUserInputViewController();
    form->setUserInputType(type);
    form->setApplicationTheme(applicationTheme());
    auto *navigation = new FVBaseNavigationController(form);
    navigation->setApplicationTheme(applicationTheme());
    if (platform::Device::isPad())
        navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FormSheet);
    present(navigation, true);
}

// The one place that turns a segue name into a screen. An unknown name does nothing, and the
// sender is not used.
void FVLoginViewController::performSegueWithIdentifier(const QString &identifier, QObject *)
{
    if (identifier == loginSegue)
        presentForm(FVUserInputType::FVUserInputTypeLogIn);
    else if (identifier == registerSegue)
        presentForm(FVUserInputType::FVUserInputTypeRegister);
    else if (identifier == FVUserInputViewController::restorePasswordSegue)
        presentForm(FVUserInputType::FVUserInputTypeLostAccount);
    else if (identifier == webBrowserSegue) {
        // The language code for the help address is itself a translated text: each language can
        // supply its own under this key. An empty translation falls back to the key.
        const QString translated = localized("1033");
        auto *browser = new FVWebBrowserViewController;
        browser->setUrlString(helpAndSupportURL(translated.isEmpty() ? QStringLiteral("1033") : translated).toString());
        browser->setApplicationTheme(applicationTheme());
        auto *navigation = new FVBaseNavigationController(browser);
        navigation->setApplicationTheme(applicationTheme());
        navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FullScreen);
        present(navigation, true);
    }
}

// Each call needs a matching removeOverlay() on every way out of the request, failures included,
// or the buttons stay disabled.
void FVLoginViewController::showOverlay(const QString &text)
{
    ProgressView::showInView(view(), text);
    setButtonsEnabled(false);
}

void FVLoginViewController::removeOverlay()
{
    ProgressView::removeFromView(view());
    setButtonsEnabled(true);
}

// Asks before any account is touched, and the stored flag decides which question. A device that
// has had an anonymous user gets a single "Yes" that logs the same user in again, so its
// collection comes back. Otherwise the user is warned and may decline; "No" has no handler and
// just closes the alert.
void FVLoginViewController::anonumousLoginPressed()
{
    // The alert may still be open when this screen is gone, so its buttons hold a guarded pointer
    // and not `this`.
    QPointer<FVLoginViewController> self(this);
    if (AccountSettings::shared().anonimousUserWasLogged()) {
        CustomAlertController::makeWithTitle(
            QString(),
            localized("You have previously been using the application without a user account on this device. The same "
                      "collection you were previously using will synchronize to the device."),
            QList<AlertAction>{{localized("Yes"), AlertAction::Style::Default, [self](const AlertAction &) {
                                    if (self)
                                        self->loginWithAnonimousUser();
                                }}})
            ->show();
        return;
    }
    CustomAlertController::makeWithTitle(
        QString(),
        localized("When trying the application without a user account, you cannot load your collection onto another "
                  "device, or restore the collection after a device change or reset, unless you later choose to "
                  "register an account. Are you sure you would like to continue without a user account?"),
        QList<AlertAction>{{localized("Yes"), AlertAction::Style::Default,
                            [self](const AlertAction &) {
                                if (self)
                                    self->createAnonimousUser();
                            }},
                           {localized("No"), AlertAction::Style::Cancel, {}}})
        ->show();
}

void FVLoginViewController::loginWithAnonimousUser()
{
    const AccountSettings &settings = AccountSettings::shared();
    loginAnonymousUserWithUsername(settings.anonimousUsername(), settings.anonimousPassword());
}

// Works in two requests: the first creates the account, the second logs in with the name and
// password it returned. performCallback() is reached only through the second.
void FVLoginViewController::createAnonimousUser()
{
    showOverlay(localized("Sending..."));
    QPointer<FVLoginViewController> self(this);
    LoginManager::sharedManager().createAnonimousAccountWithCompletion(
        [self](const std::optional<LoginManagerModel> &model, const platform::Error &error) {
            if (!self)
                return;
            // Taken down before the next request starts, because loginAnonymousUserWithUsername()
            // puts up an overlay with its own text.
            self->removeOverlay();
            if (error.isNull() && model)
                self->loginAnonymousUserWithUsername(model->username, model->password);
        });
}

// Shared by returning and newly created anonymous users; only the source of the name and password
// differs.
void FVLoginViewController::loginAnonymousUserWithUsername(const QString &username, const QString &password)
{
    showOverlay(localized("Logging in..."));
    QPointer<FVLoginViewController> self(this);
    LoginManager::sharedManager().loginFilvanoAccountWithCompletion(
        [self](const std::optional<LoginManagerModel> &model, const platform::Error &error) {
            // The screen is tested separately for each use here, so a failed log-in is still
            // reported after the screen has closed.
            if (self)
                self->removeOverlay();
            if (!error.isNull()) {
                ErrorAlert::showInAlertView(error);
                return;
            }
            if (self && model)
                self->performCallback();
        },
        username, password, FVLoginTypeAnonymous, true);
}

// Unlike the anonymous log-in, the reply is dropped entirely once the screen is gone, errors
// included.
void FVLoginViewController::facebookLoginPressed()
{
    showOverlay(localized("Logging in..."));
    QPointer<FVLoginViewController> self(this);
    LoginManager::sharedManager().loginFacebookAccountWithCompletion(
        [self](const std::optional<LoginManagerModel> &model, const platform::Error &error) {
            if (!self)
                return;
            self->removeOverlay();
            if (!error.isNull()) {
                ErrorAlert::showInAlertView(error);
                return;
            }
            if (!model)
                return;
            // An empty name means that no second, username based account was reported, so the
            // log-in is complete. Otherwise the user is first told about the other account.
            if (model->usernameBasedUsername.isEmpty()) {
                self->performCallback();
                return;
            }
            const QString message =
                localized("Notice! There is also a username based account with username %@, containing %li disc title "
                          "profiles, %li movie profiles and %li tv series profiles and under the same e-mail address. "
                          "Username based and Facebook based accounts differ. If your collection is not on the "
                          "Facebook based account, you can log out from the bottom of the settings page, and log in "
                          "using the username based account.");
            // The order must follow the places in the message: name, disc titles, movies, series.
            // For "anna" with 12, 30 and 4 it reads "username anna, containing 12 disc title
            // profiles, 30 movie profiles and 4 tv series profiles". fillFormat() goes strictly
            // from left to right, so a translation has to keep this order as well.
            const QStringList values{model->usernameBasedUsername, QString::number(model->usernameBasedDiscTitlesCount),
                                     QString::number(model->usernameBasedMoviesCount),
                                     QString::number(model->usernameBasedTVSeriesCount)};
            const QString filled = fillFormat(message, values);
            CustomAlertController::makeWithTitle(localized("Username based account"), filled,
                                                 QList<AlertAction>{{localized("OK"), AlertAction::Style::Cancel,
                                                                     [self](const AlertAction &) {
                                                                         // The owner is told only after "OK", so the screen
                                                                         // is not replaced while the notice is still being
                                                                         // read.
                                                                         if (self)
                                                                             self->performCallback();
                                                                     }}})
                ->show();
        },
        true);
}

// loadView() connects this to m_appleIDButton, which viewDidLoad() then hides.
void FVLoginViewController::appleIDLoginPressed()
{
    // Sign in with Apple is not offered on this platform.
}
