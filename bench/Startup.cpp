// Start-up of the application over a signed-in catalogue of 10,000 titles: from process start to
// `main`, to the side-menu container on screen, to the first collection list on screen (its first
// screenful, from the stored list or on a first start from the sort titles), to the whole list on
// screen and to
// "CollectionItemsLoadingDidStop", with the title service answering and with it stalled, each
// without the list's stored arrangement (the first start) and with it, and the shared libraries
// mapped when the window shows (this program also links the fake title service), beside the bare
// SQLite scan of the title rows in the same run. Each figure is a fresh process; run under a
// display, by hand:
//   xvfb-run -a build/bench/bench_Startup [count] [runs]
// FILVANO_BENCH_ROOT keeps the generated catalogue there for the next run of the same count (and
// for profiling one launch: FILVANO_DATA_ROOT=<root> FILVANO_TESTING=1 bench_Startup --launch).
#include "FakeTitleService.h"
#include "RowScan.h"
#include "account/LoginManager.h"
#include "account/LoginManagerModel.h"
#include "app/FilvanoAppDelegate.h"
#include "app/StartupHooks.h"
#include "database/CatalogueProcessSettings.h"
#include "database/CollectionList.h"
#include "database/StoredCollectionArrangement.h"
#include "database/VOVovazuduZeridav.h"
#include "generator/CatalogueGenerator.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/views/Application.h"
#include "platform/views/SlidingViewController.h"
#include "service/ServiceConfiguration.h"
#include "service/User.h"
#include "settings/UserDefaultsManager.h"

#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sqlite3.h>
#include <unistd.h>
#include <vector>

namespace {

// Milliseconds from the start of this process to now.
double sinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = stat.readAll().split(')').value(1).trimmed().split(' ');
    const double startTicks = fields.value(19).toDouble(); // field 22 of the whole line
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return (double(now.tv_sec) + double(now.tv_nsec) / 1e9 - startTicks / double(sysconf(_SC_CLK_TCK))) * 1000.0;
}

// The shared libraries mapped into this process.
int mappedLibraries()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return -1;
    QSet<QByteArray> libraries;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const qsizetype path = line.indexOf('/');
        if (path >= 0 && line.indexOf(".so", path) >= 0)
            libraries.insert(line.mid(path));
    }
    return int(libraries.size());
}

