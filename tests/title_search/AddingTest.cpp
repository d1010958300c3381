/*
 * Drives the title search screen from ticking a result to the title's arrival in the account,
 * along with its help, its edition warning and its presentation on phone and tablet. The tests
 * press controls or call the screen's handlers directly, then read the fake service's account, the
 * settings, the reported screens or rendered pixels. An add ends asynchronously, so its effects
 * are read only after the interactor has stopped adding and the screen has settled. The sheet
 * tests draw the window at reduced scales and compare colours, since the lines they look for
 * appear where an edge falls inside a pixel.
 */
#include "TitleSearchFixture.h"

#include "Contrast.h"

#include "adding/AddCollectionItemHelpViewController.h"
#include "adding/AddingScreens.h"
#include "adding/TitleSearchRules.h"
#include "adding/TitleSearchAdding.h"
#include "collection-ui/CollectionAddPanel.h"
#include "collection-ui/FVCollectionViewController.h"
#include "groups/GroupsViewController.h"
#include "personal/PersonalDataEditorViewController.h"
#include "platform/foundation/Device.h"
#include "platform/views/Registry.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/ImageView.h"
#include "platform/views/Switch.h"
#include "platform/views/Window.h"
#include "platform/views/Toolbar.h"
#include "platform/views/TableView.h"
#include "platform/views/SearchBar.h"
#include "platform/views/TextField.h"
#include "ui/theme/FVThemeManager.h"
#include "platform/views/NavigationController.h"
#include "ui/containers/Storyboard.h"

#include <QColor>
#include <QPoint>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QWidget>
#include <algorithm>
#include <utility>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

using TitleSearchRules::isCheckedKey;
using TitleSearchRules::isInDatabaseKey;
using TitleSearchRules::userInfoFlag;

// Adds to the search fixture the screens an add can lead to, the group list and the personal data
// editor, so that the search can open them by identifier.
class AddingTest : public TitleSearchTest {
protected:
    void SetUp() override
    {
        TitleSearchTest::SetUp();
        registerAddingScreens();
        platform::Registry::shared().registerController(GroupsViewController::storyboardIdentifier,
                                                        [] { return new GroupsViewController; }, QStringLiteral("Main"));
        platform::Registry::shared().registerController(PersonalDataEditorViewController::identifier,
                                                        [] { return new PersonalDataEditorViewController; }, QStringLiteral("Main"));
    }
    void TearDown() override
    {
        // The registry is shared by the whole process, so factories left in it would reach the
        // next test. It is cleared before the base tear-down, in the reverse order of SetUp().
        platform::Registry::shared().clear();
        TitleSearchTest::TearDown();
    }
    // The search as it opens the first time, its help over it; null when no help shows.
    AddCollectionItemHelpViewController *openSearchWithHelp(SearchCollectionItemViewController *&screen)
    {
        // Stored before the search opens, because the first appearance is when the screen decides
        // whether to show its help.
        settings().defs().setValue(SearchCollectionItemViewController::dontShowHelpKey, false);
        screen = openSearch(true);
        // `screen` is set whether or not the help shows. A missing or different presented
        // controller makes the cast null, and the caller asserts on the returned pointer.
        auto *navigation = dynamic_cast<platform::NavigationController *>(screen->navigationController()->presentedViewController());
        return navigation ? dynamic_cast<AddCollectionItemHelpViewController *>(navigation->topViewController()) : nullptr;
    }
    platform::ViewController *top(SearchCollectionItemViewController *screen) const
    {
        return screen->navigationController()->topViewController();
    }
    // Searches the movie "Quiet Water" (not stored) and checks it.
    SearchCollectionItemViewController *checkedQuietWater()
    {
        SearchCollectionItemViewController *screen = openSearch();
        // The number is the index of the title kind: 0 for discs, 1 for movies, 2 for series.
        search(screen, 1, QStringLiteral("Quiet Water"));
        EXPECT_EQ(resultCount(screen), 1);
        screen->results().checkButtonDidPress(0);
        return screen;
    }
    void finishAdd(SearchCollectionItemViewController *screen)
    {
        // The interactor stops adding before the rows need have caught up, so the idle wait and
        // the settling follow before a test reads marks or checks.
        EXPECT_TRUE(waitFor([&] { return !screen->adding().interactor()->isAdding(); }));
        waitForIdle();
        settleSearch(screen);
    }
};

