/*
 * Offers the help choices in an action sheet and carries out the one picked. The answer comes back
 * by button index to helpAndSupportSheetDidAnswer, which tells the host first and then starts the
 * mail or opens a web page. Both pages share presentBrowser, with addresses built from the shell
 * configuration plus the language. The host must supply a screen and a sheetAnswered function,
 * since both are used without a check.
 */
#include "shell/MainMenuHelpAndSupport.h"

#include "account/LoginManager.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/views/ViewController.h"
#include "service/ServiceConfiguration.h"
#include "service/User.h"
#include "settings/ShellConfiguration.h"
#include "settings/Toolbox.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/FVWebBrowserViewController.h"
#include "ui/services/MailComposer.h"
#include "ui/theme/FVThemeManager.h"

#include <utility>

MainMenuHelpAndSupport::MainMenuHelpAndSupport(Host host)
    : m_host(std::move(host))
{
}

MainMenuHelpAndSupport::~MainMenuHelpAndSupport() = default;

void MainMenuHelpAndSupport::showHelpAndSupportSheet()
{
    // The sheet may answer after this object is deleted; the QPointer turns that answer into
    // nothing.
    QPointer<MainMenuHelpAndSupport> self(this);
    const auto tr = [](const char *text) { return platform::localized(QString::fromLatin1(text)); };
    m_currentActionSheet = FVActionSheetViewController::currentActionSheetWithTitle(
        QString(), tr("Cancel"), QString(), {tr("Contact Support"), tr("Beginners Guide"), tr("Support Topics")},
        m_host.screen, m_host.screen->view(), QRectF(), [self](qint64 index) {
            if (self)
                self->helpAndSupportSheetDidAnswer(index);
        });
}

void MainMenuHelpAndSupport::helpAndSupportSheetDidAnswer(qint64 buttonIndex)
{
    // Runs for every answer, cancel included, so the menu can mark its row again even when nothing
    // opens.
    m_host.sheetAnswered();
    // Kept in a local because the member is cleared before the button indexes are compared. It is
    // null if the sheet is already gone, and then only NSNotFound counts as a dismissal here.
    FVActionSheetViewController *sheet = m_currentActionSheet;
    m_currentActionSheet = nullptr;
    if (buttonIndex == FVActionSheetViewController::NSNotFound
        || (sheet && (buttonIndex == sheet->cancelButtonIndex() || buttonIndex == sheet->destructiveButtonIndex())))
        return;
    // The cases follow the order of the titles given in showHelpAndSupportSheet, so a title added
    // or moved there needs the same change here.
    switch (buttonIndex) {
    case 0: contactSupport(); break;
    case 1: showBeginnersGuide(); break;
    case 2: presentBrowser(helpAndSupportURLString()); break;
    default: break;
    }
}

QString MainMenuHelpAndSupport::helpAndSupportURLString()
{
    // The theme parameter is joined on last, after the language has been worked into the address.
    // The beginners guide address carries no theme.
    return ShellConfiguration::addressWithLanguage(ShellConfiguration::value(
               ShellConfiguration::helpAndSupportVariable, QStringLiteral("HelpAndSupportURL")))
        + FVThemeManager::sharedManager().themeParameterForHelpAndSupport();
}

QString MainMenuHelpAndSupport::beginnersGuideURLString()
{
    return ShellConfiguration::addressWithLanguage(
        ShellConfiguration::value(ShellConfiguration::beginnersGuideVariable, QStringLiteral("BeginnersGuideURL")));
}

void MainMenuHelpAndSupport::showBeginnersGuide()
{
    presentBrowser(beginnersGuideURLString());
}

void MainMenuHelpAndSupport::presentBrowser(const QString &address)
{
    auto *browser = new FVWebBrowserViewController;
    browser->setUrlString(address);
    auto *navigation = new FVBaseNavigationController(browser);
    navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FullScreen);
    // Presents from the topmost controller because the host's screen may already have something
    // presented over it.
    m_host.screen->topmostPresentedViewController()->present(navigation, true);
}

QString MainMenuHelpAndSupport::supportMailSubject()
{
    auto user = LoginManager::sharedManager().loggedInUser();
    // The system is named as it is: support reads it to know what the user runs.
    return QStringLiteral("%1 %2, %3 %4, %5, %6, %7")
        .arg(QStringLiteral("Filvano "),
             platform::BundleInfo::value(QStringLiteral("CFBundleShortVersionString")).toString(),
             platform::Device::systemName(), platform::Device::systemVersion(), Toolbox::devicePlatform(),
             user ? user->username() : QString(), ServiceConfiguration::clientText());
}

void MainMenuHelpAndSupport::contactSupport()
{
    const QString address = ShellConfiguration::value(ShellConfiguration::supportEmailVariable, QStringLiteral("SupportEmail"));
    // An empty support address counts as being unable to send, so the composer is not called and
    // the user sees the same message. Any outcome other than the two tested below shows nothing.
    const MailComposer::Outcome outcome = address.isEmpty() ? MailComposer::Outcome::CannotSend
                                                            : MailComposer::compose(address, supportMailSubject());
    if (outcome == MailComposer::Outcome::CannotSend)
        showMailError(platform::localized(QStringLiteral("You can't send mail from this device")));
    else if (outcome == MailComposer::Outcome::OpenFailed)
        showMailError(platform::localized(QStringLiteral("The mail program could not be opened.")));
}

void MainMenuHelpAndSupport::showMailError(const QString &message)
{
    CustomAlertController::makeWithTitle(platform::localized(QStringLiteral("Error")), message)->show();
}
