/*
 * Lets the user browse to a title's page and takes the IMDB id from the page address. The
 * navigation callbacks keep the loading counter, the id and the overlay button in step: a start
 * disables the button, and the end of loading reads the address and enables it if an id was found.
 * A press then hands the id to the delegate or reports the title as missing, depending on
 * m_overlayButtonAction. The instruction flag and item kind are read when the view loads and the
 * start address when it appears, so they must be set before that.
 */
#include "adding/SearchInIMDBWebBrowserViewController.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/views/InteractionBlock.h"
#include "platform/views/NavigationItem.h"
#include "service/ServiceCommands.h"
#include "settings/ErrorAlert.h"
#include "settings/Toolbox.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/controls/ProgressView.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QRegularExpression>
#include <memory>
#include <QVariantMap>

namespace {

using platform::localized;

} // namespace

SearchInIMDBWebBrowserViewController::SearchInIMDBWebBrowserViewController(QObject *parent) : FVBaseViewController(parent) {}

// Gives the first id in the address, or no value if there is none: an address with
// "/title/tt1234567/" gives "tt1234567". Case is ignored in the search, but the id is returned as
// it was written.
std::optional<QString> SearchInIMDBWebBrowserViewController::getImdbIdFromUrl(const QString &url)
{
    // Without the look-ahead, "tt" and nine digits would give a wrong eight-digit id.
    static const QRegularExpression expression(QStringLiteral("tt\\d{7,8}(?!\\d)"), QRegularExpression::CaseInsensitiveOption);
    if (!expression.isValid()) {
        platform::logLine(QStringLiteral("Error searching IMDB ID: %1").arg(expression.errorString()));
        return std::nullopt;
    }
    const QRegularExpressionMatch match = expression.match(url);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(0);
}

platform::WebView *SearchInIMDBWebBrowserViewController::webView()
{
    // The web view is created in loadView(), so asking for it early loads the view and runs
    // viewDidLoad() as well.
    loadViewIfNeeded();
    return m_webView;
}

void SearchInIMDBWebBrowserViewController::loadView()
{
    m_webView = new platform::WebView();
    m_webView->setNavigationDelegate(this);
    m_webView->setOpaque(false);
    // The web view is itself the screen's view, so view() and m_webView are the same object, and
    // the overlay button lies inside it.
    setView(m_webView);
}

void SearchInIMDBWebBrowserViewController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    // Only created here. It goes into the bar when a page has finished loading and there is a page
    // to go back to.
    m_backButton = new platform::BarButtonItem(localized("Go Back"), platform::BarButtonItem::Style::Plain,
                                               [this](platform::BarButtonItem *) { m_webView->goBack(); }, this);
    navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(
        localized("Close"), platform::BarButtonItem::Style::Done, [this](platform::BarButtonItem *) { closePressed(); }, this));
    setTitle(localized("Browser"));
    if (m_showInstructions) {
        const char *text = m_collectionItemType == CollectionItemType::TVSeries
            ? "Please locate the TV Series and press \"OK\" on the button in the bottom of the screen."
            : "Please locate the title and press \"OK\" on the button in the bottom of the screen.";
        CustomAlertController::makeWithTitle(QString(), localized(text))->show();
    }
    // The button must exist before the theme is applied, because applicationThemeDidChange()
    // returns early without it.
    initOverlayButton();
    applicationThemeDidChange();
}

void SearchInIMDBWebBrowserViewController::initOverlayButton()
{
    m_overlayButton = new platform::Button(platform::Button::Type::Custom, m_webView);
    m_overlayButton->addAction(platform::Control::TouchUpInside, [this](platform::Control *) { overlayButtonDidPress(); });
    // Starts disabled, as there can be no id before a page has loaded.
    setOverlayButtonTitle(localized("Please wait..."), false);
}

void SearchInIMDBWebBrowserViewController::viewWillAppear(bool animated)
{
    FVBaseViewController::viewWillAppear(animated);
    // The start address is loaded each time the screen appears, not just the first time.
    m_webView->load(QUrl(m_urlString));
    updateOverlayButtonLayout();
}

void SearchInIMDBWebBrowserViewController::viewDidLayoutSubviews()
{
    FVBaseViewController::viewDidLayoutSubviews();
    updateOverlayButtonLayout();
}

void SearchInIMDBWebBrowserViewController::updateOverlayButtonLayout()
{
    // A layout pass can come before viewDidLoad() has made the button.
    if (!m_overlayButton)
        return;
    const QSizeF size = view()->bounds().size();
    // Keeps a margin of 15 at the sides and below: in a view of 375 by 667 the button lies at x
    // 15, y 608, is 345 wide and 44 high, and ends at 652.
    m_overlayButton->setFrame(QRectF(15, size.height() - 59, size.width() - 30, 44));
    m_overlayButton->setCornerRadius(5);
    // Raised on each layout so that the page content does not cover it.
    m_overlayButton->raise();
}

void SearchInIMDBWebBrowserViewController::setOverlayButtonTitle(const QString &title, bool enabled)
{
    m_overlayButton->setTitle(title);
    m_overlayButton->setEnabled(enabled);
    // The title colour depends on whether the button is enabled, so the colours are set again
    // after each change.
    applicationThemeDidChange();
}

