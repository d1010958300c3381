/*
 * Checks which sections and entries the play menu is built from, by replacing the inputs it
 * normally asks for with lambdas that read fields of the fixture. A test sets those fields, stores
 * a record in the catalogue or leaves it out, calls generatePlayMenuContent and compares a
 * flattened text picture of the result. The lambdas read the fields at call time, so one test can
 * change them between two menus. The sources are shared by the whole process and are reset after
 * each test.
 */
#include "CatalogueTestFixture.h"
#include "model/DiscItem.h"
#include "model/EpisodeItem.h"
#include "model/MovieItem.h"
#include "model/SerieItem.h"
#include "remote-ui/PlayMenuContent.h"
#include "remote-control/RemoteModel.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

using PlayMenuContent::Sources;

// A compact picture of a menu: "Section: entry (type), ...".
QStringList describe(const QList<PlayMenuSection> &menu)
{
    QStringList lines;
    // One line per section, so a menu without sections gives an empty list and compares equal to
    // {}.
    for (const PlayMenuSection &section : menu) {
        QStringList entries;
        // The number in brackets is the raw playItemType, so a renumbered type fails these tests
        // even when the titles stay the same.
        for (const FVPlayItem &item : section.items)
            entries << QStringLiteral("%1 (%2)").arg(item.title).arg(item.playItemType);
        lines << section.title + QStringLiteral(": ") + entries.join(QStringLiteral(", "));
    }
    return lines;
}

// Only type and name vary between targets. The loopback address is the same for all, since these
// tests compare menu entries and not connections.
RemoteModel target(RemoteType type, const QString &name)
{
    RemoteModel model;
    model.setRemoteType(type);
    model.setName(name);
    model.setIpAdres(QStringLiteral("127.0.0.2"));
    return model;
}

class PlayMenuContentTest : public CatalogueTestFixture {
protected:
    void SetUp() override
    {
        CatalogueTestFixture::SetUp();
        Sources &sources = Sources::shared();
        sources.downloadsEnabled = [this] { return downloadsEnabled; };
        sources.isStreamMode = [this] { return streamMode; };
        // Pretends that one disc is downloaded for the title in downloadedTitle and none for any
        // other id.
        sources.loadedItemsForTitleID = [this](const QString &id) {
            return id == downloadedTitle ? QVariantList{QVariantMap{{"id", id}, {"title", "Disc 1"}}} : QVariantList();
        };
        sources.isRemoteEnabled = [this] { return remoteEnabled; };
        sources.remoteTargets = [this] { return targets; };
        sources.hasCastDevices = [this] { return castDevices; };
    }
    void TearDown() override
    {
        // The lambdas hold a pointer to this fixture, which gtest destroys after the test. Left in
        // the shared sources, they would read a dead object at the next call.
        Sources::reset();
        CatalogueTestFixture::TearDown();
    }

    // A disc title, stored in the catalogue when `stored`.
    std::shared_ptr<DiscItem> disc(const QString &id, bool stored, const QString &trailer = {})
    {
        auto item = DiscItem::create();
        item->setServiceId(id);
        if (!trailer.isEmpty())
            item->setDataValue(trailer, QStringLiteral("youtube_trailer_id"));
        item->setDataValue(QStringLiteral("The Lantern Keeper"), QStringLiteral("title"));
        // A row with nothing but the service id is enough to put the title in the collection. The
        // menu takes the other values from the item object, not from this row.
        if (stored) {
            // EXPECT and not ASSERT, because ASSERT returns without a value and would not compile
            // in a function that returns one.
            EXPECT_TRUE(exec(QStringLiteral("insert into disc_items (id_on_server) values ('%1')").arg(id)).ok());
        }
        return item;
    }

    bool downloadsEnabled = false;
    // Streaming alone offers nothing: the "remote off" case leaves this on with downloads off, and
    // a stored disc then has an empty menu.
    bool streamMode = true;
    QString downloadedTitle;
    bool remoteEnabled = false;
    RemoteModelList targets;
    bool castDevices = false;
};

