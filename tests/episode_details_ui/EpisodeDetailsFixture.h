/*
 * Builds a details screen over a fake title service and gives tests the means to drive it and read
 * it back. A test first puts data in place, by storing the series, owning an episode or enriching
 * the service's data, then gets an episode object and passes it to open(). That call replaces the
 * screen harness, wires in the lock answer, pushes the controller and normally waits until its
 * loads end. Later helpers work on the harness that open() created, so none of them may run before
 * it. Log lines and lock requests gather in the fixture for the whole test.
 */
#pragma once

#include "collection_ui/CollectionUiFixture.h"

#include "episodes-ui/EpisodeDetails.h"
#include "episodes-ui/EpisodeDetailsActions.h"
#include "episodes-ui/EpisodeDetailsTable.h"
#include "model/EpisodeDetailsContent.h"
#include "model/EpisodeItem.h"
#include "model/SerieItem.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/Registry.h"
#include "support/ActionSheetAnswers.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/SharedWidgetScreens.h"
#include "ui/controls/ProgressView.h"
#include "ui/services/DetailsCollaborators.h"
#include "support/Waits.h"

#include <QMutex>
#include <QPointer>

namespace filvano::test {

// The neighbours of an episode in a fixed list, as the episodes list serves them.
class ListDelegate : public EpisodeDetailsDelegate {
public:
    QList<std::shared_ptr<EpisodeItem>> episodes;

    // Neighbours follow the order of the list, with no wrap-around: the first episode has no
    // previous one and the last has no next.
    std::shared_ptr<EpisodeItem> previousEpisodeForEpisode(const std::shared_ptr<EpisodeItem> &episode) override
    {
        const qsizetype at = indexOf(episode);
        // One test covers two cases: index 0 has nothing before it, and -1 means the episode is
        // not in the list.
        return at > 0 ? episodes.at(at - 1) : nullptr;
    }
    std::shared_ptr<EpisodeItem> nextEpisodeForEpisode(const std::shared_ptr<EpisodeItem> &episode) override
    {
        const qsizetype at = indexOf(episode);
        // The lower bound matters for an unknown episode: with -1, at + 1 is 0, and without the
        // check the first episode would be returned as its neighbour.
        return at >= 0 && at + 1 < episodes.size() ? episodes.at(at + 1) : nullptr;
    }

private:
    // Matches by service id and not by pointer, so a separately loaded object for the same episode
    // is still found. With duplicate ids the first one wins. Neither the argument nor a list entry
    // may be null.
    qsizetype indexOf(const std::shared_ptr<EpisodeItem> &episode) const
    {
        for (qsizetype i = 0; i < episodes.size(); ++i)
            if (episodes.at(i)->serviceId() == episode->serviceId())
                return i;
        return -1;
    }
};

// The episode details screen on the fake service (series S6001 with episodes E1, E2, E3, E5),
// pushed on a navigation stack, with the locks answered by the test.
class EpisodeDetailsTest : public CollectionUiTest {
protected:
    void SetUp() override
    {
        CollectionUiTest::SetUp();
        registerSharedWidgetScreens(platform::Registry::shared());
        DetailsCollaborators::reset();
        // The sink captures this fixture, so TearDown has to replace it before the fixture goes
        // away. The mutex lets lines arrive from other threads while a test reads them.
        platform::setLogSink([this](const QString &line) {
            QMutexLocker lock(&m_loggedMutex);
            m_logged << line;
        });
    }
    void TearDown() override
    {
        // The screen goes first, while the series, the collaborators and the base fixture it may
        // still use are in place.
        m_screen.reset();
        m_serie.reset();
        platform::setLogSink({});
        DetailsCollaborators::reset();
        // The settings store is shared between tests, so an option switched on by one test would
        // otherwise change what the Watched button does in the next.
        platform::SettingsStore::standard().setValue(QStringLiteral("WatchedOptionExtended"), false);
        CollectionUiTest::TearDown();
    }

