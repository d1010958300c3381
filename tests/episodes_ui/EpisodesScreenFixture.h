#pragma once

#include "EpisodesFixture.h"
#include "collection_ui/CollectionUiFixture.h"

#include "episodes-ui/EpisodeDetailsScreen.h"
#include "episodes-ui/EpisodesSynchroniser.h"
#include "episodes-ui/FVEpisodesViewController.h"
#include "model/SerieItem.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Registry.h"
#include "platform/views/TableView.h"
#include "service/APIRequest.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/FVBaseViewController.h"
#include "support/Waits.h"


namespace filvano::test {

// A stand-in for the episode details screen: remembers what the list handed it.
class RecordingEpisodeDetails : public FVBaseViewController, public EpisodeDetailsScreen {
public:
    void setEpisode(const std::shared_ptr<EpisodeItem> &episode) override { shownEpisode = episode; }
    void setDelegate(EpisodeDetailsDelegate *delegate) override { stepper = delegate; }
    std::shared_ptr<EpisodeItem> shownEpisode;
    EpisodeDetailsDelegate *stepper = nullptr;
};

// The episodes list on the fake service, for the signed-in account: the series "S6001" of the
// record-operations catalogue (episodes 1 to 4 of season 1, ids E1, E2, E3, E5), grown as a
// test needs through the catalogue, stored or not.
class EpisodesScreenTest : public CollectionUiTest {
protected:
    static inline const QString serieId = QStringLiteral("S6001");

    void TearDown() override
    {
        m_screen.reset();
        EpisodesSynchroniser::reset();
        platform::Registry::shared().clear();
        CollectionUiTest::TearDown();
    }

    // Adds episodes to the catalogue's series: "<id>" with season, number and title.
    void addCatalogueEpisodes(const QList<std::tuple<QString, int, int>> &episodes)
    {
        service->changeTitle(serieId, [&episodes](FakeTitleService::Node &serie) {
            for (FakeTitleService::Node &child : serie.children) {
                if (child.name != QLatin1String("Episodes"))
                    continue;
                for (const auto &[id, season, number] : episodes)
                    child.children.append(FakeTitleService::Node{
                        QStringLiteral("Episode"),
                        {{QStringLiteral("Id"), id},
                         {QStringLiteral("SeasonNumber"), QString::number(season)},
                         {QStringLiteral("EpisodeNumber"), QString::number(number)},
                         {QStringLiteral("Name"), QStringLiteral("Chapter %1.%2").arg(season).arg(number)},
                         {QStringLiteral("FirstAired"), QStringLiteral("3/%1/2021 8:00:00 PM").arg(number % 28 + 1)},
                         {QStringLiteral("GlobalDataChanged"), QStringLiteral("3/4/2021 5:05:09 PM")},
                         {QStringLiteral("LanguageCode"), QStringLiteral("en")},
                         {QStringLiteral("Country"), QStringLiteral("Neutral")}},
                        {},
                        {}});
            }
        });
    }

    // The account owns these episodes on the service.
    void ownOnService(const QStringList &episodeIds)
    {
        for (const QString &id : episodeIds) {
            const auto added = offMain([&] {
                return APIRequest::synchronousRequestWithCmd(QStringLiteral("AddTVEpisodeToUserCollection"),
                                                             {{QStringLiteral("episodeid"), id}}, true);
            });
            ASSERT_TRUE(added.ok()) << added.error().toString().toStdString();
        }
    }

    // Adds the series to the collection and the catalogue, as an earlier session did.
    std::shared_ptr<SerieItem> storeSerie()
    {
        auto serie = SerieItem::serieWithServiceId(serieId);
        const auto added = offMain([&] { return serie->addToCollection(); });
        EXPECT_TRUE(added.ok()) << added.error().toString().toStdString();
        auto stored = SerieItem::serieWithServiceId(serieId);
        (void)offMain([&] { return stored->loadFromDatabase(); });
        return stored;
    }

    FVEpisodesViewController *open(const CollectionItemPtr &item, ScreenHarness::Device device = ScreenHarness::Device::Phone,
                                   ScreenHarness::Theme theme = ScreenHarness::Theme::White,
                                   const std::function<void(FVEpisodesViewController &)> &configure = {},
                                   const filvano::test::CallSite &where = filvano::test::CallSite::current())
    {
        m_screen.reset();
        m_screen = std::make_unique<ScreenHarness>(device, theme);
        auto *episodes = new FVEpisodesViewController(item);
        if (configure)
            configure(*episodes);
        m_screen->show(new FVBaseNavigationController(episodes));
        waitForLoads(episodes, where);
        return episodes;
    }

    // Until the list took the newest load's episodes, not just until the worker is done. A
    // timeout ends the test.
    void waitForLoads(FVEpisodesViewController *episodes,
                      const filvano::test::CallSite &where = filvano::test::CallSite::current())
    {
        requireReached(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [episodes] {
            return episodes->pendingLoads() == 0;
        }), "the episodes list's loads", where);
        m_screen->settle();
    }

    // The middle of the row's action button, in the table's content.
    static QPointF buttonPoint(platform::TableView *table, int section, int row)
    {
        const QRectF rect = table->rectForRowAtIndexPath(platform::IndexPath(section, row));
        return QPointF(rect.right() - 22, rect.center().y());
    }

    // Section titles and the row texts of the table as the user sees them.
    static QStringList rowTexts(FVEpisodesViewController *episodes)
    {
        QStringList texts;
        for (const EpisodesSection &section : episodes->tableContent())
            for (const EpisodesRow &row : section.rows)
                texts.append(row.episode ? row.episode->serviceId() : row.title);
        return texts;
    }

    ScreenHarness &screen() { return *m_screen; }

private:
    std::unique_ptr<ScreenHarness> m_screen;
};

} // namespace filvano::test