TEST_F(AddingTest, EachPersonalizationAddsThroughTheInteractorAndOnlyAddedRowsLoseTheirChecks)
{
    struct Case {
        qint64 personalization;
        int kind;
        const char *text;
        const char *id;
    };
    // One title not stored yet per way of adding.
    const Case cases[] = {{0, 1, "Quiet Water", "M7002"}, {1, 2, "Harbour Lights", "S6001"}, {2, 0, "Quiet Water", "D5002"}};
    // Type 0 adds at once, type 1 asks for a group first and type 2 opens the personal data
    // editor. The titles are a movie, a series and a disc title, so each id lands in a different
    // list of the account, and the check below accepts it in any of the three.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        settings().setPersonalizationType(c.personalization);
        SearchCollectionItemViewController *screen = openSearch();
        search(screen, c.kind, QLatin1String(c.text));
        ASSERT_EQ(resultCount(screen), 1);
        screen->results().checkButtonDidPress(0);
        // Kept from before the add, so that the group name can be checked on the very item that
        // was handed over, whatever the results list holds afterwards.
        const CollectionItemPtr handed = screen->results().items()->first();
        ASSERT_TRUE(userInfoFlag(handed, isCheckedKey));
        screen->addCollectionItemsBarButtonItemDidPress();
        harness->settle();
        if (c.personalization == 1) {
            auto *groups = dynamic_cast<GroupsViewController *>(top(screen));
            ASSERT_TRUE(groups);
            EXPECT_EQ(groups->title(), u"Add to Group");
            // Answers in the user's place: the group list's callback is called directly with a
            // group built here, and the add goes on from there.
            groups->selectionCallback()(std::make_shared<GroupsViewController::GroupModel>(
                QStringLiteral("Wishlist"), QStringLiteral("Wishlist"), QStringLiteral("Wishlist"), std::nullopt, 0, std::nullopt,
                false, false));
        } else if (c.personalization == 2) {
            auto *editor = dynamic_cast<PersonalDataEditorViewController *>(top(screen));
            ASSERT_TRUE(editor);
            EXPECT_EQ(editor->collectionItems().size(), 1);
            // Passes the editor's items back as they are, like an editor that was finished without
            // changes.
            screen->adding().personalDataEditorDidFinishEditingItems(editor, editor->collectionItems());
        }
        finishAdd(screen);
        const FakeTitleService::Account account = service->account(username);
        EXPECT_TRUE(account.movies.contains(QLatin1String(c.id)) || account.series.contains(QLatin1String(c.id))
                    || account.discTitles.contains(QLatin1String(c.id)));
        // The group list or editor must be gone again, with the search on top and its row still
        // listed, now unchecked and marked as stored.
        EXPECT_EQ(top(screen), screen);
        ASSERT_EQ(resultCount(screen), 1);
        EXPECT_FALSE(userInfoFlag(screen->results().items()->first(), isCheckedKey));
        EXPECT_TRUE(userInfoFlag(screen->results().items()->first(), isInDatabaseKey));
        if (c.personalization == 1) {
            EXPECT_EQ(handed->groupNameInternal(), u"Wishlist");
        }
        // An add with nothing held only through a disc used to send an empty upload and log its error.
        EXPECT_FALSE(logged(QStringLiteral("Upload personal data error")));
        // Ends this search before the next case opens its own within the same fixture.
        screen->searchBarCancelButtonDidPress();
        harness->settle();
    }
}

