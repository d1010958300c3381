/*
 * Backdrop loading is driven end to end against the fake service: a test registers search entries
 * and image bytes, asks an item for its backdrop, then checks the size it got, the query the
 * service saw and the files left on disk. The hash travels in the stored file name, as in
 * "M1_h1080_backdrop.jpg", so a later search result with the same hash can be answered from disk
 * without a download. Storing needs the item's folder to exist, so tests that expect a stored file
 * create that folder first. When the search gives nothing usable, a stored full-size front cover
 * takes the backdrop's place.
 */
#include "CoversFixture.h"

#include "database/VOVovazuduZeridav.h"
#include "model/DiscItem.h"
#include "model/MovieItem.h"
#include "model/SerieItem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace filvano::test;

class BackdropTest : public CoversTest {
protected:
    // A movie whose folder exists, as for a stored title with a cover.
    std::shared_ptr<MovieItem> movieWithFolder(const QString &id, const QString &imdb)
    {
        // The id becomes both the folder name and the first part of the backdrop's file name.
        auto movie = MovieItem::initWithServiceId(id);
        // An empty imdb leaves the key unset rather than setting it to empty text, so a test can
        // make the search take its id from elsewhere.
        if (!imdb.isEmpty())
            movie->setDataValue(imdb, QStringLiteral("imdb_id"));
        // EXPECT rather than ASSERT, because an ASSERT macro returns void and cannot stand in a
        // function that returns a value.
        EXPECT_TRUE(QDir().mkpath(CollectionItem::itemCoversDirectoryPathForId(id)));
        return movie;
    }
    // Counts downloads of the image file alone. Searches use another path, so they do not raise
    // the number.
    int fetches(const QString &name) const { return service->peer().requestCount(QStringLiteral("/images/") + name); }
};

TEST_F(BackdropTest, AnUnchangedBackdropIsNotFetchedAgain)
{
    auto movie = movieWithFolder(QStringLiteral("M1"), QStringLiteral("tt0001"));
    // The two files differ in size, so the size of the returned image tells which one was used:
    // 128 x 72 for 720p, 192 x 108 for 1080p.
    service->addBackdrop(QStringLiteral("tt0001"),
                         {{QStringLiteral("Hash720p"), QStringLiteral("h720")},
                          {QStringLiteral("File720p"), service->addImage(QStringLiteral("b720.jpg"), jpeg(128, 72))},
                          {QStringLiteral("Hash1080p"), QStringLiteral("h1080")},
                          {QStringLiteral("File1080p"), service->addImage(QStringLiteral("b1080.jpg"), jpeg(192, 108))}});

    const QImage first = movie->synchronousLoadBackdrop();
    EXPECT_EQ(first.size(), QSize(192, 108)); // the 1080p entry wins
    EXPECT_EQ(service->lastRequestOf(QStringLiteral("SearchBackdrop")).query.value(QStringLiteral("imdbid")),
              QStringLiteral("tt0001"));
    EXPECT_EQ(movie->backdropHash(), QStringLiteral("h1080"));
    EXPECT_TRUE(QFileInfo::exists(CollectionItem::itemCoversDirectoryPathForId(QStringLiteral("M1"))
                                  + QStringLiteral("/M1_h1080_backdrop.jpg")));

    // What the matching hash saves is the download, not the search: the search must still run, or
    // the new hash further down would go unnoticed.
    const QImage second = movie->synchronousLoadBackdrop();
    EXPECT_EQ(second.size(), QSize(192, 108)); // the stored file
    EXPECT_EQ(fetches(QStringLiteral("b1080.jpg")), 1);
    // The smaller file must not be fetched at all, not even before the larger one.
    EXPECT_EQ(fetches(QStringLiteral("b720.jpg")), 0);

    // A new hash replaces the stored backdrop.
    service->clearBackdrops(QStringLiteral("tt0001"));
    // This entry has no 1080p pair, so the choice falls to the 720p one and the expected size
    // becomes 64 x 36.
    service->addBackdrop(QStringLiteral("tt0001"),
                         {{QStringLiteral("Hash720p"), QStringLiteral("n720")},
                          {QStringLiteral("File720p"), service->addImage(QStringLiteral("n720.jpg"), jpeg(64, 36))}});
    EXPECT_EQ(movie->synchronousLoadBackdrop().size(), QSize(64, 36));
    EXPECT_EQ(movie->backdropHash(), QStringLiteral("n720"));
    // One path in total shows that storing n720 also deleted the h1080 file; otherwise two would
    // be listed.
    EXPECT_EQ(CollectionItem::getAllBackdropsPaths().size(), 1);
}

