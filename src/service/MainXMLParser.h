#pragma once

#include "collection/PreferencesContainer.h"
#include "contribution/ContributeUserCreatedItemResponseModel.h"
#include "friends/FriendUser.h"
#include "friends/FriendsCollectionSection.h"
#include "friends/RequestUser.h"
#include "model/CollectionItem.h"
#include "service/PosterModel.h"
#include "service/XMLDocument.h"

#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class ReplyStreamParser;

// Every reader of a reply document: the title service's replies (through the command table's
// parser names) and the media center's and home server's (called by their clients). None of
// them fails: missing elements give empty lists, absent keys or none.
class MainXMLParser {
public:
    // Result keys shared with the callers.
    static inline const QString discItemsKey = QStringLiteral("discItems");
    static inline const QString serieItemsKey = QStringLiteral("serieItems");
    static inline const QString movieItemsKey = QStringLiteral("movieItems");
    static inline const QString friendsKey = QStringLiteral("FriendsKey");
    static inline const QString requestsKey = QStringLiteral("RequestsKey");
    static inline const QString blockedOrIgnoredRequestsKey = QStringLiteral("BlockedOrIgnoredRequestsKey");
    static inline const QString itemsKey = QStringLiteral("ItemsKey");
    static inline const QString timestampKey = QStringLiteral("TimestampKey");
    // Transient image URLs of list records.
    static inline const QString imageURLSmallKey = QStringLiteral("FVCollectionItemUserInfoKeyImageURLSmall");
    static inline const QString imageURLBigKey = QStringLiteral("FVCollectionItemUserInfoKeyImageURLBig");

    // Title lists: "discItems", "serieItems", "movieItems", each a CollectionItemList.
    static QVariantMap parseCollectionItems(const XMLDocument &document);
    // The same lists read straight from the reply in one pass, without a tree; a reply the
    // document reader refuses gives its error.
    static platform::Result<QVariantMap> parseCollectionItemsFromData(const QByteArray &data);
    // The stream form registered beside "parseCollectionItems:".
    static std::unique_ptr<ReplyStreamParser> collectionItemsStream();
    static CollectionItemList parseDiscItemChildren(const XMLDocument &document);
    // Change dates (seconds since 1970) of one title.
    static QVariantMap parseCollectionItemDates(const XMLDocument &document);

    // Stored preference documents; none (after a log line) for a malformed reply.
    static std::optional<PreferencesContainer> parseApplicationPreferences(const XMLDocument &document);
    static std::optional<ContributeUserCreatedItemResponseModel::ResponseData>
    parseContributeDiscTitleDataAndCovers(const XMLDocument &document);
    // Setting name to bool; none when the reply has no configuration element.
    static std::optional<QVariantMap> parseTraktSettings(const XMLDocument &document);

    // Media center and home server.
    static QVariantList parseMediaCenterDiscs(const XMLDocument &document);
    static QVariantList parseMediaCenterResponse(const XMLDocument &document, const QString &keyPath);
    static QVariantMap parseMediaCenterTrackInfo(const XMLDocument &document);
    static QVariantList parseDownloadsAttributes(const XMLDocument &document, const QString &key);
    static QVariantMap parseDownloadsStatus(const XMLDocument &document);
    enum PingVerdict { PingSupported = 0, PingNotSupported = 1, PingTooOld = 2 };
    static int parseDownloadsPingResponse(const XMLDocument &document);

    // Episodes of a series, as episode lists need them.
    static CollectionItemList parseTvSeriesOverview(const XMLDocument &document);
    // "FriendsKey": FriendUserList; "RequestsKey", "BlockedOrIgnoredRequestsKey": RequestUserList.
    static QVariantMap parseBaseFriendsItems(const XMLDocument &document);
    // "ItemsKey": FriendsCollectionSectionList; "TimestampKey": seconds, when present.
    static QVariantMap parseFriendCollectionSections(const XMLDocument &document);
    // "ItemsKey": CollectionItemList; "TimestampKey": seconds, when present.
    static QVariantMap parseFriendCollection(const XMLDocument &document);
    static FriendUserList parseSearchFriend(const XMLDocument &document);
    static QVariantMap parseMovieInheritedCover(const XMLDocument &document);
    struct FriendOwnedItem {
        CollectionItemPtr record;
        FriendUser owner;
    };
    static QList<FriendOwnedItem> parseCollectionItemsInFriendCollection(const XMLDocument &document);
    static PosterModelList parseMovieAndSeriePosters(const XMLDocument &document);
    static PosterModelList parseMovieAndSerieBackdrops(const XMLDocument &document);
    // Above 0, or invalid.
    static QVariant parseElementRating(const XMLDocument &document);

    // The signed-in user's groups, each with "name" (internal) and "name_english"; friends'
    // records show a group by its English name. Installed by the catalogue.
    using GroupListProvider = std::function<QVariantList()>;
    static void setGroupListProvider(GroupListProvider provider);

    // Registers every parser above that the command table names, under its table name
    // ("parseCollectionItems:"), with ReplyParserRegistry. Results travel as QVariants: the
    // types named above, a none result as an invalid QVariant, preferences as
    // std::shared_ptr<PreferencesContainer>.
    static void registerReplyParsers();
};

Q_DECLARE_METATYPE(FriendUserList)
Q_DECLARE_METATYPE(RequestUserList)
Q_DECLARE_METATYPE(FriendsCollectionSectionList)
Q_DECLARE_METATYPE(PosterModelList)
Q_DECLARE_METATYPE(QList<MainXMLParser::FriendOwnedItem>)
Q_DECLARE_METATYPE(std::shared_ptr<PreferencesContainer>)