TEST_F(AddingTest, ASecondEditionTintsTheAddButtonAndAsksFirst)
{
    SearchCollectionItemViewController *screen = openSearch();
    search(screen, 1, QStringLiteral("Quiet Water"));
    ASSERT_EQ(resultCount(screen), 1);
    // The catalogue holds another disc title with this movie's IMDb id.
    screen->results().items()->first()->setUserInfoValue(true, TitleSearchRules::sameImdbKey);
    EXPECT_TRUE(TitleSearchRules::markForItem(screen->results().items()->first()).warningTint);
    screen->results().checkButtonDidPress(0);
    // Unchecked, the flagged item only has the warning tint; once checked, it also gets the yellow
    // version of the selected mark.
    EXPECT_EQ(TitleSearchRules::markForItem(screen->results().items()->first()).imageName, u"ScannerMarkSelectedYellow");
    platform::BarButtonItem *add = nullptr;
    // The title carries the number of checked rows, so one check gives "Add (1)". If no item
    // matches, `add` stays null and the assertion stops the test before it is dereferenced.
    for (platform::BarButtonItem *item : screen->toolbarItems())
        if (item->title() == u"Add (1)")
            add = item;
    ASSERT_TRUE(add);
    EXPECT_EQ(add->tintColor(), TitleSearchRules::warningColor());
    // Type 0 needs neither a group nor the editor, so the question is all that stands between the
    // press and the add.
    settings().setPersonalizationType(0);
    screen->addCollectionItemsBarButtonItemDidPress();
    harness->settle();
    EXPECT_TRUE(alertTexts().contains(QStringLiteral("One or more selected movies are already in your collection as another title, add anyway?")));
    harness->tap(alertButton(QStringLiteral("No")));
    // Answering No starts no add and keeps the check, so the selection is still there to go on
    // with.
    EXPECT_FALSE(screen->adding().interactor()->isAdding());
    EXPECT_TRUE(userInfoFlag(screen->results().items()->first(), isCheckedKey));
    // With nothing checked, the toolbar offers creating or reporting a title again.
    screen->uncheckBarButtonItemDidPress();
    QStringList titles;
    for (platform::BarButtonItem *item : screen->toolbarItems())
        titles << item->title();
    EXPECT_TRUE(titles.contains(QStringLiteral("Create Title")));
    EXPECT_TRUE(titles.contains(QStringLiteral("Report Missing Title")));
}

TEST_F(AddingTest, AnEditorAnswerWithoutAGroupStillAdds)
{
    // A first record without a group used to add nothing.
    SearchCollectionItemViewController *screen = checkedQuietWater();
    // No editor is open: the answer is delivered directly, with null as its sender, so the add has
    // to work from the item list alone.
    screen->adding().personalDataEditorDidFinishEditingItems(nullptr, {screen->results().items()->first()});
    finishAdd(screen);
    EXPECT_TRUE(service->account(username).movies.contains(QStringLiteral("M7002")));
}

TEST_F(AddingTest, TheHelpShowsOnTheFirstAppearanceAndSwitchesTheSearch)
{
    SearchCollectionItemViewController *screen = nullptr;
    auto *help = openSearchWithHelp(screen);
    ASSERT_TRUE(help);
    EXPECT_EQ(reportedScreens(), QStringList({"searchInService"}));
    EXPECT_FALSE(screen->searchBar()->textField()->isFirstResponder());

    // Cancel stores nothing.
    help->dontShowAgainSwitch()->setOn(true);
    // The switch is already on, which shows that its state counts only when a kind of title is
    // chosen, not when the help is cancelled.
    help->cancelButtonDidPress();
    harness->settle();
    // A missing key and a stored false both pass; only a stored true would fail.
    EXPECT_FALSE(settings().defs().contains(SearchCollectionItemViewController::dontShowHelpKey)
                 && settings().defs().value(SearchCollectionItemViewController::dontShowHelpKey).toBool());

    // Nothing was stored by the cancel, so the same screen must be willing to show its help again.
    ASSERT_TRUE(screen->showAddCollectionItemHelpIfRequired());
    harness->settle();
    // The first help was dismissed, so its pointer is not used again; the controller of the second
    // showing is looked up instead.
    help = dynamic_cast<AddCollectionItemHelpViewController *>(
        dynamic_cast<platform::NavigationController *>(screen->navigationController()->presentedViewController())->topViewController());
    ASSERT_TRUE(help);
    help->dontShowAgainSwitch()->setOn(true);
    // One tap has several effects: the switch's state is stored, the movie segment is selected,
    // the help closes and the search field gets the focus that it did not have under the help.
    harness->tap(help->movieButton());
    harness->settle();
    EXPECT_TRUE(settings().defs().value(SearchCollectionItemViewController::dontShowHelpKey).toBool());
    EXPECT_EQ(screen->collectionItemTypeSegmentedControl()->selectedSegmentIndex(), 1);
    EXPECT_EQ(screen->searchBar()->placeholder(), u"Movie Name");
    EXPECT_TRUE(screen->searchBar()->textField()->isFirstResponder());
    EXPECT_FALSE(screen->navigationController()->presentedViewController());
    // Choosing movies adds one entry; neither the cancel nor the second showing of the help has
    // added any.
    EXPECT_EQ(reportedScreens(), QStringList({"searchInService", "searchInServiceMovies"}));

    // With the help switched off, the first appearance reports both screens.
    screen->searchBarCancelButtonDidPress();
    harness->settle();
    openSearch(true);
    // mid(2) skips the two names reported so far. The new search starts on discs, so the second
    // name is the one for discs.
    EXPECT_EQ(reportedScreens().mid(2), QStringList({"searchInService", "searchInServiceDiscs"}));
}

