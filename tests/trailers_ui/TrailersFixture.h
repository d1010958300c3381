/*
 * Puts the trailers screen on show for a test and turns its state into plain strings and counts. A
 * show sets the device idiom, makes the navigation controller from the registry, takes the list
 * from its top and hands the root to a fresh harness; waitForLoads then runs the main queue until
 * the wanted number of loads has been applied. The clock, idiom and environment variable outlive a
 * single test, so TearDown puts them back. The cell and request helpers read whatever is there at
 * that moment, so a test waits first and reads afterwards.
 */
#pragma once

#include "collection_ui/CollectionUiFixture.h"

#include "releases-ui/TrailersList.h"
#include "releases-ui/TrailersScreens.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/views/EventSimulator.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Registry.h"
#include "platform/views/TableView.h"
#include "settings/UserDefaultsManager.h"
#include "ui/cells/FVMoviesTableViewCell.h"
#include "ui/containers/SharedWidgetScreens.h"
#include "support/Waits.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QList>
#include <QStringList>
#include <QTime>
#include <chrono>
#include <memory>

namespace filvano::test {

// The trailers screen on a fake service that knows the movies of fixtures/trailers.xml, with
// the clock at noon on 2021-03-10 (or a day the test names). The trailer players' script
// address is a loopback one, so no test reaches the internet.
class TrailersTest : public CollectionUiTest {
protected:
    using Harness = ScreenHarness;

    void SetUp() override
    {
        CollectionUiTest::SetUp();
        registerSharedWidgetScreens(platform::Registry::shared());
        registerTrailersScreens();
        startService(QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/fixtures/trailers.xml"));
        // The address is built by the fake service, so this has to come after startService.
        qputenv("FILVANO_YOUTUBE_IFRAME_API_URL", service->imageUrl(QStringLiteral("no-player.js")).toUtf8());
        setToday(QDate(2021, 3, 10));
    }
    void TearDown() override
    {
        // The screen goes first, then the queue is run so that work it left behind finishes while
        // the test's clock and service are still in place.
        screen.reset();
        platform::EventSimulator::drainMainQueue();
        qunsetenv("FILVANO_YOUTUBE_IFRAME_API_URL");
        TrailersList::setClock({});
        platform::Device::resetIdiom();
        CollectionUiTest::TearDown();
    }

    static void setToday(const QDate &day)
    {
        const QDateTime noon(day, QTime(12, 0));
        // The lambda holds its own copy of noon, so the clock stands still and remains valid after
        // this function returns.
        TrailersList::setClock([noon] { return noon; });
    }

    // The screen as the side menu makes it, shown and loaded once.
    TrailersList *showTrailers(Harness::Device device = Harness::Device::Phone, Harness::Theme theme = Harness::Theme::White,
                               const filvano::test::CallSite &where = filvano::test::CallSite::current())
    {
        TrailersList *trailers = showTrailersLoading(device, theme);
        // The call site is passed on so that a timeout is reported for the test's own line and not
        // for this helper.
        if (trailers)
            waitForLoads(trailers, 1, where);
        return trailers;
    }
    // The same, shown with its first load still on its way.
    TrailersList *showTrailersLoading(Harness::Device device = Harness::Device::Phone,
                                      Harness::Theme theme = Harness::Theme::White)
    {
        // The idiom is set before the controller is made, so anything read from it during
        // construction already fits the device.
        platform::Device::setIdiom(device == Harness::Device::Tablet ? platform::Device::Idiom::Pad
                                                                      : platform::Device::Idiom::Phone);
        platform::ViewController *root = platform::Registry::shared().makeController(TrailersList::storyboardIdentifier);
        auto *navigation = dynamic_cast<platform::NavigationController *>(root);
        auto *trailers = navigation ? dynamic_cast<TrailersList *>(navigation->topViewController()) : nullptr;
        // Assigning the new harness alone would build it while the old one still lives; the reset
        // keeps the two from overlapping.
        screen.reset();
        screen = std::make_unique<Harness>(device, theme);
        screen->show(root);
        return trailers;
    }
    // A timeout ends the test.
    void waitForLoads(TrailersList *trailers, int applied,
                      const filvano::test::CallSite &where = filvano::test::CallSite::current())
    {
        // The count runs over the life of one screen: 1 is the load of its first show, 2 the next
        // one applied. The operation count must also be zero, so a load that is still running is
        // waited for.
        requireReached(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [trailers, applied] {
            return trailers->appliedLoads() >= applied && trailers->loadContentQueue().operationCount() == 0;
        }), "the trailers' loads", where);
        screen->settle();
    }

    FVMoviesTableViewCell *cell(TrailersList *trailers, int row) const
    {
        // Null when the row has no cell or the cell is of another class.
        return dynamic_cast<FVMoviesTableViewCell *>(Harness::cellAt(trailers->tableView(), 0, row));
    }
    // Each row as "title | first sub-label | second sub-label".
    QStringList rows(TrailersList *trailers) const
    {
        QStringList texts;
        for (int row = 0; row < trailers->tableView()->numberOfRowsInSection(0); ++row) {
            FVMoviesTableViewCell *shown = cell(trailers, row);
            // A missing cell still adds an entry, so list positions stay equal to row numbers. The
            // three texts go in with one arg call, so a "%2" inside a title is not replaced.
            texts << (shown ? QStringLiteral("%1 | %2 | %3").arg(shown->mainLabel()->text(), shown->subLabel1()->text(),
                                                                  shown->subLabel2()->text())
                            : QStringLiteral("no cell"));
        }
        return texts;
    }
    QString sent(const char *parameter, const char *command = "ListMoviesByPeriod") const
    {
        // Reads the latest request of that command, so an earlier one can be checked only before
        // the next is sent.
        return service->lastRequestOf(QString::fromLatin1(command)).query.value(QString::fromLatin1(parameter));
    }
    int requests(const char *command) const { return int(service->commandLog().count(QString::fromLatin1(command))); }

    // Replaced by each show, so a test that shows again goes on with the newly returned list
    // pointer.
    std::unique_ptr<Harness> screen;
};

} // namespace filvano::test
