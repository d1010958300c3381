/*
 * Drives the filters screen by calling its controllers directly, then checks both ends of the
 * account: the filter list in this device's settings and the preference document held by the fake
 * service. An edit made in a controller marks the document as not uploaded, and waitForUpload()
 * runs the main queue until that mark and the sync work are gone, so it has to come before the
 * service is read. Changes from elsewhere take the opposite path: they are placed on the service
 * and brought in by synchronize().
 */
#include "FullSyncFixture.h"

#include "collection/FilterModel.h"
#include "collection/PreferencesContainer.h"
#include "database/VOVovazuduZeridav.h"
#include "filters/FiltersChooser.h"
#include "filters/FiltersController.h"
#include "platform/views/NavigationController.h"
#include "settings/ConfConstants.h"

#include <memory>
#include <sqlite3.h>

namespace filvano::test {
namespace {

const QString filtersDocument = ConfServiceConstant::filtersType;
const QString savedFiltersKey = QStringLiteral("all_filters");
// Shared by every filter built here, so the two copies of A1 in the merge test are identical, date
// included.
const QString changedOn = QStringLiteral("3/4/2024 9:00:00 AM");

// Builds a filter in the map form that both the settings and the XML generator take. Its single
// condition is a tag made from the lower-cased id: "B2" gets the tag "b2".
QVariantMap savedFilter(const QString &uuid, const QString &name)
{
    return {{FilterModel::filterItemsKey,
             QVariantMap{{QStringLiteral("tags"), QVariantList{QVariant(uuid.toLower())}}}},
            {FilterModel::uuidKey, uuid},
            {FilterModel::dataChangedKey, changedOn},
            {FilterModel::filterNameKey, name}};
}

// The filters screen of a signed-in device, driven as the user would, against the fake service.
class FiltersScreenSyncTest : public FullSyncTest {
protected:
    void SetUp() override
    {
        FullSyncTest::SetUp();
        // The assignment inside the argument keeps a raw pointer to the same controller the
        // navigation receives. Tests that rebuild the screen replace both together, so the pointer
        // never refers to the earlier screen.
        navigation = std::make_unique<platform::NavigationController>(controller = new FiltersController({}));
        (void)controller->view();
    }
    void TearDown() override
    {
        // The screen goes first, then list reloads still running are waited for, so none is at
        // work while the base fixture tears down.
        navigation.reset();
        VOVovazuduZeridav::sharedManager().collectionList().reloadQueue().waitUntilAllOperationsAreFinished();
        FullSyncTest::TearDown();
    }
    static QVariantList localFilters() { return settings().defs().value(savedFiltersKey).toList(); }
    // A document with no entry reads as false, that is, as uploaded.
    bool unuploaded() const { return settings().unuploadedPreferencesFlagsInfo().value(filtersDocument).toBool(); }
    void waitForUpload()
    {
        // All three must hold at once: mark cleared, no run in progress, queue empty. An edit must
        // have set the mark or queued its work before this is called, or the wait ends at once.
        ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(30), [this] {
            return !unuploaded() && !manager().runValues().isSyncing() && manager().queue().observedOperationCount() == 0;
        }));
    }
    QString serviceDocument() const { return QString::fromUtf8(service->preferenceDocument(username, filtersDocument)); }
    // Null when another controller is on top, so the tests' check of the result also proves that
    // the editor opened.
    FiltersChooser *editorOnTop() const { return dynamic_cast<FiltersChooser *>(navigation->topViewController()); }

    FiltersController *controller = nullptr;
    std::unique_ptr<platform::NavigationController> navigation;
};

TEST_F(FiltersScreenSyncTest, ANewYearFilterNarrowsTheListAndReachesTheService)
{
    auto &db = VOVovazuduZeridav::sharedManager();
    // One year below the range 1990 to 1999, one inside and one above, so each bound has a title
    // to exclude.
    const QByteArray sql = "insert into disc_items (id_on_server, title, production_year) values "
                           "('Y1', 'Early', 1985), ('Y2', 'Inside', 1994), ('Y3', 'Late', 2003)";
    ASSERT_TRUE(db.executeSQLQuery([&] { sqlite3_exec(db.sqliteDatabase(), sql.constData(), nullptr, nullptr, nullptr); }).ok());

    controller->newFilterPressed();
    FiltersChooser *editor = editorOnTop();
    ASSERT_TRUE(editor);
    // Hands over the range as a finished choice. The key "year" is expected in the document as the
    // type "Year".
    editor->rangeChooser(nullptr, QStringLiteral("1990"), QStringLiteral("1999"), {}, false, QStringLiteral("year"));
    editor->donePressed();
    waitForUpload();

    const QString document = serviceDocument();
    EXPECT_TRUE(document.contains(QStringLiteral("<Predicate><Type>Year</Type><From>1990</From><To>1999</To></Predicate>")))
        << document.toStdString();
    // The test never selects the new filter, yet the reload below narrows the list only if it is
    // active.
    EXPECT_TRUE(document.contains(QStringLiteral("<Selected>True</Selected>")));
    ASSERT_EQ(localFilters().size(), 1);
    EXPECT_FALSE(localFilters().first().toMap().contains(FilterModel::offlineKey));

    bool reloaded = false;
    // The reload finishes asynchronously, so the ids are read only after its completion has run on
    // the main queue.
    db.collectionList().reloadCollectionItemsWithCompletion([&reloaded] { reloaded = true; });
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(10), [&reloaded] { return reloaded; }));
    QStringList ids;
    for (const auto &record : db.collectionList().collectionItemsQueue())
        ids << record->serviceId();
    EXPECT_TRUE(ids.contains(QStringLiteral("Y2")));
    EXPECT_FALSE(ids.contains(QStringLiteral("Y1")));
    EXPECT_FALSE(ids.contains(QStringLiteral("Y3")));
}

