#include "FullSyncFixture.h"

#include "ChildProcess.h"
#include "database/CatalogueCheck.h"
#include "database/VOVovazuduZeridav.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/SettingsStore.h"
#include "service/APIRequest.h"
#include "service/RecordService.h"
#include "service/ServiceConfiguration.h"

#include <QDir>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <cstdio>
#include <random>

namespace filvano::test {
namespace {

using CommandFault = FakeTitleService::CommandFault;
using ImageFault = FakeTitleService::ImageFault;

// The account of RecordOpsTest, which the child program signs in to as well.
const QString soakUsername = QStringLiteral("alice");
const QString soakPassword = QStringLiteral("secret");

// What the soak counts; printed at the end, so a disagreement can be replayed from its seed.
struct SoakFigures {
    quint32 seed = 0;
    int rounds = 0;
    int synchronisations = 0;
    int faults = 0;
    int kills = 0;
    int disagreements = 0;
    QStringList firstDisagreements;
};

// Faults of the matrix that hit a command on its way (the command is not carried out, or its
// reply is lost), and what they do to a cover.
const CommandFault commandFaults[] = {CommandFault::Drop, CommandFault::ServerError, CommandFault::TruncatedBody,
                                      CommandFault::MalformedBody, CommandFault::FailedStatus, CommandFault::Stall};
const ImageFault imageFaults[] = {ImageFault::Drop, ImageFault::EmptyBody, ImageFault::Oversize};
const QString faultedCommands[] = {
    QStringLiteral("GetElementsInCollectionSimpleV2"), QStringLiteral("LoadDiscTitleAndPersonalDataById"),
    QStringLiteral("PostAddTitleToCollectionExtended"), QStringLiteral("RemoveTitleFromCollection"),
    QStringLiteral("PostChangeTitleInCollectionExtended"), QStringLiteral("AddTitleWatched"),
    QStringLiteral("CheckCollectionSyncDate")};

// Two devices of one account (each a data root of its own: catalogue, settings, covers) and the
// fake service edit the same collection: adds, removals, notes and watched events on either
// device, titles added and removed by a third, under random faults of the matrix. After each
// round both devices hold what the service holds, title by title and field by field, each
// title once, and no edit a side saved is lost.
class SyncSoakTest : public FullSyncTest {
protected:
    void SetUp() override
    {
        FullSyncTest::SetUp();
        ASSERT_EQ(username, soakUsername);
        ASSERT_EQ(password, soakPassword);
        m_ownRoot = platform::Paths::dataRoot();
        for (const char *name : {"device-a", "device-b"}) {
            const QString root = m_devices.filePath(QString::fromLatin1(name));
            QDir().mkpath(root);
            m_roots.append(root);
        }
        addAccountTitles(4);
        m_pool = service->addGeneratedDiscTitles(QStringLiteral("S"), 14);
        m_pool << QStringLiteral("D5001") << QStringLiteral("D5002");
    }

    void TearDown() override
    {
        useRoot(m_ownRoot);
        FullSyncTest::TearDown();
    }

    // The catalogue, settings and synchroniser of the device's root take the place of the
    // other's, as a second program on that root would.
    void useDevice(int device)
    {
        if (m_current == device)
            return;
        useRoot(m_roots.at(device));
        settings().setUsername(username);
        settings().setPassword(password);
        m_current = device;
    }

    void useRoot(const QString &root)
    {
        waitForIdle();
        FVNetworkManager::resetSharedManager();
        platform::DispatchQueue::drainMain(std::chrono::milliseconds(50));
        // The catalogue first: closing it waits for a list rebuild that still reads the settings.
        VOVovazuduZeridav::resetSharedManager();
        platform::SettingsStore::resetStandard();
        UserDefaultsManager::resetSharedManager();
        platform::Paths::setDataRoot(root);
    }

    // A synchronisation under the fault (none: a clean one).
    void synchronizeUnder(std::optional<CommandFault> fault, const QString &command)
    {
        if (fault) {
            service->setCommandFault(command, *fault, std::chrono::milliseconds(50));
            ++m_figures.faults;
        }
        synchronize(true);
        ++m_figures.synchronisations;
        service->clearOverrides();
    }

