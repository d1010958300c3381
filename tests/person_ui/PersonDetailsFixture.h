/*
 * Puts a person screen on show over a fake service and a catalogue that the test fills, and waits
 * until it has finished loading. A test usually calls insertCredits first, then showPerson, which
 * goes through show and waitForContent, and afterwards reads the rows with titleRows. The harness
 * in screen is shared by these helpers and replaced by each show. SetUp and TearDown bracket this
 * with the device scale and idiom, which are global and would otherwise leak into later tests.
 */
#pragma once

#include "collection_ui/CollectionUiFixture.h"

#include "groups/GroupsScreens.h"
#include "persons-ui/PersonDetails.h"
#include "persons-ui/PersonScreens.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/views/EventSimulator.h"
#include "platform/views/Label.h"
#include "platform/views/Registry.h"
#include "platform/views/TableView.h"
#include "platform/views/View.h"
#include "ui/cells/FVMoviesTableViewCell.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/SharedWidgetScreens.h"
#include "support/Waits.h"

#include <QFileInfo>
#include <QStringList>
#include <chrono>
#include <memory>

namespace filvano::test {

// The person screen on a fake service that knows the persons of fixtures/persons.xml, over the
// signed-in catalogue of the collection screens.
class PersonDetailsTest : public CollectionUiTest {
protected:
    using Harness = ScreenHarness;

    void SetUp() override
    {
        CollectionUiTest::SetUp();
        // Read before a test can change it, so that TearDown restores the real starting value.
        m_scale = platform::Device::scale();
        registerSharedWidgetScreens(platform::Registry::shared());
        registerGroupsScreens();
        registerPersonScreens();
        // The path is built from this header's own directory, so the working directory of the test
        // run does not matter.
        startService(QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/fixtures/persons.xml"));
    }
    void TearDown() override
    {
        // The screen goes first, then the blocks it left on the main queue run, while what the
        // base class set up is still there.
        screen.reset();
        platform::EventSimulator::drainMainQueue();
        platform::Device::setScale(m_scale);
        platform::Device::resetIdiom();
        CollectionUiTest::TearDown();
    }

    // Credits of "Ada Quill" in four titles of three kinds, and one title she is not in.
    static void insertCredits()
    {
        // The explicit row ids are what the persons rows refer to. Ada Quill has two rows for disc
        // 2, type 1 as Joe and type 2 without a role, which must merge into the one title row
        // "Mail | 1998 | Joe, Director".
        exec(QStringLiteral(R"sql(
insert into disc_items (rowid, id_on_server, title, production_year) values
    (1, 'D1', 'Wings', 1927), (2, 'D2', 'Mail', 1998), (3, 'D3', 'Other', 2001);
insert into movie_items (rowid, id_on_server, title, production_year, _only_on_disc_item) values (1, 'M1', 'Big', 1988, 0);
insert into serie_items (rowid, id_on_server, title, network, _only_on_disc_item) values (1, 'S1', 'Fargo', 'FX', 0);
insert into persons (name, type, role, disc_item_id, movie_item_id, serie_item_id) values
    ('Ada Quill', 2, null, 1, null, null),
    ('Ada Quill', 1, 'Joe', 2, null, null), ('Ada Quill', 2, null, 2, null, null),
    ('Ada Quill', 1, 'Josh', null, 1, null),
    ('Ada Quill', 3, null, null, null, 1), ('Ada Quill', 4, null, null, null, 1),
    ('Cy Marsh', 1, 'Keeper', 3, null, null);
)sql"));
    }

    // Shows a person screen in a navigation controller and waits for its content and photo.
    PersonDetails *showPerson(const QString &name, Harness::Device device = Harness::Device::Phone,
                              Harness::Theme theme = Harness::Theme::White,
                              const filvano::test::CallSite &where = filvano::test::CallSite::current())
    {
        auto *details = new PersonDetails;
        details->setPersonName(name);
        show(new FVBaseNavigationController(details), device, theme);
        waitForContent(details, where);
        return details;
    }
    void show(platform::ViewController *root, Harness::Device device = Harness::Device::Phone,
              Harness::Theme theme = Harness::Theme::White)
    {
        // Without this, make_unique would build the new harness while the old one still exists,
        // since the assignment destroys the old one last.
        screen.reset();
        screen = std::make_unique<Harness>(device, theme);
        screen->show(root);
        screen->settle();
    }
    // A timeout ends the test.
    void waitForContent(PersonDetails *details, const filvano::test::CallSite &where = filvano::test::CallSite::current())
    {
        // Zero finished equals zero started before anything begins, hence the test for a started
        // load. The photo is asked about separately because the load counters alone do not settle
        // it.
        requireReached(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [details] {
            return details->startedLoads() > 0 && details->finishedLoads() == details->startedLoads()
                && !details->isLoadingPhoto();
        }), "the person screen's content", where);
        screen->settle();
    }

    // Each title row as "title | first detail | second detail".
    static QStringList titleRows(PersonDetails *details)
    {
        QStringList rows;
        platform::TableView *table = details->tableView();
        // A person without titles has the biography section alone, so there is no section 1 to ask
        // for rows.
        if (table->numberOfSections() < 2)
            return rows;
        for (int row = 0; row < table->numberOfRowsInSection(1); ++row) {
            auto *cell = dynamic_cast<FVMoviesTableViewCell *>(Harness::cellAt(table, 1, row));
            // A cell of another class becomes a "no cell" entry, so the comparison fails with the
            // row in view instead of crashing on a null pointer.
            rows << (cell ? QStringLiteral("%1 | %2 | %3").arg(cell->mainLabel()->text(), cell->subLabel1()->text(),
                                                                 cell->subLabel2()->text())
                          : QStringLiteral("no cell"));
        }
        return rows;
    }

    std::unique_ptr<Harness> screen;

private:
    double m_scale = 1;
};

} // namespace filvano::test
