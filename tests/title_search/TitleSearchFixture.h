#pragma once

#include "FakePeer.h"
#include "ScreenHarness.h"
#include "app/OverlayAlerts.h"
#include "sync/SyncFixture.h"

#include "adding/SearchCollectionItemViewController.h"
#include "adding/TitleSearchResults.h"
#include "platform/devices/WebView.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/NavigationController.h"
#include "platform/views/SegmentedControl.h"
#include "platform/views/TextField.h"
#include "service/APIRequest.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/views/EventSimulator.h"
#include "platform/views/View.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/FVBaseViewController.h"
#include "ui/theme/FVThemeManager.h"

#include <QCoreApplication>
#include <QMutex>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <algorithm>
#include <functional>
#include <memory>

namespace filvano::test {

// A signed-in, synchronised account on the fake service, a phone window with a plain root screen
// that presents what a test opens, and the alerts of the error presenter.
class TitleSearchTest : public SyncTest {
protected:
    void SetUp() override
    {
        SyncTest::SetUp();
        // Pages paint through the software scene graph under the offscreen platform (set before
        // the first web view of the process).
        if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
            qputenv("QT_QUICK_BACKEND", "software");
        platform::WebView::setOffTheRecord(true);
        FVThemeManager::resetSharedManager();
        settings().setApplicationTheme(FVThemeManager::whiteTheme);
        showRoot(ScreenHarness::Device::Phone);
        platform::setLogSink([this](const QString &line) {
            QMutexLocker lock(&m_logMutex);
            m_log.append(line);
        });
    }
    void TearDown() override
    {
        platform::setLogSink({});
        harness.reset();
        platform::EventSimulator::drainMainQueue();
        FVThemeManager::resetSharedManager();
        platform::Device::resetIdiom();
        platform::Device::setOrientation(platform::Device::Orientation::Portrait);
        SyncTest::TearDown();
    }
    void showRoot(ScreenHarness::Device device, ScreenHarness::Theme theme = ScreenHarness::Theme::White)
    {
        harness.reset();
        harness = std::make_unique<ScreenHarness>(device, theme);
        root = new FVBaseViewController;
        harness->show(new FVBaseNavigationController(root));
    }
    // Presents the screen in a themed navigation controller over the root.
    template <typename Screen>
    Screen *present(Screen *screen)
    {
        root->present(new FVBaseNavigationController(screen), false);
        harness->settle();
        return screen;
    }
    // Runs the main queue until the condition holds; the deadline only keeps a broken page or
    // a lost reply from hanging the run.
    [[nodiscard]] static bool waitFor(const std::function<bool()> &condition)
    {
        QDeadlineTimer deadline(60000);
        while (!condition()) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            platform::EventSimulator::drainMainQueue();
        }
        return true;
    }
    QStringList alertTexts() const { return overlayAlertTexts(&harness->window()); }
    platform::Button *alertButton(const QString &title) const { return overlayAlertButton(&harness->window(), title); }

    // The search screen over the root, the add help switched off unless asked for.
    SearchCollectionItemViewController *openSearch(bool showHelp = false)
    {
        if (!showHelp)
            settings().defs().setValue(SearchCollectionItemViewController::dontShowHelpKey, true);
        auto *screen = new SearchCollectionItemViewController;
        root->present(new FVBaseNavigationController(screen), false);
        harness->settle();
        return screen;
    }
    // Types the text and presses the search button; waits for the reply and the fill.
    void search(SearchCollectionItemViewController *screen, int kindSegment, const QString &text, int discTypeSegment = 0)
    {
        if (screen->collectionItemTypeSegmentedControl()->selectedSegmentIndex() != kindSegment) {
            screen->collectionItemTypeSegmentedControl()->setSelectedSegmentIndex(kindSegment);
            screen->collectionItemTypeSCDidPress();
        }
        screen->discTypeSegmentedControl()->setSelectedSegmentIndex(discTypeSegment);
        screen->searchBar()->setText(text);
        screen->searchBarSearchButtonClicked(screen->searchBar());
        settleSearch(screen);
    }
    void settleSearch(SearchCollectionItemViewController *screen)
    {
        for (int round = 0; round < 3; ++round) {
            APIRequest::waitUntilQueueIsIdle();
            platform::DispatchQueue::drainMain(std::chrono::milliseconds(50));
            screen->results().waitUntilFillsFinished();
            platform::DispatchQueue::drainMain(std::chrono::milliseconds(50));
        }
        harness->settle();
    }
    static qsizetype resultCount(SearchCollectionItemViewController *screen)
    {
        return screen->results().items() ? screen->results().items()->size() : -1;
    }
    bool logged(const QString &text) const
    {
        QMutexLocker lock(&m_logMutex);
        return std::any_of(m_log.cbegin(), m_log.cend(), [&text](const QString &line) { return line.contains(text); });
    }
    // The analytics screens reported since the test began, in order.
    QStringList reportedScreens() const
    {
        QMutexLocker lock(&m_logMutex);
        QStringList screens;
        for (const QString &line : m_log)
            if (line.contains(QLatin1String("Screen.Open")))
                for (const char *name : {"searchInServiceDiscs", "searchInServiceMovies", "searchInServiceTVSeries", "searchInService"})
                    if (line.contains(QLatin1String(name))) {
                        screens << QLatin1String(name);
                        break;
                    }
        return screens;
    }

    std::unique_ptr<ScreenHarness> harness;
    FVBaseViewController *root = nullptr;

private:
    mutable QMutex m_logMutex;
    QStringList m_log;
};

} // namespace filvano::test
