#include "AppFixture.h"

#include "app/StartupCatalogueCheck.h"

#include "database/CatalogueCheck.h"
#include "settings/Presenter.h"
#include "ui/containers/UiPresenter.h"

#include <QDir>
#include <QFile>

namespace filvano::test {
namespace {

struct Damage {
    const char *name;
    std::function<void(QFile &file)> apply;
};

const Damage damages[] = {
    {"TruncatedAtHalf", [](QFile &file) { file.resize(file.size() / 2); }},
    {"OverwrittenInTheMiddle",
     [](QFile &file) {
         file.seek(file.size() / 2 / 4096 * 4096);
         file.write(QByteArray(16 * 4096, '\xa5'));
     }},
    {"ZeroLength", [](QFile &file) { file.resize(0); }},
    {"NotSQLite",
     [](QFile &file) {
         file.resize(0);
         file.write(QByteArray("Some notes the user once kept here, not a catalogue.\n").repeated(400));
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
        UiPresenter::install();
        // A collection list rebuild still running would open a catalogue after the data root
        // is gone: one more rebuild, queued behind it, ends after it.
        bool rebuilt = false;
        VOVovazuduZeridav::sharedManager().collectionList().reloadCollectionItemsWithCompletion([&rebuilt] { rebuilt = true; });
        EXPECT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [&rebuilt] { return rebuilt; }));
        AppTest::TearDown();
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
    for (const QString &id : titles)
        storeDisc(id);
    markSynchronized();
    ASSERT_TRUE(CatalogueCheck::keepLastGoodBackupIfDue().ok());

    VOVovazuduZeridav::resetSharedManager();
    QByteArray damagedBytes;
    {
        QFile file(VOVovazuduZeridav::databaseFilePath());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        damage.apply(file);
        file.close();
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        damagedBytes = file.readAll();
    }

    answer = QString::fromLatin1(restore ? StartupCatalogueCheck::restoreTitle : StartupCatalogueCheck::freshTitle);
    installRecordingPrompts();

    delegate->didFinishLaunchingWithOptions({});
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20),
                                                   [this] { return logged(QStringLiteral("Perfoming: MAIN")); }));

    // Told once, with both ways back offered.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().title, QStringLiteral("Catalogue Damaged"));
    EXPECT_TRUE(asked.first().message.contains(QStringLiteral("kept aside"))) << asked.first().message.toStdString();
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

INSTANTIATE_TEST_SUITE_P(FourDamages, DamagedCatalogueTest,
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

} // namespace
} // namespace filvano::test
