/*
 * Reads the replies of the media center and the home server into plain maps and lists, without
 * making title records. Most functions query below "/Response" and copy attributes or texts under
 * the names found in the reply, leaving the values as text. The ping check is the exception: it
 * tests the answer, the product and the version in turn and returns a verdict.
 */
#include "service/MainXMLParser.h"

namespace {

// Empty texts leave the key out, so callers see an absent key and not an empty value.
void insertNonEmpty(QVariantMap &map, const QString &key, const QString &text)
{
    if (!text.isEmpty())
        map.insert(key, text);
}

} // namespace

QVariantList MainXMLParser::parseMediaCenterDiscs(const XMLDocument &document)
{
    QVariantList discs;
    for (const XMLNode &disc : nodesOrNone(document, QStringLiteral("/Response/Disc"))) {
        QVariantMap item;
        insertNonEmpty(item, QStringLiteral("number"),
                       disc.stringForXPath(QStringLiteral("@Number")).toString());
        insertNonEmpty(item, QStringLiteral("name"), disc.stringForXPath(QStringLiteral("@Name")).toString());
        // Appended even when both attributes were missing, so the list has one entry for each Disc
        // element.
        discs.append(item);
    }
    return discs;
}

QVariantList MainXMLParser::parseMediaCenterResponse(const XMLDocument &document,
                                                     const QString &keyPath)
{
    QVariantList entries;
    // keyPath is joined into the XPath as it stands, so it may hold several steps.
    for (const XMLNode &node : nodesOrNone(document, QStringLiteral("/Response/") % keyPath)) {
        QVariantMap entry;
        for (const XMLNode &attribute : nodesOrNone(node, QStringLiteral("@*")))
            insertNonEmpty(entry, attribute.name(), attribute.stringValue());
        // Inserted after the attributes, so a non-empty text replaces an attribute that is itself
        // named "title". An element with id="7" and the text "Intro" gives id "7" and title
        // "Intro".
        insertNonEmpty(entry, QStringLiteral("title"), node.stringValue());
        entries.append(entry);
    }
    return entries;
}

QVariantMap MainXMLParser::parseMediaCenterTrackInfo(const XMLDocument &document)
{
    static const char *const names[] = {
        "AlbumTitle", "TrackArtist", "Genre", "ReleaseDate", "Label", "TrackNumber",
        "TrackDuration", "TrackTitle", "TrackComposer", "Uri", "AlbumArtist",
        "ProductionCompany", "PlayState", "Position", "PlayRate", "BufferingProgress"};
    QVariantMap info;
    for (const char *name : names) {
        auto node = document.nodeForXPath(QStringLiteral("/Response/") % QLatin1String(name));
        // A lookup can succeed and still give a null node, so both are tested before the name and
        // text are read.
        if (node.ok() && !node.value().isNull())
            insertNonEmpty(info, node.value().name(), node.value().stringValue());
    }
    return info;
}

QVariantList MainXMLParser::parseDownloadsAttributes(const XMLDocument &document, const QString &key)
{
    QVariantList entries;
    // Nodes without attributes still add an entry, which keeps the list in step with the elements.
    for (const XMLNode &node : nodesOrNone(document, QStringLiteral("/Response/") % key))
        entries.append(node.attributes());
    return entries;
}

QVariantMap MainXMLParser::parseDownloadsStatus(const XMLDocument &document)
{
    auto node = document.nodeForXPath(QStringLiteral("/Response/Status"));
    return node.ok() ? node.value().attributes() : QVariantMap();
}

int MainXMLParser::parseDownloadsPingResponse(const XMLDocument &document)
{
    static const QStringList products = {QStringLiteral("Filvano Home Server 2011"),
                                         QStringLiteral("Filvano Server Suite"),
                                         QStringLiteral("Filvano Desktop")};
    static const QList<qint64> minimum = {2, 1, 1};

    auto node = document.nodeForXPath(QStringLiteral("/Response"));
    // The text must be exactly "pong"; this and the product are settled before the version, so an
    // unknown product is reported as not supported whatever its version.
    if (!node.ok() || node.value().stringValue() != QLatin1String("pong"))
        return PingNotSupported;
    if (!products.contains(node.value().attributeForName(QStringLiteral("product"))))
        return PingNotSupported;
    const QString version = node.value().attributeForName(QStringLiteral("version"));
    const QStringList parts = version.isEmpty() ? QStringList() : version.split(QLatin1Char('.'));
    for (qsizetype i = 0; i < minimum.size(); ++i) {
        if (i >= parts.size())
            return PingTooOld;
        // So "2.1.1b" ends in 0, below the required 1, and is too old.
        const qint64 component = parts.at(i).toLongLong(); // not a number reads as 0
        if (component > minimum.at(i))
            return PingSupported;
        if (component < minimum.at(i))
            return PingTooOld;
    }
    return PingSupported;
}
