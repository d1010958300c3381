// What rows of the settings tree do: the confirmations after a setting changed, the order of
// the action keys, the throw-away account's refusal, and the collection mail.
#include "SettingsFixture.h"

#include "database/CatalogueExport.h"
#include "database/VOVovazuduZeridav.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/IndexPath.h"
#include "platform/views/TableView.h"
#include "platform/views/TableViewCell.h"
#include "platform/views/Button.h"
#include "platform/views/Window.h"
#include "settings/UserDefaultsManager.h"
#include "sync/SyncRunValues.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/FVWebBrowserViewController.h"
#include "ui/services/MailComposer.h"

#include <QFile>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

// Drives single rows of the settings screen through runActionForItem and checks what the user then
// sees and what is stored. A test usually shows the tree in a ScreenHarness, writes the setting as
// the switch or option list would have done, runs a row built by hand, settles the harness and
// then reads the alert on top or the settings store. The mail tests replace the MailComposer
// handler to catch the message, and the sync test sets the activity of the shared network manager.
// Both outlive a single test, so they are put back afterwards.
class SettingsRowActionsTest : public SettingsFixture {
protected:
    void TearDown() override
    {
        // The handlers set by the mail tests refer to local variables of those tests, so they must
        // be gone before another test can send mail. The activity is cleared for the same reason:
        // a leftover one would make the next test look as if a sync were running.
        MailComposer::setHandler({});
        FVNetworkManager::sharedManager().runValues().setActivity(QString());
        SettingsFixture::TearDown();
    }

    static QVariantMap row(const QString &selector, const QVariantMap &extra = {})
    {
        QVariantMap item{{QStringLiteral("title"), QStringLiteral("Row")}, {QStringLiteral("action-selector"), selector}};
        // Inserted last, so an entry in extra replaces the title or selector given above when it
        // has the same key.
        item.insert(extra);
        return item;
    }

    // Taps the button of that title on the alert on top; false when it has none.
    static bool tapAlert(ScreenHarness &harness, const QString &title)
    {
        platform::View *overlay = harness.window().topOverlay();
        // Without an overlay the loop runs over an empty list and the result is false, so callers
        // wrap the call in ASSERT_TRUE to stop when the alert is missing.
        for (platform::Button *button : overlay ? overlay->findChildren<platform::Button *>() : QList<platform::Button *>())
            if (button->currentTitle() == title) {
                // The tap may close the alert and take its buttons with it, so the function
                // returns right after settling and does not go on through the list.
                harness.tap(button);
                harness.settle();
                return true;
            }
        return false;
    }
    static bool alertShown(ScreenHarness &harness) { return harness.window().topOverlay() != nullptr; }
};

TEST_F(SettingsRowActionsTest, CoverSizeRefusesTooSmallAndAsksBeforeReloadingLarger)
{
    // This default of 2 is the line the cases are measured against: 1 lies below it and is
    // refused, 2 is accepted silently whether the old size was 2 or 3, and 3 is larger than the
    // old 2 and asks first.
    settings().setSynchronizationCoverSizeDefault(2);
    const QString key = QStringLiteral("SyncCoverSize");
    struct Case {
        qint64 stored, old;
        const char *title; // the alert shown, or none
    };
    for (const Case &c : {Case{1, 2, "Cover size"}, Case{2, 2, nullptr}, Case{2, 3, nullptr}, Case{3, 2, "Reload covers?"}}) {
        SCOPED_TRACE(testing::Message() << c.old << " -> " << c.stored);
        ScreenHarness harness;
        auto *screen = showTree(harness);
        // The row carries just the key and the old value, so the new size has to be in the store
        // before the action runs.
        settings().defs().setValue(key, c.stored);
        screen->runActionForItem(row(QStringLiteral("coverSizeChanged:"),
                                     {{QStringLiteral("defaults-key"), key}, {QStringLiteral("old-value"), c.old}}));
        harness.settle();
        if (!c.title) {
            EXPECT_FALSE(alertShown(harness));
            continue;
        }
        EXPECT_TRUE(harness.overlayShows(QString::fromLatin1(c.title))) << harness.overlayTexts().join(QLatin1Char('|')).toStdString();
        // The two alerts end differently. Refusing 1 puts the old 2 back into the store once OK is
        // tapped, while Cancel on the reload question for 3 declines the reload but keeps 3 as the
        // chosen size.
        if (c.stored < 2) {
            ASSERT_TRUE(tapAlert(harness, QStringLiteral("OK")));
            EXPECT_EQ(settings().defs().value(key).toLongLong(), c.old) << "the old size is stored again";
        } else {
            ASSERT_TRUE(tapAlert(harness, QStringLiteral("Cancel")));
            EXPECT_EQ(settings().defs().value(key).toLongLong(), c.stored);
        }
    }
}