    // Stores the series with its episodes, as adding it from another screen does.
    void storeSerie()
    {
        auto serie = SerieItem::serieWithServiceId(QStringLiteral("S6001"));
        // A failed ASSERT leaves only this helper; the calling test carries on with the failure
        // recorded.
        ASSERT_TRUE(offMain([&] { return serie->addToCollection(); }).ok());
        waitForIdle();
    }
    // The stored episode, linked to its stored series (held here, as the episodes list holds it:
    // the episode links it weakly).
    std::shared_ptr<EpisodeItem> storedEpisode(const QString &id)
    {
        auto episode = EpisodeItem::episodeWithServiceId(id);
        EXPECT_TRUE(episode->loadFromDatabase().ok()) << id.toStdString();
        // The first call decides the series object and later calls reuse it, so episodes of one
        // test share a single instance. Ids from a different series would be linked to the wrong
        // one.
        if (!m_serie)
            m_serie = episode->serie();
        episode->setSerie(m_serie);
        return episode;
    }
    // An episode known only by its ids, as a list of a series that is not stored gives it.
    static std::shared_ptr<EpisodeItem> onlineEpisode(const QString &id)
    {
        auto episode = EpisodeItem::episodeWithServiceId(id);
        episode->setDataValue(QStringLiteral("S6001"), QStringLiteral("serie_item_id_on_server"));
        return episode;
    }
    // Gives E1 what its details show: a description, a date, a rating, an IMDb id, a director
    // and a guest actor.
    void enrichFirstEpisode()
    {
        using Node = FakeTitleService::Node;
        // Changes the data held by the service, so call it before opening the screen that is to
        // show it.
        service->changeTitle(QStringLiteral("E1"), [](Node &episode) {
            episode.setAttribute(QStringLiteral("Description"),
                                 QStringLiteral("A new keeper arrives at the harbour and finds the light dark and the log "
                                                "book missing its last page."));
            episode.setAttribute(QStringLiteral("FirstAired"), QStringLiteral("9/12/2005 8:00:00 PM"));
            episode.setAttribute(QStringLiteral("Rating"), QStringLiteral("7.8"));
            episode.children.append(Node{QStringLiteral("RemoteIds"), {}, {},
                                         {Node{QStringLiteral("RemoteId"),
                                               {{QStringLiteral("Id"), QStringLiteral("tt0512001")},
                                                {QStringLiteral("RemoteName"), QStringLiteral("IMDB")}}, {}, {}}}});
            episode.children.append(Node{QStringLiteral("Persons"), {}, {},
                                         {Node{QStringLiteral("Person"),
                                               {{QStringLiteral("Name"), QStringLiteral("Ann Director")},
                                                {QStringLiteral("Type"), QStringLiteral("2")}}, {}, {}},
                                          Node{QStringLiteral("Person"),
                                               {{QStringLiteral("Name"), QStringLiteral("Guy Guest")},
                                                {QStringLiteral("Type"), QStringLiteral("1")},
                                                {QStringLiteral("Role"), QStringLiteral("Harbour Master")}}, {}, {}}}});
        });
    }
    void ownEpisode(const QString &id)
    {
        // Works on its own episode object, which has to be loadable from the database already, so
        // storeSerie() comes first. Call storedEpisode() afterwards to get an object that reflects
        // the ownership.
        auto episode = EpisodeItem::episodeWithServiceId(id);
        ASSERT_TRUE(episode->loadFromDatabase().ok());
        ASSERT_TRUE(offMain([&] { return episode->addToCollection(); }).ok());
    }

