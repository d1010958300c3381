/*
 * Renders the filter list, the filter editor, the range picker and the text field chooser once per
 * theme, and checks that each picture ends up on disk. SetUp stores two filters and the lists of
 * choices before a test builds a controller, so the screens have fixed content to show. Each test
 * then puts a controller on screen through show() and hands the result to save(). What the
 * pictures look like is not compared here; a test fails when the picture's path does not exist.
 */
#include "FiltersUiFixture.h"

#include "collection/FilterModel.h"
#include "collection/FilterPredicate.h"
#include "database/VOVovazuduZeridav.h"
#include "ui/controls/ChooserWithTextField.h"
#include "filters/FVRangeChooserViewController.h"
#include "filters/FiltersChooser.h"
#include "filters/FiltersController.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/NavigationController.h"
#include "platform/views/PopoverPresentation.h"
#include "ui/containers/FVBaseViewController.h"

#include <QFileInfo>

namespace {

// A year choice is a map with both ends as strings, while a genre choice carries a name and a
// localized name. The stored filters and the editor's source share these values.
const QVariantMap shownYears{{QStringLiteral("from"), QStringLiteral("1990")}, {QStringLiteral("to"), QStringLiteral("1999")}};
const QVariantMap shownDrama{{QStringLiteral("name"), QStringLiteral("Drama")}, {QStringLiteral("name_localized"), QStringLiteral("Drama")}};
const QVariantMap shownComedy{{QStringLiteral("name"), QStringLiteral("Comedy")}, {QStringLiteral("name_localized"), QStringLiteral("Comedy")}};

struct FiltersScreenshotTest : FiltersUiTest {
    void SetUp() override
    {
        // The base setup runs first and the base teardown last, so the seeding below stays inside
        // the base fixture's lifetime.
        FiltersUiTest::SetUp();
        VOVovazuduZeridav::resetSharedManager();
        // Answers by the name the source is asked for, each with its own shape: a string list, a
        // plain string or a map. A name that is not listed gives an invalid QVariant.
        const QHash<QString, QVariant> lists{
            {QStringLiteral("getAllYears"), QStringList{QStringLiteral("1985"), QStringLiteral("1990"), QStringLiteral("1995"),
                                                        QStringLiteral("1999"), QStringLiteral("2005"), QStringLiteral("2010")}},
            {QStringLiteral("getNotSpecifiedYear"), QStringLiteral("-1")},
            {QStringLiteral("getNotSpecifiedGenre"), QVariantMap{{QStringLiteral("name_localized"), QStringLiteral("Not Specified")}}},
        };
        // The lambda holds its own copy of the lists because it is called after SetUp has
        // returned, when a reference to the local would dangle.
        FilterPredicateHelper::setChoiceListSource([lists](const QString &name) { return lists.value(name); });
        const QVariantMap dramas{{FilterModel::filterItemsKey, QVariantMap{{QStringLiteral("genre"), QVariantList{shownDrama}}}},
                                 {FilterModel::filterNameKey, QStringLiteral("Dramas")},
                                 {FilterModel::uuidKey, QStringLiteral("A")},
                                 {FilterModel::dataChangedKey, QStringLiteral("2020-01-01 10:00:00")}};
        // Unlike the first filter this one has no name, just a placeholder, so the list is drawn
        // with both kinds of entry.
        const QVariantMap nineties{{FilterModel::filterItemsKey, QVariantMap{{QStringLiteral("year"), QVariantList{shownYears}}}},
                                   {FilterModel::filterPlaceholderKey, QStringLiteral("1990 - 1999")},
                                   {FilterModel::uuidKey, QStringLiteral("B")},
                                   {FilterModel::dataChangedKey, QStringLiteral("2020-01-01 10:00:00")}};
        defaults().defs().setValue(QStringLiteral("all_filters"), QVariantList{dramas, nineties});
        // Matches the uuid of the second stored filter, so the selection points at an entry that
        // exists.
        defaults().setSelectedFilterUUID(QStringLiteral("B"));
    }
    // Order matters: the screen goes first, then pending reloads finish, then the main queue gets
    // 50 ms for what they may have posted. Only after that are the choice source and the shared
    // manager replaced, so late work does not meet them half torn down.
    void TearDown() override
    {
        screen.reset();
        VOVovazuduZeridav::sharedManager().collectionList().reloadQueue().waitUntilAllOperationsAreFinished();
        platform::DispatchQueue::drainMain(std::chrono::milliseconds(50));
        // The source is set through a static call and would otherwise outlive this test with its
        // lists.
        FilterPredicateHelper::setChoiceListSource({});
        VOVovazuduZeridav::resetSharedManager();
        FiltersUiTest::TearDown();
    }
    // Uses EXPECT, so a missing picture is recorded and the remaining screens are still rendered.
    void save(const QString &name)
    {
        const QString path = screen->saveScreenshot(name);
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    }
    static QList<Harness::Theme> themes() { return {Harness::Theme::White, Harness::Theme::Black}; }
};

} // namespace