TEST_F(BackdropTest, TheImdbIdMayComeFromTheLastImdbRemote)
{
    auto movie = movieWithFolder(QStringLiteral("M2"), {});
    // The first and last remotes name the same source in different case, with a foreign one
    // between them. Walking the list must end with tt2: stopping at the first match would give
    // tt1, and ignoring the names could give "x".
    movie->setDataValue(QVariantList{QVariantMap{{QStringLiteral("name"), QStringLiteral("IMDB")}, {QStringLiteral("id"), QStringLiteral("tt1")}},
                                     QVariantMap{{QStringLiteral("name"), QStringLiteral("tvdb")}, {QStringLiteral("id"), QStringLiteral("x")}},
                                     QVariantMap{{QStringLiteral("name"), QStringLiteral("imdb")}, {QStringLiteral("id"), QStringLiteral("tt2")}}},
                        QStringLiteral("remotes"));
    (void)movie->synchronousLoadBackdrop();
    // No backdrop is registered for these ids, so the image is discarded and the query alone shows
    // which id was picked.
    EXPECT_EQ(service->lastRequestOf(QStringLiteral("SearchBackdrop")).query.value(QStringLiteral("imdbid")),
              QStringLiteral("tt2"));
}

TEST_F(BackdropTest, SeriesAndSeriesDiscsAskBySeriesIdButStoreInTheirOwnFolder)
{
    // One entry under the series id serves both the disc and the series below.
    service->addBackdrop(QStringLiteral("S7"), {{QStringLiteral("Hash720p"), QStringLiteral("s7h")},
                                                {QStringLiteral("File720p"), service->addImage(QStringLiteral("s7.jpg"), jpeg(32, 18))}});
    auto disc = DiscItem::initWithServiceId(QStringLiteral("D7"));
    disc->setDataValue(QStringLiteral("TV Serie"), QStringLiteral("media_type"));
    // The media type and this key together send the disc to the series search, with S7 as the id
    // instead of its own D7.
    disc->setDataValue(QStringLiteral("S7"), QStringLiteral("serie_item_id_on_server"));
    // The folder is the disc's, not the series', since the file is stored under the id of the item
    // that asked.
    ASSERT_TRUE(QDir().mkpath(CollectionItem::itemCoversDirectoryPathForId(QStringLiteral("D7"))));
    EXPECT_EQ(disc->synchronousLoadBackdrop().size(), QSize(32, 18));
    EXPECT_EQ(service->lastRequestOf(QStringLiteral("SearchSerieBackdrop")).query.value(QStringLiteral("serieguid")),
              QStringLiteral("S7"));
    EXPECT_EQ(disc->backdropHash(), QStringLiteral("s7h"));

    auto serie = SerieItem::serieWithServiceId(QStringLiteral("S7"));
    // Storing is not a condition for getting the picture: the image is returned even though there
    // is no folder to keep it in.
    EXPECT_EQ(serie->synchronousLoadBackdrop().size(), QSize(32, 18));
    EXPECT_TRUE(serie->backdropHash().isEmpty()); // no folder of its own: nothing stored

    // A series disc without a series id gets nothing, not even its cover.
    auto lone = DiscItem::initWithServiceId(QStringLiteral("D8"));
    lone->setDataValue(QStringLiteral("TV Serie"), QStringLiteral("media_type"));
    EXPECT_TRUE(lone->synchronousLoadBackdrop().isNull());
}

TEST_F(BackdropTest, FailuresFallBackToTheStoredFullSizeCover)
{
    auto movie = movieWithFolder(QStringLiteral("M3"), QStringLiteral("tt3"));
    EXPECT_TRUE(movie->synchronousLoadBackdrop().isNull()); // nothing listed, nothing stored

    // The size has to be set before the cover, because setFrontCover stores the image under the
    // size set last.
    movie->setFrontCoverSize(2);
    ASSERT_TRUE(movie->setFrontCover(image(20, 28)).ok());
    EXPECT_TRUE(movie->synchronousLoadBackdrop().isNull()); // only a full-size cover stands in
    movie->setFrontCoverSize(3);
    ASSERT_TRUE(movie->setFrontCover(image(40, 56)).ok());
    // 40 x 56 is the size of the cover just stored, so the fallback is recognised by its
    // dimensions.
    EXPECT_EQ(movie->synchronousLoadBackdrop().size(), QSize(40, 56));

    // An entry whose file is no image also falls back.
    service->addBackdrop(QStringLiteral("tt3"), {{QStringLiteral("Hash720p"), QStringLiteral("bad")},
                                                 {QStringLiteral("File720p"), service->addImage(QStringLiteral("bad.jpg"), "text")}});
    EXPECT_EQ(movie->synchronousLoadBackdrop().size(), QSize(40, 56));
    // The hash "bad" must not reach a file name, or the next search with that hash would be
    // answered from an unreadable file.
    EXPECT_TRUE(movie->backdropHash().isEmpty());
}

