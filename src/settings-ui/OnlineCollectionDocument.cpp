/*
 * Converts the page settings between the service's reply map and the XML document sent back.
 * Reading tolerates missing keys, leaving empty texts and false flags for the caller to correct.
 * Writing goes through libxml's text writer, with groups taken from the catalogue's list instead
 * of the stored names alone.
 */
#include "settings-ui/OnlineCollectionDocument.h"

#include "contribution/CreateTitleDocument.h"
#include "platform/foundation/XmlDocumentWriter.h"
#include "settings/Toolbox.h"

#include <libxml/xmlmemory.h>
#include <libxml/xmlwriter.h>

namespace {

const ::xmlChar *pageRaw(const char *text)
{
    return reinterpret_cast<const ::xmlChar *>(text);
}

// A value the converter refused is written empty; the converter has said why.
void writePageAttribute(xmlTextWriterPtr writer, const char *name, const QString &value)
{
    // Never a null text: an absent value is an empty attribute.
    const CreateTitleDocument::XmlText text = CreateTitleDocument::xmlChar(value.isNull() ? QStringLiteral("") : value);
    xmlTextWriterWriteAttribute(writer, pageRaw(name), text ? text.get() : pageRaw(""));
}

// A missing key arrives as an invalid variant, whose text is empty, so it counts as false; "true"
// and "TRUE" both count as true.
bool isPageTrue(const QVariant &value)
{
    return value.toString().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

} // namespace

OnlineCollectionSettings OnlineCollectionSettings::fromReply(const QVariantMap &reply)
{
    OnlineCollectionSettings settings;
    settings.isEnabled = isPageTrue(reply.value(QStringLiteral("active")));
    // The presence of the key decides, not its text: an empty password in the reply is still a
    // password, and the screen's switch shows on.
    if (reply.contains(QStringLiteral("password")))
        settings.password = reply.value(QStringLiteral("password")).toString();
    settings.sortBy = reply.value(QStringLiteral("sortby")).toString();
    settings.sortDir = reply.value(QStringLiteral("sortdir")).toString();
    settings.tvEpisodes = reply.value(QStringLiteral("tvEpisodes")).toString();
    settings.tvOnDisc = reply.value(QStringLiteral("tvOnDisc")).toString();
    settings.isShowCategories = isPageTrue(reply.value(QStringLiteral("showCategories")));
    settings.groups = reply.value(QStringLiteral("groups")).toStringList();
    return settings;
}

QByteArray OnlineCollectionSettings::xmlData(const QVariantList &dbGroups) const
{
    return platform::writeXmlDocument([&](xmlTextWriterPtr writer) {
        xmlTextWriterStartElement(writer, pageRaw("Collection"));
        writePageAttribute(writer, "Active", Toolbox::serviceStringWithBool(isEnabled));
        // No password and an empty one are written alike, as an empty attribute.
        writePageAttribute(writer, "Password", password.value_or(QString()));
        writePageAttribute(writer, "SortBy", sortBy);
        writePageAttribute(writer, "SortOrder", sortDir);
        // Not stored anywhere: it follows from at least one group being chosen.
        writePageAttribute(writer, "ShowGroups", Toolbox::serviceStringWithBool(!groups.isEmpty()));
        writePageAttribute(writer, "ShowCategories", Toolbox::serviceStringWithBool(isShowCategories));
        writePageAttribute(writer, "TVSeriesEpisodes", tvEpisodes);
        writePageAttribute(writer, "TVSeriesOnDisc", tvOnDisc);
        xmlTextWriterStartElement(writer, pageRaw("Groups"));
        // Each catalogue group is written, chosen or not. With groups A and B and only A chosen,
        // both appear and just A is included. A chosen name the catalogue lacks is left out.
        for (const QVariant &group : dbGroups) {
            const QString name = group.toMap().value(QStringLiteral("name")).toString();
            xmlTextWriterStartElement(writer, pageRaw("Group"));
            writePageAttribute(writer, "Name", name);
            writePageAttribute(writer, "Include", Toolbox::serviceStringWithBool(groups.contains(name)));
            xmlTextWriterEndElement(writer);
        }
        xmlTextWriterEndElement(writer);
        xmlTextWriterEndElement(writer);
    });
}
