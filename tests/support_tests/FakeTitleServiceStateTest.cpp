/*
 * Carries one account through a saved state file. A first service is filled with a title, a
 * preference document and a watched event, its account is copied and its state saved. A second
 * service then loads the file and is compared with the copy field by field. At the end the same
 * path gets a foreign document, to show what a refused load leaves behind.
 */
#include "support/FakeTitleService.h"

#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

// The demo service keeps its accounts in a state file between runs: everything an account
// gathered comes back, and so do the handshakes the service issued.
TEST(FakeTitleServiceState, AnAccountComesBackWhole)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("accounts.xml"));
    FakeTitleService::Account saved;
    {
        // This service ends with the inner block, before the second one is built, so the restored
        // account cannot lean on a live first instance.
        FakeTitleService service(QStringLiteral("record-ops.xml"));
        service.addAccount(QStringLiteral("ann"), QStringLiteral("pw"));
        service.addTitleFromAnotherDevice(QStringLiteral("ann"), QStringLiteral("D5001"));
        service.setPreferenceDocumentFromAnotherDevice(
            QStringLiteral("ann"), QStringLiteral("CrossPlatformGroupsV1"),
            "<Data><Groups><Group><ServiceName>Owned</ServiceName><Hidden>False</Hidden></Group></Groups></Data>");
        service.setWatchedEvents(QStringLiteral("ann"), QStringLiteral("D5001"),
                                 {{{QStringLiteral("Name"), QStringLiteral("Ann")}, {QStringLiteral("Date"), QStringLiteral("1/2/2024")}}});
        // Copied after the last change, so the copy has the stamps that saveState is about to
        // write.
        saved = service.account(QStringLiteral("ann"));
        ASSERT_TRUE(service.saveState(path));
    }
    FakeTitleService restored(QStringLiteral("record-ops.xml"));
    ASSERT_TRUE(restored.loadState(path));
    const FakeTitleService::Account back = restored.account(QStringLiteral("ann"));
    EXPECT_EQ(back.password, saved.password);
    EXPECT_EQ(back.discTitles, saved.discTitles);
    EXPECT_EQ(back.collectionNumbers, saved.collectionNumbers);
    EXPECT_EQ(back.personalDataChanged, saved.personalDataChanged);
    EXPECT_EQ(back.synchronizedDate, saved.synchronizedDate);
    EXPECT_EQ(back.watched, saved.watched);
    EXPECT_EQ(back.preferences.value(QStringLiteral("CrossPlatformGroupsV1")).changed,
              saved.preferences.value(QStringLiteral("CrossPlatformGroupsV1")).changed);
    // The expected text takes the same parse and write, so only content counts, not the writer's
    // formatting.
    EXPECT_EQ(restored.preferenceDocument(QStringLiteral("ann"), QStringLiteral("CrossPlatformGroupsV1")),
              FakeTitleService::writeXml(FakeTitleService::parseXml(
                  "<Data><Groups><Group><ServiceName>Owned</ServiceName><Hidden>False</Hidden></Group></Groups></Data>")));

    // Not a state file: refused, the accounts untouched.
    QFile broken(path);
    // WriteOnly truncates, so nothing of the saved state remains in the file.
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("<Other/>");
    broken.close();
    EXPECT_FALSE(restored.loadState(path));
    EXPECT_EQ(restored.account(QStringLiteral("ann")).discTitles, saved.discTitles);
}

} // namespace
} // namespace filvano::test