TEST_F(PlayMenuContentTest, ADiscOutsideTheCollectionOffersOnlyItsTrailer)
{
    // With these on, a stored title would get stream, remote and cast entries. That only the
    // trailer is left shows that those depend on the collection, while a trailer needs just its
    // id.
    downloadsEnabled = remoteEnabled = castDevices = true;
    const QList<PlayMenuSection> menu = PlayMenuContent::generatePlayMenuContent(*disc("d1", false, "yt1"));
    EXPECT_EQ(describe(menu), QStringList{"On this device: Play Trailer (3)"});
    EXPECT_TRUE(menu.first().items.first().serviceId.isEmpty());
    EXPECT_FALSE(menu.first().items.first().iconImage.isNull());
}

TEST_F(PlayMenuContentTest, OnThisDeviceListsDownloadStreamAndTrailerInOrder)
{
    downloadsEnabled = true;
    downloadedTitle = QStringLiteral("d1");
    const QList<PlayMenuSection> menu = PlayMenuContent::generatePlayMenuContent(*disc("d1", true, "yt1"));
    // The menu order gives the types 2, 1, 3, so this one string pins both the order of the
    // entries and their types.
    EXPECT_EQ(describe(menu), QStringList{"On this device: Play Downloaded (2), Play Directly (1), Play Trailer (3)"});
    EXPECT_EQ(menu.first().items.at(0).serviceId, QStringLiteral("d1"));
    EXPECT_EQ(menu.first().items.at(1).serviceId, QStringLiteral("d1"));
}

TEST_F(PlayMenuContentTest, RemoteSectionFollowsTheTargets)
{
    // In the last case six targets give four entries plus Add. The tray and the bridge itself are
    // left out, the player behind a bridge is kept, and both media center kinds become type 4 for
    // a disc. The kept ones stay in the order of the targets.
    const struct {
        const char *name;
        bool enabled;
        RemoteModelList targets;
        QStringList expected;
    } cases[] = {
        {"remote off", false, {target(RemoteType::RemoteTypeMediaCenterManual, "PC")}, {}},
        {"no targets", true, {}, {"Remote: Add (0)"}},
        {"every kind",
         true,
         {target(RemoteType::RemoteTypeMediaCenterManual, "PC"), target(RemoteType::RemoteTypeTrayBonjour, "Tray"),
          target(RemoteType::RemoteTypeBridgeManual, "Bridge"), target(RemoteType::RemoteTypeBridgeDevice, "Bridge Player"),
          target(RemoteType::RemoteTypeMediaCenterBonjour, "Extender"), target(RemoteType::RemoteTypeDunePlayer, "Dune")},
         {"Remote: PC (4), Bridge Player (8), Extender (4), Dune (7), Add (0)"}},
    };
    int index = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        remoteEnabled = c.enabled;
        targets = c.targets;
        // disc() inserts a row and the cases share one catalogue, so each case takes its own id:
        // r0, r1, r2.
        const auto item = disc(QStringLiteral("r%1").arg(index++), true);
        const QList<PlayMenuSection> menu = PlayMenuContent::generatePlayMenuContent(*item);
        EXPECT_EQ(describe(menu), c.expected);
        for (const PlayMenuSection &section : menu)
            for (const FVPlayItem &entry : section.items) {
                EXPECT_FALSE(entry.iconImage.isNull()) << entry.title.toStdString();
                if (entry.playItemType != PlayItemTypeAddTarget) {
                    EXPECT_EQ(entry.serviceId, item->serviceId());
                    // ASSERT, so that the next line doesn't read the name of a server that isn't
                    // there.
                    ASSERT_TRUE(entry.server);
                    EXPECT_EQ(entry.server->name(), entry.title);
                }
            }
    }
}

