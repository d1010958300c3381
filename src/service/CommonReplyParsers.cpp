/*
 * Looks up fixed XPaths in a service or player reply and copies what it finds into maps and lists.
 * lastOrNull turns a failed lookup into a null node, and setIfNotEmpty then drops its empty text,
 * so a missing field mostly shows as a missing key and not as an error. The parsers share no state
 * and can be called in any order; parseDuneResponse builds on parseResponseAtributes when the
 * player's answer is wrapped in a Response element.
 */
#include "service/CommonReplyParsers.h"

#include "platform/foundation/Localization.h"
#include "service/ReplyValidator.h"

namespace {

// The lookup error is dropped on purpose of the callers: they read the text or name of the node at
// once, without checking first.
XMLNode lastOrNull(const XMLNode &context, const QString &xpath)
{
    auto node = context.nodeForXPath(xpath);
    return node.ok() ? node.value() : XMLNode();
}

// Attributes whose name and value are both non-empty.
QVariantMap nonEmptyAttributes(const XMLNode &element)
{
    QVariantMap map;
    const QVariantMap attributes = element.attributes();
    for (auto it = attributes.begin(); it != attributes.end(); ++it) {
        if (!it.key().isEmpty() && !it.value().toString().isEmpty())
            map.insert(it.key(), it.value());
    }
    return map;
}

void setIfNotEmpty(QVariantMap &map, const QString &key, const QString &value)
{
    if (!value.isEmpty())
        map.insert(key, value);
}

} // namespace

QVariant CommonReplyParsers::parseResponseAtributes(const XMLDocument &document)
{
    const XMLNode response = lastOrNull(document, QStringLiteral("/Response"));
    if (!response.isElement())
        return {};
    QVariantMap result = nonEmptyAttributes(response);
    const QString own = ReplyValidator::ownText(response);
    // The text goes in under the element's name, after the attributes: <Response
    // Status="OK">done</Response> gives Status = OK and Response = done. An attribute that is
    // itself called Response would be replaced.
    if (!own.isEmpty())
        result.insert(response.name(), own);

    // The movies come under two spellings of the parent element; the values of both are gathered
    // under "MoviesList", those of MoviesList/Movie first. The leading // finds the elements at
    // any depth.
    const QList<std::pair<QString, QStringList>> lists = {
        {QStringLiteral("TitleList"), {QStringLiteral("//TitleList/Title")}},
        {QStringLiteral("TVSeriesList"), {QStringLiteral("//TVSeriesList/TVSeries")}},
        {QStringLiteral("MoviesList"), {QStringLiteral("//MoviesList/Movie"), QStringLiteral("//MovieList/Movie")}},
    };
    for (const auto &[key, paths] : lists) {
        QVariantList values;
        for (const QString &path : paths) {
            for (const XMLNode &node : nodesOrNone(document, path))
                values.append(node.stringValue());
        }
        // A list without elements leaves no key, so readers must take a missing key as an empty
        // list. An element with empty text still counts as an entry.
        if (!values.isEmpty())
            result.insert(key, values);
    }
    return result;
}

QVariantMap CommonReplyParsers::parseDuneResponse(const XMLDocument &document, bool withResponse,
                                                  platform::Error *error)
{
    QVariantMap result;
    // The attributes of the root go in first, so a param of the same name read below replaces
    // them.
    if (withResponse)
        result = parseResponseAtributes(document).toMap();
    const QString paramPath = withResponse ? QStringLiteral("Response/command_result/param")
                                           : QStringLiteral("/command_result/param");
    for (const XMLNode &param : nodesOrNone(document, paramPath)) {
        const QString name = param.attributeForName(QStringLiteral("name"));
        const QString value = param.attributeForName(QStringLiteral("value"));
        // An empty value is kept and only a null one skipped, unlike in nonEmptyAttributes: a
        // parameter the player reports as empty stays visible to the caller.
        if (!name.isEmpty() && !value.isNull())
            result.insert(name, value);
    }
    // *error is written only for a failed command and otherwise left as it was, so the caller
    // should pass in a fresh one. The whole map travels with the error under fullResponseKey,
    // which lets code that sees just the error read the other parameters. With a null pointer the
    // failure shows only in "command_status".
    if (result.value(QStringLiteral("command_status")).toString() == QLatin1String("failed") && error) {
        const QString description = result.contains(QStringLiteral("error_description"))
            ? result.value(QStringLiteral("error_description")).toString()
            : platform::localized(QStringLiteral("Unknown error"));
        *error = platform::Error(duneErrorDomain, 1, description, {}, {{fullResponseKey, result}});
    }
    return result;
}

