#pragma once

#include "platform/devices/WebView.h"
#include "platform/views/BarButtonItem.h"
#include "ui/containers/FVBaseViewController.h"

#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class FVWebBrowserViewController;

namespace platform {
class Label;
}

class FVWebBrowserViewControllerDelegate {
public:
    virtual ~FVWebBrowserViewControllerDelegate() = default;
    virtual void webBrowserViewControllerDidFinishLoading(FVWebBrowserViewController *, const QUrl &) {}
};

// The simple in-app browser, shown modally in a navigation controller: loads its address with a
// GET (or a POST of the given body) each time it appears, keeps the progress box up while any
// navigation runs, offers "Go Back" once there is history, and can hand over the page's HTML.
class FVWebBrowserViewController : public FVBaseViewController, private platform::WebViewNavigationDelegate {
    Q_OBJECT
public:
    explicit FVWebBrowserViewController(QObject *parent = nullptr);

    std::optional<QString> urlString() const { return m_urlString; }
    void setUrlString(const std::optional<QString> &urlString) { m_urlString = urlString; }
    std::optional<QString> postDataString() const { return m_postDataString; }
    void setPostDataString(const std::optional<QString> &body) { m_postDataString = body; }
    FVWebBrowserViewControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(FVWebBrowserViewControllerDelegate *delegate) { m_delegate = delegate; }

    platform::WebView *webView();
    int loadingThreads() const { return m_loadingThreads; }
    platform::BarButtonItem *backButton() const { return m_backButton; }
    platform::BarButtonItem *closeButton() const { return m_closeButton; }
    // The browser's own error state: why the page could not load, in the theme's colours over
    // the page area; hidden while a page loads or shows.
    platform::Label *errorLabel() const { return m_errorLabel; }
    void applicationThemeDidChange() override;

    // The page's markup, or nothing when the script answers no text.
    void retreiveSourceHTMLWithCompletion(std::function<void(const std::optional<QString> &)> completion);
    void closePressed();
    // Escape closes the browser as its Close button does.
    bool cancelSheetByKey() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void webViewDidStartProvisionalNavigation(platform::WebView *) override;
    void webViewDidFinishNavigation(platform::WebView *) override;
    void webViewDidFailNavigation(platform::WebView *, const platform::Error &error) override;

    std::optional<QString> m_urlString;
    std::optional<QString> m_postDataString;
    FVWebBrowserViewControllerDelegate *m_delegate = nullptr;
    QPointer<platform::WebView> m_webView;
    int m_loadingThreads = 0;
    platform::BarButtonItem *m_backButton = nullptr;
    platform::BarButtonItem *m_closeButton = nullptr;
    platform::Label *m_errorLabel = nullptr;
};