TEST_F(FiltersScreenSyncTest, AFilterMergedWhileTheScreenIsOpenSurvivesADeletion)
{
    settings().defs().setValue(savedFiltersKey, QVariantList{savedFilter(QStringLiteral("A1"), QStringLiteral("Mine"))});
    // The controller from SetUp() was built before A1 was stored, so the screen is built again to
    // start with it.
    navigation = std::make_unique<platform::NavigationController>(controller = new FiltersController({}));
    (void)controller->view();
    // Another device adds B2; a synchronisation merges it while the screen stays open.
    const QVariantList there{savedFilter(QStringLiteral("A1"), QStringLiteral("Mine")),
                             savedFilter(QStringLiteral("B2"), QStringLiteral("From another device"))};
    service->setPreferenceDocumentFromAnotherDevice(
        username, filtersDocument, PreferencesContainer::generateFiltersXMLDataWithFiltersInfo(there, QString()));
    synchronize();
    // Proves that B2 arrived, so the single filter left later is the result of the deletion and
    // not of a failed merge.
    ASSERT_EQ(localFilters().size(), 2);

    controller->setEditing(true, false);
    // Row 0 is A1. A screen still working from its list before the merge would save that list
    // minus A1, which is empty, and B2 would be lost here and on the service.
    controller->commitEditingStyle(controller->tableView(), platform::TableViewCell::EditingStyle::Delete,
                                   platform::IndexPath(controller->sectionIndex(FiltersController::filtersSection), 0));
    waitForUpload();
    ASSERT_EQ(localFilters().size(), 1);
    EXPECT_EQ(localFilters().first().toMap().value(FilterModel::uuidKey), QStringLiteral("B2"));
    EXPECT_TRUE(serviceDocument().contains(QStringLiteral("<UUID>B2</UUID>")));
    EXPECT_FALSE(serviceDocument().contains(QStringLiteral("<UUID>A1</UUID>")));
}

TEST_F(FiltersScreenSyncTest, ARenamedFilterKeepsAPredicateThisDeviceCannotRead)
{
    const QString unreadable = QStringLiteral("<Predicate><Type>Mood</Type><Value>Calm</Value></Predicate>");
    QVariantMap there = savedFilter(QStringLiteral("C3"), QStringLiteral("Calm ones"));
    // The predicate travels as raw XML text beside the readable ones. The check on the generated
    // document below makes sure it is really there before the round trip starts.
    there.insert(FilterModel::unreadPredicatesKey, QStringList{unreadable});
    const QByteArray document = PreferencesContainer::generateFiltersXMLDataWithFiltersInfo({there}, QString());
    ASSERT_TRUE(QString::fromUtf8(document).contains(unreadable));
    service->setPreferenceDocumentFromAnotherDevice(username, filtersDocument, document);
    synchronize();
    ASSERT_EQ(localFilters().size(), 1);
    navigation = std::make_unique<platform::NavigationController>(controller = new FiltersController({}));
    (void)controller->view();

    controller->setEditing(true, false);
    // While editing, selecting a row opens the filter in the editor.
    controller->didSelectRowAtIndexPath(controller->tableView(),
                                        platform::IndexPath(controller->sectionIndex(FiltersController::filtersSection), 0));
    FiltersChooser *editor = editorOnTop();
    ASSERT_TRUE(editor);
    editor->textField()->setText(QStringLiteral("Quiet ones"));
    // Only the name was changed, but the filter is saved and uploaded again, so the raw predicate
    // has to survive the merge, the editor and the new document.
    editor->donePressed();
    waitForUpload();
    const QString sent = serviceDocument();
    EXPECT_TRUE(sent.contains(QStringLiteral("<FilterName>Quiet ones</FilterName>"))) << sent.toStdString();
    EXPECT_TRUE(sent.contains(unreadable)) << sent.toStdString();
}

} // namespace
} // namespace filvano::test
