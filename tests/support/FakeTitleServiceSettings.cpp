/*
 * Answers the settings commands from in-memory account data and serves the page that ends a
 * Trakt.tv sign-in. dispatchSettingsCommand first decides whether a command is its own, answers
 * the box set lookup from the catalogue alone, and only then requires a signed-in user for the
 * rest. Settings documents arrive in two steps: an earlier upload leaves the bytes in the account,
 * and a Set command names that file to have it parsed and kept. The link made by
 * traktAuthenticationPage is cleared by "DisconnectTrakt", while the switches are separate from it
 * and survive both.
 */
#include "FakeTitleService.h"

#include "FakePeerPage.h"

// The settings' collection tools, answered from the account's state and the catalogue:
// - "GetCollectionSettings" / "SetCollectionSettings": the page's "Collection" document, uploaded
//   before with "UploadFileV2" and named by "filename", is kept and answered back as sent;
// - "GetTraktSettings" / "SetTraktSettings" / "DisconnectTrakt": the six switches (the uploaded
//   "<TraktConfiguration .../>" text) and the link;
// - "TransferCollection": checks the source's credentials, copies its collection into the
//   signed-in account and, with "invalidatesource" "True", refuses the source from then on;
// - "GetTitlesInBoxSet": every catalogue disc title whose "BoxSetInfo" names the box set as its
//   parent, in catalogue order, with the thumbnails a search lists for it.