// One launch in this process: prints "<main ms> <container ms> <list shown ms> <list loaded ms>
// <libraries at the window> <whole list shown ms>". The list shown first may be its first
// screenful; the whole list is every title.
int launch(int argc, char *argv[], bool stalled, double mainAt)
{
    std::fprintf(stderr, "%8.0f launch\n", sinceProcessStart());
    QApplication app(argc, argv);
    std::fprintf(stderr, "%8.0f application\n", sinceProcessStart());
    filvano::test::FakeTitleService service(QStringLiteral("record-ops.xml"));
    std::fprintf(stderr, "%8.0f service\n", sinceProcessStart());
    service.addAccount(QStringLiteral("bench"), QStringLiteral("bench"));
    if (stalled)
        for (const char *command : {"CreateHandshake", "CheckCollection", "CheckCollectionSyncDate", "CheckMessages"})
            service.stallCommand(QString::fromLatin1(command), std::chrono::seconds(30));
    ServiceConfiguration::setEndpoint(QUrl(service.endpoint()));
    ServiceConfiguration::setApplicationId(filvano::test::FakeTitleService::applicationId);
    auto user = User::create();
    user->setUsername(QStringLiteral("bench"));
    user->setPassword(QStringLiteral("bench"));
    LoginManager::sharedManager().setLoggedInUser(user);
    UserDefaultsManager &settings = UserDefaultsManager::sharedManager();
    settings.setUsername(QStringLiteral("bench"));
    settings.setPassword(QStringLiteral("bench"));
    settings.setLoginType(FVLoginTypeAccount);
    settings.setWellcomeControllerAppearanceType(2);

    double container = -1;
    double shown = -1;
    double whole = -1;
    double list = -1;
    int libraries = -1;
    const auto token = platform::NotificationCenter::defaultCenter().addObserver(
        CollectionList::loadingDidStopNotification, nullptr, [&list](const platform::Notification &) {
            if (list < 0)
                list = sinceProcessStart();
        });
    const auto changed = platform::NotificationCenter::defaultCenter().addObserver(
        CollectionList::itemsDidChangeNotification, nullptr, [&shown, &whole](const platform::Notification &) {
            const auto items = VOVovazuduZeridav::sharedManager().collectionList().collectionItems();
            if (shown < 0 && items && items->count > 0)
                shown = sinceProcessStart();
            if (whole < 0 && items && items->count > 0 && items->queue.size() >= items->count)
                whole = sinceProcessStart();
        });
    StartupHooks::install();
    std::fprintf(stderr, "%8.0f hooks\n", sinceProcessStart());
    FilvanoAppDelegate delegate;
    // The figures go to stdout; where the time goes, step by step, to stderr.
    std::fprintf(stderr, "%8.0f main\n", sinceProcessStart());
    delegate.setLaunchStepObserver([](const QString &step) {
        std::fprintf(stderr, "%8.0f %s\n", sinceProcessStart(), qPrintable(step));
    });
    delegate.attachToApplication(platform::Application::shared());
    delegate.didFinishLaunchingWithOptions({});
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWindow *window = delegate.window() ? delegate.window()->windowHandle() : nullptr;
        if (container < 0 && window && window->isExposed()
            && qobject_cast<platform::SlidingViewController *>(delegate.window()->rootViewController())) {
            container = sinceProcessStart();
            libraries = mappedLibraries();
        }
        if (container >= 0 && list >= 0)
            app.quit();
    });
    poll.start(0);
    QTimer::singleShot(60000, &app, &QCoreApplication::quit);
    app.exec();
    // The next launch starts from the arrangement this one stored.
    StoredCollectionArrangement::waitForSaves();
    std::printf("%.0f %.0f %.0f %.0f %d %.0f\n", mainAt, container, shown, list, libraries, whole);
    std::fflush(stdout);
    std::_Exit(0); // the stalled service would hold the exit for its stall
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

// The bare SQLite scan of every title row (each column stepped, no records made) on a connection
// of its own, median of three: what the start's figures compare with on a machine shared with
// other work.
double bareScanMs(const QString &catalogue, qint64 *rows)
{
    sqlite3 *db = nullptr;
    std::vector<double> times;
    if (sqlite3_open_v2(QFile::encodeName(catalogue).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer elapsed;
            elapsed.start();
            *rows = 0;
            for (const char *table : {"disc_items", "serie_items", "movie_items"}) {
                sqlite3_stmt *statement = nullptr;
                if (sqlite3_prepare_v2(db, QByteArray("select rowid, * from ").append(table).constData(), -1, &statement,
                                       nullptr) != SQLITE_OK)
                    continue;
                *rows += stepEveryRow(statement);
                sqlite3_finalize(statement);
            }
            times.push_back(double(elapsed.nsecsElapsed()) / 1e6);
        }
    }
    sqlite3_close(db);
    return median(times);
}

} // namespace

