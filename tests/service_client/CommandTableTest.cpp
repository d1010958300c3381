/*
 * Holds the contents of APICommandTable against a hand-kept list of commands, without any service.
 * The names are compared as a whole, then the keys, parser and flags of each entry are checked,
 * then the parsers of chosen commands are compared with what their callers expect. The last test
 * goes through APIRequest::runRequest to show that a command outside the table ends the process.
 * The list feeds the first two tests, so a new command belongs both there and in the table.
 */
#include "service/APICommandTable.h"
#include "service/APIRequest.h"
#include "service/ReplyParserRegistry.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// Every command the application sends; the handshake is sent by the client itself.
const QStringList allCommands = {
    "AddDiscTitleMissingDataExtended", "AddEpisodeToSeries", "AddEpisodeWatched", "AddFriend",
    "AddMovieFromDiscTitleToUser", "AddMovieMissingDataExtended", "AddMovieWatched",
    "AddTVEpisodeToUserCollection", "AddTitleWatched", "ApproveFriend",
    "AuthenticateAppleSignInUser", "AuthenticateFacebookUser", "BlockFriendRequest",
    "CancelFriendRequest", "CancelFriendship", "ChangeMovieCollectionNumber", "ChangeMovieCountry",
    "ChangeMovieLanguage", "ChangeTVSeriesCollectionNumber", "ChangeTVSeriesCountry",
    "ChangeTVSeriesLanguage", "ChangeTitleCategories", "ChangeTitleCollectionNumber",
    "ChangeUserDetails", "CheckCollection", "CheckCollectionSyncDate", "CheckDiscTitleDates",
    "CheckFriendCollection", "CheckMessages", "CheckMovieDates", "CheckPreferences",
    "CheckTVSeriesDates", "CheckUserCollection", "ClearCollection", "ContributeDiscTitleCovers",
    "ContributeDiscTitleDataAndCovers", "ContributeMovieImage", "ContributeTVImage", "CreateUser",
    "DisconnectTrakt", "GetCollectionSettings", "GetElementsInCollectionSimpleV2",
    "GetFriendUserCollection", "GetFriendUserCollectionSections", "GetFriends",
    "GetMovieStatusOfFriends", "GetNewsletterSettings", "GetTitleStatusOfFriends",
    "GetTitlesInBoxSet", "GetTraktSettings", "GetUserTVSeriesEpisodesWithTitles",
    "GetUserTVSeriesLastEpisodesChange", "IgnoreFriendRequest", "IsDiscTitleBarcodeOnSticker",
    "ListDiscTitlesByPeriod", "ListMoviesByPeriod", "LoadDiscTitleAndPersonalDataById",
    "LoadDiscTitleCovers", "LoadDiscTitleMobileTrailer", "LoadDiscTitlePersonalData",
    "LoadElementRating", "LoadEpisodeImage", "LoadEpisodePersonalData", "LoadEpisodeWithImage",
    "LoadEpisodeWithPersonalDataAndImage", "LoadMovieBackdrops", "LoadMovieInheritedCover",
    "LoadMoviePersonalData", "LoadMoviePoster", "LoadMoviePosters", "LoadMovieWithPersonalData",
    "LoadPersonByName", "LoadSerieBackdrops", "LoadSeriePoster", "LoadSeriePosters", "LoadSeries",
    "LoadSeriesEpisodes", "LoadSeriesPersonalData", "LoadSeriesWithPersonalData", "LostAccount",
    "MessageDisplayed", "PostAddMovieToUserCollectionExtended",
    "PostAddTVSeriesToUserCollectionExtended", "PostAddTitleToCollectionExtended",
    "PostChangeMovieInCollectionExtended", "PostChangeTVEpisodeInCollectionExtended",
    "PostChangeTVSeriesInCollectionExtendedV2", "PostChangeTitleInCollectionExtended",
    "PostSetPreference", "RateMovieImage", "RateTVImage", "RegisterNotificationDevice",
    "RegisterUserEvent", "RemoveEpisodeWatched", "RemoveMovieFromUserCollection",
    "RemoveMovieUserSelectedImage", "RemoveMovieWatched", "RemoveTVEpisodeFromUserCollection",
    "RemoveTVSeriesFromUserCollection", "RemoveTVUserSelectedImage", "RemoveTitleFromCollection",
    "RemoveTitleWatched", "ReportDiscTitleIncorrectData", "ReportIOSCrash",
    "ReportMissingDiscTitle", "ReportMissingMovie", "ReportMissingTVSeries", "ReportMissingTitle",
    "ReportMovieElementIncorrectData", "ReportTVElementIncorrectData", "ResendFriendRequest",
    "SearchBackdrop", "SearchDiscTitleByBarcodeV2", "SearchDiscTitleByTitleV2",
    "SearchMovieByTitleV2", "SearchSerieBackdrop", "SearchSeries", "SearchUsers",
    "SetAccountDetails", "SetCollectionSettings", "SetMovieUserSelectedImage",
    "SetNewsletterSettings", "SetTVUserSelectedImage", "SetTraktSettings",
    "StoreUserStatisticsImage", "TransferCollection", "UploadFileV2",
    "UploadPersonalTitleDataAndCovers",
};

