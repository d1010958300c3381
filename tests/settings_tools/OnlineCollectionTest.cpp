// The online collection page: read from the service when shown, written back as an uploaded
// document followed by "SetCollectionSettings".
#include "GeometryPrinting.h"
#include "SettingsToolsFixture.h"

#include "account-ui/PasswordRequest.h"
#include "platform/views/Button.h"
#include "platform/views/Switch.h"
#include "platform/views/TableView.h"
#include "platform/views/TableViewCell.h"
#include "platform/views/Label.h"
#include "platform/views/Window.h"
#include "settings-ui/OnlineCollection.h"
#include "settings-ui/OnlineCollectionDocument.h"
#include "service/ServiceCommands.h"
#include "ui/controls/Chooser.h"

#include <QRectF>
#include <QtGlobal>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

// These tests follow the page from a document on the service through its switches and choosers and
// back to XML. seedPage has to run before showPage, which waits for the load; after that a test
// changes the page by taps or by calling chooser directly. A save is judged by the commands it
// sent and by what the fake service kept, not by the page's own state. Two plain tests use the
// document type without a screen, and one reads the site addresses from the environment.
class OnlineCollectionTest : public SettingsToolsTest {
protected:
    // The page as the service keeps it, set the way a device would.
    void seedPage(const QByteArray &document)
    {
        // Both calls block until they are answered, so they run off the main thread. The upload
        // comes first because its result is the name that the settings command passes on. ASSERT
        // needs a function returning void, so the helper hands nothing back.
        const auto uploaded = offMain([&] { return APIRequest::synchronousPostData(document, true); });
        ASSERT_TRUE(uploaded.ok());
        const auto set = offMain([&] { return ServiceCommands::setCollectionSettings(uploaded.value()); });
        ASSERT_TRUE(set.ok()) << set.error().toString().toStdString();
    }
    OnlineCollection *showPage(ScreenHarness &harness)
    {
        auto *page = new OnlineCollection;
        showOverSettings(harness, page);
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        // The rows depend on the loaded settings, so a test must not look at them before this
        // holds.
        EXPECT_TRUE(waitFor([page] { return page->isSettingsLoaded(); }));
        harness.settle();
        return page;
    }
    // The saved document, as the service got it.
    QByteArray savedDocument() const
    {
        // An account without a saved page gives an empty array. Otherwise the fake's own writer
        // produces the text anew, so tests look for single attributes in it and not for exact
        // bytes.
        const auto page = service->account(username).collectionSettings;
        return page ? FakeTitleService::writeXml(*page) : QByteArray();
    }
};

TEST(OnlineCollectionDocumentTest, TheDocumentIsByteExactWithNamesEscaped)
{
    OnlineCollectionSettings settings;
    settings.isEnabled = true;
    settings.sortBy = QStringLiteral("nvcTitle");
    settings.sortDir = QStringLiteral("DESC");
    settings.tvEpisodes = QStringLiteral("DisplayAllEpisodes");
    settings.tvOnDisc = QStringLiteral("DisplayDiscTitles");
    // Only chosen names are kept here, while xmlData is given the full list. Each listed group is
    // therefore written: "Owned" with Include "False", the other with "True", its ampersand and
    // quotes turned into entities.
    settings.groups = {QStringLiteral("A & \"B\"")};
    const QVariantList groups{QVariantMap{{QStringLiteral("name"), QStringLiteral("Owned")}},
                              QVariantMap{{QStringLiteral("name"), QStringLiteral("A & \"B\"")}}};
    // No password: the attribute is there, empty.
    EXPECT_EQ(settings.xmlData(groups),
              QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<Collection Active=\"True\" Password=\"\" SortBy=\"nvcTitle\" SortOrder=\"DESC\" ShowGroups=\"True\" "
                         "ShowCategories=\"False\" TVSeriesEpisodes=\"DisplayAllEpisodes\" TVSeriesOnDisc=\"DisplayDiscTitles\">"
                         "<Groups><Group Name=\"Owned\" Include=\"False\"/><Group Name=\"A &amp; &quot;B&quot;\" Include=\"True\"/>"
                         "</Groups></Collection>\n"));
}

