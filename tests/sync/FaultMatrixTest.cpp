#include "FullSyncFixture.h"

#include "sync/FilvanoTaskManager.h"
#include "sync/RemovalConfirmation.h"
#include "settings/ConfConstants.h"
#include "collection/PreferencesContainer.h"
#include "platform/foundation/Log.h"
#include "model/CollectionItem.h"
#include "settings/Presenter.h"
#include "ui/containers/UiPresenter.h"

#include <QDir>
#include <mutex>

namespace filvano::test {
namespace {
namespace fault_matrix {

using CommandFault = FakeTitleService::CommandFault;

const QString filtersType = ConfServiceConstant::filtersType;
const QString allFilters = QStringLiteral("all_filters");
const QString monday = QStringLiteral("3/4/2024 9:00:00 AM");
const QString notes = QStringLiteral("Signed by the director");
// Enough that half a document still holds some of them.
const QStringList filtersFromAnotherDevice{QStringLiteral("B2"), QStringLiteral("B3"), QStringLiteral("B4"),
                                           QStringLiteral("B5"), QStringLiteral("B6")};

QVariantMap filter(const QString &uuid, bool offline = false)
{
    QVariantMap dictionary{{QStringLiteral("filterItems"), QVariantMap{{QStringLiteral("tags"), QVariantList{uuid}}}},
                           {QStringLiteral("uuid"), uuid},
                           {QStringLiteral("dataChanged"), monday},
                           {QStringLiteral("filterName"), uuid}};
    if (offline)
        dictionary.insert(QStringLiteral("offline"), true);
    return dictionary;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// A fault of the network or the service, or an HTTP status whose body is a well-formed reply
// holding empty lists (an error or redirect page at its most misleading).
struct FaultCase {
    const char *name;
    std::optional<CommandFault> fault;
    int httpStatus = 0;
};

const FaultCase faults[] = {
    {"Stall", CommandFault::Stall},
    {"Drop", CommandFault::Drop},
    {"Http500", CommandFault::ServerError},
    {"TruncatedBody", CommandFault::TruncatedBody},
    {"MalformedBody", CommandFault::MalformedBody},
    {"FailedStatus", CommandFault::FailedStatus},
    {"ValidationFailure", CommandFault::ValidationFailure},
    {"Http500WithEmptyList", std::nullopt, 500},
    {"Http302WithEmptyList", std::nullopt, 302},
};

class FaultMatrixTest;

// One command family: how a run comes to send the command, the run itself (true when the user
// was told that it failed), what must hold after the failed run beyond the common checks, what
// the user does again before the next synchronisation (nothing when empty), and what must hold
// after that good run.
struct Family {
    const char *name;
    QString command;
    std::function<void(FaultMatrixTest &)> prepare;
    std::function<bool(FaultMatrixTest &)> run;
    std::function<void(FaultMatrixTest &)> afterFault;
    std::function<void(FaultMatrixTest &)> retry;
    std::function<void(FaultMatrixTest &)> afterGoodRun;
};

class FaultMatrixTest : public FullSyncTest,
                        public ::testing::WithParamInterface<std::tuple<int, int>> {
public:
    // For the family table.
    using FullSyncTest::serviceStamp;
    using RecordOpsTest::service;
    using RecordOpsTest::username;
    using SyncTest::manager;
    using SyncTest::rows;
    using FullSyncTest::runOperation;
    using FullSyncTest::runSynchronize;
    using FullSyncTest::runAdd;
    using FullSyncTest::storedDisc;

    // runSynchronize() with the log lines it wrote.
    bool runSynchronizeLogging(QStringList &lines)
    {
        platform::setLogSink([&lines](const QString &line) { lines.append(line); });
        const bool told = runSynchronize();
        platform::setLogSink({});
        return told;
    }

    void SetUp() override
    {
        FullSyncTest::SetUp();
        // G1 ... G3 on both sides, one filter on both sides, the device synchronised.
        addAccountTitles(3);
        settings().defs().setValue(allFilters, QVariantList{filter(QStringLiteral("A1"), true)});
        settings().saveUnuploadedPreferencesFlagWithType(filtersType, true);
        forgetSynchronization();
        synchronize();
        ASSERT_EQ(localIds(), serviceIds());
        ASSERT_EQ(serviceFilterUuids(), QStringList{QStringLiteral("A1")});
        ASSERT_TRUE(alerts.isEmpty()) << alerts.join(u',').toStdString();
    }

    QStringList serviceIds() const { return sorted(service->account(username).discTitles); }

    static QStringList localFilterUuids()
    {
        QStringList uuids;
        for (const QVariant &f : settings().defs().value(allFilters).toList())
            uuids.append(f.toMap().value(QStringLiteral("uuid")).toString());
        return sorted(uuids);
    }
    QStringList serviceFilterUuids() const
    {
        QStringList uuids;
        const auto data = FakeTitleService::parseXml(service->preferenceDocument(username, filtersType));
        for (const auto &filters : data.children)
            for (const auto &f : filters.children)
                for (const auto &field : f.children)
                    if (field.name == QLatin1String("UUID"))
                        uuids.append(field.text);
        return sorted(uuids);
    }
    static bool filtersUnuploaded() { return settings().unuploadedPreferencesFlagsInfo().value(filtersType).toBool(); }

    static QDateTime dataChanged(const QString &id)
    {
        return storedDisc(id)->dateValue(QStringLiteral("data_changed"));
    }


    QDateTime changed = QDateTime(QDate(2023, 7, 1), QTime(9, 30), QTimeZone::utc());
};

const Family families[] = {
    {"CollectionList", QStringLiteral("GetElementsInCollectionSimpleV2"),
     [](FaultMatrixTest &t) { t.service->removeTitleFromAnotherDevice(t.username, QStringLiteral("G1")); },
     [](FaultMatrixTest &t) { return t.runSynchronize(); },
     [](FaultMatrixTest &) {},
     {},
     [](FaultMatrixTest &t) { EXPECT_EQ(t.rows(QStringLiteral("disc_items"), QStringLiteral("G1")), 0); }},
    {"StateCheck", QStringLiteral("CheckCollectionSyncDate"),
     [](FaultMatrixTest &t) { t.service->removeTitleFromAnotherDevice(t.username, QStringLiteral("G1")); },
     [](FaultMatrixTest &t) { return t.runSynchronize(); },
     [](FaultMatrixTest &) {},
     {},
     [](FaultMatrixTest &t) { EXPECT_EQ(t.rows(QStringLiteral("disc_items"), QStringLiteral("G1")), 0); }},
    {"LoadTitle", QStringLiteral("LoadDiscTitleAndPersonalDataById"),
     [](FaultMatrixTest &t) {
         // Only a device that follows profile changes reloads a changed title.
         FaultMatrixTest::settings().defs().setValue(QStringLiteral("SyncUpdateProfiles"), true);
         t.service->changeTitleDataFromAnotherDevice(t.username, QStringLiteral("G2"), t.changed);
     },
     [](FaultMatrixTest &t) { return t.runSynchronize(); },
     [](FaultMatrixTest &t) { EXPECT_NE(FaultMatrixTest::dataChanged(QStringLiteral("G2")), t.changed); },
     {},
     [](FaultMatrixTest &t) { EXPECT_EQ(FaultMatrixTest::dataChanged(QStringLiteral("G2")), t.changed); }},
    {"PreferenceRead", QStringLiteral("CheckPreferences"),
     [](FaultMatrixTest &t) {
         QVariantList there{filter(QStringLiteral("A1"))};
         for (const QString &uuid : filtersFromAnotherDevice)
             there.append(filter(uuid));
         t.service->setPreferenceDocumentFromAnotherDevice(
             t.username, filtersType, PreferencesContainer::generateFiltersXMLDataWithFiltersInfo(there, {}));
     },
     [](FaultMatrixTest &t) { return t.runSynchronize(); },
     [](FaultMatrixTest &) { EXPECT_EQ(FaultMatrixTest::localFilterUuids(), QStringList{QStringLiteral("A1")}); },
     {},
     [](FaultMatrixTest &) {
         EXPECT_EQ(FaultMatrixTest::localFilterUuids(), QStringList{QStringLiteral("A1")} + filtersFromAnotherDevice);
     }},
    {"PreferenceWrite", QStringLiteral("PostSetPreference"),
     [](FaultMatrixTest &) {
         QVariantList here = FaultMatrixTest::settings().defs().value(allFilters).toList();
         here.append(filter(QStringLiteral("C3"), true));
         FaultMatrixTest::settings().defs().setValue(allFilters, here);
         FaultMatrixTest::settings().saveUnuploadedPreferencesFlagWithType(filtersType, true);
     },
     [](FaultMatrixTest &t) { return t.runSynchronize(); },
     [](FaultMatrixTest &) {
         EXPECT_TRUE(FaultMatrixTest::filtersUnuploaded());
         EXPECT_EQ(FaultMatrixTest::localFilterUuids(), (QStringList{QStringLiteral("A1"), QStringLiteral("C3")}));
     },
     {},
     [](FaultMatrixTest &t) {
         EXPECT_EQ(t.serviceFilterUuids(), (QStringList{QStringLiteral("A1"), QStringLiteral("C3")}));
     }},
    {"Add", QStringLiteral("PostAddTitleToCollectionExtended"),
     [](FaultMatrixTest &) {},
     [](FaultMatrixTest &t) { return t.runAdd(QStringLiteral("D5002")); },
     [](FaultMatrixTest &) {},
     {},
     [](FaultMatrixTest &) {}},
    {"Remove", QStringLiteral("RemoveTitleFromCollection"),
     [](FaultMatrixTest &) {},
     [](FaultMatrixTest &t) {
         return t.runOperation(t.manager().collectionOperations().removeFromCollectionOperationForItem(
             FaultMatrixTest::storedDisc(QStringLiteral("G3"))));
     },
     [](FaultMatrixTest &t) {
         // Removed here only once the service has let it go.
         if (t.service->account(t.username).discTitles.contains(QStringLiteral("G3"))) {
             EXPECT_EQ(t.rows(QStringLiteral("disc_items"), QStringLiteral("G3")), 1);
         }
     },
     {},
     [](FaultMatrixTest &) {}},
    {"UploadPersonalData", QStringLiteral("PostChangeTitleInCollectionExtended"),
     [](FaultMatrixTest &) {
         auto disc = FaultMatrixTest::storedDisc(QStringLiteral("G2"));
         disc->setNotes(notes);
         const auto saved = FaultMatrixTest::offMain([&] { return disc->saveToDatabase(); });
         ASSERT_TRUE(saved.ok()) << saved.error().toString().toStdString();
     },
     [](FaultMatrixTest &t) {
         return t.runOperation(t.manager().collectionOperations().uploadToCollectionPersonalDataOperationForItem(
             FaultMatrixTest::storedDisc(QStringLiteral("G2")), std::nullopt));
     },
     [](FaultMatrixTest &) {
         EXPECT_EQ(FaultMatrixTest::storedDisc(QStringLiteral("G2"))->notes(), notes);
     },
     [](FaultMatrixTest &t) {
         // The user sends the kept change again.
         EXPECT_FALSE(t.runOperation(t.manager().collectionOperations().uploadToCollectionPersonalDataOperationForItem(
             FaultMatrixTest::storedDisc(QStringLiteral("G2")), std::nullopt)));
     },
     [](FaultMatrixTest &t) {
         EXPECT_EQ(t.service->account(t.username).personal.value(QStringLiteral("G2")).value(QStringLiteral("Notes")),
                   notes);
         EXPECT_EQ(FaultMatrixTest::storedDisc(QStringLiteral("G2"))->notes(), notes);
     }},
};

// Every command family under every fault: nothing here is lost, doubled or marked done, the
// user is told, and the next good run leaves both sides equal. Lists and preference documents
// cut short used to be read in part, deleting rows and filters without a word.
TEST_P(FaultMatrixTest, AFaultChangesNothingAndTheNextGoodRunRepairs)
{
    const Family &family = families[std::get<0>(GetParam())];
    const FaultCase &fault = faults[std::get<1>(GetParam())];
    family.prepare(*this);

    const QStringList idsBefore = localIds();
    const QString stampBefore = settings().synchronizedTimestamp();
    const QString filterStampBefore = settings().preferencesChangedTimestampsInfo().value(filtersType).toString();
    const bool unuploadedBefore = filtersUnuploaded();
    const QStringList filtersBefore = localFilterUuids();

    // Only a stall needs the client to give up soon; the other requests of the run keep the usual
    // time, as a short one also cut them short on a loaded machine. The stall lasts well past it.
    const bool stalls = fault.fault == CommandFault::Stall;
    if (stalls)
        APIRequest::setTimeoutOverride(std::chrono::seconds(1));
    if (fault.fault)
        service->setCommandFault(family.command, *fault.fault, std::chrono::seconds(10));
    else
        service->setHttpReply(family.command, fault.httpStatus, FakeTitleService::emptyListReply());
    const qsizetype from = logSize();
    const bool told = family.run(*this);
    service->clearOverrides();
    if (stalls)
        APIRequest::setTimeoutOverride(std::chrono::seconds(5));

    ASSERT_TRUE(service->commandLog().mid(from).contains(family.command)) << "the fault never hit";
    EXPECT_TRUE(told);
    // Only a damaged reply lets the service carry the command out; then the device may not
    // follow it yet, but it loses nothing it holds.
    const bool carriedOut = fault.fault == CommandFault::TruncatedBody || fault.fault == CommandFault::MalformedBody;
    if (!carriedOut || QString::fromLatin1(family.name) != QLatin1String("Remove")) {
        EXPECT_EQ(localIds(), idsBefore);
    }
    EXPECT_EQ(settings().synchronizedTimestamp().toStdString(), stampBefore.toStdString());
    EXPECT_EQ(settings().preferencesChangedTimestampsInfo().value(filtersType).toString(), filterStampBefore);
    EXPECT_EQ(filtersUnuploaded(), unuploadedBefore);
    EXPECT_EQ(localFilterUuids(), filtersBefore);
    family.afterFault(*this);

    // The good run, then a full synchronisation: both sides equal.
    if (family.retry)
        family.retry(*this);
    runSynchronize(true);
    family.afterGoodRun(*this);
    EXPECT_EQ(localIds(), serviceIds());
    EXPECT_EQ(settings().synchronizedTimestamp().toStdString(), serviceStamp().toStdString());
    EXPECT_FALSE(filtersUnuploaded());
    EXPECT_EQ(localFilterUuids(), serviceFilterUuids());
    for (const QString &alert : alerts)
        EXPECT_EQ(alert, QStringLiteral("Already Synchronized"));
}

std::string rowName(const ::testing::TestParamInfo<std::tuple<int, int>> &info)
{
    return std::string(families[std::get<0>(info.param)].name) + "_" + faults[std::get<1>(info.param)].name;
}

INSTANTIATE_TEST_SUITE_P(EveryFamilyAndFault, FaultMatrixTest,
                         ::testing::Combine(::testing::Range(0, int(std::size(families))),
                                            ::testing::Range(0, int(std::size(faults)))),
                         rowName);

// The prompts the synchroniser asks through the core's hooks, answered with the action of a given
// title (none: the prompt's default, as headless).
class RecordingPrompts {
public:
    explicit RecordingPrompts(QString answer = {}) : m_answer(std::move(answer))
    {
        Presenter::setHooks({[this](const Presenter::Alert &alert) -> Presenter::Dismiss {
            asked.append(alert.message);
            int chosen = alert.defaultAction;
            for (qsizetype i = 0; i < alert.actions.size(); ++i)
                if (alert.actions.at(i).title == m_answer)
                    chosen = int(i);
            if (chosen >= 0 && alert.actions.at(chosen).handler)
                platform::DispatchQueue::main().async(alert.actions.at(chosen).handler);
            return {};
        }, {}, {}, {}});
    }
    ~RecordingPrompts() { UiPresenter::install(); }

    QStringList asked;

private:
    QString m_answer;
};

// A list with no titles while 8 are held here used to delete all 8 without a word.
TEST_F(FaultMatrixTest, AnEmptyListRemovesNothingUntilTheUserSaysYes)
{
    for (const QString &id : service->addGeneratedDiscTitles(QStringLiteral("H"), 5))
        service->addTitleFromAnotherDevice(username, id);
    runSynchronize();
    const QStringList held = localIds();
    ASSERT_EQ(held.size(), 8);
    for (const QString &id : held)
        service->removeTitleFromAnotherDevice(username, id);
    const QString stampBefore = settings().synchronizedTimestamp();
    const QString question =
        QStringLiteral("The title service lists 8 fewer titles than this device holds. Remove them here too?");

    for (const QString &answer : {QString(), QStringLiteral("Keep")}) {
        SCOPED_TRACE(answer.toStdString());
        RecordingPrompts prompts(answer);
        EXPECT_FALSE(runSynchronize());
        waitForIdle();
        EXPECT_EQ(prompts.asked, QStringList{question});
        EXPECT_EQ(localIds(), held);
        EXPECT_EQ(settings().synchronizedTimestamp(), stampBefore);
    }
    // Headless, without any hook: the titles stay too.
    Presenter::setHooks({});
    runSynchronize();
    EXPECT_EQ(localIds(), held);

    RecordingPrompts prompts(QStringLiteral("Remove"));
    runSynchronize();
    // The yes starts the run that removes them.
    waitForIdle();
    EXPECT_EQ(prompts.asked, QStringList{question});
    EXPECT_EQ(localIds(), QStringList());
    EXPECT_EQ(settings().synchronizedTimestamp().toStdString(), serviceStamp().toStdString());
}

// Titles whose ids change kind count as removals under the rule: every title held changing kind
// asks first, and until the yes nothing is removed nor added, so no title is held twice.
TEST_F(FaultMatrixTest, TitlesThatChangeKindWaitForTheYesWhenTheyAreMostOfTheCatalogue)
{
    const QStringList held = localIds();
    for (const QString &id : held)
        service->changeTitleKindToMovieFromAnotherDevice(username, id);
    const auto movies = [] { return count(QStringLiteral("select count(*) from movie_items")); };
    {
        RecordingPrompts prompts(QStringLiteral("Keep"));
        runSynchronize();
        waitForIdle();
        EXPECT_EQ(prompts.asked.size(), 1);
        EXPECT_EQ(localIds(), held);
        EXPECT_EQ(movies(), 0);
        EXPECT_FALSE(alerts.contains(QStringLiteral("Titles Changed Kind")));
    }
    RecordingPrompts prompts(QStringLiteral("Remove"));
    runSynchronize();
    waitForIdle();
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(200));
    EXPECT_EQ(localIds(), QStringList());
    EXPECT_EQ(movies(), held.size());
    EXPECT_TRUE(alerts.contains(QStringLiteral("Titles Changed Kind"))) << alerts.join(u',').toStdString();
}

TEST(RemovalConfirmationTest, AsksOnlyForAllOrMostOfALargerCatalogue)
{
    struct Case {
        qsizetype removals;
        qsizetype held;
        bool asks;
    };
    const Case cases[] = {{0, 0, false}, {1, 1, true},   {8, 8, true},    {7, 8, false},  {10, 20, false},
                          {11, 21, true}, {10, 21, false}, {20, 20, true}, {51, 100, true}, {50, 100, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.removals << " of " << c.held);
        EXPECT_EQ(RemovalConfirmation::needsConfirmation(c.removals, c.held), c.asks);
    }
}

// One cover that could not be decoded used to fail the add, so every later run ended with
// "Synchronization Error".
TEST_F(FaultMatrixTest, ACoverThatIsNotAnImageLeavesTheTitleWithoutIt)
{
    const QByteArray bomb("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x4e\x20\x00"
                          "\x00\x4e\x20\x08\x06\x00\x00\x00\xe3\x70\x46\x39",
                          33);
    settings().setSynchronizationCoverSize(3);
    for (const QByteArray &bytes : {bomb, QByteArray("<html>not a cover</html>")}) {
        SCOPED_TRACE(bytes.left(8).toHex().toStdString());
        for (int size = 0; size <= 3; ++size)
            service->addImage(QStringLiteral("d5002-front-%1.jpg").arg(size), bytes);
        service->addTitleFromAnotherDevice(username, QStringLiteral("D5002"));
        QStringList lines;
        EXPECT_FALSE(runSynchronizeLogging(lines)) << alerts.join(u',').toStdString();
        EXPECT_EQ(rows(QStringLiteral("disc_items"), QStringLiteral("D5002")), 1);
        EXPECT_EQ(settings().synchronizedTimestamp().toStdString(), serviceStamp().toStdString());
        EXPECT_TRUE(lines.filter(service->imageUrl(QStringLiteral("d5002-front-"))).size() >= 1)
            << lines.join(u'\n').toStdString();
        service->removeTitleFromAnotherDevice(username, QStringLiteral("D5002"));
        runSynchronize();
        ASSERT_EQ(rows(QStringLiteral("disc_items"), QStringLiteral("D5002")), 0);
        // A title added again would find this run's cover file.
        QDir(CollectionItem::itemCoversDirectoryPathForId(QStringLiteral("D5002"))).removeRecursively();
    }
}

// A cover the image host answered with 404, a reset connection, an empty 200 or an endless
// body used to fail the add like a lost connection, so the title never arrived and every later
// run ended with "Synchronization Error".
TEST_F(FaultMatrixTest, ACoverThatFailsInTransitLeavesTheTitleWithoutItUntilItArrives)
{
    using ImageFault = FakeTitleService::ImageFault;
    struct Case {
        const char *name;
        int status;
        ImageFault fault;
    };
    const Case cases[] = {{"404", 404, ImageFault::None},
                          {"connection reset", 200, ImageFault::Drop},
                          {"empty 200", 200, ImageFault::EmptyBody},
                          {"larger than any cover", 200, ImageFault::Oversize}};
    settings().defs().setValue(QStringLiteral("SyncUpdateProfiles"), true);
    settings().setSynchronizationCoverSize(3);
    // The title has a front cover only.
    QStringList covers;
    for (int size = 0; size <= 3; ++size)
        covers.append(QStringLiteral("d5002-front-%1.jpg").arg(size));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString &cover : covers) {
            service->setImageStatus(cover, c.status);
            service->setImageFault(cover, c.fault);
        }
        service->addTitleFromAnotherDevice(username, QStringLiteral("D5002"));