TEST_F(BackdropTest, StoredBackdropsAreHeldNearThreeHundred)
{
    // Encoded once and written 301 times; the content does not matter here, the number of files
    // does.
    const QByteArray bytes = jpeg(8, 8);
    for (int i = 0; i < 301; ++i) {
        const QString id = QStringLiteral("X%1").arg(i);
        const QString folder = CollectionItem::itemCoversDirectoryPathForId(id);
        ASSERT_TRUE(QDir().mkpath(folder));
        // The files are written directly, not through saveBackdrop, so that its trimming cannot
        // run while the folders X0 to X300 are being filled.
        QFile file(folder + QLatin1Char('/') + id + QStringLiteral("_h_backdrop.jpg"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) > 0);
    }
    // An ASSERT, because the count after the save means something only if it starts at exactly
    // 301.
    ASSERT_EQ(CollectionItem::getAllBackdropsPaths().size(), 301);
    auto movie = movieWithFolder(QStringLiteral("M4"), {});
    // M4 has no earlier backdrop, so no replaced file disturbs the sum: 301 - 1 + 1 = 301.
    movie->saveBackdrop(image(8, 8), QStringLiteral("new"));
    EXPECT_EQ(CollectionItem::getAllBackdropsPaths().size(), 301); // one removed at random, one added
    EXPECT_EQ(movie->backdropHash(), QStringLiteral("new"));

    CollectionItem::clearBackdropsCache();
    EXPECT_TRUE(CollectionItem::getAllBackdropsPaths().isEmpty());
}

TEST_F(BackdropTest, TheHashIsReadFromAWellFormedName)
{
    auto movie = movieWithFolder(QStringLiteral("M5"), {});
    const QString folder = CollectionItem::itemCoversDirectoryPathForId(QStringLiteral("M5"));
    struct Case {
        const char *name;
        const char *hash;
    };
    // With the id and the ending taken off, the first name leaves "abc". The second leaves "a_b",
    // which is refused because "_" separates the parts, and the third has no separators, so it
    // holds no hash.
    const Case cases[] = {{"M5_abc_backdrop.jpg", "abc"}, {"M5_a_b_backdrop.jpg", ""}, {"M5backdrop.jpg", ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(folder + QLatin1Char('/') + QLatin1String(c.name));
        // An empty file is enough, as the hash comes from the name and the content is not read.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        EXPECT_EQ(movie->backdropHash(), QLatin1String(c.hash));
        // Removed so that the next case finds its own file alone in the folder.
        file.remove();
    }
}

// An id holding "_" made the name split into four parts: no hash was read and old backdrops stayed.
TEST_F(BackdropTest, AnIdWithUnderscoresKeepsOneBackdrop)
{
    // Cut at "_", the name "M_6_x_old_backdrop.jpg" gives five parts, so counting parts cannot
    // find the hash; the id has to be matched as a whole.
    const QString id = QStringLiteral("M_6_x");
    auto movie = movieWithFolder(id, {});
    movie->saveBackdrop(image(8, 8), QStringLiteral("old"));
    EXPECT_EQ(movie->backdropHash(), QStringLiteral("old"));
    movie->saveBackdrop(image(8, 8), QStringLiteral("new"));
    EXPECT_EQ(movie->backdropHash(), QStringLiteral("new"));
    const QDir folder(CollectionItem::itemCoversDirectoryPathForId(id));
    // Comparing the whole list checks two things at once: the "old" file is gone and the new one
    // has the right name.
    EXPECT_EQ(folder.entryList({QStringLiteral("*backdrop.jpg")}, QDir::Files),
              QStringList{id + QStringLiteral("_new_backdrop.jpg")});
}
