/*
 * Turns the friend-related replies into lists of users, requests, collection sections and
 * collection items. The parse functions walk the nodes of one fixed path, build a value per node
 * and skip nodes they cannot use. User data goes through readUser, and collection items take their
 * English group name from a list supplied by a provider set from outside. That provider is the
 * only state kept between calls; it is guarded by a mutex, and the two item parsers ask it for the
 * groups once, before their loop.
 */
#include "service/MainXMLParser.h"

#include "service/MainXMLParserFillFrame.h"

#include <QMutex>

namespace {

using Frame = MainXMLParserFillFrame;

// Guards groupProvider(). The static is local to the function so that it is built on first use,
// even if a provider is set while other global objects are still being initialised.
QMutex &providerLock()
{
    static QMutex lock;
    return lock;
}

// Hands out a reference to the shared provider, so the caller must hold providerLock() for as long
// as it uses that reference.
MainXMLParser::GroupListProvider &groupProvider()
{
    static MainXMLParser::GroupListProvider provider;
    return provider;
}

QVariantList userGroups()
{
    // The provider is copied under the lock and called after it is released. Calling it inside the
    // lock would block other threads for as long as it runs, and would deadlock if it called
    // setGroupListProvider, as a QMutex cannot be locked twice by one thread. A call may therefore
    // still use a provider that was replaced a moment ago.
    MainXMLParser::GroupListProvider provider;
    {
        QMutexLocker lock(&providerLock());
        provider = groupProvider();
    }
    // With no provider set the list is empty, and items simply find no English group name.
    return provider ? provider() : QVariantList();
}

// Only an absolute http(s) URL counts as an avatar.
QUrl avatarURL(const XMLNode &n)
{
    // "/img/a.png" is dropped as relative and "mailto:a" for its lack of a host; both give an
    // empty QUrl, as does a missing attribute.
    const QUrl url(n.stringForXPath("@Avatar").toString(), QUrl::StrictMode);
    return url.isValid() && !url.isRelative() && !url.host().isEmpty() ? url : QUrl();
}

// Fills what friends, requests and search results have in common. Permissions are not touched, so
// callers that need them set them on their own.
void readUser(BaseFriendUser &user, const XMLNode &n)
{
    user.setUsername(n.stringForXPath("@UserName").toString());
    user.setName(n.stringForXPath("@Name").toString());
    user.setAvatarURL(avatarURL(n));
}

// The English name of the last group entry with this internal name.
QVariant englishGroupName(const QVariantList &groups, const QVariant &internalName)
{
    QVariant english;
    // Without this guard an invalid name would equal the invalid value returned for a group entry
    // that has no "name", and that entry's English name would be used.
    if (!internalName.isValid())
        return english;
    // The loop runs on after a match so that the last one wins: with two entries named "a" and
    // English names "X" and "Y", the result is "Y". A last match without name_english gives an
    // invalid result.
    for (const QVariant &group : groups) {
        const QVariantMap entry = group.toMap();
        if (entry.value("name") == internalName)
            english = entry.value("name_english");
    }
    return english;
}

// Builds the list-of-maps form that genres have elsewhere: "Drama|Crime" becomes two entries, each
// with a name. Empty parts are kept, so "a||b" yields three.
QVariant splitNames(const QVariant &text)
{
    if (!text.isValid())
        return {};
    QVariantList entries;
    for (const QString &name : text.toString().split(QLatin1Char('|')))
        entries.append(QVariantMap{{"name", name}});
    return entries;
}

QVariant timestamp(const XMLDocument &document, const QString &xpath)
{
    return document.dateForXPath(xpath, false);
}

} // namespace

void MainXMLParser::setGroupListProvider(GroupListProvider provider)
{
    QMutexLocker lock(&providerLock());
    groupProvider() = std::move(provider);
}

// The result holds all three keys even when a list is empty, so an absent node and an empty one
// look the same to the caller.
QVariantMap MainXMLParser::parseBaseFriendsItems(const XMLDocument &document)
{
    FriendUserList friends;
    RequestUserList requests, blockedOrIgnored;
    for (const XMLNode &n : nodesOrNone(document, "/Response/Friends/Friend")) {
        FriendUser user;
        user.setPermissions(FriendUser::permissionFriend);
        readUser(user, n);
        user.setConfirmKey(n.stringForXPath("@ConfirmKey").toString());
        user.setIsConfirmed(n.boolNumForXPath("@Confirmed").toBool());
        friends.append(user);
    }
    for (const XMLNode &n : nodesOrNone(document, "/Response/Requests/Request")) {
        RequestUser user;
        readUser(user, n);
        user.setConfirmKey(n.stringForXPath("@ConfirmKey").toString());
        // A request lands in exactly one list: either flag moves it to the blocked or ignored
        // ones, and a missing flag reads as false.
        user.setIsBlocked(n.boolNumForXPath("@Blocked").toBool());
        user.setIsIgnored(n.boolNumForXPath("@Ignored").toBool());
        (user.isBlocked() || user.isIgnored() ? blockedOrIgnored : requests).append(user);
    }
    return {{friendsKey, QVariant::fromValue(friends)},
            {requestsKey, QVariant::fromValue(requests)},
            {blockedOrIgnoredRequestsKey, QVariant::fromValue(blockedOrIgnored)}};
}