TEST_F(SettingsRowActionsTest, OnlyARaisedOrRemovedPersonsLimitAsksToReload)
{
    const QString key = QStringLiteral("SyncPersonsLimit");
    struct Case {
        qint64 old, limit;
        bool asks;
    };
    // A limit of 0 stands for no limit, so it cannot be compared as a plain number: 10 to 0 widens
    // the range and asks, like 10 to 20, while 0 to 10 narrows it and stays silent, like 20 to 10.
    // An unchanged 10 does not ask either.
    for (const Case &c : {Case{10, 20, true}, Case{10, 0, true}, Case{20, 10, false}, Case{10, 10, false}, Case{0, 10, false}}) {
        SCOPED_TRACE(testing::Message() << c.old << " -> " << c.limit);
        ScreenHarness harness;
        auto *screen = showTree(harness);
        settings().defs().setValue(key, c.limit);
        screen->runActionForItem(row(QStringLiteral("personsLimitChanged:"),
                                     {{QStringLiteral("defaults-key"), key}, {QStringLiteral("old-value"), c.old}}));
        harness.settle();
        EXPECT_EQ(harness.overlayShows(QStringLiteral("Reload actors?")), c.asks);
    }
}

TEST_F(SettingsRowActionsTest, PreferringOriginalTitlesAsksAndNoLeavesItOff)
{
    ScreenHarness harness;
    auto *screen = showTree(harness);
    const QString key = QStringLiteral("kPreferOriginalTitle");
    // Both answers go through one screen, so the alert of the first round must be closed by its
    // tap before the second begins. No comes first and has to undo the stored true; Yes leaves it
    // standing.
    for (const auto &[answer, stored] : {std::pair{QStringLiteral("No"), false}, std::pair{QStringLiteral("Yes"), true}}) {
        SCOPED_TRACE(answer.toStdString());
        settings().defs().setValue(key, true); // the switch stored it before the action runs
        screen->runActionForItem(row(QStringLiteral("preferOriginalTitleDidChange:"), {{QStringLiteral("new-value"), true}}));
        harness.settle();
        EXPECT_TRUE(harness.overlayTexts().join(QLatin1Char(' ')).contains(QStringLiteral("\"Sort Title\"")));
        ASSERT_TRUE(tapAlert(harness, answer));
        EXPECT_EQ(settings().defs().value(key).toBool(), stored);
    }
}

TEST_F(SettingsRowActionsTest, AThrowAwayAccountGetsTheRowsRefusalTextAndNoScreen)
{
    // The second argument makes this the throw-away account that restricted-anonymous-user is
    // meant to stop.
    signIn(QStringLiteral("guest"), true);
    struct Case {
        const char *alertType;
        const char *text;
    };
    for (const Case &c : {Case{"newsletter", "Subscribing to our newsletters requires a user account."},
                          Case{"connecting-to-filvano-server", "Connecting to a Filvano server requires a user account."},
                          Case{"", "The online collection requires a user account."}}) {
        SCOPED_TRACE(c.alertType);
        ScreenHarness harness;
        auto *screen = showTree(harness);
        QVariantMap item{{QStringLiteral("title"), QStringLiteral("Newsletter")},
                         {QStringLiteral("action-view-controller"), QStringLiteral("FVPersonalizationSettingsViewController")},
                         {QStringLiteral("restricted-anonymous-user"), true}};
        // The third case leaves the key out altogether instead of storing an empty text, and so
        // checks the general wording used when a row names no alert type.
        if (*c.alertType)
            item.insert(QStringLiteral("alertType"), QString::fromLatin1(c.alertType));
        screen->runActionForItem(item);
        harness.settle();
        EXPECT_TRUE(harness.overlayShows(QString::fromLatin1(c.text))) << harness.overlayTexts().join(QLatin1Char('|')).toStdString();
        // The row names a view controller, so an unchanged top of the navigation stack shows that
        // the refusal came instead of the push and not in addition to it.
        EXPECT_EQ(screen->navigationController()->topViewController(), screen);
    }
}

