/*
 * Runs add requests through the interactor against the test service and checks what comes back. A
 * request becomes a batch of copies, the add runs asynchronously, and its outcome reaches a
 * recording output through the main queue, which the tests have to drain. The fixture also catches
 * social posts and user properties through static hooks, set before each test and cleared after
 * it. Results are then compared with the recorded lists, the service's account and its command
 * log. One test replaces the add task with a held one, so that it decides when each completion
 * arrives.
 */
#include "sync/SyncAlerts.h"
#include "sync/SyncFixture.h"

#include "ui/services/CollectionActionsInteractor.h"
#include "adding/CollectionActionsPresenter.h"
#include "friends/SocialService.h"
#include "service/tasks/OperationCallback.h"
#include "service/tasks/OperationWrapper.h"
#include "service/tasks/TaskResult.h"

#include <QList>
#include <QScopeGuard>
#include <QStringList>
#include <memory>

namespace filvano::test {
namespace {

// What the screen heard, in order: "start D1,D2", "finish D1,D2", "succeed ...", "fail ...".
class RecordingOutput : public CollectionActionsInteractorOutput {
public:
    // All four callbacks append to one list, so a single comparison checks the ids, the kind of
    // call and the order between kinds.
    void addToCollectionDidStart(const QStringList &ids) override { heard.append("start " + ids.join(',')); }
    void addToCollectionDidFinish(const QStringList &ids) override { heard.append("finish " + ids.join(',')); }
    void addToCollectionDidSucceed(const QStringList &ids) override { heard.append("succeed " + ids.join(',')); }
    void addToCollectionDidFail(const QStringList &ids, const platform::Error &error) override
    {
        // The error text is part of the line, so a test can check that the service's message came
        // through, as in "fail D5001 Add refused".
        heard.append("fail " + ids.join(',') + " " + error.localizedDescription());
    }
    QStringList heard;
};

class CollectionActionsInteractorTest : public SyncTest {
protected:
    void SetUp() override
    {
        SyncTest::SetUp();
        SocialService::setPostObserver([this](const CollectionItemPtr &item, const QString &type, const QStringList &names) {
            // Names follow the type only when there are any, so a bare type in the list also shows
            // that the post named nobody.
            posts.append({item, type + (names.isEmpty() ? QString() : " " + names.join(','))});
        });
        CollectionActionsInteractor::setUserPropertySender(
            [this](const QString &name, const QString &value) { properties.append(name + "=" + value); });
        output = std::make_shared<RecordingOutput>();
        // Each test gets a new output and interactor. The test holds its own reference to the
        // output, so it can drop it in the middle of an add.
        interactor = CollectionActionsInteractor::instantiate(output);
    }
    void TearDown() override
    {
        // The interactor goes first, then the hooks. Both hooks capture the fixture, so they must
        // be cleared before it is destroyed or a later post would reach a dead object.
        interactor.reset();
        SocialService::setPostObserver({});
        CollectionActionsInteractor::setUserPropertySender({});
        SyncTest::TearDown();
    }

    // Runs the main queue until the add in flight has ended.
    void waitForAdd()
    {
        // Draining stops as soon as the add ends, or fails after 20 seconds. A failed ASSERT
        // leaves only this helper, and the calling test goes on. The idle wait then covers work
        // that continues after the add itself.
        ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [this] { return !interactor->isAdding(); }));
        waitForIdle();
    }

    static CollectionItemPtr disc(const QString &id, const QString &group = {})
    {
        // Without a group argument the item's group is left untouched, which idsOf prints as the
        // bare id.
        auto item = DiscItem::discTitleWithServiceId(id);
        if (!group.isEmpty())
            item->setGroupNameInternal(group);
        return item;
    }

    std::shared_ptr<RecordingOutput> output;
    std::shared_ptr<CollectionActionsInteractor> interactor;
    QList<std::pair<CollectionItemPtr, QString>> posts;
    QStringList properties;
};

// An add whose completions the test delivers, as often as it likes.
class HeldAdd : public OperationWrapper<AddToCollectionOperationResult> {
public:
    QString operationHash() const override { return QStringLiteral("held"); }
    bool isCancelled() const override { return false; }
    // Cancelling has no effect, so a held add ends only when the test calls succeed.
    void cancel() override {}
    // Completions are stored with their queue and not called here.
    void addCompletion(platform::DispatchQueue *queue, Callback callback) override { completions.append({queue, std::move(callback)}); }
    // Delivers an empty success to every stored completion. The list is not cleared, so a second
    // call reports the same add again.
    void succeed() const
    {
        for (const auto &completion : completions)
            completion.deliver(CancellableAsyncResult<AddToCollectionOperationResult>::success({}));
    }
    QList<OperationCallback<AddToCollectionOperationResult>> completions;
};

// Writes an item in group Films as "B1/Films", one without a group as "B1", and one with neither
// id nor group as an empty string.
QStringList idsOf(const CollectionItemList &items)
{
    QStringList ids;
    for (const auto &item : items)
        ids.append(item->serviceId() + (item->groupNameInternal().isEmpty() ? QString() : "/" + item->groupNameInternal()));
    return ids;
}