    EpisodeDetails *open(const std::shared_ptr<EpisodeItem> &episode, EpisodeDetailsDelegate *delegate = nullptr,
                         ScreenHarness::Device device = ScreenHarness::Device::Phone,
                         ScreenHarness::Theme theme = ScreenHarness::Theme::White, bool wait = true,
                         const filvano::test::CallSite &where = filvano::test::CallSite::current())
    {
        // Without this reset the new harness would be constructed while the old one still existed,
        // because assignment destroys the old one last. Treat controllers from an earlier open()
        // as gone.
        m_screen.reset();
        m_screen = std::make_unique<ScreenHarness>(device, theme);
        auto *details = new EpisodeDetails;
        details->setEpisode(episode);
        details->setDelegate(delegate);
        // The locks answer "no lock" unless a test says otherwise.
        details->actions().setLockCheck([this](platform::ViewController *, EpisodeDetailsActions::Lock lock, double delay,
                                               std::function<void(int)> answer) {
            // A request is noted as lock name and delay, such as "watched 0.6", before it is
            // answered. The answer comes at once, and lockAnswer is read at that moment, so a test
            // can change it after open().
            lockRequests << QStringLiteral("%1 %2").arg(lock == EpisodeDetailsActions::Lock::editing ? "editing" : "watched").arg(delay);
            answer(lockAnswer);
        });
        // An empty root controller sits below the details screen, so going back has somewhere to
        // land.
        m_screen->show(new FVBaseNavigationController(new platform::ViewController));
        navigation()->pushViewController(details, false);
        m_screen->settle();
        if (wait)
            waitForLoads(details, where);
        return details;
    }

    platform::NavigationController *navigation()
    {
        return dynamic_cast<platform::NavigationController *>(m_screen->window().rootViewController());
    }

    // A timeout ends the test.
    void waitForLoads(EpisodeDetails *details, const filvano::test::CallSite &where = filvano::test::CallSite::current())
    {
        // Returns as soon as loading ends, with 20 seconds as the limit.
        requireReached(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [details] { return !details->isLoading(); }),
                       "the episode screen's loads", where);
        // Lets work queued around the end of the load run before the layout is settled.
        platform::DispatchQueue::drainMain(std::chrono::milliseconds(20));
        m_screen->settle();
    }

    // The tags of the right-hand bar items, left to right.
    static QList<int> barTags(EpisodeDetails *details)
    {
        QList<int> tags;
        const QList<platform::BarButtonItem *> items = details->navigationItem()->rightBarButtonItems();
        // The items are listed from the right edge inwards, so walking them backwards gives the
        // order seen on screen.
        for (auto it = items.crbegin(); it != items.crend(); ++it)
            tags << (*it)->tag();
        return tags;
    }

    // The entries of the sheet on screen, the destructive one marked "!".
    static QStringList sheetEntries(EpisodeDetails *details) { return filvano::test::sheetEntries(details->currentActionSheet()); }
    void choose(EpisodeDetails *details, const QString &title) { chooseSheetEntry(screen(), details->currentActionSheet(), title); }
    bool tapAlert(const QString &title) { return tapAlertButton(screen(), title); }
    // The row of the section whose name is given, by its title text.
    static platform::IndexPath rowWithTitle(EpisodeDetails *details, const QString &sectionName, const QString &title = {})
    {
        // An empty title takes the first row of the named section. When nothing matches, the
        // result is a default index path, which callers can check with isValid().
        for (int section = 0; section < details->table().numberOfSections(nullptr); ++section) {
            if (details->table().sectionNameAt(section) != sectionName)
                continue;
            const QVariantList rows = details->table().rowsOfSection(section);
            for (int row = 0; row < rows.size(); ++row)
                if (title.isEmpty() || rows.at(row).toMap().value(FVCollectionItemDetailsRowKeyTitleValue).toString() == title)
                    return {section, row};
        }
        return {};
    }

    ScreenHarness &screen() { return *m_screen; }

    QStringList logged() const
    {
        // The copy is made under the lock, so the caller can read it while more lines arrive.
        QMutexLocker lock(&m_loggedMutex);
        return m_logged;
    }

    // 0 stands for a cancelled passcode, 1 for one just given, which lets a removal skip its
    // question, and 2 for no lock.
    int lockAnswer = 2;
    // Not cleared by open(), so requests from several screens in one test add up.
    QStringList lockRequests;

private:
    std::shared_ptr<SerieItem> m_serie;
    mutable QMutex m_loggedMutex;
    QStringList m_logged;
    std::unique_ptr<ScreenHarness> m_screen;
};

} // namespace filvano::test
