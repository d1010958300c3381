/*
 * Builds, in memory, the two XML documents that carry the saved filters and the group
 * configurations. Both generators take the same path: makeDocument gives a document with one
 * container element, the loop hangs children under it, and dump serializes the tree and frees it.
 * The only shared state is the installed filter writer, guarded by a mutex.
 */
#include "settings/PreferencesContainer.h"

#include "settings/Toolbox.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <mutex>

namespace {

const char documentTemplate[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?><Data></Data>";

std::mutex writerMutex;
PreferencesContainer::FilterElementWriter filterWriter;

const xmlChar *xml(const char *text)
{
    return reinterpret_cast<const xmlChar *>(text);
}

// The document from the fixed text with one element under "Data"; stops the program when the
// library cannot make either (it cannot in a working program).
xmlDocPtr makeDocument(const char *writer, const char *element, xmlNodePtr *child)
{
    // sizeof counts the terminating zero of the array, which is not part of the XML, hence the -
    // 1.
    xmlDocPtr doc = xmlReadMemory(documentTemplate, int(sizeof(documentTemplate) - 1), nullptr, "UTF-8", XML_PARSE_NONET);
    if (!doc || !xmlDocGetRootElement(doc))
        qFatal("PreferencesContainer - %s: can't create xml document from %s.", writer, documentTemplate);
    *child = xmlNewChild(xmlDocGetRootElement(doc), nullptr, xml(element), nullptr);
    if (!*child)
        qFatal("PreferencesContainer - %s: can't create %s element.", writer, element);
    return doc;
}

// Takes over the document: it is freed here, so neither doc nor a node in it may be used
// afterwards. The text is copied into the QByteArray first, because the buffer belongs to libxml2
// and has to go back through xmlFree.
QByteArray dump(xmlDocPtr doc)
{
    xmlChar *buffer = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(doc, &buffer, &size, "UTF-8");
    QByteArray bytes(reinterpret_cast<const char *>(buffer), size);
    xmlFree(buffer);
    xmlFreeDoc(doc);
    return bytes;
}

// The UTF-8 bytes are a temporary that lives until the call ends, which is enough because libxml2
// copies the content into the node.
void addTextChild(xmlNodePtr parent, const char *name, const QString &text)
{
    // xmlNewTextChild escapes the content.
    xmlNewTextChild(parent, nullptr, xml(name), xml(text.toUtf8().constData()));
}

} // namespace

void PreferencesContainer::setFilterElementWriter(FilterElementWriter writer)
{
    std::lock_guard lock(writerMutex);
    filterWriter = std::move(writer);
}

PreferencesContainer::PreferencesContainer(QString preferenceChangedTimestamp, QVariantList filtersModels,
                                           GroupConfigurationList groupsConfigurations)
    : m_timestamp(std::move(preferenceChangedTimestamp))
    , m_filtersModels(std::move(filtersModels))
    , m_groupsConfigurations(std::move(groupsConfigurations))
{
}

QByteArray PreferencesContainer::generateFiltersXMLDataWithFiltersInfo(const QVariantList &filtersInfo,
                                                                       const QString &selectedFilterUUID)
{
    Q_UNUSED(selectedFilterUUID);
    xmlNodePtr filters = nullptr;
    xmlDocPtr doc = makeDocument("generateFiltersXMLData(filtersInfo:selectedFilterUUID:)", "Filters", &filters);
    FilterElementWriter writer;
    {
        // The writer is copied under the lock and called outside it. One document thus uses one
        // writer throughout, even if another is installed meanwhile, and a writer that itself
        // calls setFilterElementWriter does not deadlock.
        std::lock_guard lock(writerMutex);
        writer = filterWriter;
    }
    // Entries that are not maps, or for which the writer gives null, are left out. An added
    // element belongs to the document from then on and is freed with it. With no writer the result
    // still holds an empty "Filters" element.
    for (const QVariant &info : filtersInfo) {
        if (!writer || info.typeId() != QMetaType::QVariantMap)
            continue;
        // Every filter is written unselected: the selection does not travel with the document.
        if (xmlNodePtr element = writer(info.toMap(), false))
            xmlAddChild(filters, element);
    }
    return dump(doc);
}

QByteArray PreferencesContainer::generateGroupsXMLDataWithGroupsConfigurations(
    const GroupConfigurationList &configurations, const QStringList &selectedGroupsServiceIDs)
{
    Q_UNUSED(selectedGroupsServiceIDs);
    xmlNodePtr groups = nullptr;
    xmlDocPtr doc = makeDocument("generateGroupsXMLData(groupsConfigurations:selectedGroupsServiceIDs:)", "Groups", &groups);
    for (const auto &configuration : configurations) {
        if (!configuration)
            continue;
        const QString date = Toolbox::serviceStringWithDate(configuration->dataChanged());
        // Checked before the "Group" element is created, so a configuration without a service name
        // or a date text leaves no half-filled element behind.
        if (configuration->serviceName().isEmpty() || date.isEmpty())
            continue;
        xmlNodePtr group = xmlNewChild(groups, nullptr, xml("Group"), nullptr);
        addTextChild(group, "ServiceName", configuration->serviceName());
        addTextChild(group, "DataChanged", date);
        // "CustomName" is written only when there is a text; a missing and an empty name give the
        // same document.
        const auto customName = configuration->customName();
        if (customName && !customName->isEmpty())
            addTextChild(group, "CustomName", *customName);
        addTextChild(group, "Hidden", Toolbox::serviceStringWithBool(configuration->isHidden()));
    }
    return dump(doc);
}
