#include "FakeTitleService.h"

#include <QXmlStreamReader>

// The contribution commands of the fake title service. Every file a command names must have been
// uploaded by the same account; what each account contributed is kept. A data contribution
// writes its text values into the title's load content (the element named like the data type)
// (a disc title's description and parental rating where its load keeps them) and answers with
// the connected movie and series the account owns; covers for a title without
// any are taken over at once and served from then on, others wait for review.

namespace filvano::test {

namespace {

using Node = FakeTitleService::Node;
using Attributes = QList<QPair<QString, QString>>;

FakeResponse contributionReply(const QString &status, const QList<Node> &children = {},
                               const Attributes &attributes = {}, const QString &text = {})
{
    FakeResponse response;
    response.body = FakeTitleService::responseXml(status, children, attributes, text);
    return response;
}

Node *contributionChild(Node &node, const QString &name)
{
    for (Node &c : node.children)
        if (c.name == name)
            return &c;
    return nullptr;
}

// The first element named `name` at any depth under `node`.
Node *descendantNamed(Node &node, const QString &name)
{
    for (Node &c : node.children) {
        if (c.name == name)
            return &c;
        if (Node *found = descendantNamed(c, name))
            return found;
    }
    return nullptr;
}

Node &childOrAdded(Node &node, const QString &name)
{
    if (Node *found = contributionChild(node, name))
        return *found;
    node.children.append(Node{name, {}, {}, {}});
    return node.children.last();
}

// Writes a disc title's contributed field where its load content keeps it: the description
// directly under the title, the parental rating as the Value of ParentalRating with the TV and
// adult flags of "level|TV|Adult" as its attributes, and the rating's description beside it.
// False for the other data types.
bool applyDiscTitleField(Node &load, const QString &type, const QString &value)
{
    if (type == QLatin1String("Description")) {
        childOrAdded(load, type).text = value;
        return true;
    }
    if (type == QLatin1String("ParentalRating")) {
        Node &rating = childOrAdded(load, QStringLiteral("ParentalRating"));
        const QStringList parts = value.split(QLatin1Char('|'));
        childOrAdded(rating, QStringLiteral("Value")).text = parts.value(0);
        if (parts.size() > 1)
            rating.setAttribute(QStringLiteral("TV"), parts.at(1));
        if (parts.size() > 2)
            rating.setAttribute(QStringLiteral("Adult"), parts.at(2));
        return true;
    }
    if (type == QLatin1String("ParentalRatingDescription")) {
        childOrAdded(childOrAdded(load, QStringLiteral("ParentalRating")), QStringLiteral("Description")).text = value;
        return true;
    }
    return false;
}

// The root's children of a contribution document by name; none when the root is not
// "Contribution".
std::optional<QMap<QString, QString>> contributionFields(const QByteArray &document)
{
    QXmlStreamReader reader(document);
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("Contribution"))
        return std::nullopt;
    QMap<QString, QString> fields;
    while (reader.readNextStartElement())
        fields.insert(reader.name().toString(),
                      reader.readElementText(QXmlStreamReader::IncludeChildElements));
    if (reader.hasError())
        return std::nullopt;
    return fields;
}

QString nowServiceDate()
{
    return FakeTitleService::serviceDate(QDateTime::currentDateTimeUtc());
}

} // namespace

namespace {

// The parameter of each contribution command that names its title.
const QMap<QString, QString> &contributionIdParameters()
{
    static const QMap<QString, QString> parameters{
        {QStringLiteral("AddDiscTitleMissingDataExtended"), QStringLiteral("titleid")},
        {QStringLiteral("AddMovieMissingDataExtended"), QStringLiteral("movieid")},
        {QStringLiteral("ContributeDiscTitleCovers"), QStringLiteral("titleid")},
        {QStringLiteral("ContributeMovieImage"), QStringLiteral("elementid")},
        {QStringLiteral("ContributeTVImage"), QStringLiteral("elementid")},
    };
    return parameters;
}

Node *titleIn(QList<Node> &pool, const QString &id)
{
    Node *title = nullptr;
    for (Node &node : pool)
        if (node.attribute(QStringLiteral("ID")) == id)
            title = &node;
    return title;
}

} // namespace

std::optional<FakeResponse> FakeTitleService::dispatchContributionCommand(const QString &command,
                                                                          const RecordedRequest &request,
                                                                          const QString &username)
{
    if (!contributionIdParameters().contains(command))
        return std::nullopt;
    if (username.isEmpty())
        return contributionReply(QStringLiteral("failed"), {}, {{QStringLiteral("validationfailed"), QStringLiteral("True")}});
    Account &account = m_accounts[username];
    const QString id = request.query.value(contributionIdParameters().value(command));
    QList<Node> &pool = command.contains(QLatin1String("DiscTitle")) ? m_discTitles
        : command.contains(QLatin1String("Movie"))                   ? m_movies
                                                                     : m_series;
    if (!titleIn(pool, id))
        return contributionReply(QStringLiteral("failed"), {}, {}, QStringLiteral("Title not found"));

    Contribution contribution{command, id, request.query, {}, {}, nowServiceDate()};
    for (const char *secret : {"password", "handshake", "username"})
        contribution.params.remove(QLatin1String(secret));
    for (const char *parameter : {"xmlfile", "frontcoverfile", "backcoverfile", "evidenceimage", "filename"}) {
        const QString fileId = request.query.value(QLatin1String(parameter));
        if (fileId.isEmpty())
            continue;
        if (!account.uploads.contains(fileId))
            return contributionReply(QStringLiteral("failed"), {}, {}, QStringLiteral("File not found"));
        contribution.files.append(fileId);
    }
    if (command.startsWith(QLatin1String("Add"))) {
        const auto fields = contributionFields(account.uploads.value(request.query.value(QStringLiteral("xmlfile"))));
        if (!fields)
            return contributionReply(QStringLiteral("failed"), {}, {}, QStringLiteral("Invalid contribution document"));
        contribution.document = *fields;
    }
    account.contributions.append(contribution);
    return applyContribution(account, contribution);
}

