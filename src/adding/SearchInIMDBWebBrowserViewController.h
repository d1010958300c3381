#pragma once

#include "model/CollectionItem.h"
#include "platform/devices/WebView.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Button.h"
#include "ui/containers/FVBaseViewController.h"

#include <QPointer>
#include <QString>
#include <optional>

class SearchInIMDBWebBrowserViewController;

class SearchInIMDBWebBrowserViewControllerDelegate {
public:
    virtual ~SearchInIMDBWebBrowserViewControllerDelegate() = default;
    // The user chose this id (hand-back), or the service already holds a title with it (report).
    virtual void searchInIMDBWebBrowserViewController(SearchInIMDBWebBrowserViewController *browser,
                                                      const QString &imdbId, CollectionItemType collectionItemType)
    {
        (void)browser;
        (void)imdbId;
        (void)collectionItemType;
    }
};

// A browser in which the user walks IMDb to a title's page; the title's IMDb id is read from the
// page address and either reported as missing from the service or handed back to the opener.
class SearchInIMDBWebBrowserViewController : public FVBaseViewController, private platform::WebViewNavigationDelegate {
    Q_OBJECT
public:
    enum OverlayButtonAction : qint64 { reportMissing = 0, handBack = 1 };

    explicit SearchInIMDBWebBrowserViewController(QObject *parent = nullptr);

    QString urlString() const { return m_urlString; }
    void setUrlString(const QString &urlString) { m_urlString = urlString; }
    bool showInstructionsDialogAtStart() const { return m_showInstructions; }
    void setShowInstructionsDialogAtStart(bool show) { m_showInstructions = show; }
    qint64 overlayButtonAction() const { return m_overlayButtonAction; }
    void setOverlayButtonAction(qint64 action) { m_overlayButtonAction = action; }
    CollectionItemType collectionItemType() const { return m_collectionItemType; }
    void setCollectionItemType(CollectionItemType type) { m_collectionItemType = type; }
    SearchInIMDBWebBrowserViewControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(SearchInIMDBWebBrowserViewControllerDelegate *delegate) { m_delegate = delegate; }

    // "tt" and 7 or 8 digits not followed by a further digit, any case, first match, letters kept.
    static std::optional<QString> getImdbIdFromUrl(const QString &url);

    platform::WebView *webView();
    std::optional<QString> imdbId() const { return m_imdbId; }
    int loadingThreads() const { return m_loadingThreads; }
    platform::BarButtonItem *backButton() const { return m_backButton; }
    platform::Button *overlayButton() const { return m_overlayButton; }

    void closePressed();
    void overlayButtonDidPress();

    void applicationThemeDidChange() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void webViewDidStartProvisionalNavigation(platform::WebView *webView) override;
    void webViewDidFinishNavigation(platform::WebView *webView) override;
    void webViewDidFailNavigation(platform::WebView *webView, const platform::Error &error) override;

    void initOverlayButton();
    void updateOverlayButtonLayout();
    void setOverlayButtonTitle(const QString &title, bool enabled);
    void reportMissingItem();
    void closeLeavingBlankPage();

    QString m_urlString;
    bool m_showInstructions = false;
    qint64 m_overlayButtonAction = reportMissing;
    CollectionItemType m_collectionItemType = CollectionItemType::None;
    SearchInIMDBWebBrowserViewControllerDelegate *m_delegate = nullptr;
    QPointer<platform::WebView> m_webView;
    platform::BarButtonItem *m_backButton = nullptr;
    QPointer<platform::Button> m_overlayButton;
    std::optional<QString> m_imdbId;
    int m_loadingThreads = 0;
};