int main(int argc, char *argv[])
{
    const double mainAt = sinceProcessStart();
    CatalogueProcessSettings::apply();
    if (argc > 1 && (qstrcmp(argv[1], "--launch") == 0 || qstrcmp(argv[1], "--launch-stalled") == 0))
        return launch(argc, argv, qstrcmp(argv[1], "--launch-stalled") == 0, mainAt);

    const int count = catalogue_generator::countArgument(argc, argv, 10000);
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    // FILVANO_BENCH_ROOT keeps the generated root for the next run (and for profiling one launch).
    const QString keptRoot = qEnvironmentVariable("FILVANO_BENCH_ROOT");
    QString root = keptRoot;
    if (root.isEmpty() || !QFileInfo::exists(root)) {
        QCoreApplication app(argc, argv);
        catalogue_generator::TemporaryDataRoot temporary;
        if (!catalogue_generator::saveGeneratedCatalogue(count))
            return 1;
        root = platform::Paths::dataRoot();
        // The generated root goes with `temporary`: copy it where the launches can read it.
        // One folder per run: two benches at once removed each other's catalogue.
        const QString kept = keptRoot.isEmpty()
                                 ? QDir::tempPath() + QStringLiteral("/filvano-bench-startup-%1").arg(QCoreApplication::applicationPid())
                                 : keptRoot;
        QDir(kept).removeRecursively();
        QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), root, kept});
        root = kept;
    }
    const QString catalogue = root + QStringLiteral("/Documents/.Database/movies.sqlite");
    qint64 scanned = 0;
    const double scan = bareScanMs(catalogue, &scanned);
    std::printf("start-up over %d titles, %d runs each (median ms from process start); bare scan of the %lld title "
                "rows %.0f ms\n",
                count, runs, scanned, scan);
    const QString stored = StoredCollectionArrangement::pathFor(catalogue);
    int exitCode = 0;
    for (const char *mode : {"--launch", "--launch-stalled"}) {
        const char *service = qstrcmp(mode, "--launch") == 0 ? "service" : "stalled";
        // The first start of a catalogue, then the starts after it.
        for (const bool first : {true, false}) {
            std::vector<double> mains, containers, shown, wholes, lists, libraries;
            int failedRuns = 0;
            for (int i = 0; i < runs; ++i) {
                if (first)
                    QFile::remove(stored);
                QProcess child;
                QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
                environment.insert(QStringLiteral("FILVANO_DATA_ROOT"), root);
                environment.insert(QStringLiteral("FILVANO_TESTING"), QStringLiteral("1"));
                child.setProcessEnvironment(environment);
                child.start(QString::fromLocal8Bit(argv[0]), {QString::fromLatin1(mode)});
                child.waitForFinished(120000);
                const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
                // A start that ended badly (no display, a crash) or never showed the list (its figure
                // stays -1) tells nothing: it must not count as meeting the goal.
                if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 || figures.size() < 6
                    || figures.value(2).toDouble() < 0) {
                    std::fprintf(stderr, "%s %s start %d did not report: %s\n", service, first ? "first" : "stored", i + 1,
                                 child.readAllStandardError().right(400).constData());
                    ++failedRuns;
                    continue;
                }
                mains.push_back(figures.value(0).toDouble());
                containers.push_back(figures.value(1).toDouble());
                shown.push_back(figures.value(2).toDouble());
                lists.push_back(figures.value(3).toDouble());
                libraries.push_back(figures.value(4).toDouble());
                wholes.push_back(figures.value(5).toDouble());
            }
            const char *start = first ? "first" : "stored";
            std::printf("%-7s %-6s main %5.0f   container on screen %6.0f   list shown %6.0f   whole list %6.0f   "
                        "list loaded %6.0f   libraries at the window %3.0f\n",
                        service, start, median(mains), median(containers), median(shown), median(wholes), median(lists),
                        median(libraries));
            // The list a person waits for at start, against its goal.
            constexpr double kListGoalMs = 1000;
            if (failedRuns > 0) {
                std::printf("GOAL %-7s %-6s list shown FAILED: %d of %d starts did not report\n", service, start,
                            failedRuns, runs);
                exitCode = 1;
                continue;
            }
            std::printf("GOAL %-7s %-6s list shown %6.0f ms  %s %.0f ms\n", service, start, median(shown),
                        median(shown) <= kListGoalMs ? "meets" : "MISSES", kListGoalMs);
        }
    }
    if (keptRoot.isEmpty())
        QDir(root).removeRecursively();
    return exitCode;
}
