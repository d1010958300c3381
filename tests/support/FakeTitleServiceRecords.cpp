/*
 * Answers the commands that add, remove, change, check and load titles. dispatchRecordCommand
 * turns the request's id parameter into a kind and a catalogue node, refuses changes without an
 * account, and then tests the command from top to bottom, where the first match returns. Changes
 * write to the account and stamp it; checks and loads work on a copy of the title's "Load"
 * element. The remaining methods prepare the catalogue's images or let a test alter titles and
 * watched events, the latter two under m_mutex.
 */
#include "FakeTitleService.h"
#include "JpegBytes.h"

#include <QImage>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <algorithm>

// The record commands of the fake title service. Every reply is built from the catalogue and the
// account's state in the shapes the reply readers take: a load reply is the title's Load
// element renamed to the section ("Title", "Movie", "Serie", "Episode") plus the personal
// section of the account's copy.

namespace filvano::test {

namespace {

using Node = FakeTitleService::Node;
using Attributes = QList<QPair<QString, QString>>;

// Selects the catalogue pool, the account's owned list and the shape of the personal section.
enum class Kind { Title, Movie, Serie, Episode };

struct CommandInfo {
    Kind kind;
    QString idParameter;
};

// Iteration over this map follows the sorted keys (episodeid, movieid, seriesid, titleid), not the
// order written here; the dispatch relies on a single winner from it.
const QMap<QString, Kind> &kindOfIdParameter()
{
    static const QMap<QString, Kind> map{{QStringLiteral("titleid"), Kind::Title},
                                         {QStringLiteral("movieid"), Kind::Movie},
                                         {QStringLiteral("seriesid"), Kind::Serie},
                                         {QStringLiteral("episodeid"), Kind::Episode}};
    return map;
}

FakeResponse reply(const QByteArray &body)
{
    FakeResponse response;
    response.body = body;
    return response;
}

FakeResponse okReply(const QList<Node> &children = {}, const Attributes &attributes = {})
{
    return reply(FakeTitleService::responseXml(QStringLiteral("ok"), children, attributes));
}

FakeResponse failedReply(const QString &text)
{
    return reply(FakeTitleService::responseXml(QStringLiteral("failed"), {}, {}, text));
}

// Takes the text before the attributes, the reverse of Node's own order, so arguments cannot be
// moved from one form to the other unchanged.
Node element(const QString &name, const QString &text = {}, const Attributes &attributes = {})
{
    return Node{name, attributes, text, {}};
}

// Returns a pointer into the node's own list: it must not outlive the node or a change of its
// children.
const Node *child(const Node &node, const QString &name)
{
    for (const Node &c : node.children)
        if (c.name == name)
            return &c;
    return nullptr;
}

// A missing child and a child without text both give an empty string.
QString childText(const Node &node, const QString &name)
{
    const Node *c = child(node, name);
    return c ? c->text : QString();
}

// Nodes spell the attribute "ID" or "Id"; "ID" wins when it has a value.
QString nodeId(const Node &node)
{
    const QString id = node.attribute(QStringLiteral("ID"));
    return id.isEmpty() ? node.attribute(QStringLiteral("Id")) : id;
}

// Keeps of the parts named `part` the one whose `key` child has `wanted`, else the first.
void pickVariant(Node &section, const QString &part, const QString &key, const QString &wanted)
{
    // -1 stands for "not found". With parts at 0, 2 and 3 and the wanted key in the one at 2,
    // first is 0 and match is 2, so 3 and 0 are removed.
    qsizetype first = -1;
    qsizetype match = -1;
    for (qsizetype i = 0; i < section.children.size(); ++i) {
        if (section.children[i].name != part)
            continue;
        if (first < 0)
            first = i;
        if (match < 0 && childText(section.children[i], key) == wanted)
            match = i;
    }
    const qsizetype keep = match >= 0 ? match : first;
    // Runs backwards, since removeAt shifts the later children and would upset the indexes still
    // to come.
    for (qsizetype i = section.children.size() - 1; i >= 0; --i)
        if (section.children[i].name == part && i != keep)
            section.children.removeAt(i);
}

// Works through the attributes, the text and then the children recursively, so episodes inside a
// series are reached too.
void replaceImages(Node &node, const std::function<QString(const QString &)> &url)
{
    // The name ends at the first character outside letters, digits, underscore, dot and hyphen.
    static const QRegularExpression placeholder(QStringLiteral("\\{images\\}/([A-Za-z0-9_.-]+)"));
    // Searches from the start again after each replacement because the positions have moved. The
    // loop ends only if url returns text without a placeholder.
    const auto substitute = [&](QString &text) {
        QRegularExpressionMatch m;
        while ((m = placeholder.match(text)).hasMatch())
            text.replace(m.capturedStart(), m.capturedLength(), url(m.captured(1)));
    };
    for (auto &attribute : node.attributes)
        substitute(attribute.second);
    substitute(node.text);
    for (Node &c : node.children)
        replaceImages(c, url);
}

// The hash modulo 360 is a valid hue from 0 to 359, so a name keeps its colour during a run and
// different names mostly differ.
QByteArray generatedJpeg(const QString &name)
{
    return plainJpeg(QSize(40, 60), QColor::fromHsv(int(qHash(name) % 360), 200, 200));
}

// The fields of an uploaded PersonalData document: element name to text; a list element
// ("Categories") joins its entries with "|".
QMap<QString, QString> personalFields(const QByteArray &document)
{
    // An empty document gives an empty map. On malformed XML the loop stops, and the fields read
    // up to there are returned.
    QMap<QString, QString> fields;
    QXmlStreamReader reader(document);
    // Depth 1 is the document element, 2 a field and 3 an entry of a list field.
    int depth = 0;
    QString current;
    QStringList entries;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            ++depth;
            if (depth == 2) {
                current = reader.name().toString();
                entries.clear();
                // Entered before its text is known, so an empty element still appears in the map,
                // with an empty value. That is what lets a change clear a field.
                fields.insert(current, QString());
            } else if (depth == 3) {
                // readElementText also consumes the entry's end tag, so the loop never sees it and
                // depth is lowered by hand. Entries "A" and "B" give "A", then "A|B".
                entries.append(reader.readElementText());
                fields[current] = entries.join(QLatin1Char('|'));
                --depth;
            }
        } else if (reader.isCharacters() && depth == 2 && !reader.isWhitespace()) {
            // Appends, because the reader may deliver one text in several pieces. Pieces of pure
            // whitespace are skipped, which keeps the indentation between list entries out of the
            // value.
            fields[current] += reader.text().toString();
        } else if (reader.isEndElement()) {
            --depth;
        }
    }
    return fields;
}