FakeResponse FakeTitleService::applyContribution(Account &account, const Contribution &contribution)
{
    const QString &command = contribution.command;
    // Whole titles and episodes are kept as records only.
    if (!contributionIdParameters().contains(command))
        return contributionReply(QStringLiteral("ok"));
    QList<Node> &pool = command.contains(QLatin1String("DiscTitle")) ? m_discTitles
        : command.contains(QLatin1String("Movie"))                   ? m_movies
                                                                     : m_series;
    Node *title = titleIn(pool, contribution.titleId);
    if (!title)
        return contributionReply(QStringLiteral("failed"), {}, {}, QStringLiteral("Title not found"));
    Node *load = contributionChild(*title, QStringLiteral("Load"));

    if (command.startsWith(QLatin1String("Add"))) {
        const QMap<QString, QString> &fields = contribution.document;
        if (load) {
            for (const auto &[type, value] : {std::pair{QStringLiteral("DataType"), QStringLiteral("DataValue")},
                                              std::pair{QStringLiteral("DataType2"), QStringLiteral("DataValue2")}}) {
                if (command == QLatin1String("AddDiscTitleMissingDataExtended")
                    && applyDiscTitleField(*load, fields.value(type), fields.value(value)))
                    continue;
                Node *field = fields.value(type).isEmpty() ? nullptr : descendantNamed(*load, fields.value(type));
                if (field && field->children.isEmpty())
                    field->text = fields.value(value);
            }
            if (Node *changed = descendantNamed(*load, QStringLiteral("DataChanged")))
                changed->text = contribution.sent;
        }
        // The connected movie and series the account owns changed with the title.
        QList<Node> lists;
        if (load && command == QLatin1String("AddDiscTitleMissingDataExtended")) {
            for (const auto &[element, listName, itemName, owned] :
                 {std::tuple{QStringLiteral("MovieID"), QStringLiteral("MoviesList"), QStringLiteral("Movie"), &account.movies},
                  std::tuple{QStringLiteral("TVSeriesID"), QStringLiteral("TVSeriesList"), QStringLiteral("TVSeries"),
                             &account.series}}) {
                const Node *connected = contributionChild(*load, element);
                if (connected && owned->contains(connected->text))
                    lists.append(Node{listName, {}, {}, {Node{itemName, {}, connected->text, {}}}});
            }
        }
        return contributionReply(QStringLiteral("ok"), lists);
    }

    if (command != QLatin1String("ContributeDiscTitleCovers"))
        return contributionReply(QStringLiteral("ok"));
    Node *covers = load ? contributionChild(*load, QStringLiteral("Covers")) : nullptr;
    if (!load || (covers && !covers->children.isEmpty()))
        return contributionReply(QStringLiteral("ok"), {},
                                 {{QStringLiteral("ConfirmationRequired"), QStringLiteral("True")},
                                  {QStringLiteral("Points"), QStringLiteral("0")},
                                  {QStringLiteral("message"), QStringLiteral("Your covers will be reviewed.")}});
    // Taken over at once: the uploaded images become the title's covers.
    Node accepted{QStringLiteral("Covers"), {}, {}, {}};
    int count = 0;
    for (const auto &[parameter, side] : {std::pair{"frontcoverfile", QStringLiteral("Front")},
                                          std::pair{"backcoverfile", QStringLiteral("Back")}}) {
        const QString fileId = contribution.params.value(QLatin1String(parameter));
        if (fileId.isEmpty())
            continue;
        const QString name = fileId + QStringLiteral(".jpg");
        serveImage(name, account.uploads.value(fileId), QStringLiteral("image/jpeg"));
        const QString url = imageUrl(name);
        accepted.children.append(Node{side,
                                      {{QStringLiteral("Thumb"), url}, {QStringLiteral("BigThumb"), url},
                                       {QStringLiteral("Medium"), url}},
                                      url,
                                      {}});
        ++count;
    }
    if (covers)
        *covers = accepted;
    else
        load->children.append(accepted);
    if (Node *changed = contributionChild(*load, QStringLiteral("CoversChanged")))
        changed->text = contribution.sent;
    return contributionReply(QStringLiteral("ok"), {},
                             {{QStringLiteral("ConfirmationRequired"), QStringLiteral("False")},
                              {QStringLiteral("Points"), QString::number(5 * count)},
                              {QStringLiteral("message"), QStringLiteral("Your covers are online.")}});
}

} // namespace filvano::test