// On a phone held sideways the help ended below the screen, its switch out of reach.
TEST_F(AddingTest, OnAPhoneInLandscapeTheHelpScrollsDownToItsSwitch)
{
    settings().defs().setValue(SearchCollectionItemViewController::dontShowHelpKey, false);
    SearchCollectionItemViewController *screen = openSearch(true);
    // The phone is turned while the help is already open, so the help has to adapt to the new
    // window size instead of being built for it.
    platform::Device::setOrientation(platform::Device::Orientation::Landscape);
    harness->window().applyDeviceSize();
    harness->settle();
    auto *navigation = dynamic_cast<platform::NavigationController *>(screen->navigationController()->presentedViewController());
    ASSERT_TRUE(navigation);
    auto *help = dynamic_cast<AddCollectionItemHelpViewController *>(navigation->topViewController());
    ASSERT_TRUE(help);
    platform::View *page = help->view();
    ASSERT_GT(help->dontShowAgainSwitch()->frame().bottom(), page->bounds().height()) << "the help fits; the case shows nothing";

    // The drag runs upwards from 10 points above the page's bottom and is 20 points shorter than
    // the page, so both ends stay on it: at a height of 300 it goes from about 290 to about 10.
    const QPointF low(20, page->bounds().bottom() - 10);
    harness->dragInWindow(page, low, low - QPointF(0, page->bounds().height() - 20));
    harness->settle();
    EXPECT_LE(help->dontShowAgainSwitch()->frame().bottom(), page->bounds().bottom()) << "the switch stays below the screen";
    // Clicked through the window instead of set with setOn(), so that the switch really has to be
    // within reach.
    harness->clickInWindow(help->dontShowAgainSwitch());
    EXPECT_TRUE(help->dontShowAgainSwitch()->isOn());
    EXPECT_TRUE(harness->layoutIsSound());
    harness->clickInWindow(help->movieButton());
    harness->settle();
    // The setting is written when movies is chosen, so a stored true shows that both clicks
    // arrived.
    EXPECT_TRUE(settings().defs().value(SearchCollectionItemViewController::dontShowHelpKey).toBool());
}

// The help's pictures of the formats were tinted white in the white theme too, on its light
// background, where they could hardly be seen.
TEST_F(AddingTest, TheHelpsPicturesStandOutFromItsBackgroundInBothThemes)
{
    for (const auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
        SCOPED_TRACE(theme == ScreenHarness::Theme::White ? "white" : "black");
        // The theme goes into the settings as well as to the harness, and before the search opens,
        // so the help is built with the right colours.
        settings().setApplicationTheme(theme == ScreenHarness::Theme::Black ? FVThemeManager::blackTheme
                                                                            : FVThemeManager::whiteTheme);
        showRoot(ScreenHarness::Device::Phone, theme);
        SearchCollectionItemViewController *screen = nullptr;
        auto *help = openSearchWithHelp(screen);
        ASSERT_TRUE(help);
        EXPECT_TRUE(harness->layoutIsSound());

        // A single picture of the window serves both image views, so their rectangles have to be
        // in window coordinates.
        const QImage shown = harness->shownOnScreen();
        const QColor background = help->view()->backgroundColor();
        for (platform::ImageView *picture : {help->discTypesImageView(), help->moviesAndTVTypesImageView()}) {
            const QRect area = QRectF(picture->mapTo(&harness->window(), QPoint(0, 0)), QSizeF(picture->size())).toRect();
            // The strongest difference counts, not an average: the empty parts of a picture match
            // the background however it is tinted. The expected colour is the help's own
            // background, read anew in each theme.
            EXPECT_GE(strongestLightnessDifference(shown, area, background), 60) << qPrintable(background.name());
        }
        harness->close();
    }
}