// Where a load answers an uploaded personal field: an attribute of a disc title's personal
// section, a child element of a movie's ("Element/@Attribute" for an attribute of that child).
struct PersonalAnswer {
    // Key under which the value is kept in the account's personal map.
    const char *uploaded;
    // Name, or "Element/@Attribute" path, under which a load returns it.
    const char *answered;
};
// Applied to the attributes of "PersonalData". The collection number is missing here because the
// load takes it from collectionNumbers.
const PersonalAnswer discTitleAnswers[] = {
    {"Group", "Group"}, {"Location", "Location"}, {"Notes", "Notes"}, {"Rating", "Rating"},
    {"Categories", "Categories"}, {"PersonalTitle", "PersonalTitle"}, {"Personal", "Personal"},
    {"PersonalSortTitle", "PersonalSortTitle"}, {"Tags", "Tags"}, {"AddedDate", "Added"},
    {"ExcludeFromOnlineCollection", "ExcludeOnlineCollection"}, {"InvisibleToFriends", "InvisibleToFriends"},
    {"ExcludeFromMobileSoftware", "ExcludeMobileSoftware"}, {"Condition", "Condition"},
    {"PurchaseDate", "Purchased"}, {"PurchasePrice", "PurchasePrice"}, {"PurchaseCurrency", "PurchaseCurrency"},
    {"PurchasePlace", "PurchasePlace"}, {"ValueDate", "ValuePer"}, {"ValuePrice", "ValuePerAmount"},
    {"ValueCurrency", "ValuePerCurrency"}, {"LentTo", "LentTo"}, {"LentDue", "LentDue"},
};
// Order matters for the paths: "Price" and "Value" must come before their "@Currency" rows. A
// currency handled first would create the element, and the amount would then be appended as a
// second one.
const PersonalAnswer movieAnswers[] = {
    {"Group", "Group"}, {"Location", "Location"}, {"Notes", "Notes"}, {"Rating", "Rating"}, {"Type", "Type"},
    {"PersonalTitle", "Title"}, {"PersonalSortTitle", "SortTitle"}, {"Tags", "Tags"}, {"AddedDate", "Added"},
    {"ExcludeFromOnlineCollection", "ExcludeOnline"}, {"InvisibleToFriends", "InvisibleToFriends"},
    {"ExcludeFromMobileSoftware", "ExcludeMobile"}, {"Condition", "Condition"},
    {"PurchaseDate", "PurchasedDate"}, {"PurchasePrice", "Price"}, {"PurchaseCurrency", "Price/@Currency"},
    {"PurchasePlace", "PurchasePlace"}, {"ValueDate", "ValuePerDate"}, {"ValuePrice", "Value"},
    {"ValueCurrency", "Value/@Currency"}, {"LentTo", "LentTo"}, {"LentDue", "LentDue"},
};

