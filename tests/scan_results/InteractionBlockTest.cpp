// The application-wide input block: counted, released on every path, nothing gets through.
#include "ScreenHarness.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/views/Button.h"
#include "platform/views/EventSimulator.h"
#include "platform/views/InteractionBlock.h"
#include "platform/views/TextField.h"
#include "platform/views/View.h"

#include <QLineEdit>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <stdexcept>

using namespace platform;

namespace {

// A small scene with a button and a text field shows whether input gets through while
// InteractionBlock objects are held. Taps raise a counter and typed keys would show up in the
// field, so both effects can be compared before, during and after a block. The other tests need no
// scene: they follow the hold count through early release, moves, an exception and a release on a
// worker thread.
struct BlockScene {
    View root{QRectF(0, 0, 300, 200)};
    Button *button = new Button(Button::Type::System, &root);
    TextField *field = new TextField(&root);
    int taps = 0;
    BlockScene()
    {
        button->setFrame(QRectF(10, 10, 100, 40));
        field->setFrame(QRectF(10, 80, 200, 30));
        button->setTitle(QStringLiteral("Send"), Control::Normal);
        button->addAction(Control::TouchUpInside, [this](Control *) { ++taps; });
        root.show();
        // Work queued by showing the view is run before a test sends its first tap.
        EventSimulator::drainMainQueue();
    }
};

} // namespace

TEST(InteractionBlockTest, TapsAndKeysAreIgnoredOnlyWhileAnyBlockIsHeld)
{
    BlockScene scene;
    EventSimulator::tapCenter(scene.button);
    ASSERT_EQ(scene.taps, 1);
    {
        InteractionBlock report;
        // The optional lets this second block end in mid-scope, while report lasts until the
        // closing brace.
        std::optional<InteractionBlock> check(std::in_place);
        EXPECT_TRUE(InteractionBlock::isIgnoringInteractionEvents());
        EventSimulator::tapCenter(scene.button);
        scene.field->becomeFirstResponder();
        EventSimulator::typeText(scene.field->editor(), QStringLiteral("abc"));
        // The counter still stands at 1 from the tap made before the blocks.
        EXPECT_EQ(scene.taps, 1);
        EXPECT_EQ(scene.field->text(), QString());

        // One owner ending its block leaves the other's in force.
        check.reset();
        EXPECT_EQ(InteractionBlock::holdCount(), 1);
        EventSimulator::tapCenter(scene.button);
        EXPECT_EQ(scene.taps, 1);
    }
    EXPECT_FALSE(InteractionBlock::isIgnoringInteractionEvents());
    EventSimulator::tapCenter(scene.button);
    EXPECT_EQ(scene.taps, 2);
}

TEST(InteractionBlockTest, EveryPathReleasesExactlyOnce)
{
    // An early release, a move and a thrown error each end the block once.
    {
        InteractionBlock block;
        block.release();
        // Releasing again must change nothing; a second decrement would take away another owner's
        // hold.
        block.release();
        EXPECT_EQ(InteractionBlock::holdCount(), 0);
    }
    {
        InteractionBlock first;
        // Moving passes the hold on: the count stays at 1 and the source no longer holds it.
        InteractionBlock moved(std::move(first));
        EXPECT_FALSE(first.isHeld());
        EXPECT_EQ(InteractionBlock::holdCount(), 1);
        InteractionBlock other;
        // Both objects hold a block here, so the count is 2. The assignment must give up the
        // target's own hold before or while taking over the other, leaving 1.
        other = std::move(moved);
        EXPECT_EQ(InteractionBlock::holdCount(), 1);
    }
    EXPECT_EQ(InteractionBlock::holdCount(), 0);
    try {
        // Unwinding destroys the block before the handler is entered, with no explicit release.
        InteractionBlock block;
        throw std::runtime_error("send failed");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(InteractionBlock::holdCount(), 0);
}

TEST(InteractionBlockTest, ReleasedOnAWorkerTheInputComesBackOnTheMainQueue)
{
    auto block = std::make_shared<InteractionBlock>();
    // The worker calls release itself, so the result does not depend on which thread drops the
    // last shared pointer.
    std::unique_ptr<QThread> worker(QThread::create([block]() mutable { block->release(); }));
    worker->start();
    worker->wait();
    // Once the worker has finished, the main queue is drained for up to five seconds until the
    // count reaches 0.
    EXPECT_TRUE(DispatchQueue::drainMain(std::chrono::seconds(5), [] { return InteractionBlock::holdCount() == 0; }));
}
