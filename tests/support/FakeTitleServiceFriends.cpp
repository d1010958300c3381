/*
 * Answers the friend commands from one shared list, m_friendships, where a single record with
 * requester, addressee and state stands for both accounts. Control enters at
 * dispatchFriendsCommand, which settles listings, searches and ownership questions itself, hands
 * the two collection commands to friendCollection, and ends with the commands that change or
 * remove a record found by its key. For storage, friendshipNodes writes the records out as nodes
 * and restoreFriendship reads them back. Only addFriendRelation and friendships take m_mutex here;
 * the other methods touch the shared lists without locking.
 */
#include "FakeTitleService.h"

#include "settings/Toolbox.h"

#include <QDateTime>
#include <QHash>
#include <QMutexLocker>
#include <QVariant>
#include <algorithm>
#include <utility>

// Friendships between the fake's accounts, moved on both sides by the relation commands, the
// user search, and the friends who own a title, read from the friends' stored collections.

namespace filvano::test {

namespace {

using Node = FakeTitleService::Node;
using Friendship = FakeTitleService::Friendship;
using State = Friendship::State;

// Read in both directions: friendshipNodes looks up the name for a state, restoreFriendship the
// state for a name. A state without a row here would be written as empty text and come back as
// Requested.
const QList<QPair<State, QString>> &stateNames()
{
    static const QList<QPair<State, QString>> names{{State::Requested, QStringLiteral("Requested")},
                                                    {State::Confirmed, QStringLiteral("Confirmed")},
                                                    {State::Ignored, QStringLiteral("Ignored")},
                                                    {State::Blocked, QStringLiteral("Blocked")}};
    return names;
}

QString boolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// The newest watched date of a title as the short service date, empty without one.
QString lastWatched(const FakeTitleService::Account &account, const QString &id)
{
    QDateTime latest;
    for (const auto &event : account.watched.value(id)) {
        const QString text = event.value(QStringLiteral("Date"));
        QDateTime date = Toolbox::dateWithServiceString(text);
        // Events may carry the date in either form, so the short form is tried when the first one
        // doesn't parse. An event readable in neither is skipped.
        if (!date.isValid())
            date = Toolbox::dateWithServiceShortString(text);
        if (date.isValid() && (!latest.isValid() || date > latest))
            latest = date;
    }
    return latest.isValid() ? Toolbox::serviceShortStringWithDate(latest) : QString();
}

// The first letter of a title as its section, "#" for anything else.
QString startingLetter(const QString &title)
{
    // Trimming comes first, so " alien" falls under "A". "12 Monkeys" and an empty title both give
    // "#".
    const QString first = title.trimmed().left(1).toUpper();
    return !first.isEmpty() && first.at(0).isLetter() ? first : QStringLiteral("#");
}

// A friend's title as the collection list gives it: the same name, year and cover its load
// reply gives, so opening it shows what the list showed.
struct Entry {
    // Points into the catalogue list the entry was made from, so an entry is good only while that
    // list stays unchanged.
    const Node *title = nullptr;
    QString id;
    QString elementType;
    QString name;
    QString year;
    QString cover;
    QDateTime added;
    // Position at which the entry was collected, from 0, with disc titles before movies.
    qsizetype order = 0;
};

const Node *childNode(const Node &node, const QString &name)
{
    for (const Node &child : node.children)
        if (child.name == name)
            return &child;
    return nullptr;
}

// Accepts a null node, so a title without a "Load" child simply yields empty text.
QString childText(const Node *node, const QString &name)
{
    const Node *found = node ? childNode(*node, name) : nullptr;
    return found ? found->text : QString();
}

Entry friendEntry(const Node &title, const QString &elementType)
{
    Entry entry;
    entry.title = &title;
    entry.id = title.attribute(QStringLiteral("ID"));
    entry.elementType = elementType;
    const Node *load = childNode(title, QStringLiteral("Load"));
    if (elementType == QLatin1String("Movie")) {
        // A movie's names sit in its load's language part, its picture is its poster.
        entry.name = title.attribute(QStringLiteral("Title"));
        // Movies are read through "Title" and "Year", disc titles further down through "title" and
        // "year"; the spellings have to be kept apart.
        entry.year = title.attribute(QStringLiteral("Year"));
        const Node *posters = load ? childNode(*load, QStringLiteral("Posters")) : nullptr;
        const Node *poster = posters ? childNode(*posters, QStringLiteral("Poster")) : nullptr;
        // Each step of the way down may be missing. The cover is then empty, and friendCollection
        // leaves the attribute out.
        entry.cover = poster ? poster->attribute(QStringLiteral("ThumbFile")) : QString();
        return entry;
    }
    // The local title from the load reply wins; the node's own "title" attribute steps in when
    // that is empty.
    entry.name = childText(load, QStringLiteral("LocalTitle"));
    if (entry.name.isEmpty())
        entry.name = title.attribute(QStringLiteral("title"));
    entry.year = title.attribute(QStringLiteral("year"));
    entry.cover = title.attribute(QStringLiteral("thumbnail"));
    const Node *covers = load ? childNode(*load, QStringLiteral("Covers")) : nullptr;
    // The front cover is used only when the title has no "thumbnail" attribute to show.
    if (const Node *front = covers ? childNode(*covers, QStringLiteral("Front")) : nullptr; front && entry.cover.isEmpty())
        entry.cover = front->attribute(QStringLiteral("Thumb"));
    return entry;
}

} // namespace

// A confirmed friend's stored disc titles and movies, filtered and sorted as asked: the sections with their
// counts, or the titles from "from" to "to" (1-based, inclusive) of the sorted list.
FakeResponse FakeTitleService::friendCollection(const QString &command, const RecordedRequest &request,
                                                const QString &username)
{
    const auto param = [&request](const char *name) { return request.query.value(QString::fromLatin1(name)); };
    const QString other = param("user");
    // Who asked whom doesn't matter once the friendship is confirmed, so both directions are
    // tried. In any other state the collection stays closed, with the same answer as for an
    // unknown user.
    const bool friends = std::any_of(m_friendships.cbegin(), m_friendships.cend(), [&](const Friendship &f) {
        return f.state == State::Confirmed
               && ((f.requester == username && f.addressee == other) || (f.requester == other && f.addressee == username));
    });
    if (!friends || !m_accounts.contains(other))
        return failed(QStringLiteral("Friend not found"));
    // The contains check above has to come first, because operator[] would create an account for
    // an unknown name.
    const Account &account = m_accounts[other];

    const QString search = param("searchfilter");
    const QString group = param("groupfilter");
    QList<Entry> entries;
    const auto collect = [&](const QList<Node> &pool, const QStringList &owned, const char *elementType, bool standaloneOnly) {
        // By id once per request: a friend may own thousands of titles.
        QHash<QString, const Node *> byId;
        byId.reserve(pool.size());
        for (const Node &node : pool) {
            const QString id = node.attribute(QStringLiteral("ID"));
            // If an id occurs twice in the pool, the first node is kept; a plain insert would let
            // the last one win.
            if (!byId.contains(id))
                byId.insert(id, &node);
        }
        // Walks the friend's ids, not the catalogue, so entries start in the order the account
        // stores them. An id the catalogue doesn't know is dropped.
        for (const QString &id : owned) {
            const Node *title = byId.value(id);
            // A movie that came with a disc title is listed as that disc title.
            if (!title || (standaloneOnly && !account.standalone.contains(id)))
                continue;
            Entry entry = friendEntry(*title, QString::fromLatin1(elementType));
            // Matches the name shown in the list, which for a disc title may be the local title
            // and not the "title" attribute.
            if (!search.isEmpty() && !entry.name.contains(search, Qt::CaseInsensitive))
                continue;
            // "Default" acts like no filter at all and lets titles of every group through. Any
            // other name has to equal the friend's own group for the title exactly, including
            // case.
            if (!group.isEmpty() && group != QLatin1String("Default")
                && account.personal.value(id).value(QStringLiteral("Group")) != group)
                continue;
            entry.added = account.addedDates.value(id);
            entry.order = entries.size();
            entries.append(entry);
        }
    };
    collect(m_discTitles, account.discTitles, "DiscTitle", false);
    collect(m_movies, account.movies, "Movie", true);

    const bool descending = param("sortdirection") == QLatin1String("desc");
    // Sections ignore "sortby" and are always sorted by title, because the counting below merges
    // only neighbours with the same letter. The direction still applies, so "desc" gives the
    // sections in reverse.
    const QString sortBy = command == QLatin1String("GetFriendUserCollection") ? param("sortby") : QStringLiteral("title");
    const auto key = [&](const Entry &e) -> QVariant {
        if (sortBy == QLatin1String("addeddate"))
            return e.added.isValid() ? QVariant(e.added) : QVariant(qlonglong(e.order));
        if (sortBy == QLatin1String("lastwatched"))
            return lastWatched(account, e.id);
        // A year that is missing or not a number becomes 0, as do rating and running time below,
        // so such titles sort together.
        if (sortBy == QLatin1String("productionyear"))
            return e.year.toInt();
        if (sortBy == QLatin1String("rating"))
            return account.personal.value(e.id).value(QStringLiteral("Rating")).toDouble();
        if (sortBy == QLatin1String("runningtime"))
            return e.title->attribute(QStringLiteral("runningtime")).toInt();
        if (sortBy == QLatin1String("releasedate"))
            return e.title->attribute(QStringLiteral("releasedate"));
        // Reached for "title" and also for an empty or unknown "sortby". Lower case keeps "alien"
        // and "Alien" together.
        return e.name.toLower();
    };
    // Each key made once, not once per comparison: a friend may own thousands of titles.
    QList<std::pair<QVariant, Entry>> keyed;
    keyed.reserve(entries.size());
    for (const Entry &e : std::as_const(entries))
        keyed.append({key(e), e});
    // Descending order turns the comparison round and doesn't reverse the result. Together with
    // the stable sort this keeps titles with equal keys in collected order both ways: two titles
    // from 1999 stay in the same sequence under "asc" and "desc".
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto &a, const auto &b) {
        const auto order = QVariant::compare(a.first, b.first);
        if (order == QPartialOrdering::Equivalent)
            return false;
        return descending ? order == QPartialOrdering::Greater : order == QPartialOrdering::Less;
    });
    // Each entry gave exactly one pair, so the sizes match, and keyed holds copies, so overwriting
    // entries loses nothing.
    for (qsizetype i = 0; i < keyed.size(); ++i)
        entries[i] = keyed.at(i).second;

    // Put on the root node of both replies, sections and elements, and left out when the account
    // has no valid synchronization date.
    QList<QPair<QString, QString>> stamp;
    if (account.synchronizedDate.isValid())
        stamp.append({QStringLiteral("SynchronizedDate"), serviceDate(account.synchronizedDate)});

    if (command == QLatin1String("GetFriendUserCollectionSections")) {
        Node sections{QStringLiteral("Sections"), stamp, {}, {}};
        // Combined means a single section with the total and no StartingLetter. With no entries
        // left after filtering, Sections is sent without children.
        if (param("combine") == QLatin1String("True")) {
            if (!entries.isEmpty())
                sections.children.append(Node{QStringLiteral("Section"),
                                              {{QStringLiteral("ElementCount"), QString::number(entries.size())}}, {}, {}});
            return ok({sections});
        }
        for (const Entry &e : entries) {
            const QString letter = startingLetter(e.name);
            // Only the last section is compared, which relies on the title order. "Alien",
            // "Avatar", "Brazil" opens "A" with 1, raises it to 2, then opens "B" with 1.
            if (!sections.children.isEmpty() && sections.children.last().attribute(QStringLiteral("StartingLetter")) == letter) {
                Node &last = sections.children.last();
                last.setAttribute(QStringLiteral("ElementCount"),
                                  QString::number(last.attribute(QStringLiteral("ElementCount")).toInt() + 1));
                continue;
            }
            sections.children.append(Node{QStringLiteral("Section"),
                                          {{QStringLiteral("StartingLetter"), letter}, {QStringLiteral("ElementCount"), QStringLiteral("1")}},
                                          {},
                                          {}});
        }
        return ok({sections});
    }

    bool fromOk = false;
    bool toOk = false;
    const qsizetype from = param("from").toLongLong(&fromOk);
    const qsizetype to = param("to").toLongLong(&toOk);
    // A missing or non-numeric bound leaves its flag false and fails here too. Counting starts at
    // 1, so "from" 0 is refused, while "from" equal to "to" asks for one title.
    if (!fromOk || !toOk || from < 1 || to < from)
        return failed(QStringLiteral("Invalid range"));
    Node elements{QStringLiteral("Elements"), stamp, {}, {}};
    // The end is cut to the list: from 11 to 20 with 15 entries runs i from 10 to 14 and gives
    // five elements. A "from" past the end gives an empty Elements node, not a failure.
    for (qsizetype i = from - 1; i < qMin(to, entries.size()); ++i) {
        const Entry &entry = entries.at(i);
        const QString &id = entry.id;
        QList<QPair<QString, QString>> attributes{{QStringLiteral("ID"), id},
                                                  {QStringLiteral("ElementType"), entry.elementType},
                                                  {QStringLiteral("Title"), entry.name}};
        // Leaves out an attribute that has no value, so the reply never carries it as empty text.
        // ID, ElementType and Title above are sent regardless.
        const auto add = [&](const char *name, const QString &value) {
            if (!value.isEmpty())
                attributes.append({QString::fromLatin1(name), value});
        };
        add("ProductionYear", entry.year);
        add("Type", entry.title->attribute(QStringLiteral("type")));
        add("Cover", entry.cover);
        if (entry.added.isValid())
            add("AddedDate", serviceDate(entry.added));
        // Asks whether a number is stored instead of testing its value, so a stored 0 is sent as
        // well.
        if (account.collectionNumbers.contains(id))
            attributes.append({QStringLiteral("CollectionNumber"), QString::number(account.collectionNumbers.value(id))});
        if (const QString group = account.personal.value(id).value(QStringLiteral("Group")); !group.isEmpty())
            attributes.append({QStringLiteral("Group"), group});
        if (const QString watched = lastWatched(account, id); !watched.isEmpty())
            attributes.append({QStringLiteral("LastWatched"), watched});
        elements.children.append(Node{QStringLiteral("Element"), attributes, {}, {}});
    }
    return ok({elements});
}