TEST_F(SettingsRowActionsTest, AWebRowOpensOnlyThePageWithItsValuesEncoded)
{
    signIn(QStringLiteral("ann lee"));
    settings().setUsername(QStringLiteral("ann lee"));
    // Each of these marks has a meaning in an address: put in raw, the ampersand would end the
    // value early, the number sign would start a fragment and the rest would be lost from the
    // query.
    settings().setPassword(QStringLiteral("p&w#1?x=y"));
    ScreenHarness harness;
    auto *screen = showTree(harness);
    // The row has both a selector and a web address, and the address must win. The selector is
    // logout because running it by mistake would show up as an alert.
    screen->runActionForItem(row(QStringLiteral("logout"),
                                 {{QStringLiteral("action-web"),
                                   QStringLiteral("https://example.org/in?u=<username>&p=<password>&l=<locale>")}}));
    harness.settle();
    EXPECT_FALSE(harness.overlayShows(QStringLiteral("Log out"))) << "the selector is not run";
    auto *navigation = dynamic_cast<FVBaseNavigationController *>(screen->presentedViewController());
    ASSERT_TRUE(navigation);
    auto *browser = dynamic_cast<FVWebBrowserViewController *>(navigation->topViewController());
    ASSERT_TRUE(browser);
    const QUrl address(browser->urlString().value_or(QString()));
    const QUrlQuery query(address);
    // Exactly three items prove that no value was split in two; the empty fragment below proves
    // the same for the number sign.
    EXPECT_EQ(query.queryItems(QUrl::FullyDecoded).size(), 3);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("u"), QUrl::FullyDecoded), QStringLiteral("ann lee"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("p"), QUrl::FullyDecoded), QStringLiteral("p&w#1?x=y"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("l"), QUrl::FullyDecoded), QStringLiteral("1033"));
    EXPECT_TRUE(address.fragment().isEmpty());
}

TEST_F(SettingsRowActionsTest, SynchronizeDuringASyncDoesNothingAndUnknownSelectorsAreLogged)
{
    ScreenHarness harness;
    auto *screen = showTree(harness);
    // Starting without the key lets the later check tell that the action wrote nothing, since even
    // a stored false would count as valid.
    settings().defs().removeValue(FVNetworkManager::needFullSyncKey);
    FVNetworkManager::sharedManager().runValues().setActivity(QStringLiteral("Synchronizing"));
    screen->runActionForItem(row(QStringLiteral("synchronize")));
    harness.settle();
    EXPECT_FALSE(settings().defs().value(FVNetworkManager::needFullSyncKey).isValid());

    // A selector without an operation must leave a line in the log and let the screen carry on.
    // Only the start of the line is compared.
    screen->runActionForItem(row(QStringLiteral("noSuchOperation:")));
    ASSERT_FALSE(log().isEmpty());
    EXPECT_TRUE(log().last().startsWith(QStringLiteral("SettingsController doesn't responds to specified selector.")));
}