TEST_F(AddingTest, TheAddPanelSceneIsAFormSheetOnTheTabletAndFullScreenOnThePhone)
{
    for (auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet}) {
        showRoot(device);
        // The idiom is set in addition to the harness's device, so that both describe the same
        // kind of device before the search is presented.
        platform::Device::setIdiom(device == ScreenHarness::Device::Tablet ? platform::Device::Idiom::Pad
                                                                          : platform::Device::Idiom::Phone);
        // With the help switched off, it does not come up over the search that this test wants to
        // look at.
        settings().defs().setValue(SearchCollectionItemViewController::dontShowHelpKey, true);
        SearchCollectionItemViewController::presentFrom(root);
        harness->settle();
        platform::ViewController *presented = root->presentedViewController();
        ASSERT_TRUE(presented);
        auto *navigation = dynamic_cast<platform::NavigationController *>(presented);
        ASSERT_TRUE(navigation);
        // The search is not presented by itself but inside a navigation controller, which is the
        // one that carries the presentation style.
        EXPECT_TRUE(dynamic_cast<SearchCollectionItemViewController *>(navigation->topViewController()));
        EXPECT_EQ(presented->modalPresentationStyle(), device == ScreenHarness::Device::Tablet
                                                            ? platform::ViewController::ModalPresentationStyle::FormSheet
                                                            : platform::ViewController::ModalPresentationStyle::FullScreen);
    }
    // The scene is made by its name; the add panel's stand-in does not replace it.
    CollectionAddPanel::registerAddingScenes(platform::Registry::shared());
    // SetUp() registered the real screens first and the add panel's scenes came after them, so a
    // replacement would show up here. The loop ended on the tablet, whose storyboard name is
    // therefore used.
    auto *scene = platform::Registry::shared().makeController(SearchCollectionItemViewController::storyboardIdentifier,
                                                              Storyboard::mainForDevice().name());
    auto *navigation = dynamic_cast<platform::NavigationController *>(scene);
    ASSERT_TRUE(navigation);
    EXPECT_TRUE(dynamic_cast<SearchCollectionItemViewController *>(navigation->topViewController()));
    // The scene was made for this test and nothing has presented it, so the test has to delete it.
    delete scene;
}


// The title search as the add panel opens it on the tablet: a form sheet over the root.
class ScaledSheetTest : public AddingTest {
protected:
    // Returns null pointers instead of failing when the sheet is not there. Checking the screen is
    // enough, since it can only be found through the navigation controller. The help is switched
    // off beforehand so that it does not cover the sheet.
    std::pair<platform::NavigationController *, SearchCollectionItemViewController *> openSheet(ScreenHarness::Theme theme)
    {
        showRoot(ScreenHarness::Device::Tablet, theme);
        platform::Device::setIdiom(platform::Device::Idiom::Pad);
        settings().setApplicationTheme(theme == ScreenHarness::Theme::Black ? FVThemeManager::blackTheme
                                                                            : FVThemeManager::whiteTheme);
        settings().defs().setValue(SearchCollectionItemViewController::dontShowHelpKey, true);
        SearchCollectionItemViewController::presentFrom(root);
        harness->settle();
        auto *navigation = dynamic_cast<platform::NavigationController *>(root->presentedViewController());
        auto *screen = navigation ? dynamic_cast<SearchCollectionItemViewController *>(navigation->topViewController()) : nullptr;
        return {navigation, screen};
    }
    // The window as a screen too small for it shows it: drawn whole at `scale`.
    QImage seenScaled(double scale)
    {
        // The window is rendered through a scaled painter, not shrunk from a finished picture, so
        // an edge that falls between two pixels is blended while it is drawn. The image size is
        // rounded: a height of 1366 at 0.8 is 1092.8 and gives 1093 rows.
        platform::Window &window = harness->window();
        QImage seen((QSizeF(window.size()) * scale).toSize(), QImage::Format_RGB32);
        seen.fill(Qt::black);
        QPainter painter(&seen);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.scale(scale, scale);
        window.render(&painter);
        return seen;
    }
    // Gives unscaled window coordinates; multiply by the scale to find the pixels in the picture
    // from seenScaled().
    QRectF inWindow(QWidget *view) { return QRectF(QRectF(view->mapTo(&harness->window(), QPoint(0, 0)), QSizeF(view->size()))); }
};

