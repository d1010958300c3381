// A friend's collection of 10,000 titles in 27 letter sections on the loopback fake title
// service: the time from setting the friend to the first titles drawn, then a scripted fling from
// top to bottom of the wall and of the list, one screen a step with the events of each step
// handled before the next, as a running program would. Prints the page requests issued (and
// how many were asked twice), the most pages wanted at once, the main-thread time of each page
// arrival (the screen's redraw of its titles), and the cells alive. Run by hand:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_FriendCollectionScroll [titles]
#include "FakeTitleService.h"
#include "account/LoginManager.h"
#include "database/CatalogueProcessSettings.h"
#include "friends-ui/FriendsCollectionViewController.h"
#include "friends-ui/FriendsListViewController.h"
#include "friends-ui/FriendsScreens.h"
#include "friends-ui/FriendsWallViewController.h"
#include "friends/FriendsNetworkManager.h"
#include "generator/CatalogueGenerator.h"
#include "ui/cells/WallCollectionViewCell.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Operation.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/views/CollectionView.h"
#include "platform/views/Label.h"
#include "platform/views/Registry.h"
#include "platform/views/TableView.h"
#include "platform/views/View.h"
#include "platform/views/Window.h"
#include "service/CoverFetch.h"
#include "service/ServiceConfiguration.h"
#include "service/User.h"
#include "settings/UserDefaultsManager.h"
#include "ui/cells/FVMoviesTableViewCell.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/SharedWidgetScreens.h"
#include "ui/theme/FVThemeManager.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QSet>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

using filvano::test::FakeTitleService;