QString FakeTitleService::addFriendRelation(const QString &requester, const QString &addressee, Friendship::State state)
{
    QMutexLocker lock(&m_mutex);
    return addFriendRelationLocked(requester, addressee, state);
}

// Takes no lock itself: m_mutex should be held on entry, as addFriendRelation does. Neither the
// accounts nor an existing relation between them are checked here; AddFriend does that before
// calling.
QString FakeTitleService::addFriendRelationLocked(const QString &requester, const QString &addressee,
                                                  Friendship::State state)
{
    QString key;
    // Restored records bring their own keys, which the counter knows nothing of. If the counter
    // stands at 3 and "friendship-3" was restored, the loop goes on to "friendship-4" and leaves
    // the counter at 5.
    do
        key = QStringLiteral("friendship-%1").arg(m_nextFriendshipKey++);
    while (std::any_of(m_friendships.cbegin(), m_friendships.cend(), [&key](const Friendship &f) { return f.key == key; }));
    m_friendships.append(Friendship{key, requester, addressee, state});
    return key;
}

// Hands out a copy made under the lock, so the caller can go through it while the fake keeps
// changing its own list.
QList<FakeTitleService::Friendship> FakeTitleService::friendships() const
{
    QMutexLocker lock(&m_mutex);
    return m_friendships;
}