// The row used to stay highlighted after the mail was handed over.
TEST_F(SettingsRowActionsTest, TheCollectionMailRowIsNotLeftSelected)
{
    QList<QUrl> opened;
    // The first function answers whether mail can be sent, the second receives the address to
    // open. Returning true from both lets the row run its whole course without a mail program.
    MailComposer::setHandler({[] { return true; }, [&](const QUrl &url) {
                                  opened << url;
                                  return true;
                              }});
    ScreenHarness harness;
    auto *screen = showTree(harness, QStringLiteral("tools"));
    platform::TableView *table = screen->tableView();
    const platform::IndexPath mailRow = rowTitled(screen, QStringLiteral("E-mail Collection"));
    ASSERT_TRUE(mailRow.isValid());
    // Tapped through the table, not by runActionForItem, because the selection under test comes
    // from a real tap.
    ASSERT_TRUE(harness.tapRow(table, mailRow.section(), mailRow.row()));
    harness.settle();
    EXPECT_EQ(opened.size(), 1);
    EXPECT_FALSE(table->indexPathForSelectedRow().isValid());
    // The table's selection and the cell's own flags are checked separately, as a cell could still
    // be drawn highlighted after the table has dropped its selection.
    platform::TableViewCell *cell = table->cellForRowAtIndexPath(mailRow);
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->isSelected());
    EXPECT_FALSE(cell->isHighlighted());
}

TEST_F(SettingsRowActionsTest, TheCollectionMailCarriesTheExportAsTwoAttachmentsInOrder)
{
    QList<QUrl> opened;
    bool canSend = false;
    // The handler reads canSend by reference, so the same handler first refuses and later, after
    // the flag is flipped, accepts.
    MailComposer::setHandler({[&] { return canSend; }, [&](const QUrl &url) {
                                  opened << url;
                                  return true;
                              }});
    ScreenHarness harness;
    auto *screen = showTree(harness);
    screen->runActionForItem(row(QStringLiteral("emailCollection")));
    harness.settle();
    EXPECT_TRUE(harness.overlayShows(QStringLiteral("Error")));
    EXPECT_TRUE(opened.isEmpty());
    // The error has to be closed before the second run, which uses the same screen.
    ASSERT_TRUE(tapAlert(harness, QStringLiteral("OK")));

    canSend = true;
    screen->runActionForItem(row(QStringLiteral("emailCollection")));
    harness.settle();
    ASSERT_EQ(opened.size(), 1);
    // What gets opened is a local file holding the complete message, so its parts can be read back
    // from there.
    QFile file(opened.first().toLocalFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray message = file.readAll();
    const QVariantMap data = db().catalogueExport().generateExportData();
    const qsizetype csv = message.indexOf("Content-Type: text/csv; name=\"Collection.csv\"");
    const qsizetype txt = message.indexOf("Content-Type: text/plain; name=\"Collection.txt\"");
    // A missing part gives -1. The first check rules that out for the CSV, and the second then
    // covers both the presence and the order of the text part.
    ASSERT_GE(csv, 0);
    ASSERT_GT(txt, csv) << "the CSV comes first";
    const auto partBody = [&](qsizetype from) {
        // The headers of a part end at an empty line, so the content starts 4 bytes after that CR
        // LF CR LF begins. It runs to the next double hyphen, which opens the boundary line;
        // Base64 text holds no hyphen, so the cut cannot fall inside the content. The line breaks
        // are removed before decoding.
        const qsizetype start = message.indexOf("\r\n\r\n", from) + 4;
        return QByteArray::fromBase64(message.mid(start, message.indexOf("--", start) - start).replace("\r\n", ""));
    };
    EXPECT_EQ(partBody(csv), data.value(QStringLiteral("csv")).toByteArray());
    EXPECT_EQ(partBody(txt), data.value(QStringLiteral("txt")).toByteArray());
    // The mail text and the text attachment are both text/plain; the charset in place of a name
    // picks out the mail text.
    const QString body = QString::fromUtf8(partBody(message.indexOf("Content-Type: text/plain; charset=UTF-8")));
    EXPECT_TRUE(body.contains(QStringLiteral("'Collection.txt'")) && body.contains(QStringLiteral("'Collection.csv'")));
}

} // namespace
} // namespace filvano::test
