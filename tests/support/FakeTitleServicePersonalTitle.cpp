/*
 * Creates or replaces a user-made disc title from files the account uploaded earlier. The file ids
 * and the document are checked first, so a refused request leaves the titles as they were. Then
 * the title's node is found in or appended to m_discTitles, its "Load" child is refilled from the
 * document, and the covers are exchanged side by side. Personal fields go to the account instead
 * of the node. One stamp, taken once from touch, marks the data, the covers, the personal data and
 * the reply.
 */
#include "FakeTitleService.h"

#include "settings/Toolbox.h"

// "UploadPersonalTitleDataAndCovers": a user-made disc title. The title document, the covers and
// the evidence image come as files the account uploaded before ("UploadFileV2"). Without "titleid" the command
// makes a new title the account owns; with it, it replaces the data and covers of that title.
// The title then loads like any other: the document's elements become its load content, its
// "Group" and "CollectionNumber" the account's personal data.

namespace filvano::test {

namespace {

using Node = FakeTitleService::Node;

FakeResponse personalTitleReply(const QString &status, const QString &text = {},
                                const QList<QPair<QString, QString>> &attributes = {})
{
    FakeResponse response;
    response.body = FakeTitleService::responseXml(status, {}, attributes, text);
    return response;
}

// The pointer leads into node.children, so it holds only until that list is changed.
Node *childOf(Node &node, const QString &name)
{
    for (Node &c : node.children)
        if (c.name == name)
            return &c;
    return nullptr;
}

// Changes the first child of that name in place, keeping its attributes and position; a missing
// child is appended at the end.
void setChild(Node &node, const QString &name, const QString &text)
{
    if (Node *c = childOf(node, name))
        c->text = text;
    else
        node.children.append(Node{name, {}, text, {}});
}

} // namespace

std::optional<FakeResponse> FakeTitleService::dispatchPersonalTitleCommand(const QString &command,
                                                                           const RecordedRequest &request,
                                                                           const QString &username)
{
    if (command != QLatin1String("UploadPersonalTitleDataAndCovers"))
        return std::nullopt;
    if (username.isEmpty())
        return personalTitleReply(QStringLiteral("failed"), {}, {{QStringLiteral("validationfailed"), QStringLiteral("True")}});
    Account &account = m_accounts[username];
    const auto param = [&request](const char *name) { return request.query.value(QLatin1String(name)); };
    // An absent parameter and "none" pass; any other value must be an id in the account's uploads.
    // The evidence image is checked here but not read again below.
    for (const char *parameter : {"filename", "frontcoverfile", "backcoverfile", "evidenceimage"}) {
        const QString fileId = param(parameter);
        if (!fileId.isEmpty() && fileId != QLatin1String("none") && !account.uploads.contains(fileId))
            return personalTitleReply(QStringLiteral("failed"), QStringLiteral("File not found"));
    }
    // Keeps its empty name when no "filename" is sent. The later test of document.name then skips
    // the data part, so a request can change covers alone.
    Node document;
    if (!param("filename").isEmpty()) {
        document = parseXml(account.uploads.value(param("filename")));
        if (document.name != QLatin1String("Title"))
            return personalTitleReply(QStringLiteral("failed"), QStringLiteral("Invalid title document"));
    }

    QString id = param("titleid");
    Node *title = nullptr;
    if (!id.isEmpty()) {
        // The id must be in the catalogue and also among the account's personalTitles, so a
        // catalogue title or another account's title answers "Title not found".
        for (Node &node : m_discTitles)
            if (node.attribute(QStringLiteral("ID")) == id && account.personalTitles.contains(id))
                title = &node;
        if (!title)
            return personalTitleReply(QStringLiteral("failed"), QStringLiteral("Title not found"));
    } else {
        // Takes the lowest free number: with P1 and P3 in the catalogue the new title becomes P2.
        // The search runs over m_discTitles, which the accounts share, so two accounts do not get
        // the same id.
        int next = 1;
        while (find(m_discTitles, QStringLiteral("P%1").arg(next)))
            ++next;
        id = QStringLiteral("P%1").arg(next);
        // The "Load" child has to exist from the start, because its lookup below is dereferenced
        // without a test.
        m_discTitles.append(Node{QStringLiteral("Title"), {{QStringLiteral("ID"), id}}, {},
                                 {Node{QStringLiteral("Load"), {}, {}, {Node{QStringLiteral("ID"), {}, id, {}}}}}});
        // Taken after the append, which may move the list's elements. Nothing below adds to
        // m_discTitles, so the pointer stays good to the end.
        title = &m_discTitles.last();
        account.discTitles.append(id);
        // An empty entry marks the title as the account's own even without a document; a document
        // replaces it below.
        account.personalTitles.insert(id, {});
    }
    Node &load = *childOf(*title, QStringLiteral("Load"));
    const QDateTime changed = touch(account);
    const QString stamp = serviceDate(changed);

    if (document.name == QLatin1String("Title")) {
        account.personalTitles.insert(id, account.uploads.value(param("filename")));
        // Drops the old data but spares the id and the covers, so an upload without cover
        // parameters keeps the present pictures.
        load.children.removeIf([](const Node &c) {
            return c.name != QLatin1String("ID") && c.name != QLatin1String("Covers") && c.name != QLatin1String("CoversChanged");
        });
        // Removed before the document is read, so a document without "Group" clears the group,
        // unlike the fields in the table below.
        account.personal[id].remove(QStringLiteral("Group"));
        // Personal fields of the title document, kept as the account's personal data under the
        // names a personal-data upload uses.
        static const QMap<QString, QString> personalElements{
            {QStringLiteral("Location"), QStringLiteral("Location")},
            {QStringLiteral("Notes"), QStringLiteral("Notes")},
            {QStringLiteral("Purchased"), QStringLiteral("PurchaseDate")},
            {QStringLiteral("PurchasePrice"), QStringLiteral("PurchasePrice")},
            {QStringLiteral("PurchaseCurrency"), QStringLiteral("PurchaseCurrency")},
            {QStringLiteral("PurchasePlace"), QStringLiteral("PurchasePlace")},
        };
        // Each field is a copy, as release dates and the "Inherited" flag are rewritten before it
        // is stored.
        for (Node field : document.children) {
            if (personalElements.contains(field.name)) {
                // An empty element clears the field; one the document leaves out keeps it.
                if (field.text.isEmpty())
                    account.personal[id].remove(personalElements.value(field.name));
                else
                    account.personal[id].insert(personalElements.value(field.name), field.text);
            } else if (field.name == QLatin1String("TVCountry") || field.name == QLatin1String("TVLanguageCode")) {
                // These two elements are dropped: they reach neither the load content nor the
                // personal data.
                continue;
            } else if (field.name == QLatin1String("Group")) {
                account.personal[id].insert(QStringLiteral("Group"), field.text);
            } else if (field.name == QLatin1String("CollectionNumber")) {
                // Text that is not a number becomes 0.
                account.collectionNumbers.insert(id, field.text.toInt());
            } else {
                // The service keeps flags as "True" and "False", release dates in their short form.
                if (field.name == QLatin1String("ReleaseDate"))
                    field.text = Toolbox::serviceShortStringWithDate(Toolbox::dateWithServiceString(field.text));
                // Just the text "1" becomes "True"; a missing attribute or other text becomes
                // "False".
                if (field.name == QLatin1String("Persons"))
                    field.setAttribute(QStringLiteral("Inherited"), field.attribute(QStringLiteral("Inherited")) == QLatin1String("1")
                                                                        ? QStringLiteral("True")
                                                                        : QStringLiteral("False"));
                load.children.append(field);
            }
        }
        setChild(load, QStringLiteral("DataChanged"), stamp);
        // Mirrors four load elements into attributes of the title node. It runs after the new
        // elements are in place, and a missing element writes an empty value, so nothing of the
        // replaced document lingers in the attributes.
        for (const auto &[attribute, element] : {std::pair{"type", "Type"}, std::pair{"country", "Country"},
                                                 std::pair{"barcode", "Barcode"}, std::pair{"title", "LocalTitle"}}) {
            const Node *field = childOf(load, QLatin1String(element));
            title->setAttribute(QLatin1String(attribute), field ? field->text : QString());
        }
        title->setAttribute(QStringLiteral("DataChanged"), stamp);
    }
    account.personal[id].insert(QStringLiteral("Personal"), QStringLiteral("True"));
    // A number from this document or from an earlier upload stays; otherwise the title is listed
    // with 0.
    if (!account.collectionNumbers.contains(id))
        account.collectionNumbers.insert(id, 0);

    // Tests whether the parameter was sent, not its value: "none" removes a side, while an absent
    // parameter leaves that side alone.
    if (request.query.contains(QStringLiteral("frontcoverfile")) || request.query.contains(QStringLiteral("backcoverfile"))) {
        // Starts from the present covers, so sending one side keeps the other.
        Node covers{QStringLiteral("Covers"), {}, {}, {}};
        if (const Node *old = childOf(load, QStringLiteral("Covers")))
            covers = *old;
        for (const auto &[parameter, side] : {std::pair{"frontcoverfile", QStringLiteral("Front")},
                                              std::pair{"backcoverfile", QStringLiteral("Back")}}) {
            if (!request.query.contains(QLatin1String(parameter)))
                continue;
            // Named again: clang before 16 cannot capture a structured binding.
            covers.children.removeIf([&name = side](const Node &c) { return c.name == name; });
            const QString fileId = param(parameter);
            if (fileId == QLatin1String("none"))
                continue;
            // For title P1, side Front and upload 7 the name is "P1Front7.jpg". With the upload's
            // id in the name, a different upload gets a different address.
            const QString name = id + side + fileId + QStringLiteral(".jpg");
            serveImage(name, account.uploads.value(fileId), QStringLiteral("image/jpeg"));
            const QString url = imageUrl(name);
            // One picture serves the three sizes and the element's text.
            covers.children.append(Node{side,
                                        {{QStringLiteral("Thumb"), url}, {QStringLiteral("BigThumb"), url},
                                         {QStringLiteral("Medium"), url}},
                                        url,
                                        {}});
        }
        load.children.removeIf([](const Node &c) { return c.name == QLatin1String("Covers"); });
        load.children.append(covers);
        setChild(load, QStringLiteral("CoversChanged"), stamp);
        title->setAttribute(QStringLiteral("CoversChanged"), stamp);
    }
    // Set for a change of covers alone as well.
    account.personalDataChanged.insert(id, changed);
    // The text of the reply is the title's id, which is how the caller learns the id of a new
    // title.
    return personalTitleReply(QStringLiteral("ok"), id, {{QStringLiteral("SynchronizedDate"), stamp}});
}

} // namespace filvano::test
