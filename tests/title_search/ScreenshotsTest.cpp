/*
 * Takes pictures of the search, its results, the help, the report forms and the IMDb browser on
 * phone and tablet in both themes. The setup fills the service with six generated titles whose
 * covers, countries and editions differ. Each pass sets the device and theme, rebuilds the root,
 * brings a screen into the wanted state and waits until its images or page are drawn before
 * saving. The results pass also holds an operation open on purpose, so that a busy row can be
 * pictured.
 */
#include "TitleSearchFixture.h"
#include "JpegBytes.h"
#include "WebEngineWait.h"

#include "adding/AddCollectionItemHelpViewController.h"
#include "adding/AddingScreens.h"
#include "adding/FVReportMissMovieViewController.h"
#include "adding/FVReportMissTvSeriesViewController.h"
#include "adding/SearchInIMDBWebBrowserViewController.h"
#include "ui/cells/TitleResultCell.h"
#include "adding/TitleSearchRules.h"
#include "platform/views/ImageView.h"
#include "platform/views/Registry.h"
#include "platform/views/TableView.h"
#include "sync/FVNetworkOperation.h"

#include <QImage>
#include <gtest/gtest.h>
#include <latch>
#include <memory>

namespace filvano::test {
namespace {

class ScreenshotsTest : public TitleSearchTest {
protected:
    void SetUp() override
    {
        // The base setup runs first, because the settings and the service used below come from the
        // base fixture. The screens registered here are cleared again in TearDown.
        TitleSearchTest::SetUp();
        registerAddingScreens();
        settings().setAddItemStoreType(QStringLiteral("Feature Film"));
        const QStringList countries{QStringLiteral("United Kingdom"), QStringLiteral("Germany"), QStringLiteral("France")};
        ids = service->addGeneratedDiscTitles(QStringLiteral("G"), 6);
        for (int index = 0; index < ids.size(); ++index) {
            const QString cover = service->addImage(ids.at(index) + QStringLiteral(".jpg"), coverJpeg(index));
            service->changeTitle(ids.at(index), [&](FakeTitleService::Node &title) {
                // The three countries repeat over the six titles: index 4 gives 4 % 3 = 1,
                // Germany. Titles with an odd index get an edition, the others an empty one.
                title.setAttribute(QStringLiteral("country"), countries.at(index % countries.size()));
                title.setAttribute(QStringLiteral("edition"), index % 2 ? QStringLiteral("Special Edition") : QString());
                title.setAttribute(QStringLiteral("thumbnail"), cover);
            });
        }
    }
    void TearDown() override
    {
        // The registry is shared by the whole process, so it is emptied here and the next test
        // starts without these screens.
        platform::Registry::shared().clear();
        TitleSearchTest::TearDown();
    }
    static QList<std::pair<ScreenHarness::Device, ScreenHarness::Theme>> looks()
    {
        return {{ScreenHarness::Device::Phone, ScreenHarness::Theme::White}, {ScreenHarness::Device::Phone, ScreenHarness::Theme::Black},
                {ScreenHarness::Device::Tablet, ScreenHarness::Theme::White}, {ScreenHarness::Device::Tablet, ScreenHarness::Theme::Black}};
    }
    void look(ScreenHarness::Device device, ScreenHarness::Theme theme)
    {
        // Device kind and theme are set before the root is shown, so that the screens are built
        // with them.
        platform::Device::setIdiom(device == ScreenHarness::Device::Tablet ? platform::Device::Idiom::Pad : platform::Device::Idiom::Phone);
        settings().setApplicationTheme(theme == ScreenHarness::Theme::Black ? FVThemeManager::blackTheme : FVThemeManager::whiteTheme);
        showRoot(device, theme);
    }
    static QByteArray coverJpeg(int index)
    {
        // The hue moves on by 55 degrees for each title, so index 5 gets 275 and the six covers
        // have different colours. The remainder keeps the hue below 360, which fromHsv needs.
        return plainJpeg(QSize(94, 120), QColor::fromHsv(index * 55 % 360, 160, 200));
    }
    // The covers load off the main thread; a picture of the list is taken once every shown row has its own.
    static bool coversShown(SearchCollectionItemViewController *screen)
    {
        // The visible cells are fetched anew at each try. Cells of another class are skipped, as
        // the cast gives null for them.
        return waitFor([screen] {
            for (platform::TableViewCell *cell : screen->tableView()->visibleCells())
                if (auto *row = qobject_cast<TitleResultCell *>(cell); row && row->coverImageView()->image().isNull())
                    return false;
            return true;
        });
    }
    QStringList ids;
};

TEST_F(ScreenshotsTest, SearchPanelResultsAndHelp)
{
    for (const auto &[device, theme] : looks()) {
        look(device, theme);
        SearchCollectionItemViewController *screen = openSearch();
        screen->searchBar()->textField()->becomeFirstResponder();
        harness->settle();
        EXPECT_FALSE(screen->isScopeViewHidden());
        EXPECT_FALSE(screen->keyboardAccessoryView()->isHidden());
        // The bar's first layout, before it had a size, used to squeeze the field to nothing.
        EXPECT_GT(screen->searchBar()->frame().width(), 300);
        harness->saveScreenshot(QStringLiteral("search"));

        // The title is stored in a single pass, the first one looks() returns. It supplies the
        // "stored" mark of the first result.
        if (ids.size() > 0 && device == ScreenHarness::Device::Phone && theme == ScreenHarness::Theme::White)
            storeDisc(ids.first());
        search(screen, 0, QStringLiteral("Generated"), 1);
        // An ASSERT, because the items are taken by index up to 5 below.
        ASSERT_EQ(resultCount(screen), 6);
        EXPECT_TRUE(screen->isScopeViewHidden());
        // Every mark: stored (denied), checked, second edition unchecked and checked, unchecked, busy.
        // A copy: items() returns its list by value, so a reference would outlive it.
        const CollectionItemList items = screen->results().items().value_or(CollectionItemList());
        // The list is a copy, but its elements are pointers, so these marks reach the items the
        // screen shows. Item 3 gets both keys, a checked second edition, and item 4 is left
        // unmarked.
        items.at(1)->setUserInfoValue(true, TitleSearchRules::isCheckedKey);
        items.at(2)->setUserInfoValue(true, TitleSearchRules::sameImdbKey);
        items.at(3)->setUserInfoValue(true, TitleSearchRules::sameImdbKey);
        items.at(3)->setUserInfoValue(true, TitleSearchRules::isCheckedKey);
        // Shared with the operation: its thread may still be leaving wait() when this pass ends.
        auto open = std::make_shared<std::latch>(1);
        // An operation counts for an item through its service id. This one blocks on the latch, so
        // item 5 stays busy until the picture is taken.
        auto gate = std::make_shared<FVNetworkOperation>();
        gate->setServiceId(items.at(5)->serviceId());
        gate->setOperationType(FVNetworkOperationType::UploadPersonalData);
        gate->addExecutionBlock([open](const std::weak_ptr<FVNetworkOperation> &) { open->wait(); });
        manager().runControl().queueOperations({gate});
        // The marks were set on the items directly, so the screen is told to update and the rows
        // are reloaded before the picture.
        screen->updateUI();
        screen->tableView()->reloadData();
        harness->settle();
        // From here to the release of the latch only EXPECT is used. An ASSERT that returned early
        // would leave the operation waiting for good.
        EXPECT_TRUE(screen->results().isBusy(items.at(5)));
        EXPECT_TRUE(coversShown(screen));
        harness->saveScreenshot(QStringLiteral("search-results"));
        // The latch has to open before the wait for idle, which would otherwise wait for the
        // blocked operation.
        open->count_down();
        waitForIdle();
        // With nothing checked the toolbar offers creating and reporting a title instead.
        screen->uncheckBarButtonItemDidPress();
        harness->settle();
        EXPECT_TRUE(coversShown(screen));
        harness->saveScreenshot(QStringLiteral("search-results-unchecked"));

        // Set in each pass, so that the help is due again whatever an earlier pass left in the
        // settings.
        settings().defs().setValue(SearchCollectionItemViewController::dontShowHelpKey, false);
        ASSERT_TRUE(screen->showAddCollectionItemHelpIfRequired());
        harness->settle();
        harness->saveScreenshot(QStringLiteral("add-help"));
    }
}

TEST_F(ScreenshotsTest, ReportFormsAndTheIMDbBrowser)
{
    settings().setSettingsCountry({{QStringLiteral("name"), QStringLiteral("United Kingdom")},
                                   {QStringLiteral("name_localized"), QStringLiteral("United Kingdom")},
                                   {QStringLiteral("icon_name"), QStringLiteral("United Kingdom")}});
    for (const auto &[device, theme] : looks()) {
        look(device, theme);
        auto *movie = present(new FVReportMissMovieViewController);
        // The texts are set directly, without typing, as only the look of the filled form matters
        // here.
        movie->textField(FVReportMissElementViewController::titleRow)->setText(QStringLiteral("Quiet Water"));
        movie->textField(FVReportMissElementViewController::yearRow)->setText(QStringLiteral("1999"));
        harness->settle();
        harness->saveScreenshot(QStringLiteral("report-missing-movie"));
        // The form is dismissed without animation and the screen settled, so the next one is
        // presented on a free root.
        root->dismiss(false);
        harness->settle();

        present(new FVReportMissTvSeriesViewController);
        harness->saveScreenshot(QStringLiteral("report-missing-series"));
        root->dismiss(false);
        harness->settle();

        auto *browser = new SearchInIMDBWebBrowserViewController;
        browser->setUrlString(service->imdbPageUrl(QStringLiteral("/title/tt0133093/")));
        browser->setCollectionItemType(CollectionItemType::Movie);
        present(browser);
        // The id is awaited as well as the end of loading, so the picture shows the button in the
        // state of a found title.
        ASSERT_TRUE(waitFor([&] { return browser->loadingThreads() == 0 && browser->imdbId().has_value(); }));
        // A loaded page is not yet a drawn one, since the web engine paints on its own schedule.
        // Without this wait the picture could show a blank page.
        ASSERT_TRUE(waitForPagePainted(browser->webView()->engineView()));
        harness->saveScreenshot(QStringLiteral("imdb-browser"));
        root->dismiss(false);
        harness->settle();
    }
}

} // namespace
} // namespace filvano::test