QVariantMap MainXMLParser::parseFriendCollectionSections(const XMLDocument &document)
{
    FriendsCollectionSectionList sections;
    // Running sum of the counts of the sections kept so far. Counts of 3, 0 and 5 give two
    // sections, with last indexes 3 and 8; the empty one is skipped and adds nothing.
    qint64 total = 0;
    for (const XMLNode &n : nodesOrNone(document, "/Response/Sections/Section")) {
        const QVariant count = n.numberForXPath("@ElementCount", XMLNode::openBound, XMLNode::openBound, false);
        if (!count.isValid() || count.toLongLong() < 1)
            continue;
        total += count.toLongLong();
        FriendsCollectionSection section;
        const QVariant letter = n.stringForXPath("@StartingLetter");
        // A section without a letter is still listed, since its elements are already part of the
        // total.
        section.setTitle(letter.isValid() ? letter.toString() : QStringLiteral("Uncknown Section"));
        section.setCount(count.toLongLong());
        section.setLastSectionIndex(total);
        sections.append(section);
    }
    QVariantMap result{{itemsKey, QVariant::fromValue(sections)}};
    Frame::setContainerValue(result, timestampKey,
                             timestamp(document, "/Response/Sections/@SynchronizedDate"));
    return result;
}

QVariantMap MainXMLParser::parseFriendCollection(const XMLDocument &document)
{
    const QVariantList groups = userGroups();
    CollectionItemList items;
    for (const XMLNode &n : nodesOrNone(document, "/Response/Elements/Element")) {
        const QVariant id = n.stringForXPath("@ID");
        if (!id.isValid())
            continue;
        // The element type selects the item to create. Elements without an id or without a
        // resulting item are left out of the list, with no error raised.
        CollectionItemPtr item = CollectionItem::collectionItemWithElementType(
            n.stringForXPath("@ElementType").toString(), id.toString());
        if (!item)
            continue;
        // This is a copy of the item's data, so nothing set below reaches the item until setData
        // is called.
        QVariantMap d = item->data();
        auto set = [&d](const char *key, const QVariant &value) { Frame::setContainerValue(d, key, value); };
        set("title", n.stringForXPath("@Title"));
        set("_collection_num", n.numberForXPath("@CollectionNumber", 0, XMLNode::openBound, false));
        set("_lent_to", n.stringForXPath("@LentTo"));
        set("_lent_due", n.dateForXPath("@LentDue", false));
        set("production_year", n.numberForXPath("@ProductionYear", 1900, XMLNode::openBound, false));
        set("cover_front_thumb", n.stringForXPath("@Cover"));
        set("language", n.stringForXPath("@LanguageCode", "neu"));
        set("country_country_name", n.stringForXPath("@Country", "Neutral"));
        set("_last_watched_date", n.localDateForXPath("@LastWatched", true));
        set("_added_date", n.dateForXPath("@AddedDate", false));
        set("genres", splitNames(n.stringForXPath("@Genres")));
        // Read once and used twice: the internal name is stored as it came and is also the key for
        // looking up the English name.
        const QVariant group = n.stringForXPath("@Group");
        set("group_name_internal", group);
        set("group_name", englishGroupName(groups, group));
        item->setData(d);
        item->setConclusiveType(n.stringForXPath("@Type").toString());
        items.append(item);
    }
    QVariantMap result{{itemsKey, QVariant::fromValue(items)}};
    Frame::setContainerValue(result, timestampKey,
                             timestamp(document, "/Response/Elements/@SynchronizedDate"));
    return result;
}

FriendUserList MainXMLParser::parseSearchFriend(const XMLDocument &document)
{
    FriendUserList users;
    for (const XMLNode &n : nodesOrNone(document, "/Response/Users/User")) {
        FriendUser user;
        readUser(user, n);
        // Search hits carry an addable flag, and unlike the entries of the friends list they are
        // not given the friend permission.
        user.setIsAddable(n.boolNumForXPath("@AddAble").toBool());
        users.append(user);
    }
    return users;
}

// One Status node describes both a friend and the item that friend owns, so it yields a pair. If
// the item cannot be built, the owner is dropped with it, and the same friend may occur in several
// pairs.
QList<MainXMLParser::FriendOwnedItem>
MainXMLParser::parseCollectionItemsInFriendCollection(const XMLDocument &document)
{
    const QVariantList groups = userGroups();
    QList<FriendOwnedItem> owned;
    for (const XMLNode &n : nodesOrNone(document, "/Response/Status")) {
        FriendUser owner;
        owner.setPermissions(FriendUser::permissionFriend);
        readUser(owner, n);
        const QVariant id = n.stringForXPath("@ID");
        if (!id.isValid())
            continue;
        CollectionItemPtr item = CollectionItem::collectionItemWithElementType(
            n.stringForXPath("@ElementType").toString(), id.toString());
        if (!item)
            continue;
        QVariantMap d = item->data();
        const QVariant group = n.stringForXPath("@Group");
        Frame::setContainerValue(d, "group_name", englishGroupName(groups, group));
        Frame::setContainerValue(d, "group_name_internal", group);
        Frame::setContainerValue(d, "_last_watched_date", n.localDateForXPath("@LastWatched", true));
        Frame::setContainerValue(d, "is_box_set", n.boolNumForXPath("@IsBoxSetParent"));
        Frame::setContainerValue(d, "is3D", n.boolNumForXPath("@Is3D"));
        item->setData(d);
        item->setConclusiveType(n.stringForXPath("@Type").toString());
        owned.append({item, owner});
    }
    return owned;
}