namespace filvano::test {
namespace {

using SettingsAttributes = QList<QPair<QString, QString>>;

// The order here is the order of the attributes in the "GetTraktSettings" answer. The list is also
// the filter for "SetTraktSettings", so a switch added here is both stored and reported.
const QStringList settingsTraktSwitches{QStringLiteral("SyncMoviesFromTrakt"),  QStringLiteral("SyncTVFromTrakt"),
                                QStringLiteral("SyncWatchedFromTrakt"), QStringLiteral("SyncRatingsFromTrakt"),
                                QStringLiteral("UpdateTraktOnWatched"), QStringLiteral("UpdateTraktOnRating")};

// The refusal for account commands when no user is signed in. It is marked with validationfailed
// "True" instead of a message text, and since the body is built directly, the content type has to
// be set here as well.
FakeResponse settingsValidationFailed()
{
    FakeResponse refused;
    refused.body = FakeTitleService::responseXml(QStringLiteral("failed"), {},
                                                 {{QStringLiteral("validationfailed"), QStringLiteral("True")}});
    refused.contentType = QStringLiteral("text/xml");
    return refused;
}

// Looks at direct children only and returns the first match, or nullptr. The pointer leads into
// node, so it holds only while that node lives and its children are not changed.
const FakeTitleService::Node *settingsChild(const FakeTitleService::Node &node, const QString &name)
{
    for (const FakeTitleService::Node &entry : node.children)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

// Goes through Load to BoxSetInfo and reads its ParentId. If either element is absent the result
// is an empty string, so a title outside a box set does not match a non-empty id.
QString settingsBoxSetParent(const FakeTitleService::Node &title)
{
    const FakeTitleService::Node *load = settingsChild(title, QStringLiteral("Load"));
    const FakeTitleService::Node *info = load ? settingsChild(*load, QStringLiteral("BoxSetInfo")) : nullptr;
    return info ? info->attribute(QStringLiteral("ParentId")) : QString();
}

// What an account's page looks like until it has sent one: inactive, no password, sorted ascending
// by collection number. It is built on demand and is not stored in the account.
FakeTitleService::Node settingsDefaultPage()
{
    return {QStringLiteral("Collection"),
            {{QStringLiteral("Active"), QStringLiteral("False")},
             {QStringLiteral("Password"), QString()},
             {QStringLiteral("SortBy"), QStringLiteral("intCollectionNumber")},
             {QStringLiteral("SortOrder"), QStringLiteral("ASC")},
             {QStringLiteral("ShowGroups"), QStringLiteral("False")},
             {QStringLiteral("ShowCategories"), QStringLiteral("False")},
             {QStringLiteral("TVSeriesEpisodes"), QStringLiteral("DisplayAllEpisodes")},
             {QStringLiteral("TVSeriesOnDisc"), QStringLiteral("DisplayTVSeries")}},
            {},
            {}};
}

} // namespace

// Returns nullopt for a command it does not know, so a caller can tell that from a refusal, which
// is a filled response. "TransferCollection" has no test of its own and takes whatever falls
// through to the end, so a name added to the list without a branch would run as a transfer.
std::optional<FakeResponse> FakeTitleService::dispatchSettingsCommand(const QString &command, const RecordedRequest &request,
                                                                      const QString &username)
{
    static const QStringList commands{QStringLiteral("GetCollectionSettings"), QStringLiteral("SetCollectionSettings"),
                                      QStringLiteral("GetTraktSettings"),      QStringLiteral("SetTraktSettings"),
                                      QStringLiteral("DisconnectTrakt"),       QStringLiteral("TransferCollection"),
                                      QStringLiteral("GetTitlesInBoxSet")};
    if (!commands.contains(command))
        return std::nullopt;
    const auto param = [&request](const char *name) { return request.query.value(QString::fromLatin1(name)); };

    if (command == QLatin1String("GetTitlesInBoxSet")) {
        const QString id = param("titleid");
        // An unknown box set is refused, whereas a known one without discs is answered with an
        // empty Children element.
        if (!find(m_discTitles, id))
            return failed(QStringLiteral("Title not found"));
        QList<Node> children;
        for (const Node &title : std::as_const(m_discTitles)) {
            if (settingsBoxSetParent(title) != id)
                continue;
            // The thumbnails a search lists: those of the entry, else of its front cover.
            const Node listed = withListThumbnails(Node{title.name, title.attributes, {}, {}}, title);
            // The disc's own id becomes WebServiceID. The other attributes are copied under
            // capitalised names and empty ones are left out, so a disc with only a title and a
            // year gives WebServiceID, Title and Year.
            SettingsAttributes attributes{{QStringLiteral("WebServiceID"), title.attribute(QStringLiteral("ID"))}};
            for (const auto &[from, to] : QList<QPair<QString, QString>>{{QStringLiteral("type"), QStringLiteral("Type")},
                                                                         {QStringLiteral("country"), QStringLiteral("Country")},
                                                                         {QStringLiteral("title"), QStringLiteral("Title")},
                                                                         {QStringLiteral("edition"), QStringLiteral("Edition")},
                                                                         {QStringLiteral("year"), QStringLiteral("Year")},
                                                                         {QStringLiteral("thumbnail"), QStringLiteral("Thumbnail")},
                                                                         {QStringLiteral("bigthumbnail"), QStringLiteral("Bigthumbnail")}})
                if (!listed.attribute(from).isEmpty())
                    attributes.append({to, listed.attribute(from)});
            children.append(Node{QStringLiteral("Title"), attributes, {}, {}});
        }
        return ok({Node{QStringLiteral("Title"), {{QStringLiteral("WebServiceID"), id}}, {},
                        {Node{QStringLiteral("Children"), {}, {}, children}}}});
    }

    // The rest belong to the signed-in account.
    if (username.isEmpty())
        return settingsValidationFailed();
    // operator[] creates a blank account if the name has none yet, so the branches below need no
    // check for a missing one. Their changes to the signed-in account go through this reference.
    Account &account = m_accounts[username];
    // Fetches and parses the upload named by "filename". An empty name, an unknown file and text
    // that parses to a nameless root all give nullopt. The upload stays in the account, so the
    // same file can be named again.
    const auto uploaded = [&account, &param]() -> std::optional<Node> {
        const QString file = param("filename");
        if (file.isEmpty() || !account.uploads.contains(file))
            return std::nullopt;
        Node document = parseXml(account.uploads.value(file));
        if (document.name.isEmpty())
            return std::nullopt;
        return document;
    };

    if (command == QLatin1String("GetCollectionSettings"))
        return ok({account.collectionSettings.value_or(settingsDefaultPage())});
    if (command == QLatin1String("SetCollectionSettings")) {
        std::optional<Node> document = uploaded();
        // The root name is checked too, so a Trakt configuration cannot replace the page. On
        // failure the earlier settings stay in place.
        if (!document || document->name != QLatin1String("Collection"))
            return failed(QStringLiteral("The settings file is missing or unreadable"));
        account.collectionSettings = *document;
        return ok();
    }
    if (command == QLatin1String("GetTraktSettings")) {
        SettingsAttributes attributes;
        // A switch that was never set is missing from the map and reads as false, so the answer
        // still lists it, as "False".
        for (const QString &name : settingsTraktSwitches)
            attributes.append({name, account.traktSettings.value(name) ? QStringLiteral("True") : QStringLiteral("False")});
        return ok({Node{QStringLiteral("TraktConfiguration"), attributes, {}, {}}});
    }
    if (command == QLatin1String("SetTraktSettings")) {
        std::optional<Node> document = uploaded();
        if (!document || document->name != QLatin1String("TraktConfiguration"))
            return failed(QStringLiteral("The settings file is missing or unreadable"));
        // Merges instead of replacing: switches absent from the document keep their value and
        // unknown attributes are ignored. Case does not matter, so "true" switches on, while any
        // other text, such as "1", switches off.
        for (const auto &[name, value] : std::as_const(document->attributes))
            if (settingsTraktSwitches.contains(name))
                account.traktSettings.insert(name, value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0);
        return ok();
    }
    if (command == QLatin1String("DisconnectTrakt")) {
        account.traktConnected = false;
        return ok();
    }

    // "TransferCollection"
    const QString sourceName = param("sourceusername");
    // constFind, unlike operator[], does not create an account for a mistyped source name.
    // Unknown, invalidated and wrong-password sources share one message.
    const auto source = m_accounts.constFind(sourceName);
    if (source == m_accounts.constEnd() || source->invalidated || source->password != param("sourcepassword"))
        return failed(QStringLiteral("The source account's user name or password is wrong"));
    // Without this test, "invalidatesource" could invalidate the signed-in account itself.
    if (sourceName == username)
        return failed(QStringLiteral("A collection cannot be copied onto itself"));
    // The copy frees the steps below from the iterator into m_accounts. The assignments replace
    // and do not merge: titles the signed-in account had before are gone from these lists unless
    // the source has them too.
    const Account from = *source;
    account.discTitles = from.discTitles;
    account.movies = from.movies;
    account.series = from.series;
    account.episodes = from.episodes;
    account.standalone = from.standalone;
    account.collectionNumbers = from.collectionNumbers;
    account.personalDataChanged = from.personalDataChanged;
    account.personal = from.personal;
    account.watched = from.watched;
    touch(account);
    // Here the value must be exactly "True"; "true" does not count. The source is marked only
    // after its data has been copied.
    if (param("invalidatesource") == QLatin1String("True"))
        m_accounts[sourceName].invalidated = true;
    return ok();
}

// Takes the lock itself and reads the user name and password from the query. The link is made when
// they match an account that is not invalidated and "code" is not empty; any non-empty code will
// do. Each outcome is sent with status 200, so success has to be read from the page and not from
// the HTTP status.
FakeResponse FakeTitleService::traktAuthenticationPage(const RecordedRequest &request)
{
    QMutexLocker lock(&m_mutex);
    const QString username = request.query.value(QStringLiteral("username"));
    const auto account = m_accounts.find(username);
    QString status = QStringLiteral("False");
    QString message;
    if (account == m_accounts.end() || account->invalidated
        || account->password != request.query.value(QStringLiteral("password"))) {
        message = QStringLiteral("The user name or password is wrong.");
    } else if (request.query.value(QStringLiteral("code")).isEmpty()) {
        message = QStringLiteral("Trakt.tv did not allow access.");
    } else {
        account->traktConnected = true;
        status = QStringLiteral("True");
        message = QStringLiteral("Your Trakt.tv account is connected.");
    }
    // The program reads the outcome from the two meta tags; a person reads the message.
    return htmlPage(request, QStringLiteral("Trakt.tv"), QStringLiteral("<p>%1</p>").arg(message.toHtmlEscaped()), 200,
                    QStringLiteral("<meta name=\"traktauthstatus\" content=\"%1\"><meta name=\"traktauthmessage\" content=\"%2\">")
                        .arg(status, message.toHtmlEscaped()));
}

} // namespace filvano::test
