#include "AppFixture.h"

#include "app/StartupCatalogueCheck.h"

#include "database/CatalogueCheck.h"
#include "settings/Presenter.h"
#include "ui/containers/UiPresenter.h"

#include <QDir>
#include <QFile>

namespace filvano::test {
namespace {

// `genres` is the offset of a leaf page of the genres table, outside the title tables.
struct Damage {
    const char *name;
    std::function<void(QFile &file, qint64 genres)> apply;
};

const Damage damages[] = {
    {"TruncatedAtHalf", [](QFile &file, qint64) { file.resize(file.size() / 2); }},
    {"OverwrittenInTheMiddle",
     [](QFile &file, qint64) {
         file.seek(file.size() / 2 / 4096 * 4096);
         file.write(QByteArray(16 * 4096, '\xa5'));
     }},
    {"ZeroLength", [](QFile &file, qint64) { file.resize(0); }},
    {"NotSQLite",
     [](QFile &file, qint64) {
         file.resize(0);
         file.write(QByteArray("Some notes the user once kept here, not a catalogue.\n").repeated(400));
     }},
    // Random bytes over the rows of the genres table used to pass the check, which read only the
    // title tables' records.
    {"GenresRowsOverwritten",
     [](QFile &file, qint64 genres) {
         QByteArray noise(1500, '\0');
         quint32 state = 1;
         for (char &byte : noise) {
             state = state * 1103515245u + 12345u;
             byte = char(state >> 16);
         }
         file.seek(genres + 2000);
         file.write(noise);
     }},
};

// A start over a damaged catalogue file, answered with the last good copy (true) or a fresh start.
class DamagedCatalogueTest : public AppTest, public ::testing::WithParamInterface<std::tuple<int, bool>> {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // On a loaded machine the check's walk used to run past its budget and pass the damage.
        CatalogueCheck::setTimeBudgetForTesting(std::chrono::minutes(1));
    }
    void TearDown() override
    {
        CatalogueCheck::setTimeBudgetForTesting(CatalogueCheck::defaultTimeBudget);
        CatalogueCheck::setDamageHandler({});
        UiPresenter::install();
        // A collection list rebuild still running would open a catalogue after the data root
        // is gone: one more rebuild, queued behind it, ends after it.
        bool rebuilt = false;
        VOVovazuduZeridav::sharedManager().collectionList().reloadCollectionItemsWithCompletion([&rebuilt] { rebuilt = true; });
        EXPECT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [&rebuilt] { return rebuilt; }));
        AppTest::TearDown();
    }

    // The titles stored and synchronised, genres added and the last good copy taken; gives the
    // offset of a leaf page of the genres (fillGenres).
    qint64 storeSynchronizedCatalogue(const QStringList &titles)
    {
        for (const QString &id : titles)
            storeDisc(id);
        markSynchronized();
        const qint64 genres = fillGenres();
        EXPECT_TRUE(CatalogueCheck::keepLastGoodBackup().ok());
        return genres;
    }

    // Genres enough for several pages, and the offset of one of its leaf pages.
    static qint64 fillGenres()
    {
        EXPECT_TRUE(exec(QStringLiteral(
                        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 300) "
                        "INSERT INTO genres (name) SELECT 'Genre number ' || x FROM n"))
                        .ok());
        const qint64 page = count(
            QStringLiteral("SELECT pageno FROM dbstat WHERE name = 'genres' AND pagetype = 'leaf' ORDER BY pageno LIMIT 1 OFFSET 1"));
        return (page - 1) * count(QStringLiteral("PRAGMA page_size"));
    }

    struct Asked {
        QString title;
        QString message;
        QStringList actions;
    };
    // What the prompt hook was asked, answered with the action titled `answer`; members, so the
    // hook never outlives them.
    QList<Asked> asked;
    QString answer;

    void installRecordingPrompts()
    {
        Presenter::setHooks({[this](const Presenter::Alert &alert) -> Presenter::Dismiss {
            Asked a{alert.title, alert.message, {}};
            for (const auto &action : alert.actions) {
                a.actions << action.title;
                if (action.title == answer && action.handler)
                    platform::DispatchQueue::main().async(action.handler);
            }
            asked << a;
            return {};
        }, {}, {}, {}});
    }

    static QStringList damagedFiles()
    {
        return QDir(VOVovazuduZeridav::dbFolderPath())
            .entryList({QStringLiteral("movies.sqlite.damaged-*")}, QDir::Files);
    }
};