// Splits "Price/@Currency" at position 5 into the element "Price" and, from position 7, the
// attribute "Currency". A name without "/@" is simply appended as a child.
void answerMovieField(Node &personal, const QString &answered, const QString &value)
{
    const qsizetype at = answered.indexOf(QLatin1String("/@"));
    if (at < 0) {
        personal.children.append(element(answered, value));
        return;
    }
    const QString name = answered.left(at);
    auto holder = std::find_if(personal.children.begin(), personal.children.end(),
                               [&name](const Node &n) { return n.name == name; });
    // A currency may be stored without an amount; an element without text is then made to carry
    // it. The iterator is taken anew from insert, as the old one may no longer be valid.
    if (holder == personal.children.end())
        holder = personal.children.insert(personal.children.end(), element(name));
    holder->setAttribute(answered.mid(at + 2), value);
}

// Gives the "WatchedEvents" element even for an empty list, and leaves out attributes that have no
// value.
Node watchedEventsNode(const QList<QMap<QString, QString>> &events)
{
    Node list = element(QStringLiteral("WatchedEvents"));
    for (const auto &event : events) {
        Node e = element(QStringLiteral("WatchedEvent"));
        for (const char *key : {"Date", "Name", "How", "Notes"})
            if (!event.value(QLatin1String(key)).isEmpty())
                e.setAttribute(QLatin1String(key), event.value(QLatin1String(key)));
        list.children.append(e);
    }
    return list;
}

} // namespace

// Swaps the image placeholders of the catalogue for addresses and then serves a generated picture
// for each name found. A second call finds no placeholders left and adds nothing.
void FakeTitleService::serveCatalogueImages()
{
    // A set, so a picture named in several places is generated once.
    QSet<QString> names;
    const auto url = [this, &names](const QString &name) {
        names.insert(name);
        return imageUrl(name);
    };
    for (QList<Node> *pool : {&m_discTitles, &m_movies, &m_series})
        for (Node &title : *pool)
            replaceImages(title, url);
    for (const QString &name : names)
        addImage(name, generatedJpeg(name));
}

// Replaces the whole list of events for that id and creates the account if needed. Neither the
// account's date nor the personal data stamp moves.
void FakeTitleService::setWatchedEvents(const QString &username, const QString &id,
                                        const QList<QMap<QString, QString>> &events)
{
    QMutexLocker lock(&m_mutex);
    m_accounts[username].watched[id] = events;
}

// Hands the first node with that id to the callback: disc titles, movies, then series, with a
// title's episodes checked right after the title itself. An unknown id changes nothing. The
// callback runs while m_mutex is held, so it must not call methods that take the lock, such as
// setWatchedEvents. Change stamps are left to the callback.
void FakeTitleService::changeTitle(const QString &id, const std::function<void(Node &)> &change)
{
    QMutexLocker lock(&m_mutex);
    for (QList<Node> *pool : {&m_discTitles, &m_movies, &m_series}) {
        for (Node &title : *pool) {
            if (nodeId(title) == id)
                return change(title);
            for (Node &c : title.children)
                if (c.name == QLatin1String("Episodes"))
                    for (Node &episode : c.children)
                        if (nodeId(episode) == id)
                            return change(episode);
        }
    }
}