TEST_F(FiltersScreenshotTest, FiltersOnPhoneAndInATabletPopover)
{
    for (Harness::Theme theme : themes()) {
        // Built anew for each theme, because show() discards the previous harness together with
        // its screen.
        auto *filters = new FiltersController({});
        show(new platform::NavigationController(filters), Harness::Device::Phone, theme);
        save(QStringLiteral("filters"));
        filters->setEditing(true, false);
        // show() settled the screen before editing was switched on, so the changed rows need
        // another round before the picture.
        screen->settle();
        save(QStringLiteral("filters-editing"));

        // An empty controller fills the tablet screen and serves only as the popover's presenter
        // and anchor.
        auto *root = new FVBaseViewController;
        show(root, Harness::Device::Tablet, theme);
        auto *navigation = new platform::NavigationController(new FiltersController({}));
        // The style, source view and source rectangle are all set before present(), which needs
        // them to place the popover. The anchor is a 40 by 40 square at (40, 20) in the root's
        // view.
        navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::Popover);
        navigation->popoverPresentationController()->setSourceView(root->view());
        navigation->popoverPresentationController()->setSourceRect(QRectF(40, 20, 40, 40));
        root->present(navigation, false);
        screen->settle();
        save(QStringLiteral("filters"));
    }
}

TEST_F(FiltersScreenshotTest, EditorAndChoosers)
{
    for (Harness::Theme theme : themes()) {
        // An unnamed filter with two kinds of condition, one of them holding two genres, so the
        // editor shows both a range and a multiple choice.
        QVariantMap source{{FilterModel::filterItemsKey,
                            QVariantMap{{QStringLiteral("year"), QVariantList{shownYears}},
                                        {QStringLiteral("genre"), QVariantList{shownDrama, shownComedy}}}},
                           {FilterModel::filterPlaceholderKey, QStringLiteral("Filter 1")},
                           {FilterModel::uuidKey, QStringLiteral("C")},
                           {FilterModel::dataChangedKey, QStringLiteral("2020-01-01 10:00:00")}};
        show(new platform::NavigationController(new FiltersChooser(source, true, {})), Harness::Device::Phone, theme);
        save(QStringLiteral("filter-editor"));

        // The ends sit at positions 1 and 3 of five values. A range covering the whole list would
        // read as any, so the list reaches beyond both ends. No delegate is passed, since nothing
        // here presses done.
        auto *picker = new FVRangeChooserViewController(QStringLiteral("1990"), QStringLiteral("1999"),
                                                        QStringLiteral("-1"), false,
                                                        {QStringLiteral("1985"), QStringLiteral("1990"), QStringLiteral("1995"),
                                                         QStringLiteral("1999"), QStringLiteral("2005")},
                                                        QString(), nullptr, QStringLiteral("year"));
        picker->setTitle(QStringLiteral("Year"));
        show(new platform::NavigationController(picker), Harness::Device::Phone, theme);
        save(QStringLiteral("range-picker"));

        auto *chooser = new ChooserWithTextField({}, true);
        chooser->setTitle(QStringLiteral("Lent To"));
        chooser->setPlaceholder(QStringLiteral("(custom condition)"));
        chooser->setFixedValues({QStringLiteral("Ann"), QStringLiteral("Bruno"), QStringLiteral("Carla")});
        chooser->setFixedValuesTitle(QStringLiteral("Earlier entries"));
        show(new platform::NavigationController(chooser), Harness::Device::Phone, theme);
        save(QStringLiteral("text-field-chooser"));
    }
}