        QStringList lines;
        EXPECT_FALSE(runSynchronizeLogging(lines)) << alerts.join(u',').toStdString();
        ASSERT_EQ(rows(QStringLiteral("disc_items"), QStringLiteral("D5002")), 1);
        EXPECT_LT(storedDisc(QStringLiteral("D5002"))->frontCoverSize(), 0);
        EXPECT_EQ(settings().synchronizedTimestamp().toStdString(), serviceStamp().toStdString());
        EXPECT_FALSE(lines.filter(service->imageUrl(QStringLiteral("d5002-front-3.jpg"))).isEmpty())
            << lines.join(u'\n').toStdString();

        // Served again: the next run that compares the lists fetches it.
        for (const QString &cover : covers) {
            service->setImageStatus(cover, 200);
            service->setImageFault(cover, ImageFault::None);
        }
        runSynchronize(true);
        EXPECT_EQ(storedDisc(QStringLiteral("D5002"))->frontCoverSize(), 3);
        for (const QString &alert : alerts)
            EXPECT_EQ(alert, QStringLiteral("Already Synchronized"));

        service->removeTitleFromAnotherDevice(username, QStringLiteral("D5002"));
        runSynchronize();
        ASSERT_EQ(rows(QStringLiteral("disc_items"), QStringLiteral("D5002")), 0);
        // A title added again would find this run's cover file.
        QDir(CollectionItem::itemCoversDirectoryPathForId(QStringLiteral("D5002"))).removeRecursively();
    }
}

// A report of 531 titles the service could not give named every id in one alert, whose OK
// button ended off-screen: it says how many and names the first few.
TEST_F(FaultMatrixTest, ManySkippedTitlesAreCountedAndTheFirstFewNamed)
{
    QStringList unloadable;
    for (int index = 0; index < 8; ++index)
        unloadable << QStringLiteral("-%1").arg(index + 1);
    for (const QString &id : unloadable) {
        service->addUnloadableDiscTitle(id);
        service->addTitleFromAnotherDevice(username, id);
    }
    alertMessages.clear();
    runSynchronize();
    ASSERT_EQ(alerts, QStringList{QStringLiteral("Some Titles Were Skipped")});
    const QString message = alertMessages.value(0);
    EXPECT_TRUE(message.contains(QStringLiteral("8 titles"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("and 3 more"))) << message.toStdString();
    int named = 0;
    for (const QString &id : unloadable)
        named += message.contains(QStringLiteral(" ") + id + QStringLiteral(",")) || message.contains(id + QStringLiteral(" and")) ? 1 : 0;
    EXPECT_EQ(named, 5) << message.toStdString();
}

// A title the service lists but cannot give used to end every run with an error, so the titles
// after it were never added.
TEST_F(FaultMatrixTest, ATitleThatCannotBeLoadedIsSkippedAndTriedAgain)
{
    const QStringList unloadable{QStringLiteral("-1"), QStringLiteral("../../x"), QStringLiteral("9223372036854775808")};
    for (const QString &id : unloadable) {
        service->addUnloadableDiscTitle(id);
        service->addTitleFromAnotherDevice(username, id);
    }
    const QStringList good = service->addGeneratedDiscTitles(QStringLiteral("K"), 2);
    for (const QString &id : good)
        service->addTitleFromAnotherDevice(username, id);
    const QString stampBefore = settings().synchronizedTimestamp();

    runSynchronize();
    for (const QString &id : good)
        EXPECT_EQ(rows(QStringLiteral("disc_items"), id), 1) << id.toStdString();
    for (const QString &id : unloadable)
        EXPECT_EQ(rows(QStringLiteral("disc_items"), id), 0) << id.toStdString();
    // Told once, naming them; the run does not count as complete.
    ASSERT_EQ(alerts.size(), 1) << alerts.join(u',').toStdString();
    EXPECT_EQ(alerts.first(), QStringLiteral("Some Titles Were Skipped"));
    EXPECT_EQ(settings().synchronizedTimestamp(), stampBefore);

    // The next run tries them again, without telling again.
    const qsizetype from = logSize();
    runSynchronize();
    EXPECT_TRUE(service->commandLog().mid(from).contains(QStringLiteral("LoadDiscTitleAndPersonalDataById")));
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(u',').toStdString();
    for (const QString &id : good)
        EXPECT_EQ(rows(QStringLiteral("disc_items"), id), 1) << id.toStdString();

    // Once the service lets them go, the run completes.
    for (const QString &id : unloadable)
        service->removeTitleFromAnotherDevice(username, id);
    runSynchronize();
    EXPECT_EQ(settings().synchronizedTimestamp().toStdString(), serviceStamp().toStdString());
}

} // namespace fault_matrix
} // namespace
} // namespace filvano::test
