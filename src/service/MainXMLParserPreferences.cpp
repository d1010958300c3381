/*
 * Reads application preferences, the reply to a contribution and the Trakt settings. The three
 * parsers share one pattern: query the nodes, log and give up if the query fails or the main node
 * is missing, then convert the attributes and children. Small helpers turn an invalid QVariant
 * into an empty optional, which keeps absent values apart from empty or zero ones. Unusable
 * filters, groups and title nodes are skipped one by one, while a failed query ends the parse.
 */
#include "service/MainXMLParser.h"

#include "platform/foundation/Log.h"
#include "settings/Toolbox.h"

namespace {

// Has two message forms. A non-null error replaces the line built from problem, which is why
// callers with a query error pass an empty problem, and callers with a problem leave the error
// out.
void logProblem(const char *method, const QString &problem, const XMLDocument &document,
                const QString &error = {})
{
    QString line = QStringLiteral("MainXMLParser - ") % QLatin1String(method) % QStringLiteral(": ")
                   % problem % QStringLiteral(" in xml document: ") % document.xmlString();
    // Tests for null rather than empty, so an error that is present but has no text still selects
    // the parse-error form.
    if (!error.isNull())
        line = QStringLiteral("MainXMLParser - ") % QLatin1String(method)
               % QStringLiteral(": can't parse xml document: ") % document.xmlString()
               % QStringLiteral(" - ") % error;
    platform::logLine(line % QLatin1Char('.'));
}

// An attribute that is present but empty stays a value here; only an invalid QVariant becomes
// none.
std::optional<QString> optionalText(const QVariant &value)
{
    return value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt;
}

std::optional<double> optionalDate(const QVariant &value)
{
    return value.isValid() ? std::optional<double>(value.toDouble()) : std::nullopt;
}

// The text of the first of the nodes, possibly empty; none without nodes.
std::optional<QString> firstText(const QList<XMLNode> &nodes)
{
    return nodes.isEmpty() ? std::nullopt : std::optional<QString>(nodes.constFirst().stringValue());
}

// Keeps a count of 0 distinct from one that was not sent. Calling toLongLong alone would give 0
// for both.
std::optional<qint64> optionalCount(const QVariant &value)
{
    return value.isValid() ? std::optional<qint64>(value.toLongLong()) : std::nullopt;
}

// Builds a group only if it has a service name and a change date that can be read; otherwise it
// returns null and the caller leaves the group out. The paths have no @ because these values are
// child elements.
GroupConfigurationPtr groupConfiguration(const XMLNode &group)
{
    const QVariant serviceName = group.stringForXPath(QStringLiteral("ServiceName"));
    if (!serviceName.isValid())
        return nullptr;
    const QDateTime changed =
        Toolbox::dateWithServiceString(group.stringForXPath(QStringLiteral("DataChanged")).toString());
    if (!changed.isValid())
        return nullptr;
    auto configuration = std::make_shared<GroupConfiguration>(serviceName.toString(), changed);
    // An absent Hidden element reads as false, so such a group is visible.
    configuration->setIsHidden(group.boolNumForXPath(QStringLiteral("Hidden")).toBool());
    configuration->setCustomName(optionalText(group.stringForXPath(QStringLiteral("CustomName"))));
    return configuration;
}

} // namespace

std::optional<PreferencesContainer> MainXMLParser::parseApplicationPreferences(const XMLDocument &document)
{
    const char *method = "parseApplicationPreferences(_:)";
    // The query returns either a list or an error, so value() may be used only after the check
    // below.
    auto preferences = document.nodesForXPath(QStringLiteral("/Response/Preference"));
    if (!preferences) {
        logProblem(method, {}, document, preferences.error().toString());
        return std::nullopt;
    }
    // The order of the tests matters, because constFirst must not be called on an empty list. The
    // same guard stands before the main node in the other two parsers.
    if (preferences.value().isEmpty() || !preferences.value().constFirst().isElement()) {
        logProblem(method, QStringLiteral("missing Preference node"), document);
        return std::nullopt;
    }
    const XMLNode preference = preferences.value().constFirst();
    const QString changed = preference.attributeForName(QStringLiteral("Changed"));
    // attributeForName returns plain text, so a missing Changed and an empty one are treated alike
    // and both reject the preferences.
    if (changed.isEmpty()) {
        logProblem(method, QStringLiteral("missing Changed attribute"), document);
        return std::nullopt;
    }

    // The path is relative to the first Preference node, so filters under a further Preference are
    // not picked up.
    auto filterNodes = preference.nodesForXPath(QStringLiteral("Filters/Filter"));
    if (!filterNodes) {
        logProblem(method, {}, document, filterNodes.error().toString());
        return std::nullopt;
    }
    QList<FilterModel> filters;
    for (const XMLNode &node : filterNodes.value()) {
        if (!node.isElement())
            continue;
        // A filter that cannot be built is left out without a log line, and the remaining filters
        // are kept in document order.
        if (auto filter = FilterModel::fromXMLElement(node))
            filters.append(*filter);
    }

    auto groupNodes = preference.nodesForXPath(QStringLiteral("Groups/Group"));
    // Gives up even though the filters were read. Going on with an empty list would make a failed
    // query look like a user without groups.
    if (!groupNodes) {
        logProblem(method, {}, document, groupNodes.error().toString());
        return std::nullopt;
    }
    GroupConfigurationList groups;
    for (const XMLNode &node : groupNodes.value()) {
        if (!node.isElement())
            continue;
        if (GroupConfigurationPtr group = groupConfiguration(node))
            groups.append(group);
    }
    return PreferencesContainer(changed, filters, groups);
}

