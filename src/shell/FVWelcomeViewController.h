#pragma once

#include "platform/views/Button.h"
#include "platform/views/PageControl.h"
#include "platform/views/ScrollView.h"
#include "ui/containers/FVBaseViewController.h"
#include "ui/containers/StartupScreenRoles.h"

#include <QPointer>
#include <functional>

// The welcome guide after the first sign-in: five pages side by side in a paging scroll view,
// always black. It ends by "Get Started!" on the last page or the skip button on any other,
// tells the service which of the two happened and hands control back at once.
class FVWelcomeViewController : public FVBaseViewController,
                                public StartupScreen,
                                public platform::ScrollViewDelegate {
    Q_OBJECT
public:
    static inline const QString guideCompletedEvent = QStringLiteral("GuideCompleted");
    static inline const QString guideSkippedEvent = QStringLiteral("GuideSkipped");

    explicit FVWelcomeViewController(QObject *parent = nullptr);
    ~FVWelcomeViewController() override;

    void setCallback(std::function<void()> callback) override { m_callback = std::move(callback); }

    void completeGuide();
    void skipGuide();
    void finishGuideWithEvent(const QString &event);
    void pageControlValueDidChange();
    void scrollViewDidScroll(platform::ScrollView *scrollView) override;
    void viewWillTransitionToSize(const QSizeF &size) override;
    void applicationThemeDidChange() override;

    platform::ScrollView *scrollView() const { return m_scrollView; }
    platform::PageControl *pageControl() const { return m_pageControl; }
    platform::Button *skipButton() const { return m_skipButton; }
    int currentPage() const;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    std::function<void()> m_callback;
    QPointer<platform::ScrollView> m_scrollView;
    QPointer<platform::PageControl> m_pageControl;
    QPointer<platform::Button> m_skipButton;
    QList<FVBaseViewController *> m_pages;
    // While the pages are placed anew, the offset passes through values that name no page.
    bool m_placingPages = false;
};