// Returns an empty optional when the request has no id parameter of the known kinds, or when no
// branch below takes the command.
std::optional<FakeResponse> FakeTitleService::dispatchRecordCommand(const QString &command,
                                                                    const RecordedRequest &request,
                                                                    const QString &username)
{
    // Only requests that name a title the way the record operations do; the older forms with
    // "id" stay with the general dispatch.
    QString idParameter;
    // The first key in sorted order wins, so a request with both "seriesid" and "titleid" is about
    // the series. The checks below put "movieid" ahead of the others.
    for (auto it = kindOfIdParameter().constBegin(); it != kindOfIdParameter().constEnd(); ++it)
        if (request.query.contains(it.key()) && idParameter.isEmpty())
            idParameter = it.key();
    if (idParameter.isEmpty())
        return std::nullopt;
    // Movie and episode commands may also name the disc title or series they go through.
    if (request.query.contains(QStringLiteral("movieid")))
        idParameter = QStringLiteral("movieid");
    else if (request.query.contains(QStringLiteral("episodeid")))
        idParameter = QStringLiteral("episodeid");
    const Kind kind = kindOfIdParameter().value(idParameter);
    const QString id = request.query.value(idParameter);
    const auto param = [&request](const char *name) { return request.query.value(QString::fromLatin1(name)); };
    // Null without a user name; otherwise operator[] creates the account on its first use.
    Account *account = username.isEmpty() ? nullptr : &m_accounts[username];

    // The catalogue node of the title, and for an episode its series.
    const Node *title = nullptr;
    // Set together with title, so for an episode that was found it is never null; the episode load
    // depends on this.
    const Node *episodeSerie = nullptr;
    if (kind == Kind::Episode) {
        for (const Node &serie : m_series)
            if (const Node *list = child(serie, QStringLiteral("Episodes")))
                for (const Node &e : list->children)
                    if (nodeId(e) == id) {
                        title = &e;
                        episodeSerie = &serie;
                    }
    } else {
        title = find(kind == Kind::Title ? m_discTitles : kind == Kind::Movie ? m_movies : m_series, id);
    }
    // "Unloadable" blocks the commands that start with "Load"; such a title can still be added or
    // checked.
    if (!title || (command.startsWith(QLatin1String("Load"))
                   && title->attribute(QStringLiteral("Unloadable")) == QLatin1String("True")))
        return failedReply(QStringLiteral("Title not found"));
    // Reads work without an account. Everything else is refused below, and the branches for
    // changes use account without testing it because of that.
    const bool reads = command.startsWith(QLatin1String("Load")) || command.startsWith(QLatin1String("Check"))
        || command == QLatin1String("GetUserTVSeriesEpisodesWithTitles");
    if (!account && !reads)
        return reply(responseXml(QStringLiteral("failed"), {}, {{QStringLiteral("validationfailed"), QStringLiteral("True")}}));

    // Ends a change: touch gives the date that goes out as "SynchronizedDate".
    const auto stampReply = [&](QList<Node> children = {}) {
        if (!account)
            return okReply(children);
        const QDateTime stamp = touch(*account);
        return okReply(children, {{QStringLiteral("SynchronizedDate"), serviceDate(stamp)}});
    };
    // Stamps one second after the account's last date, 10:00:06 after 10:00:05, so the change is
    // later than that date even when both fall in the same second. The branches call this before
    // stampReply, so it reads the date as it stood before touch.
    const auto personalChanged = [&]() {
        if (account)
            account->personalDataChanged.insert(id, account->synchronizedDate.isValid()
                                                        ? account->synchronizedDate.addSecs(1)
                                                        : QDateTime::currentDateTimeUtc());
    };
    // One above the highest number, across disc titles, movies and series together. Gaps are not
    // filled: 1, 2 and 5 give 6, and an empty map gives 1.
    const auto nextCollectionNumber = [&]() {
        int next = 1;
        for (int number : account->collectionNumbers)
            next = qMax(next, number + 1);
        return next;
    };
    // Adds the id once but merges the fields each time, so adding an owned title again updates it
    // and keeps its added date.
    const auto own = [&](QStringList &owned, const QString &ownedId, const QMap<QString, QString> &fields) {
        if (!owned.contains(ownedId)) {
            owned.append(ownedId);
            account->addedDates.insert(ownedId, QDateTime::currentDateTimeUtc());
        }
        QMap<QString, QString> &personal = account->personal[ownedId];
        for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
            personal.insert(it.key(), it.value());
        // Read after the merge, so it is the number just sent or, failing that, the one stored
        // before. Only when neither is above 0 is a new number drawn.
        const int number = personal.value(QStringLiteral("CollectionNumber")).toInt();
        account->collectionNumbers.insert(ownedId, number > 0 ? number : nextCollectionNumber());
        // Written back so that the personal field and collectionNumbers agree.
        personal.insert(QStringLiteral("CollectionNumber"), QString::number(account->collectionNumbers.value(ownedId)));
    };
    const auto listNode = [](const QString &name, const QString &item, const QStringList &ids) {
        Node list = element(name);
        for (const QString &i : ids)
            list.children.append(element(item, i));
        return list;
    };
    // Disc titles the account owns that connect to a movie or series.
    const auto connectedOwnedTitles = [&](const QString &connectedId) {
        // An owned id that the catalogue lacks is passed over. An empty connectedId would match a
        // title without "MovieID" or "TVSeriesID", so callers must not pass one.
        QStringList titles;
        for (const QString &owned : account->discTitles)
            if (const Node *t = find(m_discTitles, owned)) {
                const Node *load = child(*t, QStringLiteral("Load"));
                if (load && (childText(*load, QStringLiteral("MovieID")) == connectedId
                             || childText(*load, QStringLiteral("TVSeriesID")) == connectedId))
                    titles.append(owned);
            }
        return titles;
    };

    // --- Adding and removing ---
    if (command == QLatin1String("PostAddTitleToCollectionExtended") && kind == Kind::Title) {
        // The disc title takes its number before its movie and series do. If the highest number
        // was 2 and none of the three was owned, they get 3, 4 and 5.
        own(account->discTitles, id, personalFields(request.body));
        personalChanged();
        const Node *load = child(*title, QStringLiteral("Load"));
        QStringList movies;
        QStringList series;
        // A connected movie counts only when the catalogue has it; the same holds for the series
        // below.
        if (load && !childText(*load, QStringLiteral("MovieID")).isEmpty()
            && find(m_movies, childText(*load, QStringLiteral("MovieID"))))
            movies.append(childText(*load, QStringLiteral("MovieID")));
        if (load && !childText(*load, QStringLiteral("TVSeriesID")).isEmpty()
            && find(m_series, childText(*load, QStringLiteral("TVSeriesID"))))
            series.append(childText(*load, QStringLiteral("TVSeriesID")));
        // Not entered in standalone, so it can leave again with its last disc title.
        for (const QString &m : movies)
            own(account->movies, m, {});
        for (const QString &s : series)
            own(account->series, s, {});
        return stampReply({listNode(QStringLiteral("TitleList"), QStringLiteral("Title"), {id}),
                           listNode(QStringLiteral("MoviesList"), QStringLiteral("Movie"), movies),
                           listNode(QStringLiteral("TVSeriesList"), QStringLiteral("TVSeries"), series)});
    }
    if (command == QLatin1String("PostAddMovieToUserCollectionExtended")
        || command == QLatin1String("PostAddTVSeriesToUserCollectionExtended")) {
        const bool movie = kind == Kind::Movie;
        own(movie ? account->movies : account->series, id, personalFields(request.body));
        // Marks the title as added on its own, which keeps it in the collection when a connected
        // disc title is removed.
        account->standalone.insert(id);
        personalChanged();
        return stampReply({movie ? listNode(QStringLiteral("MoviesList"), QStringLiteral("Movie"), {id})
                                 : listNode(QStringLiteral("TVSeriesList"), QStringLiteral("TVSeries"), {id})});
    }
    // Here id is the movie, since "movieid" wins over "titleid"; the disc title is read from its
    // own parameter.
    if (command == QLatin1String("AddMovieFromDiscTitleToUser")) {
        if (!account->discTitles.contains(param("titleid")))
            return failedReply(QStringLiteral("Disc title not in collection"));
        QMap<QString, QString> fields;
        if (!param("group").isEmpty())
            fields.insert(QStringLiteral("Group"), param("group"));
        own(account->movies, id, fields);
        personalChanged();
        return stampReply({listNode(QStringLiteral("MoviesList"), QStringLiteral("Movie"), {id})});
    }
    if (command == QLatin1String("RemoveTitleFromCollection")) {
        // Must come before the loop below: connectedOwnedTitles searches discTitles, and would
        // still find this title and keep its movie and series.
        if (!account->discTitles.removeOne(id))
            return reply(responseXml(QStringLiteral("notfound"), {}));
        // Number and personal fields go, but watched events stay under the id and show again once
        // the title is added anew.
        account->collectionNumbers.remove(id);
        account->personal.remove(id);
        QStringList movies;
        QStringList series;
        if (const Node *load = child(*title, QStringLiteral("Load"))) {
            // A connected movie or series goes with the last disc title unless it was added alone.
            for (auto [connected, owned, list] :
                 {std::tuple{childText(*load, QStringLiteral("MovieID")), &account->movies, &movies},
                  std::tuple{childText(*load, QStringLiteral("TVSeriesID")), &account->series, &series}}) {
                // Each test alone keeps the title: no connection, not owned, added on its own, or
                // still on another owned disc title.
                if (connected.isEmpty() || !owned->contains(connected) || account->standalone.contains(connected)
                    || !connectedOwnedTitles(connected).isEmpty())
                    continue;
                owned->removeOne(connected);
                account->collectionNumbers.remove(connected);
                account->personal.remove(connected);
                list->append(connected);
            }
        }
        return stampReply({listNode(QStringLiteral("TitleList"), QStringLiteral("Title"), {id}),
                           listNode(QStringLiteral("MoviesList"), QStringLiteral("Movie"), movies),
                           listNode(QStringLiteral("TVSeriesList"), QStringLiteral("TVSeries"), series)});
    }
    if (command == QLatin1String("RemoveMovieFromUserCollection")
        || command == QLatin1String("RemoveTVSeriesFromUserCollection")) {
        const bool movie = kind == Kind::Movie;
        QStringList &owned = movie ? account->movies : account->series;
        if (!owned.contains(id))
            return reply(responseXml(QStringLiteral("notfound"), {}));
        // Cleared even when the title stays because of a disc, so removing the last such disc
        // title later takes it along.
        account->standalone.remove(id);
        QStringList removed;
        // A title still held on a disc title of the collection stays, only on that disc.
        if (connectedOwnedTitles(id).isEmpty()) {
            owned.removeOne(id);
            account->collectionNumbers.remove(id);
            account->personal.remove(id);
            // Stays empty when a disc title still holds it; the empty list in the reply then shows
            // that nothing was removed.
            removed.append(id);
        }
        personalChanged();
        return stampReply({movie ? listNode(QStringLiteral("MoviesList"), QStringLiteral("Movie"), removed)
                                 : listNode(QStringLiteral("TVSeriesList"), QStringLiteral("TVSeries"), removed)});
    }
    if (command == QLatin1String("AddTVEpisodeToUserCollection")
        || command == QLatin1String("RemoveTVEpisodeFromUserCollection")) {
        // Adding an episode twice keeps one entry, and removing one that is not there still
        // answers "ok".
        if (command.startsWith(QLatin1String("Add")) && !account->episodes.contains(id))
            account->episodes.append(id);
        else if (command.startsWith(QLatin1String("Remove")))
            account->episodes.removeAll(id);
        personalChanged();
        return stampReply();
    }

    // --- Personal data and watched events ---
    if (command.startsWith(QLatin1String("PostChange")) && command.contains(QLatin1String("InCollectionExtended"))) {
        // The fields sent change; the others keep their values, as on the service.
        QMap<QString, QString> &personal = account->personal[id];
        const QMap<QString, QString> sent = personalFields(request.body);
        // An empty value is stored as such; loads skip empty values, so sending one clears the
        // field.
        for (auto field = sent.begin(); field != sent.end(); ++field)
            personal.insert(field.key(), field.value());
        // A number of 0 or none leaves collectionNumbers as it was, unlike the command below,
        // where 0 removes the entry.
        if (personal.value(QStringLiteral("CollectionNumber")).toInt() > 0)
            account->collectionNumbers.insert(id, personal.value(QStringLiteral("CollectionNumber")).toInt());
        personalChanged();
        return stampReply();
    }
    // Commands starting with "PostChange" do not match, as the test is on the very first letters.
    if (command.startsWith(QLatin1String("Change")) && command.endsWith(QLatin1String("CollectionNumber"))) {
        account->personal[id].insert(QStringLiteral("CollectionNumber"), param("collectionnumber"));
        // Without an entry a load answers the number 0.
        if (param("collectionnumber").toInt() > 0)
            account->collectionNumbers.insert(id, param("collectionnumber").toInt());
        else
            account->collectionNumbers.remove(id);
        personalChanged();
        return stampReply();
    }
    if (command == QLatin1String("ChangeTitleCategories")) {
        account->personal[id].insert(QStringLiteral("Categories"), param("categories"));
        personalChanged();
        return stampReply();
    }
    if (command.endsWith(QLatin1String("Watched"))) {
        QList<QMap<QString, QString>> &events = account->watched[id];
        // A name that does not start with "Add" is taken as a removal.
        if (command.startsWith(QLatin1String("Add"))) {
            events.append({{QStringLiteral("Name"), param("name")}, {QStringLiteral("Date"), param("datewatched")},
                           {QStringLiteral("How"), param("how")}, {QStringLiteral("Notes"), param("notes")}});
        } else {
            const qsizetype before = events.size();
            // Date and name together identify an event. The loop stops at the first match, so of
            // two equal events one remains.
            for (qsizetype i = 0; i < events.size(); ++i)
                if (events[i].value(QStringLiteral("Date")) == param("datewatched")
                    && events[i].value(QStringLiteral("Name")) == param("name")) {
                    events.removeAt(i);
                    break;
                }
            // An unchanged size means no event matched.
            if (events.size() == before)
                return failedReply(QStringLiteral("Watched event not found"));
        }
        personalChanged();
        return stampReply();
    }
    if (command.startsWith(QLatin1String("Change"))
        && (command.endsWith(QLatin1String("Country")) || command.endsWith(QLatin1String("Language")))) {
        // Stored per title; the personal data stamp does not move for this, as personalChanged is
        // not called.
        if (command.endsWith(QLatin1String("Country")))
            account->dataCountry.insert(id, param("country"));
        else
            account->dataLanguage.insert(id, param("languagecode"));
        return stampReply();
    }

    // --- Change stamps ---
    const Node *load = kind == Kind::Episode ? title : child(*title, QStringLiteral("Load"));
    // A copy, because variants are removed and the element renamed below while the catalogue must
    // stay whole. Without a "Load" child an empty node stands in, and the answers come out empty.
    Node section = load ? *load : Node{};
    if (kind == Kind::Movie) {
        // A movie carries one part per country and per language. With parts DE and US, "US" keeps
        // the second, while "FR" falls back to the first.
        pickVariant(section, QStringLiteral("CountrySpecific"), QStringLiteral("Country"), param("country"));
        pickVariant(section, QStringLiteral("LanguageSpecific"), QStringLiteral("LanguageCode"), param("languagecode"));
    }
    // The stored "CoversChanged" is answered as "CoverChanged".
    if (command == QLatin1String("CheckDiscTitleDates"))
        return okReply({Node{QStringLiteral("Title"), {}, {},
                             {element(QStringLiteral("DataChanged"), childText(section, QStringLiteral("DataChanged"))),
                              element(QStringLiteral("CoverChanged"), childText(section, QStringLiteral("CoversChanged")))}}});
    if (command == QLatin1String("CheckMovieDates") || command == QLatin1String("CheckTVSeriesDates")) {
        Node dates{kind == Kind::Movie ? QStringLiteral("Movie") : QStringLiteral("Series"), {}, {}, {}};
        if (kind == Kind::Movie) {
            const Node *global = child(section, QStringLiteral("Global"));
            const Node *country = child(section, QStringLiteral("CountrySpecific"));
            const Node *language = child(section, QStringLiteral("LanguageSpecific"));
            // The country and language stamps come from the variants picked above, so they follow
            // the request's parameters.
            dates.children = {element(QStringLiteral("GlobalChanged"), global ? childText(*global, QStringLiteral("DataChanged")) : QString()),
                              element(QStringLiteral("CountryChanged"), country ? childText(*country, QStringLiteral("DataChanged")) : QString()),
                              element(QStringLiteral("LanguageChanged"), language ? childText(*language, QStringLiteral("DataChanged")) : QString())};
        } else {
            // A series keeps its stamps as attributes of "Load", not in child elements.
            dates.children = {element(QStringLiteral("GlobalChanged"), section.attribute(QStringLiteral("GlobalDataChanged"))),
                              element(QStringLiteral("LanguageChanged"), section.attribute(QStringLiteral("LanguageDataChanged")))};
        }
        // A stamp the catalogue lacks is left out instead of being sent empty.
        dates.children.removeIf([](const Node &n) { return n.text.isEmpty(); });
        return okReply({dates});
    }
    if (command == QLatin1String("LoadMovieInheritedCover")) {
        // Lies beside "Load" on the title, and just its attributes are answered. Without one the
        // reply is "ok" with no content.
        const Node *cover = child(*title, QStringLiteral("InheritedCover"));
        return okReply(cover ? QList<Node>{Node{QStringLiteral("Cover"), cover->attributes, {}, {}}} : QList<Node>{});
    }

    // --- Loads ---
    const QString owner = !param("user").isEmpty() ? param("user") : username;
    // The "user" parameter selects whose personal data is shown. An unknown name gives null, which
    // yields default values, and contains avoids creating an account for it.
    const Account *ownerAccount = m_accounts.contains(owner) ? &m_accounts[owner] : nullptr;
    const auto personalValue = [&](const char *key) {
        return ownerAccount ? ownerAccount->personal.value(id).value(QLatin1String(key)) : QString();
    };
    // Takes the id as an argument because the episode list asks for each episode's own stamp.
    const auto changedStamp = [&](const QString &of) {
        return ownerAccount && ownerAccount->personalDataChanged.contains(of)
            ? serviceDate(ownerAccount->personalDataChanged.value(of))
            : QString();
    };
    const auto events = [&]() {
        return watchedEventsNode(ownerAccount ? ownerAccount->watched.value(id) : QList<QMap<QString, QString>>());
    };

    if (command == QLatin1String("LoadSeriesEpisodes") || command == QLatin1String("GetUserTVSeriesEpisodesWithTitles")) {
        Node list = element(QStringLiteral("Episodes"));
        if (const Node *episodes = child(*title, QStringLiteral("Episodes")))
            for (const Node &e : episodes->children) {
                // Carries the attributes alone, without the episode's text and children.
                Node entry{QStringLiteral("Episode"), e.attributes, {}, {}};
                if (ownerAccount) {
                    const QString episodeId = nodeId(e);
                    entry.setAttribute(QStringLiteral("InCollection"),
                                       ownerAccount->episodes.contains(episodeId) ? QStringLiteral("True") : QStringLiteral("False"));
                    // An episode without changes gets no attribute at all.
                    if (!changedStamp(episodeId).isEmpty())
                        entry.setAttribute(QStringLiteral("PersonalDataChanged"), changedStamp(episodeId));
                }
                list.children.append(entry);
            }
        return okReply({list});
    }

    // A name ending in "PersonalData" asks for the personal section alone, unless "With" in it
    // asks for both. Loads with other names get both as well.
    const bool personalOnly = command.endsWith(QLatin1String("PersonalData")) && !command.contains(QLatin1String("With"));
    QList<Node> children;
    if (kind == Kind::Episode) {
        Node episode = section;
        episode.name = QStringLiteral("Episode");
        // Bound by reference, so the key is renamed in place on the copy; the catalogue keeps
        // "Name".
        for (auto &[key, value] : episode.attributes) {
            if (key == QLatin1String("Name"))
                key = QStringLiteral("EpisodeName");
        }
        episode.setAttribute(QStringLiteral("SeriesId"), nodeId(*episodeSerie));
        if (!personalOnly)
            children.append(episode);
        // Built for an episode outside the collection too; "InCollection" then says "False".
        Node personal{QStringLiteral("EpisodePersonal"), {}, {}, {events()}};
        personal.setAttribute(QStringLiteral("InCollection"),
                              ownerAccount && ownerAccount->episodes.contains(id) ? QStringLiteral("True") : QStringLiteral("False"));
        if (!changedStamp(id).isEmpty())
            personal.setAttribute(QStringLiteral("DataChanged"), changedStamp(id));
        if (!personalValue("Rating").isEmpty())
            personal.setAttribute(QStringLiteral("Rating"), personalValue("Rating"));
        children.append(personal);
        return okReply(children);
    }
    // Leaves a command that no branch above took to other handlers.
    if (!command.startsWith(QLatin1String("Load")))
        return std::nullopt;
    const bool owned = ownerAccount
        && (kind == Kind::Title ? ownerAccount->discTitles : kind == Kind::Movie ? ownerAccount->movies : ownerAccount->series)
               .contains(id);
    // Gives the copied "Load" element the name of the section in the reply.
    section.name = kind == Kind::Title ? QStringLiteral("Title") : kind == Kind::Movie ? QStringLiteral("Movie") : QStringLiteral("Serie");
    if (!personalOnly)
        children.append(section);
    // A title the account does not own still has its personal section, with default values
    // only (collection number 0, no events), as the service answers it.
    const auto ownedValue = [&](const char *key) { return owned ? personalValue(key) : QString(); };
    // Stamps and watched events remain stored after a title is removed, so they are read only
    // while the title is owned.
    const QString ownedStamp = owned ? changedStamp(id) : QString();
    const Node ownedEvents = owned ? events() : watchedEventsNode({});
    const QString collectionNumber = QString::number(owned ? ownerAccount->collectionNumbers.value(id) : 0);
    if (kind == Kind::Title) {
        Node personal{QStringLiteral("PersonalData"), {{QStringLiteral("CollectionNumber"), collectionNumber}}, {}, {ownedEvents}};
        // Fields without a value produce no attribute, so a cleared field and one never sent look
        // alike.
        for (const PersonalAnswer &answer : discTitleAnswers)
            if (!ownedValue(answer.uploaded).isEmpty())
                personal.setAttribute(QLatin1String(answer.answered), ownedValue(answer.uploaded));
        // The media players' paths ("name##type##path", repeated) come as an element of their own.
        if (!ownedValue("DunePaths").isEmpty())
            personal.children.append(element(QStringLiteral("DunePaths"), ownedValue("DunePaths")));
        // The stamp is a child element for disc titles and movies, but an attribute for a series.
        if (!ownedStamp.isEmpty())
            personal.children.append(element(QStringLiteral("DataChanged"), ownedStamp));
        children.append(personal);
    } else if (kind == Kind::Movie) {
        Node personal{QStringLiteral("Personal"), {}, {}, {element(QStringLiteral("CollectionNumber"), collectionNumber), ownedEvents}};
        // Goes through the table in its order, which puts the amounts ahead of their currencies.
        for (const PersonalAnswer &answer : movieAnswers)
            if (!ownedValue(answer.uploaded).isEmpty())
                answerMovieField(personal, QLatin1String(answer.answered), ownedValue(answer.uploaded));
        if (!ownedStamp.isEmpty())
            personal.children.append(element(QStringLiteral("DataChanged"), ownedStamp));
        children.append(personal);
    } else {
        // Series data is split in two: number, group, rating and stamp are attributes here, while
        // notes and type are children of a separate "Personal" element. Watched events are not
        // part of either.
        Node personal{QStringLiteral("SeriesPersonal"), {{QStringLiteral("CollectionNumber"), collectionNumber}}, {}, {}};
        for (const char *key : {"Group", "Rating"})
            if (!ownedValue(key).isEmpty())
                personal.setAttribute(QLatin1String(key), ownedValue(key));
        if (!ownedStamp.isEmpty())
            personal.setAttribute(QStringLiteral("DataChanged"), ownedStamp);
        Node common = element(QStringLiteral("Personal"));
        for (const char *key : {"Notes", "Type"})
            if (!ownedValue(key).isEmpty())
                common.children.append(element(QLatin1String(key), ownedValue(key)));
        // Both elements are sent even when they hold no values.
        children += {personal, common};
        if (!personalOnly)
            children.append(latestEpisodeChanges(*title));
    }
    return okReply(children);
}

} // namespace filvano::test
