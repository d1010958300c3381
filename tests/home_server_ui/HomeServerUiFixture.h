/*
 * Gives the home-server screen tests one environment: a fake server filled with jobs, the screens
 * registered by identifier, and a harness that displays them. A test passes a controller to show,
 * then acts on it through the tap and sheet helpers, which read the harness and so need show to
 * have run. SetUp and TearDown both clear process-wide state, so one test does not leak into the
 * next.
 */
#pragma once

#include "ScreenHarness.h"
#include "home_server/HomeServerFixture.h"

#include "platform/foundation/Device.h"
#include "platform/views/Button.h"
#include "platform/views/EventSimulator.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Registry.h"
#include "platform/views/TableView.h"
#include "platform/views/View.h"
#include "platform/views/Window.h"
#include "remote-control/FVRemoteDevicesTracker.h"
#include "servers-ui/DownloadsQueueHooks.h"
#include "servers-ui/ServerScreens.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/SharedWidgetScreens.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <memory>

namespace filvano::test {

// Home-server screens against the fake home server with the job lists of its fixture file.
class HomeServerUiTest : public HomeServerTest {
protected:
    using Harness = ScreenHarness;

    void SetUp() override
    {
        // The base goes first because the next line already uses server.
        HomeServerTest::SetUp();
        server->loadJobs();
        HomeServerTransport::setCertificateAuthorityFile(FakeHomeServer::testCaFile());
        DownloadsQueueHooks::reset();
        FVRemoteDevicesTracker::resetSharedTracker();
        registerSharedWidgetScreens(platform::Registry::shared());
        registerServerScreens();
    }

    void TearDown() override
    {
        // The screens go before the queue is drained, and the base is torn down last, so leftover
        // work still runs while the fixture of the fake server exists.
        harness.reset();
        platform::EventSimulator::drainMainQueue();
        platform::Device::resetIdiom();
        DownloadsQueueHooks::reset();
        FVRemoteDevicesTracker::resetSharedTracker();
        HomeServerTest::TearDown();
    }

    // Shows `root` on a fresh window of the device and theme.
    void show(platform::ViewController *root, Harness::Device device = Harness::Device::Phone,
              Harness::Theme theme = Harness::Theme::White)
    {
        platform::Device::setIdiom(device == Harness::Device::Tablet ? platform::Device::Idiom::Pad
                                                                      : platform::Device::Idiom::Phone);
        // Without this reset the new harness would be built while the old one still existed, since
        // the assignment destroys the old one last.
        harness.reset();
        harness = std::make_unique<Harness>(device, theme);
        harness->show(root);
        harness->settle();
    }

    // Taps the button of the topmost overlay with this title; false when there is none.
    bool tapOverlayButton(const QString &title)
    {
        platform::View *overlay = harness->window().topOverlay();
        if (!overlay)
            return false;
        // The title must match exactly, and the first visible match is tapped.
        for (platform::Button *button : overlay->findChildren<platform::Button *>())
            if (button->currentTitle() == title && button->isVisible()) {
                harness->tap(button);
                harness->settle();
                return true;
            }
        return false;
    }

    static QStringList sheetTitles(const FVActionSheetViewController *sheet)
    {
        QStringList titles;
        // An empty title ends the list; a null sheet gives an empty one.
        for (qint64 row = 0; sheet && !sheet->buttonTitleAtIndex(row).isEmpty(); ++row)
            titles << sheet->buttonTitleAtIndex(row);
        return titles;
    }

    // Chooses a row of a shown action sheet by tapping it.
    bool chooseInSheet(FVActionSheetViewController *sheet, const QString &title)
    {
        // The position of the title doubles as the table row, so a duplicate title picks its first
        // row. A null sheet ends here with -1.
        const qint64 row = sheetTitles(sheet).indexOf(title);
        if (row < 0)
            return false;
        const auto tables = sheet->view()->findChildren<platform::TableView *>();
        if (tables.isEmpty() || !harness->tapRow(tables.first(), 0, int(row)))
            return false;
        harness->settle();
        return true;
    }

    // Settles even when the condition was not met. Settling can run the clock on to a timer, so
    // use plain pumpUntil where a timed refresh must stay pending.
    bool pumpUntilSettled(const std::function<bool()> &condition)
    {
        const bool met = pumpUntil(condition);
        harness->settle();
        return met;
    }

    // A small cover-like picture for the thumbnail commands.
    static QByteArray samplePng()
    {
        QImage image(120, 160, QImage::Format_RGB32);
        image.fill(QColor(40, 70, 110));
        QPainter painter(&image);
        painter.fillRect(QRect(10, 10, 100, 100), QColor(220, 170, 60));
        // The painter has to let go of the image before it is saved.
        painter.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    std::unique_ptr<Harness> harness;
};

} // namespace filvano::test
