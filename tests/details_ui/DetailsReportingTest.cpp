/*
 * Runs DetailsReporting without a details screen behind it: the host callbacks that stand for
 * visible actions write a short word into one list, so a test reads both what was asked for and in
 * which order. Two fields steer the host, one giving the answer of the editing lock, the other
 * saying whether the delete question is confirmed. A test sets them, calls the reporting object
 * and compares the whole list, clearing it between steps because entries pile up.
 */
#include "DetailsActionsFixture.h"

#include "details/DetailsReporting.h"
#include "model/DiscItem.h"
#include "platform/views/ViewController.h"
#include "platform/foundation/OperationQueue.h"
#include "ui/services/LockForEditing.h"
#include "ui/controls/TextEditor.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace filvano::test {
namespace {

// Reporting on its own: the host records what the screen is asked to do; the lock answers as
// the test says.
class DetailsReportingTest : public DetailsActionsTest {
protected:
    // The item is captured by value, the rest through the fixture, so lockAnswer and confirmDelete
    // are read when a callback runs and may change after the object is made. A null item stands
    // for a screen without a record.
    std::unique_ptr<DetailsReporting> makeReporting(const CollectionItemPtr &item)
    {
        DetailsReporting::Host host;
        host.item = [item] { return item; };
        host.storedInCatalogue = [] { return false; };
        host.queue = [this]() -> platform::OperationQueue & { return queue; };
        host.reload = [this] { calls << "reload"; };
        host.contentView = [] { return nullptr; };
        host.footerCell = [] { return nullptr; };
        host.topCell = [] { return nullptr; };
        host.removeCurrentSheets = [this] { calls << "remove sheets"; };
        // The fixture takes ownership of the editor: it is deleted when another one is presented
        // or when the fixture goes.
        host.presentEditor = [this](platform::ViewController *editor, const QRectF &) {
            presented.reset(editor);
            calls << "present";
        };
        host.closeEditor = [this] { calls << "close"; };
        host.showProgress = [this](const QString &) { calls << "progress"; };
        host.hideProgress = [this] { calls << "hide progress"; };
        // A cancelled lock never calls granted, so the work waiting for it does not run. Any other
        // answer is handed on at once, within the same call.
        host.withEditingLock = [this, item](std::function<void(int, const CollectionItemPtr &)> granted) {
            if (lockAnswer != LockForEditing::Cancelled)
                granted(lockAnswer, item);
        };
        // The question is recorded before confirmed() runs, which puts "ask" ahead of "back after
        // deletion" in the list.
        host.askToDelete = [this](const QString &question, std::function<void()> confirmed) {
            calls << "ask " + question;
            if (confirmDelete)
                confirmed();
        };
        host.getBack = [this](bool afterDeletion) { calls << (afterDeletion ? "back after deletion" : "back"); };
        return std::make_unique<DetailsReporting>(&owner, std::move(host));
    }

    int lockAnswer = LockForEditing::NotNeeded;
    bool confirmDelete = false;
    QStringList calls;
    platform::OperationQueue queue;
    platform::ViewController owner;
    std::unique_ptr<platform::ViewController> presented;
};

// Removing: a cancelled lock does nothing; without a passcode the user is asked and only a
// confirmation goes back; a passcode just given removes without a second question.
TEST_F(DetailsReportingTest, RemovingAsksUnlessThePasscodeWasJustGiven)
{
    const CollectionItemPtr item = DiscItem::discTitleWithServiceId(QStringLiteral("D5001"));
    auto reporting = makeReporting(item);
    const QString ask = "ask " + item->deleteConformation();

    lockAnswer = LockForEditing::Cancelled;
    reporting->deleteCollectionItemIfNeeded();
    EXPECT_TRUE(calls.isEmpty());

    lockAnswer = LockForEditing::NotNeeded;
    reporting->deleteCollectionItemIfNeeded();
    EXPECT_EQ(calls, QStringList{ask});

    calls.clear();
    confirmDelete = true;
    reporting->deleteCollectionItemIfNeeded();
    EXPECT_EQ(calls, (QStringList{ask, "back after deletion"}));

    calls.clear();
    // confirmDelete is still true from the step before, so it is the absent "ask" entry that tells
    // the question was skipped.
    lockAnswer = LockForEditing::Passed;
    reporting->deleteCollectionItemIfNeeded();
    EXPECT_EQ(calls, QStringList{"back after deletion"});
}

// Playing: no trailer id, an unknown tag or no record open nothing.
TEST_F(DetailsReportingTest, PlayingWithoutSomethingToPlayOpensNothing)
{
    auto reporting = makeReporting(DiscItem::discTitleWithServiceId(QStringLiteral("D5001")));
    reporting->startPlaybackWithTag(1);
    reporting->startPlaybackWithTag(7);
    // With a null item each of these calls must return before it reaches a recording callback.
    auto none = makeReporting(nullptr);
    none->startPlaybackWithTag(2);
    none->reportIncorrectData();
    none->reportIncorrectDataInternal();
    none->addMissingData();
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_FALSE(owner.presentedViewController());
}

// The description editor: an empty text sends nothing and closes.
TEST_F(DetailsReportingTest, AnEmptyDescriptionSendsNothing)
{
    auto reporting = makeReporting(DiscItem::discTitleWithServiceId(QStringLiteral("D5001")));
    reporting->reportIncorrectDataInternal();
    ASSERT_EQ(calls, QStringList{"present"});
    auto *editor = dynamic_cast<TextEditor *>(presented.get());
    ASSERT_TRUE(editor);
    // The editor is held by the fixture and not shown in a window, so its view is loaded by hand
    // before Done is pressed.
    editor->loadViewIfNeeded();
    editor->donePressed();
    // Sending would be expected to show up as further entries, so exactly these two mean that the
    // editor just closed.
    EXPECT_EQ(calls, (QStringList{"present", "close"}));
}

} // namespace
} // namespace filvano::test