// The screen with its page-arrival redraw timed.
class TimedCollection : public FriendsCollectionViewController {
public:
    // Passes the arrival on to the base screen unchanged and stores the milliseconds that call
    // took. A sample therefore covers the synchronous work done on one arrival; anything the base
    // handler puts off to a later event is not in it.
    void friendsCollectionDataProviderDidLoadDataAtIndexes(FriendsCollectionDataProvider &provider,
                                                           const QList<qint64> &indexes) override
    {
        QElapsedTimer timer;
        timer.start();
        FriendsCollectionViewController::friendsCollectionDataProviderDidLoadDataAtIndexes(provider, indexes);
        arrivals.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    // Milliseconds per arrival, in the order they came. fling() empties it as it starts and reads
    // it at its end, so arrivals before the first fling are not in the printed figures.
    std::vector<double> arrivals;
};

// Takes its samples by value, so sorting leaves the caller's order alone. The index is size times
// share, cut to a whole number: with 10 samples a share of 0.5 gives index 5, the upper of the two
// middle values, and 0.95 gives index 9, the largest.
double percentile(std::vector<double> samples, double share)
{
    // Without this return, size() - 1 would wrap round to a huge unsigned number and the index
    // below would leave the vector.
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    // The clamp matters for a share of 1.0, which would otherwise index one past the end.
    return samples[std::min(samples.size() - 1, size_t(double(samples.size()) * share))];
}

// Encodes one plain picture in memory. giveTitles() calls this once and serves the same bytes
// under each title's own address, so the encoding is paid once while the screen still sees a
// separate cover per title.
QByteArray cover()
{
    QImage image(140, 200, QImage::Format_RGB32);
    image.fill(QColor(90, 120, 160));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file suffix from which Qt could pick one.
    image.save(&buffer, "JPG");
    return bytes;
}

// `count` titles for `username`, over the 26 letters and "#", each with its own cover address.
void giveTitles(FakeTitleService &service, const QString &username, int count)
{
    const QByteArray picture = cover();
    const QStringList ids = service.addGeneratedDiscTitles(QStringLiteral("BF"), count);
    for (int i = 0; i < ids.size(); ++i) {
        // Deals the titles out in turn: index 0 becomes "A title 0", index 25 "Z title 25", index
        // 26 "1 title 26", and index 27 starts again with "A title 27". For 10,000 titles the
        // first ten letters get 371 each and the other sections 370.
        const int letter = i % 27;
        const QString first = letter == 26 ? QStringLiteral("1") : QString(QChar(u'A' + letter));
        const QString name = QStringLiteral("%1 title %2").arg(first).arg(i);
        const QString url = service.addImage(ids.at(i).toLower() + QStringLiteral(".jpg"), picture);
        service.changeTitle(ids.at(i), [&](FakeTitleService::Node &title) {
            title.setAttribute(QStringLiteral("title"), name);
            title.setAttribute(QStringLiteral("thumbnail"), url);
        });
        service.addTitleFromAnotherDevice(username, ids.at(i));
    }
}

// Handles events until `done` holds; false after a minute.
bool runUntil(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the time limit, so one that already holds returns true
    // without handling an event. The limit is looked at only between slices, so a slow handler can
    // stretch the minute.
    while (!done()) {
        if (timer.elapsed() > 60000)
            return false;
        // Page arrivals are handled on this same thread, so waiting has to run its queue; a plain
        // sleep would hold back the very change being waited for. Short slices let the condition
        // be tested often.
        platform::DispatchQueue::drainMain(std::chrono::milliseconds(1));
    }
    return true;
}

// Counts the provider's page operations that exist and are not cancelled. A cancelled operation
// can still be in the list, so the list's length alone would overstate what the screen wants.
int wantedPages(FriendsCollectionDataProvider *provider)
{
    int wanted = 0;
    for (const auto &operation : provider->pageLoadingOperations())
        wanted += operation && !operation->isCancelled();
    return wanted;
}

// Writes each collection request as its range, so from 101 and to 200 become "101_200", and leaves
// out other commands. Equal strings mean the same page was asked for twice, which is how fling()
// finds repeats.
QStringList pageLog(FakeTitleService &service)
{
    QStringList pages;
    for (const auto &request : service.peer().requests())
        if (request.query.value(QStringLiteral("command")) == QLatin1String("GetFriendUserCollection"))
            pages << request.query.value(QStringLiteral("from")) + QLatin1Char('_') + request.query.value(QStringLiteral("to"));
    return pages;
}

// Scrolls from top to bottom while replies are still on their way, then waits for the outstanding
// pages and prints the figures. The scroller has to belong to the screen's current child, because
// the request counts come from that screen's data provider.
void fling(const char *name, FakeTitleService &service, TimedCollection *screen, platform::ScrollView *scroller,
           const std::function<qsizetype()> &liveCells)
{
    // Both records are cleared together so that the figures belong to this fling alone; otherwise
    // the list's would include the wall's.
    service.peer().clearRequests();
    screen->arrivals.clear();
    std::printf("%-6s %.0f x %.0f points on screen, content %.0f high\n", name, scroller->bounds().width(),
                scroller->bounds().height(), scroller->contentSize().height());
    int mostWanted = 0;
    qsizetype mostCells = 0;
    const double step = scroller->bounds().height();
    int steps = 0;
    for (double y = 0;; y += step) {
        // Worked out afresh at each step because the content height may change as pages arrive.
        // Content shorter than the screen gives 0, and the loop then ends after one step.
        const double bottom = std::max(0.0, scroller->contentSize().height() - scroller->bounds().height());
        scroller->setContentOffset(QPointF(0, std::min(y, bottom)));
        // Forces the layout now, so the cells for the new offset are made before the counts below
        // are taken.
        scroller->layoutIfNeeded();
        // The zero duration keeps the fling from pausing for page replies, so requests can pile up
        // as they would under a fast finger.
        platform::DispatchQueue::drainMain(std::chrono::milliseconds(0));
        mostWanted = std::max(mostWanted, wantedPages(screen->dataProvider()));
        mostCells = std::max(mostCells, liveCells());
        ++steps;
        // Tested after the step's work, so the bottom screen is measured too. With a height of 800
        // and content of 10,000 the bottom is 9,200: the offsets run 0, 800 and so on to 8,800,
        // then 9,200, which makes 13 steps.
        if (y >= bottom)
            break;
    }
    // Read before the waits below, which let the queue run empty.
    const int queuedAtEnd = int(FriendsNetworkManager::sharedManager().queue().operationCount());
    // The last screen's pages arrive.
    const qint64 last = screen->dataProvider()->pagedArray()->count() - 1;
    runUntil([&] { return screen->dataProvider()->pagedArray()->isPageLoaded(screen->dataProvider()->pagedArray()->pageForIndex(last)); });
    FriendsNetworkManager::sharedManager().queue().waitUntilAllOperationsAreFinished();
    // Finished requests still have to be handed to the main thread; this gives them time to do so
    // before the arrivals are summed up.
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(50));
    const QStringList pages = pageLog(service);
    // A set keeps each range once, so 12 requests over 10 ranges are printed as 2 asked again.
    const qsizetype distinct = QSet<QString>(pages.cbegin(), pages.cend()).size();
    std::printf("%-6s fling of %d screens: %lld page requests (%lld asked again), at most %d wanted at once, "
                "%lld cells alive at most, %d requests queued as the fling ended\n",
                name, steps, static_cast<long long>(pages.size()), static_cast<long long>(pages.size() - distinct), mostWanted,
                static_cast<long long>(mostCells), queuedAtEnd);
    std::printf("%-6s page arrival on the main thread: n %zu  median %.3f ms  p95 %.3f ms  max %.3f ms\n", name,
                screen->arrivals.size(), percentile(screen->arrivals, 0.5), percentile(screen->arrivals, 0.95),
                screen->arrivals.empty() ? 0.0 : *std::max_element(screen->arrivals.begin(), screen->arrivals.end()));
}

} // namespace

