/*
 * Keeps preference documents per account and lets a test change the service's state as a second
 * device would. Collection changes go through the same dispatch as real requests, while catalogue
 * titles and preferences are edited directly. Changes to a user's data move the account's stamp
 * through touch; edits to the catalogue alone do not. Public methods lock m_mutex themselves or
 * call something that does, so a method must release the lock before calling another one. The
 * preference dispatcher takes no lock and expects its caller to hold it.
 */
#include "FakeTitleService.h"

#include <QMutexLocker>
#include <QTimeZone>

// The preference documents of an account, and what another device of the account does to it
// between two synchronisations of the device under test.

namespace filvano::test {

namespace {

using Node = FakeTitleService::Node;

const QStringList preferenceTypes = {QStringLiteral("CrossPlatformFiltersV1"), QStringLiteral("CrossPlatformGroupsV1")};

// Returns a pointer into the node's child list, or null. Appending to that same list may move the
// elements, so the pointer must not be used after that.
Node *deviceChild(Node &node, const QString &name)
{
    for (Node &child : node.children)
        if (child.name == name)
            return &child;
    return nullptr;
}

Node deviceElement(const QString &name, const QString &text = {})
{
    return Node{name, {}, text, {}};
}

} // namespace

std::optional<FakeResponse> FakeTitleService::dispatchPreferenceCommand(const QString &command,
                                                                        const RecordedRequest &request,
                                                                        const QString &username)
{
    const bool check = command == QLatin1String("CheckPreferences");
    if (!check && command != QLatin1String("PostSetPreference"))
        return std::nullopt;
    const QString type = request.query.value(QStringLiteral("type"));
    // The type is checked before the account is looked up, so an unknown type creates no account.
    if (!preferenceTypes.contains(type))
        return failed(QStringLiteral("Unknown preference type"));
    Account &account = m_accounts[username];
    FakeResponse response;
    if (check) {
        const auto it = account.preferences.constFind(type);
        // A document that was never stored has its own status, "notfound", which differs from the
        // "failed" of a bad request.
        if (it == account.preferences.cend()) {
            response.body = responseXml(QStringLiteral("notfound"), {});
            return response;
        }
        Node preference{QStringLiteral("Preference"), {{QStringLiteral("Changed"), it->changed}}, {}, {}};
        // The content is sent only for the exact text "True"; otherwise the client gets the change
        // stamp alone and can compare it without loading the document.
        if (request.query.value(QStringLiteral("returncontent")) == QLatin1String("True"))
            preference.children = it->content;
        return ok({preference});
    }
    // Parsing comes before touch, so a malformed document changes neither the stored preferences
    // nor the account's stamp.
    const Node data = parseXml(request.body);
    if (data.name != QLatin1String("Data"))
        return failed(QStringLiteral("Malformed preference document"));
    const QString stamp = serviceDate(touch(account));
    // The new document replaces the old one as a whole. The stored change stamp and both stamps in
    // the reply are the same value, so the sending device can recognise its own change later.
    account.preferences.insert(type, {data.children, stamp});
    return ok({}, {{QStringLiteral("Changed"), stamp}, {QStringLiteral("SynchronizedDate"), stamp}});
}

// Writes the stamp wherever the title's kind keeps it, so that the list entry and the load agree.
// Disc titles use DataChanged on the title and under Load; series use GlobalDataChanged on both;
// movies use it on the title and DataChanged under Load/Global. Without a load only the title's
// attribute changes.
void FakeTitleService::changeTitleDataFromAnotherDevice(const QString &username, const QString &id,
                                                        const QDateTime &stamp)
{
    const QString text = serviceDate(stamp);
    changeTitle(id, [&](Node &title) {
        Node *load = deviceChild(title, QStringLiteral("Load"));
        if (title.name == QLatin1String("Title")) {
            title.setAttribute(QStringLiteral("DataChanged"), text);
            if (load) {
                if (Node *changed = deviceChild(*load, QStringLiteral("DataChanged")))
                    changed->text = text;
                else
                    load->children.append(deviceElement(QStringLiteral("DataChanged"), text));
            }
            return;
        }
        title.setAttribute(QStringLiteral("GlobalDataChanged"), text);
        if (!load)
            return;
        if (title.name == QLatin1String("Serie")) {
            load->setAttribute(QStringLiteral("GlobalDataChanged"), text);
        } else if (Node *global = deviceChild(*load, QStringLiteral("Global"))) {
            if (Node *changed = deviceChild(*global, QStringLiteral("DataChanged")))
                changed->text = text;
            else
                global->children.append(deviceElement(QStringLiteral("DataChanged"), text));
        }
    });
    // The lock is taken only now, after changeTitle has returned. The account gets its own stamp
    // from touch, not the one passed in for the title.
    QMutexLocker lock(&m_mutex);
    touch(m_accounts[username]);
}

void FakeTitleService::addTitleFromAnotherDevice(const QString &username, const QString &id)
{
    titleCommandFromAnotherDevice(username, id, true);
}

void FakeTitleService::removeTitleFromAnotherDevice(const QString &username, const QString &id)
{
    titleCommandFromAnotherDevice(username, id, false);
}

// Turns an id into a movie by removing it, adding a movie with that id and then adding it to the
// collection again. The order matters: titleCommandFromAnotherDevice looks in m_movies first, so
// the removal must run before the movie exists and the adding after it. The disc title stays in
// the catalogue, but the movie now wins the lookup.
void FakeTitleService::changeTitleKindToMovieFromAnotherDevice(const QString &username, const QString &id)
{
    // The user's data stays with the id on the service: the title changes kind, not owner.
    QMap<QString, QString> personal;
    // Both are copied out before the removal, so that putting them back does not depend on what
    // the remove command leaves. The block ends the lock because the removal takes m_mutex itself.
    QList<QMap<QString, QString>> watched;
    {
        QMutexLocker lock(&m_mutex);
        personal = m_accounts[username].personal.value(id);
        watched = m_accounts[username].watched.value(id);
    }
    removeTitleFromAnotherDevice(username, id);
    {
        QMutexLocker lock(&m_mutex);
        // The movie's own ids only: the titles it names (the disc titles it is on) stay. A
        // catalogue movie without a load of its own still answers one with its id and name.
        Node movie = m_movies.isEmpty() ? Node{QStringLiteral("Movie"), {}, {}, {}} : m_movies.constLast();
        // The last catalogue movie serves as the template, and its id is replaced here and again
        // under Load/Global. A copy keeping the old id in either place would describe two
        // different movies.
        movie.setAttribute(QStringLiteral("ID"), id);
        Node *load = deviceChild(movie, QStringLiteral("Load"));
        if (!load) {
            movie.children.append(deviceElement(QStringLiteral("Load")));
            load = &movie.children.last();
        }
        Node *global = deviceChild(*load, QStringLiteral("Global"));
        if (!global) {
            // A new Global needs a name: the disc title's "Title" attribute, or the id itself when
            // no disc title has that id.
            const Node *disc = find(m_discTitles, id);
            load->children.append(Node{QStringLiteral("Global"), {}, {},
                                       {deviceElement(QStringLiteral("Id")),
                                        deviceElement(QStringLiteral("OriginalTitle"),
                                                      disc ? disc->attribute(QStringLiteral("Title")) : id)}});
            global = &load->children.last();
        }
        if (Node *field = deviceChild(*global, QStringLiteral("Id")))
            field->text = id;
        else
            global->children.append(deviceElement(QStringLiteral("Id"), id));
        // The movie is appended once complete, because the list stores a copy and later edits to
        // the local node would not reach it.
        m_movies.append(movie);
    }
    addTitleFromAnotherDevice(username, id);
    QMutexLocker lock(&m_mutex);
    Account &account = m_accounts[username];
    // The saved values are merged over what the add command stored: equal keys take the saved
    // value and other new keys stay. The watched list below is replaced as a whole.
    account.personal[id].insert(personal);
    account.watched.insert(id, watched);
    touch(account);
}

// Picks the command by where the id is found: movies first, then series, and anything else counts
// as a disc title, even an unknown id. An id found only in m_series with add set gives
// PostAddTVSeriesToUserCollectionExtended with "seriesid". The lock is held through dispatch, and
// the command's reply is dropped, so a test must check the resulting state.
void FakeTitleService::titleCommandFromAnotherDevice(const QString &username, const QString &id, bool add)
{
    QMutexLocker lock(&m_mutex);
    const bool movie = find(m_movies, id);
    const bool serie = !movie && find(m_series, id);
    const QString command = movie ? (add ? QStringLiteral("PostAddMovieToUserCollectionExtended")
                                         : QStringLiteral("RemoveMovieFromUserCollection"))
        : serie ? (add ? QStringLiteral("PostAddTVSeriesToUserCollectionExtended")
                       : QStringLiteral("RemoveTVSeriesFromUserCollection"))
                : (add ? QStringLiteral("PostAddTitleToCollectionExtended") : QStringLiteral("RemoveTitleFromCollection"));
    RecordedRequest request;
    request.query = {{QStringLiteral("command"), command},
                     {movie ? QStringLiteral("movieid") : serie ? QStringLiteral("seriesid") : QStringLiteral("titleid"), id},
                     {QStringLiteral("username"), username}};
    dispatch(command, request, username);
}

// Stores the children of the parsed body under any given type, without the checks of the
// preference command. The returned stamp is the one CheckPreferences will report as Changed until
// the next write.
QString FakeTitleService::setPreferenceDocumentFromAnotherDevice(const QString &username, const QString &type,
                                                                 const QByteArray &body)
{
    QMutexLocker lock(&m_mutex);
    Account &account = m_accounts[username];
    const QString stamp = serviceDate(touch(account));
    account.preferences.insert(type, {parseXml(body).children, stamp});
    return stamp;
}

QByteArray FakeTitleService::preferenceDocument(const QString &username, const QString &type) const
{
    QMutexLocker lock(&m_mutex);
    const auto account = m_accounts.constFind(username);
    // An unknown user is not created, and a missing document gives an empty byte array. A stored
    // document is written under a fresh Data root, since only the root's children are kept.
    if (account == m_accounts.cend() || !account->preferences.contains(type))
        return {};
    return writeXml(Node{QStringLiteral("Data"), {}, {}, account->preferences.value(type).content});
}

// A stall of zero or less removes the entry for the command. The waiting threads are woken on
// every call, also when a stall is set or changed.
void FakeTitleService::stallCommand(const QString &command, std::chrono::milliseconds stall)
{
    QMutexLocker lock(&m_mutex);
    if (stall.count() > 0)
        m_stalls.insert(command, stall);
    else
        m_stalls.remove(command);
    // Replies already held answer now when their stall is lifted.
    m_stallEnded.wakeAll();
}

// Calling this again for the same id replaces its drop flag; entries stay until clearFailingTitles
// removes them all.
void FakeTitleService::failRequestsNamingTitle(const QString &id, bool drop)
{
    QMutexLocker lock(&m_mutex);
    m_failingTitles.insert(id, drop);
}

void FakeTitleService::clearFailingTitles()
{
    QMutexLocker lock(&m_mutex);
    m_failingTitles.clear();
}

// Adds titles to the catalogue only, not to a user's collection. Numbering starts at 1, so prefix
// "G" and count 3 give G1, G2 and G3, while a count of 0 gives an empty list. The dates are fixed,
// so repeated runs produce equal data. Ids already in use are not checked, so each call needs its
// own prefix.
QStringList FakeTitleService::addGeneratedDiscTitles(const QString &prefix, int count)
{
    const QString dataChanged = serviceDate(QDateTime(QDate(2021, 3, 4), QTime(17, 5, 9), QTimeZone::utc()));
    const QString coversChanged = serviceDate(QDateTime(QDate(2021, 3, 5), QTime(1, 0), QTimeZone::utc()));
    QStringList ids;
    QMutexLocker lock(&m_mutex);
    for (int i = 1; i <= count; ++i) {
        const QString id = prefix + QString::number(i);
        const QString title = QStringLiteral("Generated Title %1").arg(i);
        // The full load gives the year the search results give.
        const QString year = QStringLiteral("2001");
        // The load repeats the id, name, year and stamps of the title's attributes below; the two
        // must be kept equal, or a client would see a change between list and load.
        Node load{QStringLiteral("Load"), {}, {}, {deviceElement(QStringLiteral("ID"), id), deviceElement(QStringLiteral("LocalTitle"), title),
                                                    deviceElement(QStringLiteral("ProductionYear"), year),
                                                    deviceElement(QStringLiteral("DataChanged"), dataChanged),
                                                    deviceElement(QStringLiteral("CoversChanged"), coversChanged),
                                                    deviceElement(QStringLiteral("Type"), QStringLiteral("Blu-ray"))}};
        m_discTitles.append(Node{QStringLiteral("Title"),
                                 {{QStringLiteral("ID"), id}, {QStringLiteral("type"), QStringLiteral("Blu-ray")},
                                  {QStringLiteral("title"), title}, {QStringLiteral("year"), year},
                                  {QStringLiteral("DataChanged"), dataChanged},
                                  {QStringLiteral("CoversChanged"), coversChanged},
                                  {QStringLiteral("WorkAsTVSeries"), QStringLiteral("False")}},
                                 {},
                                 {load}});
        ids.append(id);
    }
    return ids;
}

// Changes the name and cover in the title's attributes and in its load alike. The DataChanged and
// CoversChanged stamps stay as they were, so the rename alone does not mark the title as changed.
void FakeTitleService::renameDiscTitle(const QString &id, const QString &name, const QString &cover)
{
    changeTitle(id, [&name, &cover](Node &title) {
        title.setAttribute(QStringLiteral("title"), name);
        title.setAttribute(QStringLiteral("thumbnail"), cover);
        for (Node &load : title.children) {
            if (load.name != QLatin1String("Load"))
                continue;
            for (Node &field : load.children)
                if (field.name == QLatin1String("LocalTitle"))
                    field.text = name;
            // Old covers are removed before the new one is added, so the load ends up with a
            // single Covers element holding just a front. Its address is repeated in the three
            // size attributes and the text.
            load.children.removeIf([](const Node &field) { return field.name == QLatin1String("Covers"); });
            load.children.append(Node{QStringLiteral("Covers"), {}, {},
                                      {Node{QStringLiteral("Front"),
                                            {{QStringLiteral("Thumb"), cover},
                                             {QStringLiteral("BigThumb"), cover},
                                             {QStringLiteral("Medium"), cover}},
                                            cover,
                                            {}}}});
        }
    });
}

// The title is listed like any other but has no Load child and carries the Unloadable mark. Code
// that reads the load must cope with that: loadedRating, for instance, returns an empty string for
// it.
void FakeTitleService::addUnloadableDiscTitle(const QString &id)
{
    const QString dataChanged = serviceDate(QDateTime(QDate(2021, 3, 4), QTime(17, 5, 9), QTimeZone::utc()));
    QMutexLocker lock(&m_mutex);
    m_discTitles.append(Node{QStringLiteral("Title"),
                             {{QStringLiteral("ID"), id}, {QStringLiteral("type"), QStringLiteral("Blu-ray")},
                              {QStringLiteral("title"), QStringLiteral("Unloadable ") + id},
                              {QStringLiteral("DataChanged"), dataChanged},
                              {QStringLiteral("WorkAsTVSeries"), QStringLiteral("False")},
                              {QStringLiteral("Unloadable"), QStringLiteral("True")}},
                             {},
                             {}});
}

} // namespace filvano::test