TEST_F(CollectionActionsInteractorTest, TheBatchHasOneCopyPerTitleAndChildrenAfterTheirParent)
{
    // Children travel in the parent's user info as a list wrapped in a QVariant. The parent is
    // changed in place and the same pointer is returned, so calls can be nested in the table.
    const auto withChildren = [](const CollectionItemPtr &parent, const CollectionItemList &children) {
        parent->setUserInfoValue(QVariant::fromValue(children), QStringLiteral("child_disc_items"));
        return parent;
    };
    struct Row {
        const char *name;
        CollectionItemList given;
        QStringList batch; // service id, "/group" when the copy has one
    };
    // In the third row B1 is in Films and brings C1 and C2. C1 had no group and C2 had Kids, and
    // both copies end up in Films, directly after their parent; C3 was given on its own and stays
    // last without a group. Two items without an id share the empty id, so they count as the same
    // title and leave one copy.
    const Row table[] = {
        {"same id twice", {disc("D1"), disc("D1")}, {"D1"}},
        {"two without an id", {CollectionItem::initWithServiceId({}), CollectionItem::initWithServiceId({})}, {""}},
        {"children carry the parent's group",
         {withChildren(disc("B1", "Films"), {disc("C1"), disc("C2", "Kids")}), disc("C3")},
         {"B1/Films", "C1/Films", "C2/Films", "C3"}},
        {"a parent without a group takes the child's away", {withChildren(disc("B2"), {disc("C4", "Kids")})}, {"B2", "C4"}},
        {"a child already in the batch is not added twice", {disc("C5"), withChildren(disc("B3"), {disc("C5")})}, {"C5", "B3"}},
    };
    for (const Row &row : table) {
        SCOPED_TRACE(row.name);
        const CollectionItemList batch = CollectionActionsInteractor::makeBatch(row.given);
        EXPECT_EQ(idsOf(batch), row.batch);
        for (const auto &copy : batch)
            EXPECT_TRUE(copy->isCloud());
        // The given records must stay as they were: only the copies are marked as cloud items, and
        // no pointer from the input may turn up in the batch.
        for (const auto &given : row.given) {
            EXPECT_FALSE(given->isCloud());
            EXPECT_FALSE(batch.contains(given)) << "copies, never the screen's records";
        }
    }
}

TEST_F(CollectionActionsInteractorTest, TwoTitlesAreAddedWithTheOutputsInOrder)
{
    interactor->addCollectionItems({disc("D5001"), disc("D5002")});
    // The ids are queued before addCollectionItems returns, so a screen can mark a title as being
    // added right away.
    EXPECT_TRUE(interactor->serviceIDInAddQueue("D5002"));
    // A request while adding is dropped silently.
    interactor->addCollectionItems({disc("D5003")});
    EXPECT_FALSE(interactor->serviceIDInAddQueue("D5003"));
    waitForAdd();

    // The end of the add is announced before its outcome, and D5003 appears nowhere because its
    // request was dropped.
    EXPECT_EQ(output->heard, (QStringList{"start D5001,D5002", "finish D5001,D5002", "succeed D5001,D5002"}));
    EXPECT_FALSE(interactor->serviceIDInAddQueue("D5001"));
    EXPECT_EQ(service->account(username).discTitles, (QStringList{"D5001", "D5002"}));
    EXPECT_TRUE(posts.isEmpty()) << "two titles post nothing";
    // The property is sent once for the whole batch, not once per title.
    EXPECT_EQ(properties, QStringList{"CollectionEmpty=False"});

    // A request after the completion is accepted.
    interactor->addCollectionItems({disc("D5003")});
    EXPECT_TRUE(interactor->isAdding());
    waitForAdd();
}

TEST_F(CollectionActionsInteractorTest, AStaleCompletionLeavesTheAddInFlightAlone)
{
    QList<std::shared_ptr<HeldAdd>> adds;
    // Each kept completion holds its task, so a held add holds itself until they go.
    const auto release = qScopeGuard([&adds] {
        // Clearing the completions breaks that circle. As a scope guard this also runs when an
        // ASSERT leaves the test early.
        for (const auto &add : std::as_const(adds))
            add->completions.clear();
    });
    // Each request now gets a new held add, so adds[0] belongs to the first request and adds[1] to
    // the second.
    interactor->setAddTaskRunner([&adds](const CollectionItemList &) {
        adds.append(std::make_shared<HeldAdd>());
        return CollectionActionsInteractor::AddTask(adds.last());
    });
    interactor->addCollectionItems({disc("D5001")});
    ASSERT_EQ(adds.size(), 1);
    adds[0]->succeed();
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [this] { return !interactor->isAdding(); }));
    waitForIdle();

    interactor->addCollectionItems({disc("D5002")});
    ASSERT_EQ(adds.size(), 2);
    // Removes the first add's lines and also "start D5002", which was heard when the second
    // request began. That is why the final list opens with a finish.
    output->heard.clear();
    // The first add reports once more while the second is in flight: it must not end the second.
    adds[0]->succeed();
    // The late completion travels through the main queue. Without draining it the checks below
    // would pass before it had run.
    platform::DispatchQueue::drainMain();
    EXPECT_TRUE(interactor->isAdding());
    EXPECT_TRUE(interactor->serviceIDInAddQueue("D5002"));
    EXPECT_TRUE(output->heard.isEmpty());

    adds[1]->succeed();
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [this] { return !interactor->isAdding(); }));
    waitForIdle();
    EXPECT_EQ(output->heard, (QStringList{"finish D5002", "succeed D5002"}));
}