// Sets up the service, the signed-in user and the settings before the window exists, so the screen
// finds them in place when it first loads. Returns 1 if no title shows, or the list does not
// appear, within runUntil()'s minute.
int main(int argc, char *argv[])
{
    CatalogueProcessSettings::apply();
    QApplication app(argc, argv);
    const int count = catalogue_generator::countArgument(argc, argv, 10000);
    platform::View::setAnimationsEnabled(false);
    platform::Device::setIdiom(platform::Device::Idiom::Phone);
    catalogue_generator::TemporaryDataRoot root;
    FVThemeManager::sharedManager().setupAppearance();
    registerSharedWidgetScreens(platform::Registry::shared());
    registerFriendsScreens();
    CoverFetch::install();

    FakeTitleService service(QStringLiteral("record-ops.xml"));
    service.addAccount(QStringLiteral("bench"), QStringLiteral("bench"));
    service.addAccount(QStringLiteral("pal"), QStringLiteral("pal"));
    service.addFriendRelation(QStringLiteral("bench"), QStringLiteral("pal"), FakeTitleService::Friendship::State::Confirmed);
    giveTitles(service, QStringLiteral("pal"), count);
    // Has to come before the friend is set, since the requests that follow must reach the loopback
    // service.
    ServiceConfiguration::setEndpoint(QUrl(service.endpoint()));
    ServiceConfiguration::setApplicationId(FakeTitleService::applicationId);
    auto user = User::create();
    user->setUsername(QStringLiteral("bench"));
    user->setPassword(QStringLiteral("bench"));
    LoginManager::sharedManager().setLoggedInUser(user);
    UserDefaultsManager &settings = UserDefaultsManager::sharedManager();
    settings.setUsername(QStringLiteral("bench"));
    settings.setPassword(QStringLiteral("bench"));
    settings.setLoginType(FVLoginTypeAccount);
    settings.setFriendCollectionFeedType(2);
    settings.setFriendCollectionSortByType(0);
    // With this value the screen opens on the wall, which the first wait below relies on when it
    // looks for a FriendsWallViewController.
    settings.setFriendCollectionViewType(0);
    // As the start-up's cover-size check leaves it on a phone.
    settings.setFlatWallCoversPerRowCount(4);

    auto pal = std::make_shared<FriendUser>();
    pal->setUsername(QStringLiteral("pal"));
    pal->setIsConfirmed(true);

    platform::Window window;
    auto *screen = new TimedCollection;
    window.setRootViewController(new FVBaseNavigationController(screen));
    window.makeKeyAndVisible();
    // Lets the window's first layout and events pass, so they do not count towards the time to the
    // first titles.
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(100));

    // First titles: from setting the friend until the cells on screen show titles.
    const auto wallTitlesShown = [&] {
        // The cast gives null until the wall is the current child, and the wait goes on. After
        // that a visible cell counts only once its label has text, so cells still waiting for
        // their page do not end the timing.
        auto *wall = dynamic_cast<FriendsWallViewController *>(screen->currentChild());
        if (!wall)
            return false;
        int titled = 0;
        for (platform::CollectionViewCell *cell : wall->wallCollectionView()->visibleCells())
            if (auto *wallCell = dynamic_cast<WallCollectionViewCell *>(cell))
                titled += !wallCell->label()->text().isEmpty();
        return titled > 0;
    };
    QElapsedTimer timer;
    timer.start();
    screen->setServerFriend(pal);
    if (!runUntil(wallTitlesShown))
        return 1;
    const double first = double(timer.nsecsElapsed()) / 1e6;
    const auto sections = screen->dataProvider()->friendCollectionSections();
    std::printf("friend of %d titles in %lld sections: first titles drawn %.1f ms after setting the friend\n", count,
                static_cast<long long>(sections ? sections->size() : 0), first);

    // Cannot be null here: the wait above ended only because this same cast succeeded, and no
    // events have been handled since.
    auto *wall = dynamic_cast<FriendsWallViewController *>(screen->currentChild());
    // The counter finds cells by parentage, not by visibility, so hidden cells still parented
    // under the view are counted as alive.
    fling("wall", service, screen, wall->wallCollectionView(),
          [&] { return wall->wallCollectionView()->findChildren<WallCollectionViewCell *>().size(); });

    // The phone menu's view-type row switches to the list.
    screen->menu().menuRowSelected(QStringLiteral("kFriendsCollectionDropdownMenuRowCollectionViewType"));
    if (!runUntil([&] { return dynamic_cast<FriendsListViewController *>(screen->currentChild()) != nullptr; }))
        return 1;
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(400));
    auto *list = dynamic_cast<FriendsListViewController *>(screen->currentChild());
    // Starts over, as a pull to refresh does, so the list's fling finds no page loaded by the wall's.
    screen->dataProvider()->reloadData();
    // Page 1 has to be back before the fling starts from the top. fling() then clears the request
    // log, so the requests logged during this reload are left out of the list's counts.
    runUntil([&] { return !screen->dataProvider()->isReloading() && screen->dataProvider()->pagedArray()->isPageLoaded(1); });
    fling("list", service, screen, list->tableView(),
          [&] { return list->tableView()->findChildren<FVMoviesTableViewCell *>().size(); });
    return 0;
}
