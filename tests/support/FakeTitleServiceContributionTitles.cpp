/*
 * Handles two contribution commands that end in a record in the account's contributions. An
 * episode changes the stored series at once, while a whole title is only recorded, after its files
 * and both documents have been checked. The checks come before the first change to a title or
 * record, so a refused command leaves neither behind. The dispatcher works on m_accounts and
 * m_series without locking, so the caller must hold m_mutex, whereas the setter for the scripted
 * reply takes it itself.
 */
#include "FakeTitleService.h"

#include "settings/Toolbox.h"

// Contributions of whole titles and episodes. "ContributeDiscTitleDataAndCovers" takes a title
// the account uploaded as its own ("UploadPersonalTitleDataAndCovers") with its two title
// documents and images, keeps what was sent and answers with the reply the test scripted for the
// account (by default: the title goes to review). "AddEpisodeToSeries" adds the episode to the
// stored series and moves the account's synchronisation stamp.

namespace filvano::test {

namespace {

using Node = FakeTitleService::Node;

FakeResponse titleReply(const QString &status, const QList<Node> &children = {},
                        const QList<QPair<QString, QString>> &attributes = {}, const QString &text = {})
{
    FakeResponse response;
    response.body = FakeTitleService::responseXml(status, children, attributes, text);
    return response;
}

// The children of a "Title" document by name (texts only); none for another root.
std::optional<QMap<QString, QString>> titleFields(const QByteArray &document)
{
    const Node root = FakeTitleService::parseXml(document);
    if (root.name != QLatin1String("Title"))
        return std::nullopt;
    QMap<QString, QString> fields;
    // Children that share a name overwrite each other, so the last one counts. Text nested deeper
    // than the direct children is not collected.
    for (const Node &child : root.children)
        fields.insert(child.name, child.text);
    return fields;
}

// Builds the reply used when the test has scripted none. Both ids are the id the title was sent
// with, and the three change stamps are equal. The outer node carries no status attribute, which
// the dispatcher turns into "ok".
Node defaultUserCreatedTitleReply(const QString &id, const QString &stamp, int collectionNumber)
{
    Node title{QStringLiteral("Title"),
               {{QStringLiteral("ID"), id},
                {QStringLiteral("WebServiceID"), id},
                {QStringLiteral("CollectionID"), QString::number(collectionNumber)},
                {QStringLiteral("DataChanged"), stamp},
                {QStringLiteral("CoversChanged"), stamp},
                {QStringLiteral("PersonalDataChanged"), stamp}},
               {},
               {Node{QStringLiteral("Message"), {}, QStringLiteral("The title waits for review."), {}}}};
    return Node{QStringLiteral("Response"),
                {{QStringLiteral("ConfirmationRequired"), QStringLiteral("True")},
                 {QStringLiteral("message"), QStringLiteral("Thank you for adding this title.")}},
                {},
                {title}};
}

} // namespace

// The reply stays set for later contributions of this account, since the dispatcher reads it
// without clearing it. Naming an unknown user creates the account.
void FakeTitleService::setUserCreatedTitleReply(const QString &username, const Node &response)
{
    QMutexLocker lock(&m_mutex);
    m_accounts[username].userCreatedTitleReply = response;
}

std::optional<FakeResponse> FakeTitleService::dispatchContributionTitlesCommand(const QString &command,
                                                                                const RecordedRequest &request,
                                                                                const QString &username)
{
    const bool titleCommand = command == QLatin1String("ContributeDiscTitleDataAndCovers");
    // Returning nullopt tells the caller that the command belongs elsewhere; a refused command
    // returns a "failed" reply instead.
    if (!titleCommand && command != QLatin1String("AddEpisodeToSeries"))
        return std::nullopt;
    if (username.isEmpty())
        return titleReply(QStringLiteral("failed"), {}, {{QStringLiteral("validationfailed"), QStringLiteral("True")}});
    Account &account = m_accounts[username];
    const auto param = [&request](const char *name) { return request.query.value(QLatin1String(name)); };

    if (!titleCommand) {
        Node *serie = nullptr;
        for (Node &node : m_series)
            if (node.attribute(QStringLiteral("ID")) == param("seriesid"))
                serie = &node;
        // An empty name, season or episode number gets the same "Series not found" reply as an
        // unknown series.
        if (!serie || param("name").isEmpty() || param("seasonnumber").isEmpty() || param("episodenumber").isEmpty())
            return titleReply(QStringLiteral("failed"), {}, {}, QStringLiteral("Series not found"));
        Node *episodes = nullptr;
        for (Node &c : serie->children)
            if (c.name == QLatin1String("Episodes"))
                episodes = &c;
        // The pointer is taken after the append, because growing the list may move its elements.
        // From here on only the children of this node grow, so it stays valid.
        if (!episodes) {
            serie->children.append(Node{QStringLiteral("Episodes"), {}, {}, {}});
            episodes = &serie->children.last();
        }
        // Picks the lowest free number across the episodes of all series, not just this one, so
        // that an id names one episode. With E1 and E3 stored, 1 is taken and 2 is free, so the
        // new episode becomes E2, filling the gap.
        int next = 1;
        const auto taken = [&](const QString &id) {
            for (const Node &node : m_series)
                for (const Node &c : node.children)
                    if (c.name == QLatin1String("Episodes"))
                        for (const Node &e : c.children)
                            if (e.attribute(QStringLiteral("Id")) == id)
                                return true;
            return false;
        };
        while (taken(QStringLiteral("E%1").arg(next)))
            ++next;
        // One stamp serves the episode's GlobalDataChanged, the contribution record and the
        // SynchronizedDate of the reply, so the client receives exactly the value the episode
        // carries.
        const QString stamp = serviceDate(touch(account));
        Node episode{QStringLiteral("Episode"),
                     {{QStringLiteral("Id"), QStringLiteral("E%1").arg(next)},
                      {QStringLiteral("SeasonNumber"), param("seasonnumber")},
                      {QStringLiteral("EpisodeNumber"), param("episodenumber")},
                      {QStringLiteral("Name"), param("name")},
                      {QStringLiteral("GlobalDataChanged"), stamp},
                      {QStringLiteral("LanguageCode"), param("languagecode")},
                      {QStringLiteral("Country"), param("country")}},
                     {},
                     {}};
        // The sort name and air date become attributes only when sent with a value; the language
        // and country above are written even when empty.
        if (!param("sortname").isEmpty())
            episode.setAttribute(QStringLiteral("SortName"), param("sortname"));
        if (!param("firstaired").isEmpty())
            episode.setAttribute(QStringLiteral("FirstAired"), param("firstaired"));
        episodes->children.append(episode);
        account.personalDataChanged.insert(serie->attribute(QStringLiteral("ID")), QDateTime::currentDateTimeUtc());
        Contribution added{command, serie->attribute(QStringLiteral("ID")), request.query, {}, {}, stamp};
        // The record keeps the query without the sign-in values.
        for (const char *secret : {"password", "handshake", "username"})
            added.params.remove(QLatin1String(secret));
        account.contributions.append(added);
        return titleReply(QStringLiteral("ok"), {}, {{QStringLiteral("SynchronizedDate"), stamp}});
    }

    // The title must already be among the account's personal titles; being in the shared catalogue
    // is not enough.
    const QString id = param("titleid");
    if (id.isEmpty() || !account.personalTitles.contains(id))
        return titleReply(QStringLiteral("failed"), {}, {}, QStringLiteral("Title not found"));
    Contribution contribution{command, id, request.query, {}, {}, serviceDate(QDateTime::currentDateTimeUtc())};
    for (const char *secret : {"password", "handshake", "username"})
        contribution.params.remove(QLatin1String(secret));
    // Every file the command names must have come before it; "evidenceimage" may be empty.
    for (const char *parameter : {"xmlfile", "xmlfilecovers", "evidenceimage"}) {
        const QString fileId = param(parameter);
        if (fileId.isEmpty() && QLatin1String(parameter) == QLatin1String("evidenceimage"))
            continue;
        // An empty "xmlfile" or "xmlfilecovers" is not skipped, so it has to pass this lookup like
        // any other id.
        if (!account.uploads.contains(fileId))
            return titleReply(QStringLiteral("failed"), {}, {}, QStringLiteral("File not found"));
        contribution.files.append(fileId);
    }
    const auto data = titleFields(account.uploads.value(param("xmlfile")));
    const auto covers = titleFields(account.uploads.value(param("xmlfilecovers")));
    // Only the covers document is compared with the "titleid" parameter. Its fields are read after
    // the null checks, as the order of the conditions guarantees.
    if (!data || !covers || covers->value(QStringLiteral("WebserviceId")) != id)
        return titleReply(QStringLiteral("failed"), {}, {}, QStringLiteral("Invalid title document"));
    // The covers document names its images by upload id. Each may be left out, but a named one
    // must have been uploaded. An evidence image named both here and in the query is listed twice
    // in the record's files.
    for (const char *image : {"FrontCover", "BackCover", "Evidence"}) {
        const QString fileId = covers->value(QLatin1String(image));
        if (!fileId.isEmpty() && !account.uploads.contains(fileId))
            return titleReply(QStringLiteral("failed"), {}, {}, QStringLiteral("File not found"));
        if (!fileId.isEmpty())
            contribution.files.append(fileId);
    }
    // Only the fields of the data document are kept; the covers document leaves its image ids in
    // the file list.
    contribution.document = *data;
    account.contributions.append(contribution);

    // The contribution is already recorded here, so it is kept even when the scripted reply
    // reports a failure. A title without a collection number gets the map's default value.
    const Node reply = account.userCreatedTitleReply.value_or(defaultUserCreatedTitleReply(
        id, serviceDate(QDateTime::currentDateTimeUtc()), account.collectionNumbers.value(id)));
    QList<QPair<QString, QString>> attributes;
    QString status = QStringLiteral("ok");
    // The "status" attribute is split off because titleReply takes it separately. A scripted node
    // with status "failed" and a message thus gives status "failed" and one remaining attribute;
    // without a status it stays "ok".
    for (const auto &[name, value] : reply.attributes) {
        if (name == QLatin1String("status"))
            status = value;
        else
            attributes.append({name, value});
    }
    return titleReply(status, reply.children, attributes, reply.text);
}

} // namespace filvano::test