    // One user action, tried again (as the user would) until it went through, at most thrice.
    void act(const std::function<bool()> &action, const std::function<bool()> &done)
    {
        for (int attempt = 0; attempt < 3 && !done(); ++attempt) {
            if (attempt == 0 && m_random() % 2 == 0) {
                const QString command = faultedCommands[m_random() % std::size(faultedCommands)];
                const CommandFault fault = commandFaults[m_random() % std::size(commandFaults)];
                service->setCommandFault(command, fault, std::chrono::milliseconds(50));
                ++m_figures.faults;
            }
            (void)action();
            service->clearOverrides();
        }
    }

    // Every cover of the title (the catalogue's own titles have them) fails in transit.
    void setCoverFault(const QString &id, ImageFault fault)
    {
        for (const char *side : {"front", "back"})
            for (int size = 0; size <= 3; ++size)
                service->setImageFault(QStringLiteral("%1-%2-%3.jpg").arg(id.toLower(), QLatin1String(side)).arg(size),
                                       fault);
    }

    void editOnce(int round)
    {
        const QStringList owned = service->account(username).discTitles;
        QStringList free;
        for (const QString &id : m_pool)
            if (!owned.contains(id))
                free.append(id);
        const QStringList local = localIds();
        switch (m_random() % 5) {
        case 0: // the device adds a title; its cover may fail on the way
            if (free.isEmpty())
                break;
            {
                const QString id = free.at(int(m_random() % free.size()));
                const bool coverFault = m_random() % 3 == 0;
                const ImageFault fault = imageFaults[m_random() % std::size(imageFaults)];
                if (coverFault)
                    ++m_figures.faults;
                setCoverFault(id, coverFault ? fault : ImageFault::None);
                act([&] { return runAdd(id); },
                    [&] { return service->account(username).discTitles.contains(id); });
                setCoverFault(id, ImageFault::None);
            }
            break;
        case 1: // the device removes one, keeping a few (removing most would ask first)
            if (local.size() <= 3)
                break;
            {
                const QString id = local.at(int(m_random() % local.size()));
                act([&] { return runOperation(manager().collectionOperations().removeFromCollectionOperationForItem(storedDisc(id))); },
                    [&] { return !service->account(username).discTitles.contains(id); });
                m_notes.remove(id);
                m_watched.remove(id);
            }
            break;
        case 2: // notes edited on the device
        case 3: // a watched event added on the device
            if (local.isEmpty())
                break;
            {
                const QString id = local.at(int(m_random() % local.size()));
                auto disc = storedDisc(id);
                const bool notes = m_random() % 2 == 0;
                QString name;
                if (notes) {
                    m_notes[id] = QStringLiteral("Round %1 on device %2").arg(round).arg(m_current);
                    disc->setNotes(m_notes[id]);
                } else {
                    name = QStringLiteral("Seen %1").arg(round);
                    QVariantList events = disc->value(RecordService::watchedEventsKey).toList();
                    events.append(QVariantMap{{QStringLiteral("name"), name},
                                              {QStringLiteral("date"), qint64(1700000000) + round * 86400},
                                              {QStringLiteral("how"), QStringLiteral("Disc")}});
                    disc->setDataValue(events, RecordService::watchedEventsKey);
                    m_watched[id].append(name);
                }
                const auto saved = offMain([&] { return disc->saveToDatabase(); });
                ASSERT_TRUE(saved.ok()) << saved.error().toString().toStdString();
                act([&] { return runOperation(manager().collectionOperations().uploadToCollectionPersonalDataOperationForItem(storedDisc(id), std::nullopt)); },
                    [&] {
                        const auto account = service->account(username);
                        if (notes)
                            return account.personal.value(id).value(QStringLiteral("Notes")) == m_notes.value(id);
                        for (const auto &event : account.watched.value(id))
                            if (event.value(QStringLiteral("Name")) == name)
                                return true;
                        return false;
                    });
            }
            break;
        case 4: // a third device adds or removes a title
            if (!free.isEmpty() && (m_random() % 2 == 0 || owned.size() <= 4))
                service->addTitleFromAnotherDevice(username, free.at(int(m_random() % free.size())));
            else if (owned.size() > 4) {
                const QString id = owned.at(int(m_random() % owned.size()));
                service->removeTitleFromAnotherDevice(username, id);
                m_notes.remove(id);
                m_watched.remove(id);
            }
            break;
        }
    }

