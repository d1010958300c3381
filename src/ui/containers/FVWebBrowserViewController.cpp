#include "ui/containers/FVWebBrowserViewController.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/Localization.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationItem.h"
#include "settings/ErrorAlert.h"
#include "settings/ThemeSettings.h"
#include "ui/controls/ProgressView.h"
#include "ui/theme/ThemeKeys.h"

FVWebBrowserViewController::FVWebBrowserViewController(QObject *parent) : FVBaseViewController(parent) {}

platform::WebView *FVWebBrowserViewController::webView()
{
    loadViewIfNeeded();
    return m_webView;
}

void FVWebBrowserViewController::loadView()
{
    m_webView = new platform::WebView();
    m_webView->setNavigationDelegate(this);
    m_webView->setOpaque(false);
    m_errorLabel = new platform::Label(m_webView);
    m_errorLabel->setNumberOfLines(0);
    m_errorLabel->setTextAlignment(Qt::AlignCenter);
    m_errorLabel->setHidden(true);
    setView(m_webView);
}

void FVWebBrowserViewController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    m_backButton = new platform::BarButtonItem(platform::localized(QStringLiteral("Go Back")),
                                               platform::BarButtonItem::Style::Plain,
                                               [this](platform::BarButtonItem *) { m_webView->goBack(); }, this);
    m_closeButton = new platform::BarButtonItem(platform::localized(QStringLiteral("Close")),
                                                platform::BarButtonItem::Style::Done,
                                                [this](platform::BarButtonItem *) { closePressed(); }, this);
    navigationItem()->setRightBarButtonItem(m_closeButton);
    setTitle(platform::localized(QStringLiteral("Browser")));
    applicationThemeDidChange();
}

void FVWebBrowserViewController::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    if (!m_errorLabel)
        return;
    // Pages are transparent over the theme's background, from their first frame on.
    m_webView->setUnderPageBackgroundColor(screenThemeColor(ThemeKey::MainBackgroundColor));
    m_webView->setPrefersDarkColorScheme(applicationTheme() == ThemeSettings::blackTheme);
    m_errorLabel->setBackgroundColor(screenThemeColor(ThemeKey::MainBackgroundColor));
    m_errorLabel->setTextColor(screenThemeColor(ThemeKey::MainTitleColor));
}

void FVWebBrowserViewController::viewDidLayoutSubviews()
{
    FVBaseViewController::viewDidLayoutSubviews();
    m_errorLabel->setFrame(view()->bounds());
    view()->bringSubviewToFront(m_errorLabel);
}

void FVWebBrowserViewController::viewWillAppear(bool animated)
{
    FVBaseViewController::viewWillAppear(animated);
    if (!m_urlString)
        return;
    const QUrl url(*m_urlString, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return;
    const QByteArray body = m_postDataString ? m_postDataString->toUtf8() : QByteArray();
    m_webView->load(url, body);
}

void FVWebBrowserViewController::retreiveSourceHTMLWithCompletion(std::function<void(const std::optional<QString> &)> completion)
{
    webView()->evaluateJavaScript(QStringLiteral("document.documentElement.outerHTML"),
                                  [completion = std::move(completion)](const QVariant &result) {
                                      if (!completion)
                                          return;
                                      if (result.typeId() == QMetaType::QString)
                                          completion(result.toString());
                                      else
                                          completion(std::nullopt);
                                  });
}

void FVWebBrowserViewController::closePressed()
{
    webView()->load(QUrl(QStringLiteral("about:blank")));
    dismiss(true);
}

bool FVWebBrowserViewController::cancelSheetByKey()
{
    if (!m_closeButton)
        return false;
    m_closeButton->trigger();
    return true;
}

void FVWebBrowserViewController::webViewDidStartProvisionalNavigation(platform::WebView *webView)
{
    ++m_loadingThreads;
    m_errorLabel->setHidden(true);
    ProgressView::showInView(webView, platform::localized(QStringLiteral("Loading...")));
}

void FVWebBrowserViewController::webViewDidFinishNavigation(platform::WebView *webView)
{
    const int running = m_loadingThreads--;
    if (m_loadingThreads < 0)
        m_loadingThreads = 0;
    if (running != 1)
        return;
    ProgressView::removeFromView(webView);
    navigationItem()->setLeftBarButtonItem(webView->canGoBack() ? m_backButton : nullptr);
    if (m_delegate)
        m_delegate->webBrowserViewControllerDidFinishLoading(this, webView->url());
}

void FVWebBrowserViewController::webViewDidFailNavigation(platform::WebView *webView, const platform::Error &error)
{
    ProgressView::removeFromView(webView);
    m_loadingThreads = 0;
    if (platform::BarButtonItem *left = navigationItem()->leftBarButtonItem())
        left->setEnabled(webView->canGoBack());
    if (error.domain() == platform::WebView::urlErrorDomain && error.code() == platform::WebView::cancelledCode)
        return;
    m_errorLabel->setText(QStringLiteral("%1\n\n%2").arg(platform::localized(QStringLiteral("The page could not be loaded.")),
                                                            error.localizedDescription()));
    m_errorLabel->setHidden(false);
    view()->setNeedsLayout();
    ErrorAlert::showInAlertView(error);
}
