/*
 * Drives the releases screen for the tests: it shows the screen, waits for its loads, and reads
 * back the rows and the last request's parameters. showReleases takes the controller from the
 * registry, places it in a harness and returns once the first load is applied; later loads are
 * awaited with waitForLoads. The clock and the device idiom are static state shared by all tests,
 * so TearDown puts both back.
 */
#pragma once

#include "collection_ui/CollectionUiFixture.h"

#include "releases-ui/Releases.h"
#include "releases-ui/ReleasesScreens.h"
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
#include "ui/controls/Chooser.h"
#include "support/Waits.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QStringList>
#include <QTime>
#include <chrono>
#include <memory>

namespace filvano::test {

// The releases screen on a fake service that knows the titles of fixtures/releases.xml (or a
// catalogue the test writes), with the clock at a day the test names, in local noon.
class ReleasesTest : public CollectionUiTest {
protected:
    using Harness = ScreenHarness;

    void SetUp() override
    {
        CollectionUiTest::SetUp();
        registerSharedWidgetScreens(platform::Registry::shared());
        registerReleasesScreens();
        // Built from this header's own path, so the catalogue is found beside the tests.
        startService(QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/fixtures/releases.xml"));
        setToday(QDate(2021, 1, 13));
    }
    void TearDown() override
    {
        // The screen goes first and the queue is drained next, so blocks it left behind run while
        // the service and the test clock still exist.
        screen.reset();
        platform::EventSimulator::drainMainQueue();
        Releases::setClock({});
        platform::Device::resetIdiom();
        CollectionUiTest::TearDown();
    }

    static void setToday(const QDate &day)
    {
        // Noon keeps the day well away from midnight, where a shift of the clock could turn it
        // into its neighbour.
        const QDateTime noon(day, QTime(12, 0));
        Releases::setClock([noon] { return noon; });
    }

    // The screen as the side menu makes it, shown and loaded once.
    Releases *showReleases(Harness::Device device = Harness::Device::Phone, Harness::Theme theme = Harness::Theme::White,
                           const filvano::test::CallSite &where = filvano::test::CallSite::current())
    {
        // Set before the controller is made, so code that asks for the idiom while it is being
        // built sees the right device.
        platform::Device::setIdiom(device == Harness::Device::Tablet ? platform::Device::Idiom::Pad
                                                                      : platform::Device::Idiom::Phone);
        platform::ViewController *root = platform::Registry::shared().makeController(Releases::storyboardIdentifier);
        // The registry gives a navigation controller with the releases screen on top. If either
        // cast fails the result is null, no load is awaited, and the caller has to check.
        auto *navigation = dynamic_cast<platform::NavigationController *>(root);
        auto *releases = navigation ? dynamic_cast<Releases *>(navigation->topViewController()) : nullptr;
        // Destroys the old harness before the new one is built; the assignment below alone would
        // keep both alive for a moment.
        screen.reset();
        screen = std::make_unique<Harness>(device, theme);
        screen->show(root);
        if (releases)
            waitForLoads(releases, 1, where);
        return releases;
    }
    // The drop-down menu's chooser of one row, opened as a user does; none when it did not open.
    Chooser *openMenuChooser(Releases *releases, const QString &row)
    {
        releases->actionButtonDidPress();
        screen->settle();
        releases->menuRowSelected(row);
        screen->settle();
        return dynamic_cast<Chooser *>(releases->navigationController()->topViewController());
    }
    // A timeout ends the test.
    void waitForLoads(Releases *releases, int applied,
                      const filvano::test::CallSite &where = filvano::test::CallSite::current())
    {
        // `applied` is a running total for this screen, not the number of new loads: after the
        // first load, the next one is awaited with 2. The queue must be empty too, so a load that
        // was overtaken has also finished.
        requireReached(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [releases, applied] {
            return releases->appliedLoads() >= applied && releases->loadContentQueue().operationCount() == 0;
        }), "the releases' loads", where);
        screen->settle();
    }

    // Each row as "title | first sub-label | second sub-label".
    QStringList rows(Releases *releases) const
    {
        QStringList texts;
        platform::TableView *table = releases->tableView();
        for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
            // A missing or foreign cell still gives an entry, so the list has one text for each
            // row.
            auto *cell = dynamic_cast<FVMoviesTableViewCell *>(Harness::cellAt(table, 0, row));
            texts << (cell ? QStringLiteral("%1 | %2 | %3").arg(cell->mainLabel()->text(), cell->subLabel1()->text(),
                                                                 cell->subLabel2()->text())
                           : QStringLiteral("no cell"));
        }
        return texts;
    }
    // A parameter that was not sent reads as empty, just like one sent without a value; check
    // `contains` on the query where the difference counts.
    QString sent(const char *parameter) const
    {
        return service->lastRequestOf(QStringLiteral("ListDiscTitlesByPeriod")).query.value(QString::fromLatin1(parameter));
    }

    // Replaced by each showReleases, so don't use pointers into an earlier screen after that.
    std::unique_ptr<Harness> screen;
};

} // namespace filvano::test
