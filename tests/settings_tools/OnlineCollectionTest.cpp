// The online collection page: read from the service when shown, written back as an uploaded
// document followed by "SetCollectionSettings".
#include "SettingsToolsFixture.h"

#include "account-ui/PasswordRequest.h"
#include "platform/views/Button.h"
#include "platform/views/Switch.h"
#include "settings-ui/OnlineCollection.h"
#include "settings-ui/OnlineCollectionDocument.h"
#include "service/ServiceCommands.h"
#include "ui/controls/Chooser.h"

#include <gtest/gtest.h>

namespace filvano::test {
namespace {

class OnlineCollectionTest : public SettingsToolsTest {
protected:
    // The page as the service keeps it, set the way a device would.
    void seedPage(const QByteArray &document)
    {
        const auto uploaded = offMain([&] { return APIRequest::synchronousPostData(document, true); });
        ASSERT_TRUE(uploaded.ok());
        const auto set = offMain([&] { return ServiceCommands::setCollectionSettings(uploaded.value()); });
        ASSERT_TRUE(set.ok()) << set.error().toString().toStdString();
    }
    OnlineCollection *showPage(ScreenHarness &harness)
    {
        auto *page = new OnlineCollection;
        showOverSettings(harness, page);
        EXPECT_TRUE(waitFor([page] { return page->isSettingsLoaded(); }));
        harness.settle();
        return page;
    }
    // The saved document, as the service got it.
    QByteArray savedDocument() const
    {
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
    EXPECT_FALSE(OnlineCollectionSettings::fromReply({{QStringLiteral("active"), QStringLiteral("False")}}).isEnabled);
}

TEST_F(OnlineCollectionTest, TheReplyIsShownAndTheAddressNamesTheUser)
{
    SettingsToolsConfiguration::setOnlineCollectionBaseURLString(QStringLiteral("https://collection.example/"));
    settings().setUsername(QStringLiteral("alice smith/#"));
    const QString address = OnlineCollection::collectionURLString();
    settings().setUsername(username);
    EXPECT_EQ(address, QStringLiteral("https://collection.example/alice%20smith%2F%23"));

    seedPage("<Collection Active=\"true\" Password=\"\" SortBy=\"nvcTitle\" SortOrder=\"DESC\" ShowGroups=\"False\" "
             "ShowCategories=\"False\" TVSeriesEpisodes=\"Elsewhere\" TVSeriesOnDisc=\"DisplayDiscTitles\"><Groups/></Collection>");
    ScreenHarness harness;
    OnlineCollection *page = showPage(harness);
    ASSERT_EQ(page->content().size(), 4) << "published";
    EXPECT_EQ(page->linkButton()->currentTitle(), QStringLiteral("https://collection.example/alice"));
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
    ASSERT_GE(groups.size(), 3);
    const auto name = [&groups](int at) { return groups.at(at).toMap().value(QStringLiteral("name")); };
    page->chooser(nullptr, {}, false, QStringLiteral("groups"));
    EXPECT_EQ(page->detailTextForRow(QStringLiteral("groups")), QStringLiteral("Don't show"));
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
    harness.tap(page->enableSwitch());
    harness.settle();
    ASSERT_EQ(page->content().size(), 4);
    harness.tapRow(page->tableView(), 1, 0);
    harness.tap(page->passSwitch());
    harness.settle();
    auto *request = dynamic_cast<PasswordRequest *>(page->navigationController()->topViewController());
    ASSERT_TRUE(request);
    request->donePressed();
    harness.settle();
    EXPECT_FALSE(page->passSwitch()->isOn());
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
    page->chooser(nullptr, {QStringLiteral("Title")}, false, QStringLiteral("sortby"));
    const qsizetype from = logSize();
    page->savePressed();
    ASSERT_TRUE(waitFor([&] { return navigation->viewControllers().size() == 1; }));
    EXPECT_EQ(commandsSince(from), (QStringList{QStringLiteral("UploadFileV2"), QStringLiteral("SetCollectionSettings")}));
    const RecordedRequest upload = service->lastRequestOf(QStringLiteral("UploadFileV2"));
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
    service->setStatusOverride(QStringLiteral("SetCollectionSettings"), QStringLiteral("failed"), QStringLiteral("Not now"));
    page->savePressed();
    ASSERT_TRUE(waitFor([&] { return !alerts.isEmpty(); }));
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(100));
    harness.settle();
    EXPECT_EQ(alerts.size(), 1);
    EXPECT_EQ(page->navigationController()->topViewController(), page);
    EXPECT_TRUE(page->settings().isEnabled);
    EXPECT_FALSE(service->account(username).collectionSettings);
}

TEST_F(OnlineCollectionTest, SavesScreenshots)
{
    SettingsToolsConfiguration::setOnlineCollectionBaseURLString(QStringLiteral("https://collection.filvano.invalid/"));
    seedPage("<Collection Active=\"True\" Password=\"\" SortBy=\"nvcTitle\" SortOrder=\"ASC\" ShowGroups=\"False\" "
             "ShowCategories=\"True\" TVSeriesEpisodes=\"DisplayAllEpisodes\" TVSeriesOnDisc=\"DisplayTVSeries\"><Groups/></Collection>");
    forEachDeviceAndTheme([this](ScreenHarness &harness) {
        showPage(harness);
        harness.saveScreenshot(QStringLiteral("online-collection"));
    });
}

} // namespace
} // namespace filvano::test