// Writes the same four attributes restoreFriendship reads; a change to one needs the matching
// change in the other.
QList<Node> FakeTitleService::friendshipNodes() const
{
    QList<Node> nodes;
    for (const Friendship &friendship : m_friendships) {
        QString state;
        for (const auto &[value, name] : stateNames())
            if (value == friendship.state)
                state = name;
        nodes.append(Node{QStringLiteral("Friendship"),
                          {{QStringLiteral("key"), friendship.key},
                           {QStringLiteral("requester"), friendship.requester},
                           {QStringLiteral("addressee"), friendship.addressee},
                           {QStringLiteral("state"), state}},
                          {},
                          {}});
    }
    return nodes;
}

void FakeTitleService::restoreFriendship(const Node &node)
{
    // Starts as Requested, so a node with a missing or unknown state comes back as an open
    // request. A node lacking either account is dropped just below.
    Friendship friendship{node.attribute(QStringLiteral("key")), node.attribute(QStringLiteral("requester")),
                          node.attribute(QStringLiteral("addressee")), State::Requested};
    if (friendship.requester.isEmpty() || friendship.addressee.isEmpty())
        return;
    for (const auto &[value, name] : stateNames())
        if (name == node.attribute(QStringLiteral("state")))
            friendship.state = value;
    // A node without a key gets a fresh one; otherwise the given key is kept, so it still works
    // for later commands.
    if (friendship.key.isEmpty()) {
        addFriendRelationLocked(friendship.requester, friendship.addressee, friendship.state);
        return;
    }
    m_friendships.append(friendship);
}

