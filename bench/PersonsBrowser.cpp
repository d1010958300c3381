// The persons browser and the groups screen on a generated catalogue of 10,000 disc titles (15
// credits each): a load by name and by credits, with and without last-name ordering, from the
// call to the applied table (query and ordering off the main thread); a search keystroke; the
// table reload after a load; the group list with counts as the configuration screen builds it.
// Prints the median and the worst of the runs. Run by hand:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_PersonsBrowser [count]
#include "database/CatalogueProcessSettings.h"
#include "database/VOVovazuduZeridav.h"
#include "generator/CatalogueGenerator.h"
#include "groups/GroupsViewController.h"
#include "persons-ui/Persons.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/TableView.h"
#include "platform/views/View.h"
#include "platform/views/Window.h"
#include "settings/PersonsSettings.h"
#include "settings/UserDefaultsManager.h"
#include "ui/containers/FVBaseNavigationController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {

void print(const char *what, std::vector<double> ms, qint64 rows)
{
    std::sort(ms.begin(), ms.end());
    std::printf("%-52s median %8.2f ms   worst %8.2f ms   (%lld)\n", what, ms[ms.size() / 2], ms.back(),
                static_cast<long long>(rows));
}

// From the call until the loaded content is in the table.
double timedLoad(Persons *persons)
{
    const int before = persons->appliedLoadCount();
    QElapsedTimer timer;
    timer.start();
    persons->loadMainContentWithFilter(std::nullopt, false);
    platform::DispatchQueue::drainMain(std::chrono::seconds(60),
                                       [&] { return persons->appliedLoadCount() > before; });
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    CatalogueProcessSettings::apply();
    QApplication app(argc, argv);
    const int count = catalogue_generator::countArgument(argc, argv, 10000);
    catalogue_generator::TemporaryDataRoot root;
    platform::View::setAnimationsEnabled(false);
    platform::SettingsStore::standard().setValue(QStringLiteral("dTVSeriesOnDisc"), 0);
    platform::SettingsStore::standard().setValue(QStringLiteral("dMoviesOnDisc"), 0);
    if (!catalogue_generator::saveGeneratedCatalogue(count))
        return 1;
    std::printf("catalogue: %d disc titles (+%d connected), %d credits\n\n", count, (count + 2) / 3, count * 15);
    UserDefaultsManager &defaults = UserDefaultsManager::sharedManager();
    defaults.setIsPersonsNameSortAscending(true);

    platform::Window window;
    window.applyDeviceSize();
    auto *persons = new Persons;
    window.setRootViewController(new FVBaseNavigationController(persons));
    window.makeKeyAndVisible();
    timedLoad(persons); // the first load of the view

    const int runs = 7;
    struct Case {
        const char *label;
        qint64 sortOption;
        bool byLastName;
    };
    for (const Case &c : {Case{"load by name", 0, false}, Case{"load by name, last-name ordering", 0, true},
                          Case{"load by credits", 1, false}, Case{"load by credits, last-name ordering", 1, true}}) {
        defaults.setPersonsSortOption(c.sortOption);
        platform::SettingsStore::standard().setValue(QStringLiteral("PersonsSortByLastNameDefaultsKey"), c.byLastName);
        platform::NotificationCenter::defaultCenter().post(PersonsSettings::personsSortSettingsDidChangeNotification);
        platform::DispatchQueue::drainMain(std::chrono::seconds(60), [&] { return persons->queue().operationCount() == 0; });
        platform::DispatchQueue::drainMain(std::chrono::milliseconds(50));
        std::vector<double> times;
        for (int run = 0; run < runs; ++run)
            times.push_back(timedLoad(persons));
        print(c.label, times, persons->mainContent()->personsCount());
    }

    // Keystrokes of a search over the last load (by credits).
    std::vector<double> keystrokes;
    const QStringList typed{QStringLiteral("p"), QStringLiteral("pe"), QStringLiteral("per"), QStringLiteral("pers"),
                            QStringLiteral("perso"), QStringLiteral("person 1"), QStringLiteral("person 12")};
    for (const QString &text : typed) {
        QElapsedTimer timer;
        timer.start();
        persons->searchBarTextDidChange(nullptr, text);
        persons->tableView()->layoutIfNeeded();
        keystrokes.push_back(timer.nsecsElapsed() / 1e6);
    }
    print("search keystroke (filter, reload, index)", keystrokes, persons->filteredContent()->personsCount());
    persons->searchBarTextDidChange(nullptr, QString());

    // The reload that applies a load, by name (many sections).
    defaults.setPersonsSortOption(0);
    timedLoad(persons);
    std::vector<double> reloads;
    for (int run = 0; run < 15; ++run) {
        QElapsedTimer timer;
        timer.start();
        persons->tableView()->reloadData();
        persons->updateSectionIndexViewIfNeeded();
        persons->tableView()->layoutIfNeeded();
        reloads.push_back(timer.nsecsElapsed() / 1e6);
    }
    print("table reload after a load (by name)", reloads, persons->tableView()->numberOfSections());

    // The configuration screen's list: all groups with counts, titles spread over the groups.
    VOVovazuduZeridav &db = VOVovazuduZeridav::sharedManager();
    db.executeSQLQuery([&db] {
        sqlite3_exec(db.sqliteDatabase(), "update disc_items set _group_id = (rowid % 18) + 1", nullptr, nullptr, nullptr);
    });
    auto *groups = new GroupsViewController;
    groups->setForceTableViewEditingState(true);
    window.setRootViewController(new FVBaseNavigationController(groups));
    groups->tableView()->layoutIfNeeded();
    std::vector<double> lists;
    for (int run = 0; run < 30; ++run) {
        QElapsedTimer timer;
        timer.start();
        groups->reloadGroups();
        groups->tableView()->reloadData();
        groups->tableView()->layoutIfNeeded();
        lists.push_back(timer.nsecsElapsed() / 1e6);
    }
    print("groups with counts (query, rows, table)", lists, groups->groups().size());
    return 0;
}
