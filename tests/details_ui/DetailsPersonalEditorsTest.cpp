#include "DetailsActionsFixture.h"

#include "details/DetailsPersonalEditors.h"
#include "model/DiscItem.h"
#include "personal/FVLentToViewController.h"
#include "personal/PersonalDataEditorViewController.h"
#include "platform/views/IndexPath.h"
#include "platform/views/TableView.h"
#include "platform/views/ViewController.h"
#include "ui/controls/Chooser.h"

#include <QStringList>
#include <QVariantMap>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace filvano::test {
namespace {

// The editors on their own: the host records what the screen is asked to do; the lock answers
// as the test says.
class DetailsPersonalEditorsTest : public DetailsActionsTest {
protected:
    std::unique_ptr<DetailsPersonalEditors> makeEditors(const CollectionItemPtr &item)
    {
        DetailsPersonalEditors::Host host;
        host.item = [item] { return item; };
        host.storedInCatalogue = [] { return false; };
        host.collectionView = [] { return nullptr; };
        host.presentEditor = [this](platform::ViewController *editor, const QRectF &, bool, platform::BarButtonItem *) {
            presented.reset(editor);
            calls << "present";
        };
        host.closeEditor = [this] { calls << "close"; };
        host.removeCurrentSheets = [this] { calls << "remove sheets"; };
        host.setCurrentSheet = [](FVActionSheetViewController *) {};
        host.withEditingLock = [this, item](std::function<void(const CollectionItemPtr &)> granted) {
            if (lockGranted)
                granted(item);
        };
        host.barButton = [](int) { return nullptr; };
        host.showProgress = [this](const QString &) { calls << "progress"; };
        host.hideProgress = [this] { calls << "hide progress"; };
        host.reload = [this](bool covers) { calls << (covers ? "reload with covers" : "reload"); };
        return std::make_unique<DetailsPersonalEditors>(&owner, std::move(host));
    }

    bool lockGranted = true;
    QStringList calls;
    platform::ViewController owner;
    std::unique_ptr<platform::ViewController> presented;
};

// A switch field: the option already set keeps the chooser open and stores nothing; the other
// one is set on the record, and an upload the synchroniser refuses (the title is not stored)
// makes the screen show the stored record again instead of a value that only looks saved.
TEST_F(DetailsPersonalEditorsTest, ASwitchStoresOnlyAChangeAndARefusedUploadReloads)
{
    const CollectionItemPtr item = DiscItem::discTitleWithServiceId(QStringLiteral("D5001"));
    auto editors = makeEditors(item);
    editors->changeBoolValue(QStringLiteral("_invisible_to_friends"), QStringLiteral("Inv. to Friends"), {});
    auto *chooser = dynamic_cast<Chooser *>(presented.get());
    ASSERT_TRUE(chooser);
    EXPECT_EQ(calls, (QStringList{"remove sheets", "present"}));
    chooser->loadViewIfNeeded();
    const auto pick = [chooser](bool value) {
        const int section = int(chooser->sections().indexOf(Chooser::rItems));
        const QVariantList items = chooser->items();
        for (int row = 0; row < items.size(); ++row)
            if (items.at(row).toMap().value(QStringLiteral("value")).toBool() == value)
                chooser->didSelectRowAtIndexPath(chooser->tableView(), platform::IndexPath(section, row));
    };
    calls.clear();
    pick(false);
    EXPECT_TRUE(calls.isEmpty());
    pick(true);
    EXPECT_EQ(item->value(QStringLiteral("_invisible_to_friends")).toLongLong(), 1);
    EXPECT_EQ(calls, (QStringList{"hide progress", "reload", "close"}));
}

// Lending: a refused lock opens nothing; a title not lent out opens the lend screen.
TEST_F(DetailsPersonalEditorsTest, LendingWaitsForTheLockAndOpensTheLendScreen)
{
    const CollectionItemPtr item = DiscItem::discTitleWithServiceId(QStringLiteral("D5001"));
    auto editors = makeEditors(item);
    lockGranted = false;
    editors->changeLentFromMenu();
    EXPECT_EQ(calls, QStringList{"remove sheets"});
    EXPECT_FALSE(presented);

    lockGranted = true;
    calls.clear();
    editors->changeLentFromMenu();
    EXPECT_EQ(calls, (QStringList{"remove sheets", "present"}));
    EXPECT_TRUE(dynamic_cast<FVLentToViewController *>(presented.get()));
}

// The purchase editor shows the purchase and value fields of the shown record; its Done closes it.
TEST_F(DetailsPersonalEditorsTest, ThePurchaseEditorShowsItsFieldsAndDoneClosesIt)
{
    auto editors = makeEditors(DiscItem::discTitleWithServiceId(QStringLiteral("D5001")));
    editors->changePurchaseData({});
    auto *editor = dynamic_cast<PersonalDataEditorViewController *>(presented.get());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->personalDataFieldsSubset().fieldTypes(), PersonalDataFieldsSubset::purchasedAndValuePer().fieldTypes());
    ASSERT_EQ(editor->collectionItems().size(), 1);
    EXPECT_EQ(editor->collectionItems().first()->serviceId(), QStringLiteral("D5001"));
    calls.clear();
    editor->loadViewIfNeeded();
    editor->doneButtonDidPress();
    EXPECT_EQ(calls, QStringList{"close"});
}

// No shown record: the editors that need one open nothing.
TEST_F(DetailsPersonalEditorsTest, WithoutARecordNothingOpens)
{
    auto editors = makeEditors(nullptr);
    editors->changeGroup({});
    editors->changeComboboxValue(QStringLiteral("_type"), {});
    editors->changeBoolValue(QStringLiteral("_invisible_to_friends"), {}, {});
    editors->changePurchaseData({});
    editors->changeCategories({});
    editors->changeCountry({});
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_FALSE(presented);
}

} // namespace
} // namespace filvano::test