// A page the service sends as "true" used to be unpublished by the next save.
TEST(OnlineCollectionDocumentTest, FlagsAreReadRegardlessOfCase)
{
    for (const char *active : {"True", "true", "TRUE"}) {
        const auto settings = OnlineCollectionSettings::fromReply(
            {{QStringLiteral("active"), QString::fromLatin1(active)}, {QStringLiteral("showCategories"), QString::fromLatin1(active)}});
        EXPECT_TRUE(settings.isEnabled) << active;
        EXPECT_TRUE(settings.isShowCategories) << active;
    }
    // The counter-check: a reader that took any non-empty text for true would pass the loop above.
    EXPECT_FALSE(OnlineCollectionSettings::fromReply({{QStringLiteral("active"), QStringLiteral("False")}}).isEnabled);
}

TEST_F(OnlineCollectionTest, TheReplyIsShownAndTheAddressNamesTheUser)
{
    SettingsToolsConfiguration::setOnlineCollectionBaseURLString(QStringLiteral("https://collection.example/"));
    // The name is changed only while the address is built and then put back, because the rest of
    // the test works with the signed-in account.
    settings().setUsername(QStringLiteral("alice smith/#"));
    const QString address = OnlineCollection::collectionURLString();
    settings().setUsername(username);
    // The space becomes %20, the slash %2F and the hash %23. Left as they are, the slash would
    // start another path segment and the hash a fragment, and the link would lead to a different
    // page.
    EXPECT_EQ(address, QStringLiteral("https://collection.example/alice%20smith%2F%23"));

    // Active is in lower case and TVSeriesEpisodes holds a value that none of the choices has. The
    // page must still count as published and show a choice in the episodes row.
    seedPage("<Collection Active=\"true\" Password=\"\" SortBy=\"nvcTitle\" SortOrder=\"DESC\" ShowGroups=\"False\" "
             "ShowCategories=\"False\" TVSeriesEpisodes=\"Elsewhere\" TVSeriesOnDisc=\"DisplayDiscTitles\"><Groups/></Collection>");
    ScreenHarness harness;
    OnlineCollection *page = showPage(harness);
    // A published page has four sections and an unpublished one has a single section, so the count
    // tells whether Active was understood.
    ASSERT_EQ(page->content().size(), 4) << "published";
    EXPECT_EQ(page->linkButton()->currentTitle(), QStringLiteral("https://collection.example/alice"));
    // Rows show the name of a choice and not its stored value: nvcTitle reads "Title" and DESC
    // reads "Descending".
    EXPECT_EQ(page->detailTextForRow(QStringLiteral("sortby")), QStringLiteral("Title"));
    EXPECT_EQ(page->detailTextForRow(QStringLiteral("sortdir")), QStringLiteral("Descending"));
    EXPECT_EQ(page->detailTextForRow(QStringLiteral("tvEpisodes")), QStringLiteral("Display all episodes")) << "unknown: the first";
    EXPECT_EQ(page->detailTextForRow(QStringLiteral("tvOnDisc")), QStringLiteral("Display disc titles"));
    EXPECT_FALSE(page->passSwitch()->isOn()) << "an empty password is none";
}

