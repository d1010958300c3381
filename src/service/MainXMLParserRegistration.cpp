/*
 * Makes the XML parsers available by name through ReplyParserRegistry. Each entry pairs a name
 * with a small function that runs one parser and wraps its result in a QVariant, so that results
 * of different types fit one signature. Replies looked up by name can be parsed this way only
 * after registerReplyParsers has run.
 */
#include "service/MainXMLParser.h"

#include "service/ReplyParserRegistry.h"

void MainXMLParser::registerReplyParsers()
{
    using P = MainXMLParser;
    // The same name is also registered below as a document parser, so changes to how collection
    // items are read have to cover both routes.
    ReplyParserRegistry::registerStreamParser(QStringLiteral("parseCollectionItems:"), &P::collectionItemsStream);
    // The entries capture nothing and can outlive this call. Plain maps go into QVariant directly,
    // while custom types need fromValue, and whoever unpacks them must ask for exactly the stored
    // type.
    const QList<std::pair<const char *, ReplyParserRegistry::Parser>> parsers = {
        {"parseCollectionItems:", [](const XMLDocument &d) { return QVariant(P::parseCollectionItems(d)); }},
        {"parseDiscItemChildren:",
         [](const XMLDocument &d) { return QVariant::fromValue(P::parseDiscItemChildren(d)); }},
        {"parseCollectionItemDates:",
         [](const XMLDocument &d) { return QVariant(P::parseCollectionItemDates(d)); }},
        {"parseApplicationPreferences:",
         [](const XMLDocument &d) {
             auto preferences = P::parseApplicationPreferences(d);
             // Stored as a shared_ptr, so the receiver must ask for
             // std::shared_ptr<PreferencesContainer>, not for the container itself. A failed parse
             // becomes an invalid QVariant.
             return preferences ? QVariant::fromValue(std::make_shared<PreferencesContainer>(*preferences))
                                : QVariant();
         }},
        {"parseContributeDiscTitleDataAndCovers:",
         [](const XMLDocument &d) {
             auto data = P::parseContributeDiscTitleDataAndCovers(d);
             // Unlike the preferences, the response data is stored by value.
             return data ? QVariant::fromValue(*data) : QVariant();
         }},
        {"parseTraktSettings:",
         [](const XMLDocument &d) {
             auto settings = P::parseTraktSettings(d);
             // An empty map still gives a valid QVariant; only a missing result gives an invalid
             // one.
             return settings ? QVariant(*settings) : QVariant();
         }},
        {"parseTvSeriesOverview:",
         [](const XMLDocument &d) { return QVariant::fromValue(P::parseTvSeriesOverview(d)); }},
        {"parseBaseFriendsItems:", [](const XMLDocument &d) { return QVariant(P::parseBaseFriendsItems(d)); }},
        {"parseFriendCollectionSections:",
         [](const XMLDocument &d) { return QVariant(P::parseFriendCollectionSections(d)); }},
        {"parseFriendCollection:", [](const XMLDocument &d) { return QVariant(P::parseFriendCollection(d)); }},
        {"parseSearchFriend:", [](const XMLDocument &d) { return QVariant::fromValue(P::parseSearchFriend(d)); }},
        {"parseMovieInheritedCover:",
         [](const XMLDocument &d) { return QVariant(P::parseMovieInheritedCover(d)); }},
        {"parseCollectionItemsInFriendCollection:",
         [](const XMLDocument &d) { return QVariant::fromValue(P::parseCollectionItemsInFriendCollection(d)); }},
        {"parseMovieAndSeriePosters:",
         [](const XMLDocument &d) { return QVariant::fromValue(P::parseMovieAndSeriePosters(d)); }},
        {"parseMovieAndSerieBackdrops:",
         [](const XMLDocument &d) { return QVariant::fromValue(P::parseMovieAndSerieBackdrops(d)); }},
        {"parseElementRating:", [](const XMLDocument &d) { return P::parseElementRating(d); }},
    };
    for (const auto &[name, parser] : parsers)
        ReplyParserRegistry::registerParser(QString::fromLatin1(name), parser);
}