// The length is asserted by itself because the comparison works on sets, where a name written
// twice would vanish. Adding or dropping a command means changing the list, the number 128 and the
// table together.
TEST(CommandTable, HoldsEveryCommandAndNothingElse)
{
    ASSERT_EQ(allCommands.size(), 128);
    const QStringList names = APICommandTable::commandNames();
    // This works in both directions: a listed command that the table lacks fails, and so does a
    // table entry that is not listed.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()), QSet<QString>(allCommands.begin(), allCommands.end()));
    EXPECT_FALSE(APICommandTable::entry(QStringLiteral("CreateHandshake")).has_value());
}

TEST(CommandTable, EntriesUseKnownKeysAndRegisteredParsers)
{
    // A new option for table entries has to be added to this set as well, or the entries that use
    // it fail below. A misspelt key is caught in the same way.
    const QSet<QString> keys = {APICommandTable::addCredentialsKey, APICommandTable::addClientKey,
                                APICommandTable::addDeviceModelKey, APICommandTable::addBundleIdentifierKey,
                                APICommandTable::addPersLimKey, APICommandTable::timeoutKey,
                                APICommandTable::parseSelectorKey, APICommandTable::filterParentalKey,
                                APICommandTable::readOnlyKey};
    for (const QString &command : allCommands) {
        SCOPED_TRACE(command.toStdString());
        // A command the table lacks gives an empty map here, which passes the remaining checks;
        // that it exists is settled by HoldsEveryCommandAndNothingElse.
        const QVariantMap entry = APICommandTable::entry(command).value_or(QVariantMap());
        for (auto it = entry.begin(); it != entry.end(); ++it)
            EXPECT_TRUE(keys.contains(it.key())) << it.key().toStdString();
        // An entry without a parser is valid: toString() of the missing value is empty, and the
        // command then returns its reply document.
        const QString parser = entry.value(APICommandTable::parseSelectorKey).toString();
        if (!parser.isEmpty()) {
            // The table refers to parsers by name, which the compiler cannot check, so a name the
            // registry does not know has to be found here.
            EXPECT_TRUE(ReplyParserRegistry::contains(parser)) << parser.toStdString();
        }
        // The parental filter needs the three title lists of the title-list parser.
        if (entry.value(APICommandTable::filterParentalKey).toBool()) {
            EXPECT_EQ(parser, QStringLiteral("parseCollectionItems:"));
        }
        // A command that changes the account must never be resent after it may have arrived.
        if (entry.value(APICommandTable::readOnlyKey).toBool()) {
            // The flag permits a second try after a dropped connection. If
            // PostAddTitleToCollectionExtended had it, an add whose answer got lost could be
            // carried out twice.
            EXPECT_FALSE(command.startsWith("Add") || command.startsWith("Post") || command.startsWith("Remove")
                         || command.startsWith("Upload") || command.startsWith("Create"));
        }
    }
}

// Fixes the parser name for each of these commands, since a registered but different parser would
// pass the test above and still hand the caller a result of another shape.
TEST(CommandTable, ParsersTheCallersRelyOn)
{
    struct Case {
        const char *command;
        const char *parser; // empty: the reply document is the result
    };
    // Names are compared letter for letter, including the trailing colon and the spelling
    // parseResponseAtributes: with a single t.
    const Case cases[] = {
        {"SearchDiscTitleByBarcodeV2", "parseCollectionItems:"},
        {"GetElementsInCollectionSimpleV2", "parseCollectionItems:"},
        {"CheckMovieDates", "parseCollectionItemDates:"},
        {"GetTitlesInBoxSet", "parseDiscItemChildren:"},
        {"CheckCollectionSyncDate", "parseResponseAtributes:"},
        {"CheckUserCollection", "parseResponseAtributes:"},
        {"AuthenticateFacebookUser", "parseResponseAtributes:"},
        {"AuthenticateAppleSignInUser", "parseResponseAtributes:"},
        {"RemoveTitleFromCollection", "parseResponseAtributes:"},
        // The sticker check reads "Response"; the bare document could never warn.
        {"IsDiscTitleBarcodeOnSticker", "parseResponseAtributes:"},
        {"CheckMessages", "parseMessages:"},
        {"CheckPreferences", "parseApplicationPreferences:"},
        {"LoadElementRating", "parseElementRating:"},
        {"LoadDiscTitleAndPersonalDataById", ""},
        {"LoadEpisodePersonalData", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        const QVariantMap entry = APICommandTable::entry(QString::fromLatin1(c.command)).value_or(QVariantMap());
        // For an empty expected name this passes when the entry has no selector, because the
        // missing value turns into an empty string. LoadEpisodePersonalData is such a case.
        EXPECT_EQ(entry.value(APICommandTable::parseSelectorKey).toString(), QString::fromLatin1(c.parser));
    }
    // The user's own collection is never filtered: a sync would take hidden titles for removed.
    EXPECT_FALSE(APICommandTable::entry("GetElementsInCollectionSimpleV2")->value(APICommandTable::filterParentalKey).toBool());
}

using CommandTableDeathTest = ::testing::Test;

// The suite name ends in DeathTest because GoogleTest runs such suites ahead of the others, before
// those can leave threads behind.
TEST_F(CommandTableDeathTest, UnknownCommandStopsTheProgram)
{
    // The threadsafe style starts the test program anew for the child process and runs it up to
    // EXPECT_DEATH, instead of going on from a fork of a process that may already have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The call runs in a child process, which must end with an error and write this text to its
    // error output. The text is matched as a regular expression and includes the command, so a
    // crash for another reason does not pass.
    EXPECT_DEATH(APIRequest::runRequest(QStringLiteral("NoSuchCommand"), {}, {}, false),
                 "runRequest: nil item for command: NoSuchCommand");
}

} // namespace