TEST_F(OnlineCollectionTest, GroupsReadNoneSomeOrAll)
{
    ScreenHarness harness;
    OnlineCollection *page = showPage(harness);
    const QVariantList groups = page->dbGroups();
    // Two groups are chosen below, so a third is needed; with only two, that choice would already
    // be all of them.
    ASSERT_GE(groups.size(), 3);
    const auto name = [&groups](int at) { return groups.at(at).toMap().value(QStringLiteral("name")); };
    // Called directly, with no chooser on screen; the last argument names the row that the choice
    // is for.
    page->chooser(nullptr, {}, false, QStringLiteral("groups"));
    EXPECT_EQ(page->detailTextForRow(QStringLiteral("groups")), QStringLiteral("Don't show"));
    // Whole group maps go in, but the settings keep only their names, in the order given. With
    // five groups the row would read "2 of 5".
    page->chooser(nullptr, {groups.at(0), groups.at(1)}, false, QStringLiteral("groups"));
    EXPECT_EQ(page->detailTextForRow(QStringLiteral("groups")), QStringLiteral("2 of %1").arg(groups.size()));
    EXPECT_EQ(page->settings().groups, (QStringList{name(0).toString(), name(1).toString()}));
    page->chooser(nullptr, groups, false, QStringLiteral("groups"));
    EXPECT_EQ(page->detailTextForRow(QStringLiteral("groups")), QStringLiteral("All groups"));
}

TEST_F(OnlineCollectionTest, AnEmptyPasswordEntryTurnsTheSwitchOffAgain)
{
    ScreenHarness harness;
    OnlineCollection *page = showPage(harness);
    // No page was seeded, so this one starts unpublished, and the password row appears only once
    // it is enabled.
    harness.tap(page->enableSwitch());
    harness.settle();
    ASSERT_EQ(page->content().size(), 4);
    harness.tapRow(page->tableView(), 1, 0);
    harness.tap(page->passSwitch());
    harness.settle();
    auto *request = dynamic_cast<PasswordRequest *>(page->navigationController()->topViewController());
    ASSERT_TRUE(request);
    // Nothing was typed, so Done hands back an empty password, which must count as none at all.
    request->donePressed();
    harness.settle();
    EXPECT_FALSE(page->passSwitch()->isOn());
    // The same state seen from two more sides: the optional is unset, not an empty string, yet the
    // document still carries the attribute.
    EXPECT_FALSE(page->settings().password.has_value());
    EXPECT_TRUE(page->xmlData().contains("Password=\"\""));
}

TEST_F(OnlineCollectionTest, SaveUploadsTheDocumentThenNamesItAndCloses)
{
    ScreenHarness harness;
    OnlineCollection *page = showPage(harness);
    platform::NavigationController *navigation = page->navigationController();
    harness.tap(page->enableSwitch());
    harness.settle();
    // The choice passes the title as the chooser shows it; the saved document has to carry the
    // value behind it, nvcTitle.
    page->chooser(nullptr, {QStringLiteral("Title")}, false, QStringLiteral("sortby"));
    // Taken after the page has loaded, so its own read is not counted among the commands of the
    // save.
    const qsizetype from = logSize();
    page->savePressed();
    // The page closes only when the save has succeeded, so a stack of one means that both commands
    // were answered.
    ASSERT_TRUE(waitFor([&] { return navigation->viewControllers().size() == 1; }));
    EXPECT_EQ(commandsSince(from), (QStringList{QStringLiteral("UploadFileV2"), QStringLiteral("SetCollectionSettings")}));
    const RecordedRequest upload = service->lastRequestOf(QStringLiteral("UploadFileV2"));
    // The settings command carries no document, only the name of the uploaded one; with another
    // name the service would not find the page just sent.
    EXPECT_EQ(service->lastRequestOf(QStringLiteral("SetCollectionSettings")).query.value(QStringLiteral("filename")),
              upload.query.value(QStringLiteral("filename")));
    const QByteArray saved = savedDocument();
    EXPECT_TRUE(saved.contains("Active=\"True\"")) << saved.constData();
    EXPECT_TRUE(saved.contains("SortBy=\"nvcTitle\"")) << saved.constData();
}