std::optional<ContributeUserCreatedItemResponseModel::ResponseData>
MainXMLParser::parseContributeDiscTitleDataAndCovers(const XMLDocument &document)
{
    const char *method = "parseContributeDiscTitleDataAndCovers(_:)";
    auto responses = document.nodesForXPath(QStringLiteral("/Response"));
    if (!responses) {
        logProblem(method, {}, document, responses.error().toString());
        return std::nullopt;
    }
    if (responses.value().isEmpty() || !responses.value().constFirst().isElement()) {
        logProblem(method, QStringLiteral("missing Response node"), document);
        return std::nullopt;
    }
    const XMLNode response = responses.value().constFirst();
    // Filled in two stages, first from the Response attributes and then with one ItemData per
    // Title. A reply without titles is still returned, with an empty itemsData.
    ContributeUserCreatedItemResponseModel::ResponseData data;
    // A count, date or collection id the reply leaves out is none; the reply still counts.
    const auto count = [](const XMLNode &node, const char *attribute) {
        return optionalCount(node.numberForXPath(QLatin1String(attribute), XMLNode::openBound, XMLNode::openBound, false));
    };
    data.points = count(response, "@Points");
    data.bonus = count(response, "@Bonus");
    data.userPoints = count(response, "@UserPoints");
    data.timeStamp = optionalText(response.stringForXPath(QStringLiteral("@TimeStamp")));
    data.status = optionalText(response.stringForXPath(QStringLiteral("@status")));
    data.message = optionalText(response.stringForXPath(QStringLiteral("@message")));
    // Takes the bare attribute name, without the @ that the XPath calls around it need.
    data.confirmationRequired =
        Toolbox::boolFromServiceString(response.attributeForName(QStringLiteral("ConfirmationRequired")));

    auto titles = document.nodesForXPath(QStringLiteral("/Response/Title"));
    if (!titles) {
        logProblem(method, {}, document, titles.error().toString());
        return std::nullopt;
    }
    for (const XMLNode &title : titles.value()) {
        // Only this entry is dropped, so itemsData can be shorter than the list of title nodes and
        // must not be matched to it by position.
        if (!title.isElement()) {
            logProblem(method, QStringLiteral("missing Title attribute"), document);
            continue;
        }
        ContributeUserCreatedItemResponseModel::ItemData item;
        item.dataChanged = optionalDate(title.dateForXPath(QStringLiteral("@DataChanged"), false));
        item.coversChanged = optionalDate(title.dateForXPath(QStringLiteral("@CoversChanged"), false));
        item.personalDataChanged =
            optionalDate(title.dateForXPath(QStringLiteral("@PersonalDataChanged"), false));
        item.offlineID = optionalText(title.stringForXPath(QStringLiteral("@OfflineID")));
        item.webServiceID = optionalText(title.stringForXPath(QStringLiteral("@WebServiceID")));
        item.titleID = optionalText(title.stringForXPath(QStringLiteral("@ID")));
        item.collectionID = count(title, "@CollectionID");
        item.timeStamp = optionalText(title.stringForXPath(QStringLiteral("@TimeStamp")));
        // Both queries run before either is checked. If one fails, the whole reply is given up,
        // including the items already collected; if both fail, the Message error is the one
        // logged.
        auto message = title.nodesForXPath(QStringLiteral("Message"));
        auto details = title.nodesForXPath(QStringLiteral("AdditionDetails"));
        if (!message || !details) {
            logProblem(method, {}, document, (!message ? message.error() : details.error()).toString());
            return std::nullopt;
        }
        // Only the first Message and the first AdditionDetails of a title count. A title without
        // them gets none, while an empty element gives empty text.
        item.message = firstText(message.value());
        item.additionDetails = firstText(details.value());
        data.itemsData.append(item);
    }
    return data;
}

// Has three outcomes a caller must tell apart: a failed query gives an empty map, a missing
// TraktConfiguration node gives none, and otherwise the map holds one boolean per attribute.
std::optional<QVariantMap> MainXMLParser::parseTraktSettings(const XMLDocument &document)
{
    const char *method = "parseTraktSettings(_:)";
    auto nodes = document.nodesForXPath(QStringLiteral("/Response/TraktConfiguration"));
    if (!nodes) {
        logProblem(method, {}, document, nodes.error().toString());
        return QVariantMap();
    }
    if (nodes.value().isEmpty() || !nodes.value().constFirst().isElement()) {
        logProblem(method, QStringLiteral("missing TraktConfiguration node"), document);
        return std::nullopt;
    }
    QVariantMap settings;
    // The attribute names become the keys unchanged, so a setting added by the service shows up in
    // the map without a change here. The named local keeps the map alive while the iterators are
    // in use.
    const QVariantMap attributes = nodes.value().constFirst().attributes();
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
        settings.insert(it.key(), Toolbox::boolFromServiceString(it.value().toString()));
    return settings;
}
