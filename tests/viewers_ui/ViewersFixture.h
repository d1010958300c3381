#pragma once

#include "collection_ui/CollectionUiFixture.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/views/Button.h"
#include "platform/views/NavigationController.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/FVBaseViewController.h"
#include "ui/controls/ProgressView.h"
#include "support/Waits.h"

#include <QMutex>
#include <QStringList>
#include <memory>

namespace filvano::test {

// The viewers on the fake service with the record-operations catalogue: titles stored with
// medium covers, a plain screen standing in for the details screen below the viewer, and the
// screens announced to analytics.
class ViewersTest : public CollectionUiTest {
protected:
    void SetUp() override
    {
        CollectionUiTest::SetUp();
        settings().setSynchronizationCoverSize(2);
        platform::setLogSink([this](const QString &line) {
            QMutexLocker lock(&m_linesMutex);
            m_lines << line;
        });
    }
    void TearDown() override
    {
        m_screen.reset();
        platform::setLogSink({});
        platform::Device::setOrientation(platform::Device::Orientation::Portrait);
        CollectionUiTest::TearDown();
    }

    ScreenHarness &screen() { return *m_screen; }

    // A navigation stack with a plain screen, and `viewer` pushed over it.
    platform::NavigationController *showOver(platform::ViewController *viewer,
                                             ScreenHarness::Device device = ScreenHarness::Device::Phone,
                                             ScreenHarness::Theme theme = ScreenHarness::Theme::White)
    {
        m_screen.reset();
        m_screen = std::make_unique<ScreenHarness>(device, theme);
        below = new FVBaseViewController;
        auto *navigation = new FVBaseNavigationController(below);
        m_screen->show(navigation);
        navigation->pushViewController(viewer, false);
        m_screen->settle();
        return navigation;
    }

    void close(platform::NavigationController *navigation)
    {
        navigation->popViewController(false);
        m_screen->settle();
        platform::EventSimulator::drainMainQueue();
    }

    // Until the viewer's load has come back (the progress box is gone) and the main queue is idle.
    void waitForLoad(platform::View *root, const filvano::test::CallSite &where = filvano::test::CallSite::current())
    {
        requireReached(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [root] {
            return !root->viewWithTag(ProgressView::defaultTag);
        }), "the viewer's load", where);
        platform::DispatchQueue::drainMain(std::chrono::milliseconds(20));
        m_screen->settle();
    }

    // Requests for one image of the fake, by its name.
    int imageRequests(const QString &name) const
    {
        int count = 0;
        for (const RecordedRequest &request : service->peer().requests())
            if (request.path == QStringLiteral("/images/") + name)
                ++count;
        return count;
    }
    int commandCount(const QString &command) const { return int(service->commandLog().count(command)); }

    QStringList screenEvents() const
    {
        QMutexLocker lock(&m_linesMutex);
        QStringList events;
        for (const QString &line : m_lines)
            if (line.contains(QStringLiteral("Screen.Open")))
                events << line.section(QStringLiteral("name = "), 1).chopped(1);
        return events;
    }

    // The titled button among the window's overlays (an alert's).
    platform::Button *overlayButton(const QString &title) const
    {
        for (platform::Button *button : m_screen->window().findChildren<platform::Button *>())
            if (button->titleForState(platform::Button::Normal) == title && button->isVisible())
                return button;
        return nullptr;
    }

    FVBaseViewController *below = nullptr;

private:
    std::unique_ptr<ScreenHarness> m_screen;
    mutable QMutex m_linesMutex;
    QStringList m_lines;
};

} // namespace filvano::test