// A failed save used to close the screen and drop the user's changes.
TEST_F(OnlineCollectionTest, AFailedSaveShowsOneAlertAndKeepsTheChanges)
{
    ScreenHarness harness;
    OnlineCollection *page = showPage(harness);
    harness.tap(page->enableSwitch());
    harness.settle();
    // Only the second command is made to fail, so the upload goes through and the error comes at
    // the last step.
    service->setStatusOverride(QStringLiteral("SetCollectionSettings"), QStringLiteral("failed"), QStringLiteral("Not now"));
    page->savePressed();
    ASSERT_TRUE(waitFor([&] { return !alerts.isEmpty(); }));
    // Gives a second alert another 100 ms to arrive; counted at once, a duplicate could go unseen.
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(100));
    harness.settle();
    EXPECT_EQ(alerts.size(), 1);
    EXPECT_EQ(page->navigationController()->topViewController(), page);
    EXPECT_TRUE(page->settings().isEnabled);
    // An upload alone must not change the page that the service keeps.
    EXPECT_FALSE(service->account(username).collectionSettings);
}

// Enable off, on, then Sort by, Title used to end in a crash: resetting a reused cell deleted
// the screen's one Enable switch, which another cell then showed.
TEST_F(OnlineCollectionTest, EnableOffAndOnThenAChoiceKeepsEachSwitchInItsRow)
{
    // The sort order starts at something other than the title, so "Title" can later come only from
    // the choice. ShowCategories is on so that the last click has something to turn off.
    seedPage("<Collection Active=\"True\" Password=\"\" SortBy=\"intCollectionNumber\" SortOrder=\"ASC\" ShowGroups=\"False\" "
             "ShowCategories=\"True\" TVSeriesEpisodes=\"DisplayAllEpisodes\" TVSeriesOnDisc=\"DisplayTVSeries\"><Groups/></Collection>");
    ScreenHarness harness(ScreenHarness::Device::Phone, ScreenHarness::Theme::White, true);
    OnlineCollection *page = showPage(harness);
    ASSERT_EQ(page->content().size(), 4);
    // A click on the switch of the row as it is now shown.
    const auto clickSwitchOfRow = [&](int section, int row) {
        // The cell and its switch are looked up anew for each click, because toggling Enable
        // changes the rows and cells are reused: a pointer kept from before could belong to
        // another row.
        platform::TableViewCell *cell = ScreenHarness::cellAt(page->tableView(), section, row);
        ASSERT_TRUE(cell);
        auto *control = qobject_cast<platform::Switch *>(cell->accessoryView());
        ASSERT_TRUE(control);
        harness.tap(control);
        harness.settle();
    };
    // Off leaves one section and on brings back all four, which sends the cells through reuse
    // before the choice is made.
    clickSwitchOfRow(0, 0);
    EXPECT_EQ(page->content().size(), 1) << "off";
    clickSwitchOfRow(0, 0);
    ASSERT_EQ(page->content().size(), 4) << "on again";
    ASSERT_TRUE(harness.tapRow(page->tableView(), 2, 0)) << "Sort by";
    auto *chooser = dynamic_cast<Chooser *>(page->navigationController()->topViewController());
    ASSERT_TRUE(chooser);
    ASSERT_TRUE(harness.tapRow(chooser->tableView(), 0, 1)) << "Title";
    harness.settle();
    ASSERT_EQ(page->navigationController()->topViewController(), page);
    EXPECT_EQ(page->detailTextForRow(QStringLiteral("sortby")), QStringLiteral("Title"));

    // Each switch is in the cell of its row, at the right, clear of the row's title.
    const struct {
        int section, row;
        platform::Switch *control;
        // Enable is on again after two clicks, the seeded empty password leaves its switch off,
        // and ShowCategories was seeded as "True".
        bool on;
    } rows[] = {{0, 0, page->enableSwitch(), true}, {1, 0, page->passSwitch(), false}, {3, 1, page->catSwitch(), true}};
    for (const auto &expected : rows) {
        SCOPED_TRACE(testing::Message() << expected.section << "/" << expected.row);
        platform::TableViewCell *cell = ScreenHarness::cellAt(page->tableView(), expected.section, expected.row);
        ASSERT_TRUE(cell);
        ASSERT_TRUE(expected.control);
        // The link is checked in both directions. After reuse a cell may still name a switch as
        // its accessory while another cell has become the switch's parent.
        EXPECT_EQ(cell->accessoryView(), expected.control);
        EXPECT_EQ(expected.control->superview(), cell);
        EXPECT_TRUE(expected.control->isVisible());
        EXPECT_EQ(expected.control->isOn(), expected.on);
        const QRectF frame = expected.control->frame();
        EXPECT_TRUE(cell->bounds().contains(frame)) << "inside its cell: " << testing::PrintToString(frame) << " in "
                                                    << testing::PrintToString(cell->bounds());
        // The label's frame can be wider than its text, so the end of the text is worked out from
        // its left edge plus its natural width. The generous 1000 by 100 keeps the size from being
        // cut: a text 60 wide starting at 15 would end at 75, and the switch must start beyond
        // that.
        EXPECT_GT(frame.left(), cell->textLabel()->frame().left() + cell->textLabel()->sizeThatFits({1000, 100}).width())
            << "right of the title";
    }
    clickSwitchOfRow(3, 1);
    EXPECT_FALSE(page->settings().isShowCategories) << "the shown switch is the live one";
}

