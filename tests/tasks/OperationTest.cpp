/*
 * Checks how a single operation reaches its one outcome and who gets to see it. An operation can
 * end through its own main(), through a cancel before it starts, or with an outcome taken over
 * from a strong dependency. Completions are registered before or after that end, and collectors
 * gather what they deliver, waiting a little longer for a wrong extra delivery. The last tests
 * cover the class names that lead the hashes and lock names.
 */
#include "ProbeOperation.h"

#include "platform/foundation/OperationQueue.h"
#include "service/tasks/TypeName.h"

#include <gtest/gtest.h>

namespace {

const platform::Error kFirstError(QStringLiteral("Test"), 1, QStringLiteral("first"));

// Ends with the outcome its options name; cancelled ones are cancelled before they start.
struct FixedOptions {
    // No error means success with the value 1.
    std::optional<platform::Error> error;
    bool finishTwice = false;
    QString optionsHash() const { return {}; }
};

class FixedOperation : public BaseOperation<int, FixedOptions> {
public:
    using BaseOperation::BaseOperation;

protected:
    void main() override
    {
        if (options().error)
            finish(CancellableAsyncResult<int>::failure(*options().error));
        else
            finish(CancellableAsyncResult<int>::success(1));
        // The second finish offers 2 where the first gave 1, so the value shows which of them
        // stood.
        if (options().finishTwice)
            finish(CancellableAsyncResult<int>::success(2));
    }
};

enum class Outcome { Success, Failure, Cancelled };

std::shared_ptr<FixedOperation> fixed(Outcome outcome)
{
    auto operation = std::make_shared<FixedOperation>(
        FixedOptions{outcome == Outcome::Failure ? std::optional(kFirstError) : std::nullopt});
    // The cancel comes before the operation is queued, so the outcome doesn't depend on how soon a
    // worker would have picked it up.
    if (outcome == Outcome::Cancelled)
        operation->cancel();
    return operation;
}

TEST(BaseOperationTest, CancelledBeforeStartEndsCancelledWithoutRunningMain)
{
    // The probe's gate is open by default, so a main() that did start would run through and be
    // counted.
    auto probe = std::make_shared<Probe>();
    auto operation = std::make_shared<ProbeOperation>(ProbeOptions{QStringLiteral("a"), probe});
    ResultCollector<int> collector;
    operation->addCompletion(nullptr, collector.callback());
    operation->cancel();
    // The repeated cancel must have no effect: didCancel() is counted once for both calls.
    operation->cancel();
    EXPECT_EQ(probe->didCancelCalls, 1);

    platform::OperationQueue queue;
    queue.addOperation(operation);
    const auto results = collector.wait(1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results.front().isCancelled());
    EXPECT_EQ(probe->mainCallCount(), 0);
    // The outcome is stored on the operation as well as delivered to the callback, even though
    // main() never ran.
    ASSERT_TRUE(operation->result());
    EXPECT_TRUE(operation->result()->isCancelled());
}

TEST(BaseOperationTest, StrongDependenciesHandTheirOutcomeOn)
{
    struct Case {
        const char *name;
        QList<Outcome> dependencies;
        // Applies to every dependency of the case.
        bool strong;
        Outcome expected;
    };
    // A success doesn't decide anything, so {Success, Cancelled} moves on to the cancelled one.
    // {Failure, Cancelled} stops at the failure. A plain dependency only delays the start, so its
    // failure leaves the dependent's own success in place.
    const Case cases[] = {
        {"failed strong dependency", {Outcome::Failure}, true, Outcome::Failure},
        {"failed plain dependency", {Outcome::Failure}, false, Outcome::Success},
        {"succeeded then cancelled", {Outcome::Success, Outcome::Cancelled}, true, Outcome::Cancelled},
        {"failed then cancelled: earliest decides", {Outcome::Failure, Outcome::Cancelled}, true, Outcome::Failure},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        platform::OperationQueue queue;
        // Left to itself this operation succeeds, so a failure or cancellation in its result can
        // only have come from a dependency.
        auto dependent = std::make_shared<FixedOperation>(FixedOptions{});
        ResultCollector<int> collector;
        dependent->addCompletion(nullptr, collector.callback());
        QList<std::shared_ptr<FixedOperation>> dependencies;
        for (const auto outcome : c.dependencies) {
            dependencies.append(fixed(outcome));
            dependent->addDependency(dependencies.last(), c.strong);
        }
        // Added first so that it has to wait for its dependencies.
        queue.addOperation(dependent);
        for (const auto &dependency : dependencies)
            queue.addOperation(dependency);

        const auto results = collector.wait(1);
        ASSERT_EQ(results.size(), 1u);
        const auto &result = results.front();
        switch (c.expected) {
        case Outcome::Success:
            EXPECT_TRUE(result.isSuccess());
            break;
        case Outcome::Failure:
            ASSERT_TRUE(result.isFailure());
            // The error has to arrive as the dependency gave it, not wrapped in one about the
            // dependency.
            EXPECT_EQ(result.error(), kFirstError);
            EXPECT_EQ(result.error().localizedDescription(), kFirstError.localizedDescription());
            break;
        case Outcome::Cancelled:
            EXPECT_TRUE(result.isCancelled());
            break;
        }
        // By the time its result is out, the dependent no longer holds on to its dependencies.
        EXPECT_TRUE(dependent->dependencies().isEmpty());
    }
}

TEST(BaseOperationTest, FirstFinishStandsAndEveryCallbackGetsItOnce)
{
    auto operation = std::make_shared<FixedOperation>(FixedOptions{std::nullopt, true});
    // Nothing to hand on before the operation has run; the end of the test checks that there is
    // afterwards.
    EXPECT_FALSE(operation->dependencyResult());
    ResultCollector<int> before;
    operation->addCompletion(nullptr, before.callback());

    platform::OperationQueue queue;
    queue.addOperation(operation);
    // Makes sure that the next callback is registered after the end. Without this wait it could be
    // an ordinary early registration.
    operation->waitUntilFinished();

    // Registered after the end: served with the stored result, on the queue asked for.
    auto serial = platform::DispatchQueue::createSerial(QStringLiteral("late"));
    ResultCollector<int> after;
    std::atomic<bool> onSerial{false};
    operation->addCompletion(serial.get(), [&](const CancellableAsyncResult<int> &result) {
        // Set before the result is added: once the collector's wait returns with that result, the
        // flag has its final value.
        onSerial = serial->isCurrent();
        after.add(result);
    });

    // One result each, holding 1 and not 2: the second finish neither replaced the stored outcome
    // nor called anyone again.
    for (auto *collector : {&before, &after}) {
        const auto results = collector->wait(1);
        ASSERT_EQ(results.size(), 1u);
        ASSERT_TRUE(results.front().isSuccess());
        EXPECT_EQ(results.front().value(), 1);
    }
    EXPECT_TRUE(onSerial);
    EXPECT_EQ(operation->result()->value(), 1);
    ASSERT_TRUE(operation->dependencyResult());
    EXPECT_TRUE(operation->dependencyResult()->isSuccess());
}

TEST(BaseOperationTest, HashAndLockNameLeadWithTheConcreteClass)
{
    auto probe = std::make_shared<Probe>();
    const ProbeOptions options{QStringLiteral("42-7"), probe};
    const auto first = std::make_shared<ProbeOperation>(options);
    const auto second = std::make_shared<ProbeOperation>(options);
    // The derived class adds no members, so the same options give the same "42-7" and only the
    // concrete class's name sets the two hashes apart.
    const auto other = std::make_shared<OtherProbeOperation>(options);
    EXPECT_EQ(first->operationHash(), QStringLiteral("ProbeOperation-42-7"));
    EXPECT_EQ(first->operationHash(), second->operationHash());
    EXPECT_EQ(other->operationHash(), QStringLiteral("OtherProbeOperation-42-7"));
    EXPECT_EQ(first->accessLockName(), QStringLiteral("ProbeOperation.accessLock"));
}

namespace nested {
// Nested in a named namespace inside the unnamed one, to give the type name two qualifiers to
// drop.
template <typename T>
struct Box {};
} // namespace nested

TEST(TypeNameTest, DropsNamespacesButKeepsTemplateArguments)
{
    EXPECT_EQ(unqualifiedTypeName(typeid(FixedOperation)), QStringLiteral("FixedOperation"));
    // Only the qualifiers before the outer name go; those inside the template argument stay. The
    // text is compared exactly, including the space between the closing brackets, so it also
    // depends on how the toolchain spells type names.
    EXPECT_EQ(unqualifiedTypeName(typeid(nested::Box<nested::Box<int>>)),
              QStringLiteral("Box<(anonymous namespace)::nested::Box<int> >"));
    EXPECT_EQ(unqualifiedTypeName(typeid(int)), QStringLiteral("int"));
}

} // namespace