void SearchInIMDBWebBrowserViewController::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    // A theme change can arrive before the view is loaded. The check also keeps view() from
    // loading it just for a colour.
    if (!isViewLoaded() || !m_overlayButton)
        return;
    const QColor background = screenThemeColor(ThemeKey::MainBackgroundColor);
    view()->setBackgroundColor(background);
    m_overlayButton->setBackgroundColor(background);
    FVThemeManager &themes = FVThemeManager::sharedManager();
    m_overlayButton->setTitleColor(themes.colorForKey(m_overlayButton->isEnabled() ? ThemeKey::MainTintColor
                                                                                   : ThemeKey::TableViewDisabledTitleColor));
}

void SearchInIMDBWebBrowserViewController::webViewDidStartProvisionalNavigation(platform::WebView *webView)
{
    // Navigations can overlap, so they are counted. With two started, the first to finish leaves 1
    // and the page still counts as loading; the second leaves 0 and the address is read.
    ++m_loadingThreads;
    ProgressView::showInView(webView, localized("Loading..."));
    setOverlayButtonTitle(localized("Please wait..."), false);
}

void SearchInIMDBWebBrowserViewController::webViewDidFinishNavigation(platform::WebView *webView)
{
    // A failure sets the counter to 0 at once, so a finish that comes later must not take it below
    // zero; otherwise the next page would seem done too early.
    m_loadingThreads = qMax(0, m_loadingThreads - 1);
    if (m_loadingThreads != 0)
        return;
    ProgressView::removeFromView(webView);
    // Passing null takes the button out of the bar when there is no page to go back to.
    navigationItem()->setLeftBarButtonItem(webView->canGoBack() ? m_backButton : nullptr);
    m_imdbId = getImdbIdFromUrl(webView->url().toString());
    setOverlayButtonTitle(m_imdbId ? localized("OK") : localized("IMDB id is not found on the page"), m_imdbId.has_value());
}

void SearchInIMDBWebBrowserViewController::webViewDidFailNavigation(platform::WebView *webView, const platform::Error &error)
{
    // Also a navigation that failed before any content came: the overlay and the counter go, so
    // the button never stays at "Please wait...".
    ProgressView::removeFromView(webView);
    m_loadingThreads = 0;
    if (platform::BarButtonItem *left = navigationItem()->leftBarButtonItem())
        left->setEnabled(webView->canGoBack());
    // The address is read after a failure too, so an id in it can still be used.
    m_imdbId = getImdbIdFromUrl(webView->url().toString());
    setOverlayButtonTitle(m_imdbId ? localized("OK") : localized("IMDB id is not found on the page"), m_imdbId.has_value());
    // A cancelled navigation, as when another one replaces it, is no error for the user. The check
    // comes last so that the button and the counter are put right in that case as well.
    if (error.domain() == platform::WebView::urlErrorDomain && error.code() == platform::WebView::cancelledCode)
        return;
    ErrorAlert::showInAlertView(error);
}

void SearchInIMDBWebBrowserViewController::overlayButtonDidPress()
{
    if (!m_imdbId)
        return;
    // When handing back, the delegate gets the id before the screen is dismissed. When reporting,
    // the screen stays open until the service has answered.
    if (m_overlayButtonAction == handBack) {
        if (m_delegate)
            m_delegate->searchInIMDBWebBrowserViewController(this, *m_imdbId, m_collectionItemType);
        dismiss(true);
    } else if (m_overlayButtonAction == reportMissing) {
        reportMissingItem();
    }
}

void SearchInIMDBWebBrowserViewController::reportMissingItem()
{
    if (!m_imdbId)
        return;
    if (m_collectionItemType != CollectionItemType::Movie && m_collectionItemType != CollectionItemType::TVSeries)
        return; // no command reports another kind
    // Shown only after the checks above, since a return there would leave it with no reply to
    // remove it.
    ProgressView::showInView(view(), localized("Sending..."));
    // The whole application takes no input while the report is on its way.
    auto block = std::make_shared<platform::InteractionBlock>();
    QPointer<SearchInIMDBWebBrowserViewController> guard(this);
    // The id is copied because m_imdbId may have changed by the time the reply arrives.
    const QString imdbId = *m_imdbId;
    ServiceCommands::reportMissingByImdb(m_collectionItemType, imdbId, [guard, imdbId, block](const QVariant &result, const platform::Error &error) {
        // Released before the guard is tested: if the screen has gone, the application must still
        // take input again.
        block->release();
        if (!guard)
            return;
        ProgressView::removeFromView(guard->view());
        if (!error.isNull())
            return;
        // The service already knows this title, so the id goes to the delegate just as it does
        // when handing back, and no thanks are shown.
        if (Toolbox::boolFromServiceString(result.toMap().value(QStringLiteral("exists")).toString())) {
            if (guard->m_delegate)
                guard->m_delegate->searchInIMDBWebBrowserViewController(guard, imdbId, guard->m_collectionItemType);
            guard->dismiss(true);
            return;
        }
        // The screen closes only once the user has read the message and pressed OK.
        AlertAction ok{localized("OK"), AlertAction::Style::Cancel, [guard](const AlertAction &) {
                           if (guard)
                               guard->closeLeavingBlankPage();
                       }};
        CustomAlertController::makeWithTitle(QString(), localized("Thank you for your report.\nThe database maintainers will look into it."),
                                             QList<AlertAction>{ok})
            ->show();
    });
}

void SearchInIMDBWebBrowserViewController::closePressed()
{
    // Closing tells the delegate nothing, even if an id was found.
    closeLeavingBlankPage();
}

void SearchInIMDBWebBrowserViewController::closeLeavingBlankPage()
{
    // The blank page stops the page and any of its media.
    webView()->load(QUrl(QStringLiteral("about:blank")));
    // Dismissed last, so the blank page is already requested when the screen goes.
    dismiss(true);
}