// The sites can be pointed elsewhere, as the demo points them at its own service.
TEST_F(OnlineCollectionTest, TheEnvironmentNamesTheSites)
{
    qputenv(SettingsToolsConfiguration::onlineCollectionVariable, "http://127.0.0.1:8123/collection/");
    qputenv(SettingsToolsConfiguration::importSiteVariable, "http://127.0.0.1:8123/import/");
    // This one is a bare host name, while the two above are full addresses with a closing slash.
    qputenv(SettingsToolsConfiguration::traktSiteVariable, "trakt.localhost");
    // Drops the values held so far, so that the getters below take up the variables just set.
    SettingsToolsConfiguration::reset();
    // Copied into locals so that the variables are gone again before anything is compared: they
    // belong to the whole process and would reach later tests.
    const QString collection = SettingsToolsConfiguration::onlineCollectionBaseURLString();
    const QString import = SettingsToolsConfiguration::importSiteURLString();
    const QString trakt = SettingsToolsConfiguration::traktSite();
    qunsetenv(SettingsToolsConfiguration::onlineCollectionVariable);
    qunsetenv(SettingsToolsConfiguration::importSiteVariable);
    qunsetenv(SettingsToolsConfiguration::traktSiteVariable);
    // Without this second reset the last check could still see the address taken from the
    // environment.
    SettingsToolsConfiguration::reset();
    EXPECT_EQ(collection, QStringLiteral("http://127.0.0.1:8123/collection/"));
    EXPECT_EQ(import, QStringLiteral("http://127.0.0.1:8123/import/"));
    EXPECT_EQ(trakt, QStringLiteral("trakt.localhost"));
    EXPECT_EQ(SettingsToolsConfiguration::onlineCollectionBaseURLString(), QStringLiteral("https://collection.filvano.invalid/"))
        << "unset: the resource's";
}

TEST_F(OnlineCollectionTest, SavesScreenshots)
{
    SettingsToolsConfiguration::setOnlineCollectionBaseURLString(QStringLiteral("https://collection.filvano.invalid/"));
    seedPage("<Collection Active=\"True\" Password=\"\" SortBy=\"nvcTitle\" SortOrder=\"ASC\" ShowGroups=\"False\" "
             "ShowCategories=\"True\" TVSeriesEpisodes=\"DisplayAllEpisodes\" TVSeriesOnDisc=\"DisplayTVSeries\"><Groups/></Collection>");
    // The page is seeded once, and each of the four harnesses, two devices in two themes, loads it
    // again.
    forEachDeviceAndTheme([this](ScreenHarness &harness) {
        showPage(harness);
        harness.saveScreenshot(QStringLiteral("online-collection"));
    });
}

} // namespace
} // namespace filvano::test