    // The device's program synchronises as a child process of its own and is killed (SIGKILL)
    // once the service has had a random number of its requests. Its catalogue and settings
    // must then open sound, and the next synchronisation repair the rest.
    void synchronizeAndKill(int device)
    {
        useRoot(m_ownRoot);
        m_current = -1;
        const int base = service->peer().requestCount();
        const int requests = 1 + int(m_random() % 8);
        QProcess child;
        endWithTheTest(child);
        QProcessEnvironment environment = childTestEnvironment();
        environment.insert(QStringLiteral("FILVANO_SOAK_CHILD_ROOT"), m_roots.at(device));
        environment.insert(QStringLiteral("FILVANO_SOAK_CHILD_ENDPOINT"), service->endpoint());
        child.setProcessEnvironment(environment);
        // Its log is of no use here; a pipe nobody reads would stop it once full.
        child.setStandardOutputFile(QProcess::nullDevice());
        child.setStandardErrorFile(QProcess::nullDevice());
        child.setProgram(QCoreApplication::applicationFilePath());
        child.setArguments({QStringLiteral("--gtest_filter=SyncSoakChild.OneSynchronisation")});
        child.start();
        ASSERT_TRUE(child.waitForStarted(10000));
        // Until the service had that many of its requests, or it ended by itself first.
        const QDeadlineTimer deadline(std::chrono::seconds(20));
        while (child.state() == QProcess::Running && service->peer().requestCount() < base + requests
               && !deadline.hasExpired())
            child.waitForFinished(10);
        if (child.state() == QProcess::Running) {
            child.kill();
            ++m_figures.kills;
        }
        child.waitForFinished(20000);
        ++m_figures.synchronisations;
        useDevice(device);
        if (!CatalogueCheck::check().ok() || !CatalogueCheck::checkWholeFile().ok())
            disagree(QStringLiteral("device %1's catalogue is damaged after the kill").arg(device));
    }

    // Whatever the kill left: each title at most once.
    void compareAfterKill()
    {
        const QStringList local = localIds();
        if (local.size() != QSet<QString>(local.cbegin(), local.cend()).size())
            disagree(QStringLiteral("device %1 holds a title twice after the kill: %2").arg(m_current).arg(local.join(u',')));
    }

    void disagree(const QString &what)
    {
        ++m_figures.disagreements;
        if (m_figures.firstDisagreements.size() < 10)
            m_figures.firstDisagreements.append(QStringLiteral("round %1: %2").arg(m_figures.rounds).arg(what));
    }

    // The device against the service, title by title and field by field.
    void compareDevice()
    {
        const auto account = service->account(username);
        QStringList owned = account.discTitles;
        owned.sort();
        const QStringList local = localIds();
        if (local != owned)
            disagree(QStringLiteral("device %1 holds %2, the service %3")
                         .arg(m_current)
                         .arg(local.join(u','), owned.join(u',')));
        for (const QString &id : local) {
            if (!owned.contains(id))
                continue;
            const auto disc = storedDisc(id);
            const QString serviceNotes = account.personal.value(id).value(QStringLiteral("Notes"));
            if (disc->notes() != serviceNotes)
                disagree(QStringLiteral("%1 notes on device %2 \"%3\", service \"%4\"")
                             .arg(id)
                             .arg(m_current)
                             .arg(disc->notes(), serviceNotes));
            if (m_notes.contains(id) && serviceNotes != m_notes.value(id))
                disagree(QStringLiteral("%1 lost its notes \"%2\"").arg(id, m_notes.value(id)));
            QStringList localEvents;
            for (const QVariant &event : disc->value(RecordService::watchedEventsKey).toList())
                localEvents.append(event.toMap().value(QStringLiteral("name")).toString());
            QStringList serviceEvents;
            for (const auto &event : account.watched.value(id))
                serviceEvents.append(event.value(QStringLiteral("Name")));
            localEvents.sort();
            serviceEvents.sort();
            if (localEvents != serviceEvents)
                disagree(QStringLiteral("%1 watched on device %2 [%3], service [%4]")
                             .arg(id)
                             .arg(m_current)
                             .arg(localEvents.join(u','), serviceEvents.join(u',')));
            for (const QString &name : m_watched.value(id))
                if (!serviceEvents.contains(name))
                    disagree(QStringLiteral("%1 lost its watched event %2 (device %3 [%4], service [%5])")
                                 .arg(id, name)
                                 .arg(m_current)
                                 .arg(localEvents.join(u','), serviceEvents.join(u',')));
        }
    }