// A dark bar kept a light background of its own under its image: where a window scaled to fit
// its screen cuts the sheet's edge pixel, that colour showed as a grey seam at the bar's end.
TEST_F(ScaledSheetTest, TheSheetToolbarHasNoSeamWhenTheTabletWindowIsScaledDown)
{
    // The black theme is the one that matters here, as a light seam stands out against a dark bar.
    const auto [navigation, screen] = openSheet(ScreenHarness::Theme::Black);
    ASSERT_TRUE(screen);
    // The toolbar comes back once the field loses the keyboard to a click on the list.
    screen->searchBar()->textField()->becomeFirstResponder();
    harness->settle();
    // The toolbar has to be hidden first, so that what is measured is a bar that has come back
    // after editing.
    ASSERT_TRUE(navigation->isToolbarHidden());
    harness->clickInWindow(screen->tableView());
    harness->settle();
    ASSERT_FALSE(navigation->isToolbarHidden());
    EXPECT_TRUE(harness->layoutIsSound());

    // As a 1300-pixel-high screen shows the 1366-point tablet window.
    constexpr double scale = 1276.0 / 1366.0;
    const QImage seen = seenScaled(scale);
    const QRectF shown = inWindow(navigation->toolbar());
    // All samples come from one row at half the bar's height, with the bar's middle as the
    // reference colour.
    const int y = int(shown.center().y() * scale);
    const QColor middle = seen.pixelColor(int(shown.center().x() * scale), y);
    // The first and the last pixel the bar covers most of.
    for (const int x : {int(shown.left() * scale), int(shown.right() * scale) - 1}) {
        SCOPED_TRACE(x);
        // int() drops the fraction: a left edge at 100.3 samples pixel 100, covered to seven
        // tenths, and a right edge at 700.4 samples pixel 699, the last one fully covered.
        const QColor end = seen.pixelColor(x, y);
        // Up to 4 steps of lightness are allowed for the blending at a partly covered pixel.
        EXPECT_LE(qAbs(end.lightness() - middle.lightness()), 4) << qPrintable(end.name()) << " " << qPrintable(middle.name());
    }
}

// The dimming over the results reached down under the keyboard's accessory bar: where a scaled
// window cuts the sheet's last pixel row, its black drew a line along the sheet's bottom edge.
TEST_F(ScaledSheetTest, WhileTheFieldEditsTheSheetsBottomEdgeShowsNoLineWhenTheWindowIsScaledDown)
{
    for (const auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
        SCOPED_TRACE(theme == ScreenHarness::Theme::White ? "white" : "black");
        const auto [navigation, screen] = openSheet(theme);
        ASSERT_TRUE(screen);
        // Editing brings up the keyboard's accessory bar and the dimming over the results; the
        // sheet's bottom edge is measured while both are there.
        harness->clickInWindow(screen->searchBar()->textField());
        harness->settle();
        ASSERT_TRUE(screen->searchBar()->textField()->isFirstResponder());
        ASSERT_FALSE(screen->keyboardAccessoryView()->isHidden());
        EXPECT_TRUE(harness->layoutIsSound());

        const QRectF sheet = inWindow(navigation->view());
        // Each scale can cut the edge at another fraction of a pixel. A bottom at 1195 falls
        // exactly on 956 at 0.8 but on 1015.75 at 0.85, so a line hidden at one scale can show at
        // another.
        for (const double scale : {0.8, 0.85, 0.9147, 0.9369, 0.9517}) {
            SCOPED_TRACE(scale);
            const QImage seen = seenScaled(scale);
            const int x = int(sheet.center().x() * scale);
            const int bottom = int(sheet.bottom() * scale);
            // The bar's colour above the edge and what the sheet stands on below it: the edge
            // row may blend the two, never show a third colour.
            const QColor bar = seen.pixelColor(x, bottom - 3);
            const QColor below = seen.pixelColor(x, bottom + 2);
            // These four rows lie between the two reference samples and take in the edge itself.
            // With a bar of lightness 40 over a ground of 20, each row must lie between 16 and 44.
            for (int y = bottom - 2; y <= bottom + 1; ++y) {
                const int lightness = seen.pixelColor(x, y).lightness();
                // The lower bound catches a line darker than both neighbours, the upper one a line
                // lighter than both.
                EXPECT_GE(lightness, std::min(bar.lightness(), below.lightness()) - 4) << y;
                EXPECT_LE(lightness, std::max(bar.lightness(), below.lightness()) + 4) << y;
            }
        }
    }
}

} // namespace
} // namespace filvano::test