// The post names the title as the add stored it; the given search result has no title and used
// to be posted as "Unknown title".
TEST_F(CollectionActionsInteractorTest, OneAddedTitleIsPostedAsStored)
{
    const auto given = disc("D5001");
    interactor->addCollectionItems({given});
    waitForAdd();
    ASSERT_EQ(posts.size(), 1);
    // The post must carry an item at all before its id and title can be read.
    ASSERT_TRUE(posts[0].first);
    EXPECT_EQ(posts[0].first->serviceId(), given->serviceId());
    EXPECT_EQ(posts[0].first->conclusiveTitle().toStdString(), "Harbour Lights: Season 1");
    EXPECT_EQ(posts[0].second, QStringLiteral("SocialPostTypeAddTitle"));
}

TEST_F(CollectionActionsInteractorTest, ARetryRightAfterAFailureRunsAnew)
{
    // The service answers this command with a failure until clearOverrides, and the message given
    // here becomes the error text that the output hears.
    service->setStatusOverride(QStringLiteral("PostAddTitleToCollectionExtended"), QStringLiteral("failed"),
                               QStringLiteral("Add refused"));
    interactor->addCollectionItems({disc("D5001")});
    // Waits only for the add to end and leaves out the idle wait of waitForAdd, so that the retry
    // starts as soon after the failure as possible.
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [this] { return !interactor->isAdding(); }));
    EXPECT_EQ(output->heard, (QStringList{"start D5001", "finish D5001", "fail D5001 Add refused"}));
    EXPECT_TRUE(posts.isEmpty());
    // A failed add neither posts nor reports the collection as filled.
    EXPECT_TRUE(properties.isEmpty());

    // The failed operation may still be registered: the retry must not receive its outcome.
    service->clearOverrides();
    output->heard.clear();
    interactor->addCollectionItems({disc("D5001")});
    waitForAdd();
    EXPECT_EQ(output->heard, (QStringList{"start D5001", "finish D5001", "succeed D5001"}));
    // Two commands in the log, the refused one and the retry, show that the retry reached the
    // service and was not answered from the first outcome.
    EXPECT_EQ(service->commandLog().count(QStringLiteral("PostAddTitleToCollectionExtended")), 2);
    EXPECT_EQ(service->account(username).discTitles, QStringList{"D5001"});
}

TEST_F(CollectionActionsInteractorTest, RefusedRequestsChangeNothing)
{
    // An empty request ends before it starts: no output is called and nothing is in flight.
    interactor->addCollectionItems({});
    EXPECT_FALSE(interactor->isAdding());

    AlertWindow alertWindow;
    // Holds the database with a job on the whole collection, so the next add meets a busy state
    // and is refused with an alert.
    ASSERT_TRUE(manager().runControl().beginWholeCollectionJob(true));
    interactor->addCollectionItems({disc("D5001")});
    EXPECT_FALSE(interactor->isAdding());
    const auto busy = alertWindow.top();
    ASSERT_TRUE(busy);
    EXPECT_EQ(busy->title, u"Database is busy");
    EXPECT_EQ(alertWindow.dismissAll().size(), 1);
    // Gives back the job taken above before waiting for idle.
    manager().runControl().endWholeCollectionJobWithError(std::nullopt, false, true);
    waitForIdle();

    // Neither refusal got as far as a start, so a screen has no progress display to take down.
    EXPECT_TRUE(output->heard.isEmpty());
    EXPECT_FALSE(service->commandLog().contains(QStringLiteral("PostAddTitleToCollectionExtended")));
}

TEST_F(CollectionActionsInteractorTest, AScreenThatWentAwayHearsNothing)
{
    interactor->addCollectionItems({disc("D5001")});
    // Drops the test's reference while the add is in flight. The title must still arrive in the
    // account, since the add does not depend on anyone listening.
    output.reset();
    // A presenter built without a screen must accept the null and hand back the very interactor it
    // was given.
    CollectionActionsPresenter presenter(nullptr, interactor);
    EXPECT_EQ(presenter.interactor(), interactor);
    waitForAdd();
    EXPECT_EQ(service->account(username).discTitles, QStringList{"D5001"});
}

} // namespace
} // namespace filvano::test