    SoakFigures soak(quint32 seed, int rounds)
    {
        m_random.seed(seed);
        m_figures = {};
        m_figures.seed = seed;
        for (int device : {0, 1}) {
            useDevice(device);
            forgetSynchronization();
            synchronizeUnder(std::nullopt, {});
        }
        for (int round = 1; round <= rounds; ++round) {
            m_figures.rounds = round;
            const int device = int(m_random() % 2);
            useDevice(device);
            editOnce(round);
            // Now and then the device's program dies in the middle of a synchronisation.
            if (m_random() % 4 == 0 && qEnvironmentVariable("FILVANO_SOAK_KILLS") != QLatin1String("0")) {
                synchronizeAndKill(device);
                compareAfterKill();
            }
            // The device synchronises, perhaps under a fault, then once cleanly; so does the other.
            const bool faulted = m_random() % 2 == 0;
            synchronizeUnder(faulted ? std::optional(commandFaults[m_random() % std::size(commandFaults)])
                                     : std::nullopt,
                             faultedCommands[m_random() % std::size(faultedCommands)]);
            synchronizeUnder(std::nullopt, {});
            compareDevice();
            useDevice(1 - device);
            synchronizeUnder(std::nullopt, {});
            compareDevice();
        }
        return m_figures;
    }

    static void print(const SoakFigures &figures)
    {
        std::printf("soak: seed %u, rounds %d, synchronisations %d, faults injected %d, kills %d, disagreements %d\n",
                    figures.seed, figures.rounds, figures.synchronisations, figures.faults, figures.kills,
                    figures.disagreements);
        for (const QString &line : figures.firstDisagreements)
            std::printf("  %s\n", qPrintable(line));
        std::fflush(stdout);
    }

    static int environmentNumber(const char *name, int fallback)
    {
        bool ok = false;
        const int value = qEnvironmentVariableIntValue(name, &ok);
        return ok ? value : fallback;
    }

private:
    QTemporaryDir m_devices;
    QString m_ownRoot;
    QStringList m_roots;
    int m_current = -1;
    QStringList m_pool;
    std::mt19937 m_random;
    SoakFigures m_figures;
    QMap<QString, QString> m_notes;       // the last notes a device saved and sent, per title
    QMap<QString, QStringList> m_watched; // the watched events devices added, per title
};

// A few dozen rounds in the suite; FILVANO_SOAK_ROUNDS and FILVANO_SOAK_SEED run it longer or
// replay a seed; FILVANO_SOAK_KILLS=0 leaves the kills out.
TEST_F(SyncSoakTest, TwoDevicesAndTheServiceAgreeAfterEveryRound)
{
    const auto seed = quint32(environmentNumber("FILVANO_SOAK_SEED", 20261219));
    const SoakFigures figures = soak(seed, environmentNumber("FILVANO_SOAK_ROUNDS", 48));
    print(figures);
    EXPECT_EQ(figures.disagreements, 0) << figures.firstDisagreements.join(u'\n').toStdString();
}

// One device's program for the soak's kills: the data root and service it is given, one
// synchronisation, then the end. Outside a soak it has nothing to do.
TEST(SyncSoakChild, OneSynchronisation)
{
    const QString root = qEnvironmentVariable("FILVANO_SOAK_CHILD_ROOT");
    if (root.isEmpty())
        GTEST_SKIP() << "run by the soak as the program it kills";
    VOVovazuduZeridav::resetSharedManager();
    platform::SettingsStore::resetStandard();
    UserDefaultsManager::resetSharedManager();
    platform::Paths::setDataRoot(root);
    ServiceConfiguration::reset();
    ServiceConfiguration::setEndpoint(QUrl(qEnvironmentVariable("FILVANO_SOAK_CHILD_ENDPOINT")));
    ServiceConfiguration::setApplicationId(FakeTitleService::applicationId);
    APIRequest::setHandshake({});
    APIRequest::setHandshakeBirthday(std::nullopt);
    APIRequest::setTimeoutOverride(std::chrono::seconds(5));
    auto &settings = UserDefaultsManager::sharedManager();
    settings.setUsername(soakUsername);
    settings.setPassword(soakPassword);
    auto &manager = FVNetworkManager::sharedManager();
    manager.fullSynchronization().synchronizeCollectionSilent(true);
    EXPECT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(60), [&manager] {
        return !manager.runValues().isSyncing() && manager.queue().observedOperationCount() == 0;
    }));
    FVNetworkManager::resetSharedManager();
    platform::SettingsStore::resetStandard();
}

} // namespace
} // namespace filvano::test