// Finds a record only for one of its two accounts, so a key alone doesn't let a third account
// change it. The pointer leads into m_friendships and is lost as soon as the list grows or
// shrinks.
FakeTitleService::Friendship *FakeTitleService::friendshipForKey(const QString &key, const QString &username)
{
    for (Friendship &friendship : m_friendships)
        if (friendship.key == key && (friendship.requester == username || friendship.addressee == username))
            return &friendship;
    return nullptr;
}

std::optional<FakeResponse> FakeTitleService::dispatchFriendsCommand(const QString &command, const RecordedRequest &request,
                                                                     const QString &username)
{
    // A new command has to be named here as well as handled below; otherwise it returns nullopt
    // before its branch is reached.
    static const QStringList commands{
        QStringLiteral("GetFriends"),          QStringLiteral("AddFriend"),           QStringLiteral("SearchUsers"),
        QStringLiteral("ApproveFriend"),       QStringLiteral("IgnoreFriendRequest"), QStringLiteral("BlockFriendRequest"),
        QStringLiteral("ResendFriendRequest"), QStringLiteral("CancelFriendRequest"), QStringLiteral("CancelFriendship"),
        QStringLiteral("CheckFriendCollection"), QStringLiteral("GetTitleStatusOfFriends"),
        QStringLiteral("GetMovieStatusOfFriends"), QStringLiteral("GetFriendUserCollectionSections"),
        QStringLiteral("GetFriendUserCollection")};
    if (!commands.contains(command))
        return std::nullopt;
    const auto param = [&request](const char *name) { return request.query.value(QString::fromLatin1(name)); };
    // The profile's older per-account keys answer "CancelFriendship" where no friendship has the key.
    if (command == QLatin1String("CancelFriendship") && !friendshipForKey(param("key"), username))
        return std::nullopt;
    if (username.isEmpty() || !m_accounts.contains(username))
        return failed(QStringLiteral("No account"));

    // An account that doesn't exist yields a default one, so the result is then just the UserName.
    const auto userAttributes = [this](const QString &other) {
        const Account account = m_accounts.value(other);
        QList<QPair<QString, QString>> attributes{{QStringLiteral("UserName"), other}};
        if (!account.name.isEmpty())
            attributes.append({QStringLiteral("Name"), account.name});
        if (!account.avatar.isEmpty())
            attributes.append({QStringLiteral("Avatar"), account.avatar});
        return attributes;
    };

    if (command == QLatin1String("GetFriends")) {
        Node friends{QStringLiteral("Friends"), {}, {}, {}};
        Node requests{QStringLiteral("Requests"), {}, {}, {}};
        for (const Friendship &f : m_friendships) {
            const bool incoming = f.addressee == username;
            if (!incoming && f.requester != username)
                continue;
            const QString other = incoming ? f.requester : f.addressee;
            // While anna's request to ben is open, anna sees ben under Friends with Confirmed
            // "False", and ben sees anna under Requests. Once approved, both see a Friend with
            // "True".
            if (f.state == State::Confirmed || !incoming) {
                // The requester sees an unanswered, ignored or blocked request as unconfirmed.
                auto attributes = userAttributes(other);
                attributes << std::pair{QStringLiteral("ConfirmKey"), f.key}
                           << std::pair{QStringLiteral("Confirmed"), boolText(f.state == State::Confirmed)};
                friends.children.append(Node{QStringLiteral("Friend"), attributes, {}, {}});
                continue;
            }
            auto attributes = userAttributes(other);
            attributes << std::pair{QStringLiteral("ConfirmKey"), f.key};
            // Blocked and ignored requests stay in the addressee's list with a mark, and their
            // ConfirmKey can still be used to approve them.
            if (f.state == State::Blocked)
                attributes << std::pair{QStringLiteral("Blocked"), QStringLiteral("True")};
            if (f.state == State::Ignored)
                attributes << std::pair{QStringLiteral("Ignored"), QStringLiteral("True")};
            requests.children.append(Node{QStringLiteral("Request"), attributes, {}, {}});
        }
        return ok({friends, requests});
    }

    // The state is left out on purpose of the test: an ignored or blocked request also counts,
    // making AddAble "False" and AddFriend fail.
    const auto related = [this, &username](const QString &other) {
        return std::any_of(m_friendships.cbegin(), m_friendships.cend(), [&](const Friendship &f) {
            return (f.requester == username && f.addressee == other) || (f.requester == other && f.addressee == username);
        });
    };

    if (command == QLatin1String("SearchUsers")) {
        const QString text = param("searchstring").trimmed();
        bool numeric = false;
        // Without a readable number there is no limit. A limit of 0 or less stops the loop before
        // the first account, so no users are returned.
        const int limit = param("results").toInt(&numeric);
        Node users{QStringLiteral("Users"), {}, {}, {}};
        if (!text.isEmpty()) {
            for (auto it = m_accounts.cbegin(); it != m_accounts.cend(); ++it) {
                if (numeric && users.children.size() >= limit)
                    break;
                // Looks for the text anywhere in user name, name or e-mail. The asking account can
                // turn up too, but with AddAble "False".
                if (!it.key().contains(text, Qt::CaseInsensitive) && !it->name.contains(text, Qt::CaseInsensitive)
                    && !it->email.contains(text, Qt::CaseInsensitive))
                    continue;
                auto attributes = userAttributes(it.key());
                attributes << std::pair{QStringLiteral("AddAble"), boolText(it.key() != username && !related(it.key()))};
                users.children.append(Node{QStringLiteral("User"), attributes, {}, {}});
            }
        }
        return ok({users});
    }

    if (command == QLatin1String("AddFriend")) {
        const QString wanted = param("usernameoremail");
        QString other;
        // Unlike the search, the whole user name or e-mail has to match, apart from case, and the
        // first hit ends the loop. The test for empty input matters because an account without an
        // e-mail would otherwise match it.
        for (auto it = m_accounts.cbegin(); it != m_accounts.cend() && other.isEmpty(); ++it)
            if (!wanted.isEmpty()
                && (it.key().compare(wanted, Qt::CaseInsensitive) == 0 || it->email.compare(wanted, Qt::CaseInsensitive) == 0))
                other = it.key();
        if (other.isEmpty())
            return failed(QStringLiteral("User not found"));
        if (other == username)
            return failed(QStringLiteral("You can't add yourself as a friend"));
        if (related(other))
            return failed(QStringLiteral("Friend request already exists"));
        addFriendRelationLocked(username, other, State::Requested);
        return ok();
    }

    if (command == QLatin1String("CheckFriendCollection")) {
        const QString other = param("user");
        const bool friends = std::any_of(m_friendships.cbegin(), m_friendships.cend(), [&](const Friendship &f) {
            return f.state == State::Confirmed
                   && ((f.requester == username && f.addressee == other) || (f.requester == other && f.addressee == username));
        });
        if (!friends || !m_accounts.contains(other))
            return failed(QStringLiteral("Friend not found"));
        const Account account = m_accounts.value(other);
        // MovieCount covers all the friend's movies, while friendCollection lists only the
        // standalone ones, so the two numbers can differ.
        return ok({}, {{QStringLiteral("TitleCount"), QString::number(account.discTitles.size())},
                       {QStringLiteral("MovieCount"), QString::number(account.movies.size())},
                       {QStringLiteral("SeriesCount"), QString::number(account.series.size())}});
    }

    if (command == QLatin1String("GetFriendUserCollectionSections") || command == QLatin1String("GetFriendUserCollection"))
        return friendCollection(command, request, username);

    if (command == QLatin1String("GetTitleStatusOfFriends") || command == QLatin1String("GetMovieStatusOfFriends")) {
        const bool disc = command == QLatin1String("GetTitleStatusOfFriends");
        const QString id = disc ? param("titleid") : param("movieid");
        if (id.isEmpty())
            return failed(disc ? QStringLiteral("Missing parameter titleid") : QStringLiteral("Missing parameter movieid"));
        // May be null for an id outside the catalogue. Friends who own the id are still listed
        // then, only without a Type.
        const Node *title = find(disc ? m_discTitles : m_movies, id);
        QList<Node> statuses;
        for (const Friendship &f : m_friendships) {
            if (f.state != State::Confirmed || (f.requester != username && f.addressee != username))
                continue;
            const QString other = f.requester == username ? f.addressee : f.requester;
            const Account account = m_accounts.value(other);
            // A friend whose account is gone has a default account that owns nothing, and is
            // skipped here.
            if (!(disc ? account.discTitles : account.movies).contains(id))
                continue;
            auto attributes = userAttributes(other);
            attributes << std::pair{QStringLiteral("ID"), id}
                       << std::pair{QStringLiteral("ElementType"), disc ? QStringLiteral("DiscTitle") : QStringLiteral("Movie")};
            const QString group = account.personal.value(id).value(QStringLiteral("Group"));
            if (!group.isEmpty())
                attributes << std::pair{QStringLiteral("Group"), group};
            if (const QString watched = lastWatched(account, id); !watched.isEmpty())
                attributes << std::pair{QStringLiteral("LastWatched"), watched};
            if (title && disc && !title->attribute(QStringLiteral("type")).isEmpty())
                attributes << std::pair{QStringLiteral("Type"), title->attribute(QStringLiteral("type"))};
            statuses.append(Node{QStringLiteral("Status"), attributes, {}, {}});
        }
        return ok(statuses);
    }

    // The relation commands name the friendship by its key; each moves it for both accounts.
    Friendship *friendship = friendshipForKey(param("key"), username);
    if (!friendship)
        return failed(QStringLiteral("Friend request not found"));
    const bool incoming = friendship->addressee == username;
    // Either side may cancel. CancelFriendship removes the record in whatever state it is,
    // CancelFriendRequest only before it is confirmed.
    if (command == QLatin1String("CancelFriendship")
        || (command == QLatin1String("CancelFriendRequest") && friendship->state != State::Confirmed)) {
        // The key is copied because friendship points into the list that removeIf is about to
        // rearrange.
        const QString key = friendship->key;
        m_friendships.removeIf([&key](const Friendship &f) { return f.key == key; });
        return ok();
    }
    // Only the requester can resend, and nothing is changed: an ignored or blocked request keeps
    // its state though the reply is ok.
    if (command == QLatin1String("ResendFriendRequest") && !incoming && friendship->state != State::Confirmed)
        return ok();
    // Only the addressee can approve, from any state but Confirmed, so an ignored or blocked
    // request can still become a friendship.
    if (command == QLatin1String("ApproveFriend") && incoming && friendship->state != State::Confirmed) {
        friendship->state = State::Confirmed;
        return ok();
    }
    if (command == QLatin1String("IgnoreFriendRequest") && incoming && friendship->state == State::Requested) {
        friendship->state = State::Ignored;
        return ok();
    }
    // Blocking works on open and ignored requests, whereas ignoring needs an open one; a blocked
    // request therefore can't go back to ignored.
    if (command == QLatin1String("BlockFriendRequest") && incoming
        && (friendship->state == State::Requested || friendship->state == State::Ignored)) {
        friendship->state = State::Blocked;
        return ok();
    }
    // A known key used by the wrong side or in the wrong state ends here, with the same answer as
    // an unknown key. A requester approving their own request is one such case.
    return failed(QStringLiteral("Friend request not found"));
}

} // namespace filvano::test
