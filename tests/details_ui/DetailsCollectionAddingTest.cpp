#include "DetailsActionsFixture.h"

#include "ui/services/CollectionActionsInteractor.h"
#include "details/DetailsCollectionAdding.h"
#include "model/DiscItem.h"
#include "personal/PersonalDataEditorViewController.h"
#include "platform/foundation/DispatchQueue.h"
#include "settings/TitleDefaultsSettings.h"
#include "ui/services/DetailsCollaborators.h"

#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace filvano::test {
namespace {

// Adding on its own: the host records what the screen is asked to do; the lock answers as the
// test says.
class DetailsCollectionAddingTest : public DetailsActionsTest {
protected:
    std::unique_ptr<DetailsCollectionAdding> makeAdding(const CollectionItemPtr &item)
    {
        DetailsCollectionAdding::Host host;
        host.item = [item] { return item; };
        host.inCollection = [] { return false; };
        host.withEditingLock = [this, item](std::function<void(const CollectionItemPtr &)> granted) {
            if (lockGranted)
                granted(item);
        };
        host.presentEditor = [this](platform::ViewController *editor) {
            presented.reset(editor);
            calls << "present";
        };
        host.closeChooser = [this] { calls << "close chooser"; };
        host.getBack = [this] { calls << "back"; };
        host.leaveEditor = [this] { calls << "leave editor"; };
        host.interactorOutput = [] { return std::shared_ptr<CollectionActionsInteractorOutput>(); };
        return std::make_unique<DetailsCollectionAdding>(std::move(host));
    }

    bool added(const QString &id)
    {
        return platform::DispatchQueue::drainMain(std::chrono::seconds(20),
                                                  [this, id] { return service->account(username).discTitles.contains(id); });
    }

    bool lockGranted = true;
    QStringList calls;
    std::unique_ptr<platform::ViewController> presented;
};

// The personalization the user chose decides: defaults add at once and leave, the editor is
// presented; a refused lock does nothing.
TEST_F(DetailsCollectionAddingTest, ThePersonalizationChoiceDecidesHowTheTitleIsAdded)
{
    const auto previous = std::exchange(DetailsCollaborators::shared().internetConnectionAvailable, [] { return true; });
    auto adding = makeAdding(DiscItem::discTitleWithServiceId(QStringLiteral("D5002")));

    lockGranted = false;
    adding->addToCollectionBarButtonDidPress();
    EXPECT_TRUE(calls.isEmpty());

    lockGranted = true;
    TitleDefaultsSettings::shared().setPersonalizationType(2);
    adding->addToCollectionBarButtonDidPress();
    EXPECT_EQ(calls, QStringList{"present"});
    EXPECT_TRUE(dynamic_cast<PersonalDataEditorViewController *>(presented.get()));

    calls.clear();
    TitleDefaultsSettings::shared().setPersonalizationType(0);
    adding->addToCollectionBarButtonDidPress();
    EXPECT_EQ(calls, QStringList{"back"});
    EXPECT_TRUE(added(QStringLiteral("D5002")));
    DetailsCollaborators::shared().internetConnectionAvailable = previous;
}

// Done in the personalization editor leaves it and the screen and adds the title.
TEST_F(DetailsCollectionAddingTest, TheEditorsDoneAddsTheTitle)
{
    const auto previous = std::exchange(DetailsCollaborators::shared().internetConnectionAvailable, [] { return true; });
    auto adding = makeAdding(DiscItem::discTitleWithServiceId(QStringLiteral("D5002")));
    TitleDefaultsSettings::shared().setPersonalizationType(2);
    adding->addToCollectionBarButtonDidPress();
    auto *editor = dynamic_cast<PersonalDataEditorViewController *>(presented.get());
    ASSERT_TRUE(editor);
    editor->loadViewIfNeeded();
    editor->doneButtonDidPress();
    EXPECT_EQ(calls, (QStringList{"present", "leave editor", "back"}));
    EXPECT_TRUE(added(QStringLiteral("D5002")));
    DetailsCollaborators::shared().internetConnectionAvailable = previous;
}

// The editor finishing with nothing to add still closes it and the screen; an empty add hands
// nothing to the interactor.
TEST_F(DetailsCollectionAddingTest, FinishingWithoutItemsClosesAndAddsNothing)
{
    auto adding = makeAdding(DiscItem::discTitleWithServiceId(QStringLiteral("D5002")));
    adding->personalizationDidFinish({});
    EXPECT_EQ(calls, (QStringList{"leave editor", "back"}));
    adding->addCollectionItems({nullptr});
    ASSERT_TRUE(adding->interactor());
    EXPECT_FALSE(adding->interactor()->isAdding());
}

} // namespace
} // namespace filvano::test