// A damaged catalogue used to open as an empty collection, each sync ending with a bare "Error".
TEST_P(DamagedCatalogueTest, IsKeptAsideTheUserToldAndEitherWayOfBackWorks)
{
    const Damage &damage = damages[std::get<0>(GetParam())];
    const bool restore = std::get<1>(GetParam());
    const QStringList titles{QStringLiteral("D5001"), QStringLiteral("D5002")};
    const qint64 genres = storeSynchronizedCatalogue(titles);
    const qint64 held = count(QStringLiteral("select (select count(*) from disc_items) + (select count(*) from "
                                             "movie_items) + (select count(*) from serie_items)"));

    VOVovazuduZeridav::resetSharedManager();
    QByteArray damagedBytes;
    {
        QFile file(VOVovazuduZeridav::databaseFilePath());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        damage.apply(file, genres);
        file.close();
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        damagedBytes = file.readAll();
    }

    answer = QString::fromLatin1(restore ? StartupCatalogueCheck::restoreTitle : StartupCatalogueCheck::freshTitle);
    installRecordingPrompts();

    delegate->didFinishLaunchingWithOptions({});
    // Damage the start's check leaves to the whole-file check is found once the window is up.
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [this] {
        return logged(QStringLiteral("Perfoming: MAIN")) && !asked.isEmpty() && !CatalogueCheck::isDamaged();
    }));

    // Told once, with both ways back offered.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().title, QStringLiteral("Catalogue Damaged"));
    EXPECT_TRUE(asked.first().message.contains(QStringLiteral("kept aside"))) << asked.first().message.toStdString();
    // What the backup holds, so the user knows what Restore brings back.
    EXPECT_TRUE(asked.first().message.contains(QStringLiteral("(%1 titles)").arg(held))) << asked.first().message.toStdString();
    EXPECT_EQ(asked.first().actions, (QStringList{QString::fromLatin1(StartupCatalogueCheck::restoreTitle),
                                                  QString::fromLatin1(StartupCatalogueCheck::freshTitle)}));
    // The damaged file is kept, byte for byte.
    const QStringList aside = damagedFiles();
    ASSERT_EQ(aside.size(), 1);
    QFile kept(VOVovazuduZeridav::dbFolderPath() + QLatin1Char('/') + aside.first());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), damagedBytes);

    EXPECT_TRUE(CatalogueCheck::check().ok());
    EXPECT_FALSE(CatalogueCheck::isDamaged());
    if (restore) {
        EXPECT_EQ(count(QStringLiteral("select count(*) from disc_items")), 2);
    }
    // A full synchronisation brings the account back either way.
    waitForIdle();
    manager().fullSynchronization().synchronizeCollection();
    waitForIdle();
    for (const QString &id : titles)
        EXPECT_EQ(rows(QStringLiteral("disc_items"), id), 1) << id.toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from disc_items")), 2);
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<int, bool>> &info)
{
    return std::string(damages[std::get<0>(info.param)].name) + (std::get<1>(info.param) ? "_Restore" : "_Fresh");
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedCatalogueTest,
                         ::testing::Combine(::testing::Range(0, int(std::size(damages))), ::testing::Bool()), caseName);

