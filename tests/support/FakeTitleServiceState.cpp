/*
 * Turns the fake's accounts into one XML tree and back. saveState and loadState handle the file,
 * accountsNode and restoreAccounts handle the whole set under the lock, and accountNode and
 * accountFromNode handle one account each. Writer and reader are a pair: an element or attribute
 * changed in one has to be changed in the other, since the reader passes over names it does not
 * know. Contributions are stored as records and applied again once the accounts have been read.
 */
#include "FakeTitleService.h"

#include <QFile>
#include <QMutexLocker>
#include <QSaveFile>

namespace filvano::test {

// Accounts as element trees: the "Accounts" section of a catalogue fixture, and the state file
// a long-running fake keeps between runs. Element and attribute names follow the Account fields.
namespace {

using Node = FakeTitleService::Node;

Node stateElement(const QString &name, const QList<QPair<QString, QString>> &attributes = {}, const QString &text = {})
{
    return Node{name, attributes, text, {}};
}

// Dates are written in UTC with milliseconds, and an invalid date becomes an empty string, which
// stateDateFrom reads back as invalid.
QString stateDate(const QDateTime &date)
{
    return date.isValid() ? date.toUTC().toString(Qt::ISODateWithMs) : QString();
}

// Brings any offset in the text to UTC, so 10:00+02:00 becomes 08:00 UTC. Text without an offset
// is taken as local time first. Unparsable text gives an invalid date, which callers test before
// storing it in a map.
QDateTime stateDateFrom(const QString &text)
{
    QDateTime date = QDateTime::fromString(text, Qt::ISODate);
    if (date.isValid())
        date = date.toUTC();
    return date;
}

// Shared by writer and reader, so that the names of the three owned kinds cannot drift apart.
const QString stateDiscTitle = QStringLiteral("DiscTitle");
const QString stateMovie = QStringLiteral("Movie");
const QString stateSerie = QStringLiteral("Serie");

// A contribution with its parameters, files and document fields as children.
Node contributionNode(const FakeTitleService::Contribution &contribution)
{
    // Params and document fields have the same shape, a name attribute with the value as text.
    // Only the element names "Param" and "Field" keep them apart on reading.
    Node node = stateElement(QStringLiteral("Contribution"), {{QStringLiteral("command"), contribution.command},
                                                              {QStringLiteral("title"), contribution.titleId},
                                                              {QStringLiteral("sent"), contribution.sent}});
    for (auto it = contribution.params.cbegin(); it != contribution.params.cend(); ++it)
        node.children.append(stateElement(QStringLiteral("Param"), {{QStringLiteral("name"), it.key()}}, *it));
    for (const QString &file : contribution.files)
        node.children.append(stateElement(QStringLiteral("File"), {}, file));
    for (auto it = contribution.document.cbegin(); it != contribution.document.cend(); ++it)
        node.children.append(stateElement(QStringLiteral("Field"), {{QStringLiteral("name"), it.key()}}, *it));
    return node;
}

FakeTitleService::Contribution contributionFromNode(const Node &node)
{
    // The values are given in the order of the struct's fields. The three empty ones are the
    // params, files and document, which the loop below fills from the children.
    FakeTitleService::Contribution contribution{node.attribute(QStringLiteral("command")),
                                                node.attribute(QStringLiteral("title")),
                                                {},
                                                {},
                                                {},
                                                node.attribute(QStringLiteral("sent"))};
    for (const Node &child : node.children) {
        if (child.name == QLatin1String("Param"))
            contribution.params.insert(child.attribute(QStringLiteral("name")), child.text);
        else if (child.name == QLatin1String("File"))
            contribution.files.append(child.text);
        else if (child.name == QLatin1String("Field"))
            contribution.document.insert(child.attribute(QStringLiteral("name")), child.text);
    }
    return contribution;
}

// Writes optional facts only when they are set, which keeps the file short and works because
// accountFromNode treats a missing attribute as false, invalid or not numbered. The element names
// used here are the ones that function compares against.
Node accountNode(const QString &username, const FakeTitleService::Account &account)
{
    Node node = stateElement(QStringLiteral("Account"),
                        {{QStringLiteral("username"), username},
                         {QStringLiteral("password"), account.password},
                         {QStringLiteral("name"), account.name},
                         {QStringLiteral("email"), account.email},
                         {QStringLiteral("avatar"), account.avatar},
                         {QStringLiteral("SynchronizedDate"), stateDate(account.synchronizedDate)}});
    if (account.passwordChanged)
        node.setAttribute(QStringLiteral("passwordChanged"), QStringLiteral("True"));
    // Collection number, change date, added date and the standalone mark are held in containers
    // keyed by title id. This gathers them onto the title's own element. The contains tests matter
    // for the number: a missing key would otherwise be written as 0 and read back as a real
    // number.
    const auto owned = [&](const QString &kind, const QStringList &ids) {
        for (const QString &id : ids) {
            Node entry = stateElement(kind, {{QStringLiteral("id"), id}});
            if (account.collectionNumbers.contains(id))
                entry.setAttribute(QStringLiteral("number"), QString::number(account.collectionNumbers.value(id)));
            if (account.personalDataChanged.contains(id))
                entry.setAttribute(QStringLiteral("changed"), stateDate(account.personalDataChanged.value(id)));
            if (account.addedDates.contains(id))
                entry.setAttribute(QStringLiteral("added"), stateDate(account.addedDates.value(id)));
            if (account.standalone.contains(id))
                entry.setAttribute(QStringLiteral("standalone"), QStringLiteral("True"));
            node.children.append(entry);
        }
    };
    // Each kind is written in list order and read back by appending, so the order within a kind
    // survives a save and load.
    owned(stateDiscTitle, account.discTitles);
    owned(stateMovie, account.movies);
    owned(stateSerie, account.series);
    for (const QString &id : account.episodes)
        node.children.append(stateElement(QStringLiteral("Episode"), {{QStringLiteral("id"), id}}));
    for (auto it = account.preferences.cbegin(); it != account.preferences.cend(); ++it) {
        // The preference's content is already a list of nodes, so it is nested unchanged and needs
        // no conversion on either side.
        Node preference = stateElement(QStringLiteral("Preference"),
                                  {{QStringLiteral("type"), it.key()}, {QStringLiteral("changed"), it->changed}});
        preference.children = it->content;
        node.children.append(preference);
    }
    for (auto it = account.personal.cbegin(); it != account.personal.cend(); ++it) {
        Node personal = stateElement(QStringLiteral("Personal"), {{QStringLiteral("id"), it.key()}});
        for (auto field = it->cbegin(); field != it->cend(); ++field)
            personal.children.append(stateElement(QStringLiteral("Field"), {{QStringLiteral("name"), field.key()}}, *field));
        node.children.append(personal);
    }
    for (auto it = account.watched.cbegin(); it != account.watched.cend(); ++it) {
        for (const auto &event : *it) {
            // One element per viewing, so an id watched twice gives two "Watched" elements in the
            // same order. The event's fields sit beside the title's id as attributes, which
            // reserves the name "id": no event field may use it.
            Node watched = stateElement(QStringLiteral("Watched"), {{QStringLiteral("id"), it.key()}});
            for (auto field = event.cbegin(); field != event.cend(); ++field)
                watched.setAttribute(field.key(), *field);
            node.children.append(watched);
        }
    }
    for (auto it = account.dataCountry.cbegin(); it != account.dataCountry.cend(); ++it)
        node.children.append(stateElement(QStringLiteral("DataCountry"), {{QStringLiteral("id"), it.key()}}, *it));
    for (auto it = account.dataLanguage.cbegin(); it != account.dataLanguage.cend(); ++it)
        node.children.append(stateElement(QStringLiteral("DataLanguage"), {{QStringLiteral("id"), it.key()}}, *it));
    for (auto it = account.userSelectedImages.cbegin(); it != account.userSelectedImages.cend(); ++it)
        node.children.append(stateElement(QStringLiteral("UserSelectedImage"), {{QStringLiteral("key"), it.key()}}, *it));
    for (auto it = account.imageRatings.cbegin(); it != account.imageRatings.cend(); ++it)
        node.children.append(stateElement(QStringLiteral("ImageRating"), {{QStringLiteral("id"), it.key()}}, *it));
    // Uploads are arbitrary bytes that XML text could not carry unchanged, hence Base64. Its
    // output is plain ASCII, so the Latin-1 conversions here and in the reader lose nothing.
    for (auto it = account.uploads.cbegin(); it != account.uploads.cend(); ++it)
        node.children.append(stateElement(QStringLiteral("Upload"), {{QStringLiteral("id"), it.key()}},
                                     QString::fromLatin1(it->toBase64())));
    for (const QString &token : account.deviceTokens)
        node.children.append(stateElement(QStringLiteral("DeviceToken"), {}, token));
    for (const FakeTitleService::Contribution &contribution : account.contributions)
        node.children.append(contributionNode(contribution));
    // Service messages waiting for the user, and the ids the user has answered.
    node.children.append(account.messages);
    for (const QString &id : account.displayedMessages)
        node.children.append(stateElement(QStringLiteral("DisplayedMessage"), {{QStringLiteral("id"), id}}));
    // The collection tools: the online page's settings, the Trakt.tv link and switches, and an
    // invalidated copy source.
    if (account.collectionSettings) {
        // The wrapper gives the reader a fixed name to look for, whatever the root of the kept
        // document is called. It is written only if settings were sent, so an account without them
        // goes on getting the default page after a restore.
        Node page = stateElement(QStringLiteral("OnlineCollection"));
        page.children.append(*account.collectionSettings);
        node.children.append(page);
    }
    // The link and the switches share one element. The reader takes each attribute other than
    // "connected" as a switch, so nothing else may be added here without changing that loop.
    Node trakt = stateElement(QStringLiteral("Trakt"),
                              {{QStringLiteral("connected"), account.traktConnected ? QStringLiteral("True") : QStringLiteral("False")}});
    for (auto it = account.traktSettings.cbegin(); it != account.traktSettings.cend(); ++it)
        trakt.setAttribute(it.key(), *it ? QStringLiteral("True") : QStringLiteral("False"));
    node.children.append(trakt);
    if (account.invalidated)
        node.setAttribute(QStringLiteral("invalidated"), QStringLiteral("True"));
    return node;
}

// Starts from a default account and fills in what the node has, so a short handwritten entry with
// little more than a password works as well as a full saved one. Children with unknown names are
// passed over. Flags count as set only when the text is exactly "True".
FakeTitleService::Account accountFromNode(const Node &node)
{
    FakeTitleService::Account account;
    account.password = node.attribute(QStringLiteral("password"));
    account.passwordChanged = node.attribute(QStringLiteral("passwordChanged")) == QLatin1String("True");
    account.name = node.attribute(QStringLiteral("name"));
    account.email = node.attribute(QStringLiteral("email"));
    account.avatar = node.attribute(QStringLiteral("avatar"));
    account.synchronizedDate = stateDateFrom(node.attribute(QStringLiteral("SynchronizedDate")));
    account.invalidated = node.attribute(QStringLiteral("invalidated")) == QLatin1String("True");
    // The next number for entries that carry none, counted across discs, movies and series
    // together. It stays above every number seen so far: for entries without a number, with 5, and
    // again without, the first gets 1, the second keeps 5 and moves the counter to 6, and the
    // third gets 6.
    int nextNumber = 1;
    for (const Node &child : node.children) {
        const QString id = child.attribute(QStringLiteral("id"));
        if (child.name == stateDiscTitle || child.name == stateMovie || child.name == stateSerie) {
            QStringList &owned = child.name == stateDiscTitle ? account.discTitles
                : child.name == stateMovie                ? account.movies
                                                         : account.series;
            // An entry without an id is dropped, and of two with the same id in one kind the first
            // wins. Skipping before the counter moves means a duplicate does not use up a number.
            if (id.isEmpty() || owned.contains(id))
                continue;
            owned.append(id);
            bool numbered = false;
            const int number = child.attribute(QStringLiteral("number")).toInt(&numbered);
            account.collectionNumbers.insert(id, numbered ? number : nextNumber);
            nextNumber = qMax(nextNumber, account.collectionNumbers.value(id)) + 1;
            const QDateTime changed = stateDateFrom(child.attribute(QStringLiteral("changed")));
            // Only valid dates go into the maps, because accountNode uses the presence of a key to
            // decide whether to write the attribute.
            if (changed.isValid())
                account.personalDataChanged.insert(id, changed);
            if (const QDateTime added = stateDateFrom(child.attribute(QStringLiteral("added"))); added.isValid())
                account.addedDates.insert(id, added);
            if (child.attribute(QStringLiteral("standalone")) == QLatin1String("True"))
                account.standalone.insert(id);
        } else if (child.name == QLatin1String("Episode")) {
            account.episodes.append(id);
        } else if (child.name == QLatin1String("Preference")) {
            account.preferences.insert(child.attribute(QStringLiteral("type")),
                                       {child.children, child.attribute(QStringLiteral("changed"))});
        } else if (child.name == QLatin1String("Personal")) {
            // The fields go in first, since the test after the loop reads the "Personal" field
            // from the same map. That test also uses operator[], so an element without fields
            // still leaves an empty entry for its id.
            for (const Node &field : child.children)
                account.personal[id].insert(field.attribute(QStringLiteral("name")), field.text);
            // A title the account made itself can be uploaded again and contributed.
            if (account.personal[id].value(QStringLiteral("Personal")) == QLatin1String("True") && !account.personalTitles.contains(id))
                account.personalTitles.insert(id, {});
        } else if (child.name == QLatin1String("Watched")) {
            // The reverse of the writer: each attribute except the title's id belongs to the
            // event, whatever it is called.
            QMap<QString, QString> event;
            for (const auto &[key, value] : child.attributes)
                if (key != QLatin1String("id"))
                    event.insert(key, value);
            account.watched[id].append(event);
        } else if (child.name == QLatin1String("DataCountry")) {
            account.dataCountry.insert(id, child.text);
        } else if (child.name == QLatin1String("DataLanguage")) {
            account.dataLanguage.insert(id, child.text);
        } else if (child.name == QLatin1String("UserSelectedImage")) {
            account.userSelectedImages.insert(child.attribute(QStringLiteral("key")), child.text);
        } else if (child.name == QLatin1String("ImageRating")) {
            account.imageRatings.insert(id, child.text);
        } else if (child.name == QLatin1String("Upload")) {
            account.uploads.insert(id, QByteArray::fromBase64(child.text.toLatin1()));
        } else if (child.name == QLatin1String("DeviceToken")) {
            account.deviceTokens.append(child.text);
        } else if (child.name == QLatin1String("Contribution")) {
            account.contributions.append(contributionFromNode(child));
        } else if (child.name == QLatin1String("Message")) {
            // Kept as a whole node, just as it was written. This relies on addMessage naming its
            // nodes "Message".
            account.messages.append(child);
        } else if (child.name == QLatin1String("DisplayedMessage")) {
            account.displayedMessages.append(id);
        } else if (child.name == QLatin1String("OnlineCollection") && !child.children.isEmpty()) {
            // The wrapper's first child is the document itself. The test for children above is
            // what makes constFirst allowed here, and an empty wrapper leaves the settings unset.
            account.collectionSettings = child.children.constFirst();
        } else if (child.name == QLatin1String("Trakt")) {
            for (const auto &[key, value] : child.attributes) {
                if (key == QLatin1String("connected"))
                    account.traktConnected = value == QLatin1String("True");
                else
                    account.traktSettings.insert(key, value == QLatin1String("True"));
            }
        }
    }
    return account;
}

} // namespace

// Holds the lock until the tree is complete, so accounts, handshake tokens and friendships come
// from the same moment. The result is a separate tree that can be written out after the lock is
// released.
FakeTitleService::Node FakeTitleService::accountsNode() const
{
    QMutexLocker lock(&m_mutex);
    Node accounts = stateElement(QStringLiteral("Accounts"));
    for (auto it = m_accounts.cbegin(); it != m_accounts.cend(); ++it)
        accounts.children.append(accountNode(it.key(), *it));
    for (const QString &token : m_issuedTokens)
        accounts.children.append(stateElement(QStringLiteral("Handshake"), {}, token));
    accounts.children.append(friendshipNodes());
    return accounts;
}

// Replaces the accounts and friendships held so far, while handshake tokens are added to those
// already there. Accounts without a user name are skipped, and a repeated name keeps the last
// entry. Contributions wait for a second pass, so that all accounts are in place before the first
// one is applied.
void FakeTitleService::restoreAccounts(const Node &accounts)
{
    QMutexLocker lock(&m_mutex);
    m_accounts.clear();
    m_friendships.clear();
    for (const Node &child : accounts.children) {
        if (child.name == QLatin1String("Account") && !child.attribute(QStringLiteral("username")).isEmpty())
            m_accounts.insert(child.attribute(QStringLiteral("username")), accountFromNode(child));
        else if (child.name == QLatin1String("Handshake"))
            m_issuedTokens.insert(child.text);
        else if (child.name == QLatin1String("Friendship"))
            restoreFriendship(child);
    }
    // What the accounts contributed is in the titles again.
    for (Account &account : m_accounts)
        for (const Contribution &contribution : std::as_const(account.contributions))
            applyContribution(account, contribution);
}

// QSaveFile writes to a temporary file and puts it in place of the old one only on commit. If a
// write fails, commit returns false and the earlier state file is still there. The accounts are
// locked only while the tree is built, not during the writing.
bool FakeTitleService::saveState(const QString &path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(writeXml(accountsNode()));
    return file.commit();
}

// The root name is checked before anything is replaced, so a missing, unreadable or foreign file
// returns false and leaves the present accounts as they are.
bool FakeTitleService::loadState(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const Node accounts = parseXml(file.readAll());
    if (accounts.name != QLatin1String("Accounts"))
        return false;
    restoreAccounts(accounts);
    return true;
}

// Replaces the former observer; only one is held at a time. The swap is made under the same lock
// that guards the accounts.
void FakeTitleService::setCommandObserver(std::function<void(const QString &command)> observer)
{
    QMutexLocker lock(&m_mutex);
    m_commandObserver = std::move(observer);
}

} // namespace filvano::test