QVariantMap CommonReplyParsers::parseCollectionSettings(const XMLDocument &document)
{
    static const QList<std::pair<QString, QString>> fields = {
        {QStringLiteral("active"), QStringLiteral("/Response/Collection/@Active")},
        {QStringLiteral("password"), QStringLiteral("/Response/Collection/@Password")},
        {QStringLiteral("sortby"), QStringLiteral("/Response/Collection/@SortBy")},
        {QStringLiteral("sortdir"), QStringLiteral("/Response/Collection/@SortOrder")},
        {QStringLiteral("showCategories"), QStringLiteral("/Response/Collection/@ShowCategories")},
        {QStringLiteral("tvEpisodes"), QStringLiteral("/Response/Collection/@TVSeriesEpisodes")},
        {QStringLiteral("tvOnDisc"), QStringLiteral("/Response/Collection/@TVSeriesOnDisc")},
    };
    QVariantMap result;
    for (const auto &[key, path] : fields)
        setIfNotEmpty(result, key, lastOrNull(document, path).stringValue());
    QVariantList groups;
    // The comparison in the XPath is exact: a group with Include='true' or without the attribute
    // is left out.
    for (const XMLNode &name :
         nodesOrNone(document, QStringLiteral("/Response/Collection/Groups/Group[@Include='True']/@Name"))) {
        if (!name.stringValue().isEmpty())
            groups.append(name.stringValue());
    }
    // Unlike the fields above, "groups" is present even when empty, so no included group and no
    // key are not the same thing here.
    result.insert(QStringLiteral("groups"), groups);
    return result;
}

QVariantMap CommonReplyParsers::parseTVSeriesLastEpisodeChangeTimestamps(const XMLDocument &document)
{
    static const QList<std::pair<QString, QString>> fields = {
        {QStringLiteral("last_episode_data_changed"), QStringLiteral("/Response/GlobalDataChanged")},
        {QStringLiteral("last_episode_country_data_changed"), QStringLiteral("/Response/CountryDataChanged")},
        {QStringLiteral("last_episode_country_data_changed_neutral"),
         QStringLiteral("/Response/NeutralCountryDataChanged")},
        {QStringLiteral("last_episode_language_data_changed"), QStringLiteral("/Response/LanguageDataChanged")},
        {QStringLiteral("last_episode_language_data_changed_en"),
         QStringLiteral("/Response/EnglishLanguageDataChanged")},
    };
    QVariantMap result;
    for (const auto &[key, path] : fields) {
        const QVariant date = document.dateForXPath(path, false);
        // A date that is missing or cannot be read leaves no key, so an invalid date does not
        // reach the result.
        if (date.isValid())
            result.insert(key, date);
        else
            result.remove(key);
    }
    return result;
}

QVariantMap CommonReplyParsers::parseNewsletterSettings(const XMLDocument &document)
{
    QVariantMap result;
    const QList<std::pair<QString, QString>> fields = {
        {QStringLiteral("newsletter"), QStringLiteral("/Response/Newsletter/@Newsletter")},
        {QStringLiteral("releasenotification"), QStringLiteral("/Response/Newsletter/@ReleaseNotification")},
    };
    for (const auto &[key, path] : fields) {
        const QString text = lastOrNull(document, path).stringValue();
        // Only the exact text "True" gives true; "true" or "1" give false. A missing or empty
        // attribute gives no key at all, which lets the caller tell "switched off" from "not
        // stated".
        if (!text.isEmpty())
            result.insert(key, text == QLatin1String("True"));
    }
    return result;
}

QVariantMap CommonReplyParsers::parseTrailer(const XMLDocument &document)
{
    QVariantMap result;
    // A title without a trailer gives an empty map.
    setIfNotEmpty(result, QStringLiteral("youtube_trailer_id"),
                  lastOrNull(document, QStringLiteral("/Response/Title/YouTubeTrailerId")).stringValue());
    return result;
}

QVariantMap CommonReplyParsers::parsePerson(const XMLDocument &document)
{
    QVariantMap result;
    for (const QString &path : {QStringLiteral("/Response/Person/Photo"), QStringLiteral("/Response/Person/Biography")}) {
        const XMLNode node = lastOrNull(document, path);
        // The element's own name is the key, so the result holds "Photo" and "Biography". When the
        // lookup failed the text is empty and nothing is inserted, whatever the null node's name
        // is.
        setIfNotEmpty(result, node.name(), node.stringValue());
    }
    return result;
}

QVariantList CommonReplyParsers::parseSearchBackdrop(const XMLDocument &document)
{
    QVariantList result;
    // Each Backdrop found adds an entry, if need be an empty map, so the list keeps the number and
    // order of the elements.
    for (const XMLNode &backdrop : nodesOrNone(document, QStringLiteral("/Response/Backdrops/Backdrop")))
        result.append(nonEmptyAttributes(backdrop));
    return result;
}

QVariantList CommonReplyParsers::parseMessages(const XMLDocument &document)
{
    QVariantList result;
    for (const XMLNode &message : nodesOrNone(document, QStringLiteral("/Response/Message"))) {
        QVariantMap entry = nonEmptyAttributes(message);
        // The text goes in after the attributes and replaces one called "Message"; an empty text
        // leaves such an attribute alone.
        setIfNotEmpty(entry, QStringLiteral("Message"), ReplyValidator::ownText(message));
        result.append(entry);
    }
    return result;
}