// No synchronisation reads a catalogue found damaged until the user chose a way back.
TEST_F(AppTest, NoSynchronizationRunsOnADamagedCatalogue)
{
    ASSERT_EQ(count(QStringLiteral("select count(*) from disc_items")), 0);
    VOVovazuduZeridav::resetSharedManager();
    {
        QFile file(VOVovazuduZeridav::databaseFilePath());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.resize(0);
    }
    // Nobody answers: the question stays open.
    Presenter::setHooks({[](const Presenter::Alert &) -> Presenter::Dismiss { return {}; }, {}, {}, {}});
    EXPECT_FALSE(CatalogueCheck::check().ok());
    const qsizetype from = logSize();
    manager().fullSynchronization().synchronizeCollection();
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(200));
    EXPECT_FALSE(manager().runValues().isSyncing());
    EXPECT_FALSE(service->commandLog().mid(from).contains(QStringLiteral("GetElementsInCollectionSimpleV2")));
    ASSERT_TRUE(CatalogueCheck::setAside().ok());
    ASSERT_TRUE(CatalogueCheck::startFresh().ok());
    UiPresenter::install();
}

// The backup used to be copied at start, before the first synchronisation: for a user's first
// day it held nothing, and Restore Backup, the default, put back an empty catalogue.
TEST_F(DamagedCatalogueTest, ABackupThatHoldsNothingIsNotOffered)
{
    ASSERT_TRUE(CatalogueCheck::keepLastGoodBackup().ok());
    ASSERT_EQ(CatalogueCheck::lastGoodBackupSummary()->titles, 0);
    VOVovazuduZeridav::resetSharedManager();
    {
        QFile file(VOVovazuduZeridav::databaseFilePath());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.resize(0);
    }
    answer = QString::fromLatin1(StartupCatalogueCheck::freshTitle);
    installRecordingPrompts();
    delegate->didFinishLaunchingWithOptions({});
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20),
                                                   [this] { return logged(QStringLiteral("Perfoming: MAIN")); }));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().actions, QStringList{QString::fromLatin1(StartupCatalogueCheck::freshTitle)});
    EXPECT_FALSE(asked.first().message.contains(QStringLiteral("Restore"))) << asked.first().message.toStdString();
}

// Damage met after the start, when a title opened, used to show "sqlite: database disk image is
// malformed" while synchronisations went on against the damaged file.
TEST_F(DamagedCatalogueTest, DamageMetLaterAsksTheSameQuestionAndStopsSynchronisation)
{
    const QStringList titles{QStringLiteral("D5001"), QStringLiteral("D5002")};
    const qint64 genres = storeSynchronizedCatalogue(titles);
    answer = QString::fromLatin1(StartupCatalogueCheck::restoreTitle);
    installRecordingPrompts();
    delegate->didFinishLaunchingWithOptions({});
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20),
                                                   [this] { return logged(QStringLiteral("Perfoming: MAIN")); }));
    waitForIdle();
    ASSERT_TRUE(asked.isEmpty());

    // The genres' pages are overwritten under the running program, then read.
    {
        QFile file(VOVovazuduZeridav::databaseFilePath());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(genres);
        file.write(QByteArray(4096, '\xa5'));
    }
    ASSERT_TRUE(exec(QStringLiteral("PRAGMA cache_size = 0")).ok());
    (void)scalar(QStringLiteral("SELECT group_concat(name) FROM genres"));
    EXPECT_TRUE(CatalogueCheck::isDamaged());
    const qsizetype from = logSize();
    manager().fullSynchronization().synchronizeCollection();
    EXPECT_FALSE(service->commandLog().mid(from).contains(QStringLiteral("GetElementsInCollectionSimpleV2")));

    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [this] { return !asked.isEmpty(); }));
    EXPECT_EQ(asked.first().title, QStringLiteral("Catalogue Damaged"));
    EXPECT_EQ(damagedFiles().size(), 1);
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [] { return !CatalogueCheck::isDamaged(); }));
    EXPECT_EQ(count(QStringLiteral("select count(*) from disc_items")), 2);
    EXPECT_EQ(asked.size(), 1);
}

} // namespace
} // namespace filvano::test
