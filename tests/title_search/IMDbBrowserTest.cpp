/*
 * Tests the browser in which the user finds a title's IMDb page, from reading the id out of an
 * address to what pressing the bottom button does with it. Depending on the configured action, the
 * id is reported to the service as a missing title or handed to a delegate, a role the fixture
 * plays itself. The pages come from the fake service, so a test opens the browser, closes the
 * instructions, waits for the page and only then taps. The last test goes through the title form,
 * which opens the browser itself and takes the id back.
 */
#include "TitleSearchFixture.h"

#include "settings/AddingConfiguration.h"
#include "adding/AddingScreens.h"
#include "adding/CreateTitle.h"
#include "adding/CreateTitleCell.h"
#include "adding/SearchInIMDBWebBrowserViewController.h"
#include "platform/views/Registry.h"
#include "platform/views/TableView.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/NavigationItem.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

TEST(IMDbIdFromAddress, FirstIdOfSevenOrEightDigitsWithItsLettersKept)
{
    // An empty second string means that no id is expected. A missing result is turned into an
    // empty string before the comparison, so the table does not tell a missing id from an empty
    // one.
    const std::pair<const char *, const char *> table[] = {
        {"https://www.imdb.com/title/tt0133093/", "tt0133093"},
        {"https://m.imdb.com/TITLE/TT0133093/?ref=x", "TT0133093"},
        {"https://www.imdb.com/title/tt10872600/", "tt10872600"},
        {"https://www.imdb.com/title/tt013309/", ""},             // six digits
        {"https://www.imdb.com/title/tt123456789/", ""},          // nine digits: no id, not a cut one
        {"https://www.imdb.com/list/?a=tt1111111&b=tt2222222", "tt1111111"},
        {"https://www.imdb.com/chart/top/", ""},
    };
    for (const auto &[address, id] : table) {
        // Adds the address to a failure message, since the rows share one EXPECT line.
        SCOPED_TRACE(address);
        const auto found = SearchInIMDBWebBrowserViewController::getImdbIdFromUrl(QLatin1String(address));
        EXPECT_EQ(found.value_or(QString()), QLatin1String(id));
    }
}

// Being the delegate as well as the fixture lets a test read what the browser handed back straight
// from handedBack.
class IMDbBrowserTest : public TitleSearchTest, public SearchInIMDBWebBrowserViewControllerDelegate {
protected:
    SearchInIMDBWebBrowserViewController *openBrowser(CollectionItemType type, qint64 action = 0,
                                                      const QString &path = QStringLiteral("/"))
    {
        // The browser is fully configured before it is presented. In these tests action 0 reports
        // the id to the service and action 1 hands it straight to the delegate.
        auto *browser = new SearchInIMDBWebBrowserViewController;
        browser->setUrlString(service->imdbPageUrl(path));
        browser->setShowInstructionsDialogAtStart(true);
        browser->setOverlayButtonAction(action);
        browser->setCollectionItemType(type);
        browser->setDelegate(this);
        return present(browser);
    }
    bool loaded(SearchInIMDBWebBrowserViewController *browser, const QString &path)
    {
        // A loading counter of zero does not say which page is shown, so the path is compared too.
        // The button's title is the last condition, because the tests read or tap that button
        // next.
        return waitFor([&] {
            return browser->loadingThreads() == 0 && browser->webView()->url().path() == path
                && browser->overlayButton()->currentTitle() != QLatin1String("Please wait...");
        });
    }
    void searchInIMDBWebBrowserViewController(SearchInIMDBWebBrowserViewController *, const QString &imdbId,
                                              CollectionItemType type) override
    {
        handedBack.append({imdbId, type});
    }
    void closeAlert()
    {
        // A failed ASSERT leaves only this helper, not the test that called it, but it does keep
        // the tap from using a null button.
        ASSERT_TRUE(alertButton(QStringLiteral("OK")));
        harness->tap(alertButton(QStringLiteral("OK")));
        harness->settle();
    }
    QList<QPair<QString, CollectionItemType>> handedBack;
};