TEST_F(PlayMenuContentTest, CastSectionNeedsDevicesAndStreaming)
{
    downloadsEnabled = true;
    const struct {
        const char *name;
        bool devices;
        bool stream;
        bool expected;
    } cases[] = {{"no device", false, true, false}, {"stream off", true, false, false}, {"both", true, true, true}};
    int index = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        castDevices = c.devices;
        streamMode = c.stream;
        const auto item = disc(QStringLiteral("c%1").arg(index++), true);
        item->setDataValue(QStringLiteral("2019"), QStringLiteral("production_year"));
        const QList<PlayMenuSection> menu = PlayMenuContent::generatePlayMenuContent(*item);
        // The cast section is expected last. The empty check has to come first, because last()
        // must not be called on an empty list.
        const bool hasCast = !menu.isEmpty() && menu.last().title == QStringLiteral("On Chromecast Devices");
        EXPECT_EQ(hasCast, c.expected);
        if (!hasCast)
            continue;
        ASSERT_EQ(menu.last().items.size(), 1);
        const FVPlayItem &cast = menu.last().items.first();
        EXPECT_EQ(cast.playItemType, PlayItemTypeCastStream);
        EXPECT_EQ(cast.title, QStringLiteral("Play Title"));
        EXPECT_EQ(cast.serviceId, item->serviceId());
        EXPECT_EQ(cast.chromecastTitle, item->conclusiveTitle());
        // The record has a year but no country, so the subtitle is the bare year without a comma.
        EXPECT_EQ(cast.chromecastSubtitle, QStringLiteral("2019"));
    }
}

TEST_F(PlayMenuContentTest, CastSubtitleJoinsWhatIsThere)
{
    const struct {
        const char *country;
        const char *year;
        const char *expected;
    } cases[] = {{"Germany", "2019", "Germany, 2019"}, {"", "2019", "2019"}, {"Germany", "", "Germany"}, {"", "", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(PlayMenuContent::castSubtitle(QString::fromUtf8(c.country), QString::fromUtf8(c.year)), QString::fromUtf8(c.expected));
}

TEST_F(PlayMenuContentTest, OtherKindsBuildTheirOwnMenus)
{
    remoteEnabled = downloadsEnabled = castDevices = true;
    // The same PC gets a type that depends on the record: 4 for a disc title, 5 for a movie and 6
    // for an episode.
    targets = {target(RemoteType::RemoteTypeMediaCenterManual, "PC")};

    auto movie = MovieItem::create();
    movie->setServiceId(QStringLiteral("m1"));
    movie->setDataValue(QStringLiteral("yt2"), QStringLiteral("youtube_trailer_id"));
    ASSERT_TRUE(exec(QStringLiteral("insert into movie_items (id_on_server) values ('m1')")).ok());
    EXPECT_EQ(describe(PlayMenuContent::generatePlayMenuContent(*movie)),
              (QStringList{"On this device: Play Trailer (3)", "Remote: PC (5), Add (0)"}));

    auto episode = EpisodeItem::create();
    episode->setServiceId(QStringLiteral("e1"));
    // Built once before and once after the row is inserted, with the same object, so membership
    // must be looked up at each call and not remembered in the item.
    EXPECT_TRUE(PlayMenuContent::generatePlayMenuContent(*episode).isEmpty()) << "not in the collection";
    ASSERT_TRUE(exec(QStringLiteral("insert into episode_items (id_on_server) values ('e1')")).ok());
    EXPECT_EQ(describe(PlayMenuContent::generatePlayMenuContent(*episode)), QStringList{"Remote: PC (6), Add (0)"});

    auto series = SerieItem::create();
    series->setServiceId(QStringLiteral("s1"));
    series->setDataValue(QStringLiteral("yt3"), QStringLiteral("youtube_trailer_id"));
    // Unlike a disc title outside the collection, a series gets no menu even with a trailer id.
    EXPECT_TRUE(PlayMenuContent::generatePlayMenuContent(*series).isEmpty());
}

// A record without a service id is never looked up and counts as outside the collection.
TEST_F(PlayMenuContentTest, ARecordWithoutServiceIdIsNotInTheCollection)
{
    downloadsEnabled = remoteEnabled = true;
    auto item = DiscItem::create();
    item->setDataValue(QStringLiteral("yt1"), QStringLiteral("youtube_trailer_id"));
    EXPECT_EQ(describe(PlayMenuContent::generatePlayMenuContent(*item)), QStringList{"On this device: Play Trailer (3)"});
}

TEST_F(PlayMenuContentTest, TheDetailsScreenAsksThisMenuOnceInstalled)
{
    remoteEnabled = true;
    PlayMenuContent::install();
    EXPECT_EQ(describe(DetailsPlayMenu::generatePlayMenuContent(*disc("i1", true))), QStringList{"Remote: Add (0)"});
    // The provider outlives the test, so it is emptied here to keep later tests from asking this
    // menu.
    DetailsPlayMenu::setProvider({});
}

} // namespace