TEST_F(IMDbBrowserTest, AnIdPageEnablesOKAndGoBackComesAfterLeavingTheStartPage)
{
    SearchInIMDBWebBrowserViewController *browser = openBrowser(CollectionItemType::Movie);
    EXPECT_TRUE(alertTexts().contains(
        QStringLiteral("Please locate the title and press \"OK\" on the button in the bottom of the screen.")));
    closeAlert();
    ASSERT_TRUE(loaded(browser, QStringLiteral("/")));
    EXPECT_EQ(browser->overlayButton()->currentTitle(), u"IMDB id is not found on the page");
    EXPECT_FALSE(browser->overlayButton()->isEnabled());
    // The start page has no left button. It is expected only after the load of a second page
    // below.
    EXPECT_FALSE(browser->navigationItem()->leftBarButtonItem());
    EXPECT_EQ(browser->title(), u"Browser");

    // Loading through the web view stands in for following a link, so the browser has to notice
    // the new page by itself.
    browser->webView()->load(QUrl(service->imdbPageUrl(QStringLiteral("/title/tt0133093/"))));
    ASSERT_TRUE(loaded(browser, QStringLiteral("/title/tt0133093/")));
    EXPECT_EQ(browser->overlayButton()->currentTitle(), u"OK");
    EXPECT_TRUE(browser->overlayButton()->isEnabled());
    EXPECT_EQ(browser->imdbId().value_or(QString()), u"tt0133093");
    ASSERT_EQ(browser->navigationItem()->leftBarButtonItem(), browser->backButton());
    EXPECT_EQ(browser->backButton()->title(), u"Go Back");
    // The instructions belong to the opening of the browser: a second page brings no further
    // alert.
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(IMDbBrowserTest, ReportByIdThanksOrHandsBackAnIdTheServiceHolds)
{
    // Gives a title of the service the id tt0468569, so that one counts as held, while tt0133093
    // is still lacking. The two halves of the test differ only in this.
    service->changeTitle(QStringLiteral("M7001"), [](FakeTitleService::Node &movie) {
        movie.setAttribute(QStringLiteral("IMDB"), QStringLiteral("tt0468569"));
    });
    // A title the service lacks: the report goes out and the user is thanked.
    SearchInIMDBWebBrowserViewController *browser = openBrowser(CollectionItemType::Movie, 0, QStringLiteral("/title/tt0133093/"));
    closeAlert();
    ASSERT_TRUE(loaded(browser, QStringLiteral("/title/tt0133093/")));
    harness->tap(browser->overlayButton());
    ASSERT_TRUE(waitFor([&] {
        return alertTexts().contains(QStringLiteral("Thank you for your report.\nThe database maintainers will look into it."));
    }));
    // ASSERT and not EXPECT, because first() on an empty list must not be reached.
    ASSERT_EQ(service->missingTitleReports().size(), 1);
    const auto report = service->missingTitleReports().first();
    EXPECT_EQ(report.command, u"ReportMissingMovie");
    EXPECT_EQ(report.params.value(QStringLiteral("imdbid")), u"tt0133093");
    EXPECT_EQ(report.params.value(QStringLiteral("informexists")), u"True");
    closeAlert();
    harness->settle();
    // Closing the thanks also took the browser away, so the second half can present a new one on
    // the same root.
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_TRUE(handedBack.isEmpty());

    // A title the service holds: the id goes back to the opener, without thanks.
    browser = openBrowser(CollectionItemType::Movie, 0, QStringLiteral("/title/tt0468569/"));
    closeAlert();
    ASSERT_TRUE(loaded(browser, QStringLiteral("/title/tt0468569/")));
    harness->tap(browser->overlayButton());
    // The service has to answer before the id comes back, so the test waits for the delegate call
    // and does not just settle the screen.
    ASSERT_TRUE(waitFor([&] { return !handedBack.isEmpty(); }));
    harness->settle();
    EXPECT_EQ(handedBack.first(), qMakePair(QStringLiteral("tt0468569"), CollectionItemType::Movie));
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_FALSE(alertTexts().contains(QStringLiteral("Thank you for your report.\nThe database maintainers will look into it.")));
}

TEST_F(IMDbBrowserTest, SeriesReportAndNoCommandForAnotherKind)
{
    // The kind of item picks both the wording of the instructions and the command of the report.
    SearchInIMDBWebBrowserViewController *browser = openBrowser(CollectionItemType::TVSeries, 0, QStringLiteral("/title/tt0903747/"));
    EXPECT_TRUE(alertTexts().contains(
        QStringLiteral("Please locate the TV Series and press \"OK\" on the button in the bottom of the screen.")));
    closeAlert();
    ASSERT_TRUE(loaded(browser, QStringLiteral("/title/tt0903747/")));
    harness->tap(browser->overlayButton());
    ASSERT_TRUE(waitFor([&] { return alertTexts().contains(QStringLiteral("Thank you for your report.\nThe database maintainers will look into it.")); }));
    EXPECT_EQ(service->missingTitleReports().first().command, u"ReportMissingTVSeries");
    closeAlert();
    harness->settle();

    // Reporting a disc title by id has no command: nothing is sent, the browser stays.
    browser = openBrowser(CollectionItemType::DiscTitle, 0, QStringLiteral("/title/tt0133093/"));
    closeAlert();
    ASSERT_TRUE(loaded(browser, QStringLiteral("/title/tt0133093/")));
    // The log already holds the series report and other commands, so its length is noted and only
    // what follows the tap is compared.
    const qsizetype before = logSize();
    harness->tap(browser->overlayButton());
    // A request sent by mistake would reach the log a little later. Waiting for the queue keeps
    // the empty list below from being accepted too early.
    APIRequest::waitUntilQueueIsIdle();
    harness->settle();
    EXPECT_EQ(commandsSince(before), QStringList());
    EXPECT_EQ(root->presentedViewController() != nullptr, true);
    // The one report is still that of the series above.
    EXPECT_EQ(service->missingTitleReports().size(), 1);
}

TEST_F(IMDbBrowserTest, HandBackClosesAndAFailedLoadClearsTheOverlay)
{
    // With action 1 a disc title is handed back, although reporting one has no command. No report
    // is sent.
    SearchInIMDBWebBrowserViewController *browser = openBrowser(CollectionItemType::DiscTitle, 1, QStringLiteral("/title/tt0133093/"));
    closeAlert();
    ASSERT_TRUE(loaded(browser, QStringLiteral("/title/tt0133093/")));
    harness->tap(browser->overlayButton());
    harness->settle();
    ASSERT_EQ(handedBack.size(), 1);
    EXPECT_EQ(handedBack.first(), qMakePair(QStringLiteral("tt0133093"), CollectionItemType::DiscTitle));
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_TRUE(service->missingTitleReports().isEmpty());

    // A page that fails before any content comes: no overlay, no counter, no "Please wait...".
    quint16 closedPort = 0;
    {
        // The peer lives only in this inner block. Its port number is kept after it is destroyed,
        // which gives an address where the load fails.
        FakePeer gone;
        closedPort = gone.port();
    }
    // Built by hand, because openBrowser takes its address from the running service. It also asks
    // for the instructions, and that alert would end the wait below before the load had failed.
    browser = new SearchInIMDBWebBrowserViewController;
    browser->setUrlString(QStringLiteral("http://127.0.0.1:%1/title/tt0133093/").arg(closedPort));
    browser->setCollectionItemType(CollectionItemType::Movie);
    present(browser);
    ASSERT_TRUE(waitFor([&] { return !alerts.isEmpty(); }));
    EXPECT_FALSE(browser->view()->viewWithTag(901));
    EXPECT_EQ(browser->loadingThreads(), 0);
    EXPECT_NE(browser->overlayButton()->currentTitle(), u"Please wait...");
}

// The title form's IMDb button opens the browser the adding screens install, and the id of the
// page it is left on comes back into the form.
TEST_F(IMDbBrowserTest, TheTitleFormsButtonBringsBackTheIdOfThePage)
{
    registerAddingScreens();
    // The variable supplies the browser's start address, so it has to be set before the form's
    // button is tapped.
    qputenv(AddingConfiguration::imdbStartVariable, service->imdbPageUrl(QStringLiteral("/title/tt0133093/")).toUtf8());
    // The variable, the browser maker and the registry outlive the test. The guard resets them
    // even when an ASSERT returns early, so later tests don't inherit them.
    const auto restore = qScopeGuard([] {
        qunsetenv(AddingConfiguration::imdbStartVariable);
        CreateTitle::setIMDbBrowserMaker({});
        platform::Registry::shared().clear();
    });
    settings().defs().setValue(CreateTitle::createTitleAlertKey, true);
    auto *form = present(new CreateTitle(nullptr));
    // The value must start as false, or the check for true at the end would prove nothing.
    ASSERT_EQ(form->dataToSend().value("isPersonsInherited").toMap().value("value"), QVariant(false));
    // The row is looked up by its key, so the test keeps working when the form's rows are
    // reordered.
    const int imdbRow = int(CreateTitle::keys().indexOf(QStringLiteral("imdb")));
    auto *cell = qobject_cast<CreateTitleCell *>(ScreenHarness::cellAt(form->tableView(), 0, imdbRow));
    ASSERT_TRUE(cell);

    harness->tap(cell->searchButton());
    harness->settle();
    // The browser arrives inside a navigation controller: the form presents the controller, and
    // the browser is its top screen.
    auto *navigation = dynamic_cast<platform::NavigationController *>(form->presentedViewController());
    ASSERT_TRUE(navigation);
    auto *browser = dynamic_cast<SearchInIMDBWebBrowserViewController *>(navigation->topViewController());
    ASSERT_TRUE(browser);
    EXPECT_EQ(navigation->modalPresentationStyle(), platform::ViewController::ModalPresentationStyle::FullScreen);
    EXPECT_EQ(browser->collectionItemType(), CollectionItemType::DiscTitle);
    closeAlert();
    ASSERT_TRUE(loaded(browser, QStringLiteral("/title/tt0133093/")));

    const qsizetype from = logSize();
    harness->tap(browser->overlayButton());
    harness->settle();
    EXPECT_FALSE(form->presentedViewController());
    APIRequest::waitUntilQueueIsIdle();
    EXPECT_EQ(commandsSince(from), QStringList()) << "handing back reports nothing";
    // The id must reach both the data that will be sent and the visible field, which are checked
    // separately.
    EXPECT_EQ(form->dataToSend().value("imdb").toString(), u"tt0133093");
    EXPECT_EQ(form->imdbIdInputField()->text(), u"tt0133093");
    // Inheritance is "Disabled": the form asks once it shows again.
    const QString question = QStringLiteral("We recommend that the title is set to inherit cast and crew from the connected "
                                            "movie profile the title will get though matching your IMDB Id selection. Would "
                                            "you like to do that?");
    ASSERT_TRUE(alertTexts().contains(question));
    harness->tap(alertButton(QStringLiteral("Yes")));
    harness->settle();
    // Answering "Yes" turns the value that was false at the start into true.
    EXPECT_EQ(form->dataToSend().value("isPersonsInherited").toMap().value("value"), QVariant(true));
}

} // namespace
} // namespace filvano::test
