/*
 * Writes the filters and groups preference documents as UTF-8 XML with libxml2. Both writers take
 * the same path: makeDocument parses a fixed skeleton and puts one container element under its
 * root, the writer adds a child for each usable entry, and dump turns the tree into bytes. The
 * writer owns the raw document pointer in between, so a new early return there would leak the
 * tree. Unusable entries are skipped one by one, so with none usable the container is simply
 * empty.
 */
#include "collection/PreferencesContainer.h"

#include "settings/Toolbox.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

namespace {

const char documentTemplate[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?><Data></Data>";

const xmlChar *xml(const char *text)
{
    return reinterpret_cast<const xmlChar *>(text);
}

// The document from the fixed text with one element under "Data"; stops the program when the
// library cannot make either (it cannot in a working program).
xmlDocPtr makeDocument(const char *writer, const char *element, xmlNodePtr *child)
{
    // The template is an array, so sizeof gives its length plus the terminating null, hence the
    // minus one. Declared as a pointer, it would yield the pointer's size instead. XML_PARSE_NONET
    // keeps the parser off the network.
    xmlDocPtr doc = xmlReadMemory(documentTemplate, int(sizeof(documentTemplate) - 1), nullptr, "UTF-8", XML_PARSE_NONET);
    // The skeleton is a constant of this file.
    if (!doc || !xmlDocGetRootElement(doc))
        qFatal("PreferencesContainer - %s: can't create xml document from %s.", writer, documentTemplate);
    *child = xmlNewChild(xmlDocGetRootElement(doc), nullptr, xml(element), nullptr);
    // The skeleton is a constant of this file.
    if (!*child)
        qFatal("PreferencesContainer - %s: can't create %s element.", writer, element);
    return doc;
}

// Takes ownership of the document and frees it, so neither `doc` nor a node inside it may be used
// afterwards. The QByteArray copies the libxml2 buffer, which is why the buffer can be freed
// before returning.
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

// The temporary UTF-8 bytes live until the end of the statement, which is long enough because
// libxml2 copies the text into the new node.
void addTextChild(xmlNodePtr parent, const char *name, const QString &text)
{
    // xmlNewTextChild escapes the content.
    xmlNewTextChild(parent, nullptr, xml(name), xml(text.toUtf8().constData()));
}

} // namespace

PreferencesContainer::PreferencesContainer(QString preferenceChangedTimestamp, QList<FilterModel> filtersModels,
                                           GroupConfigurationList groupsConfigurations)
    : m_timestamp(std::move(preferenceChangedTimestamp))
    , m_filtersModels(std::move(filtersModels))
    , m_groupsConfigurations(std::move(groupsConfigurations))
{
}

QByteArray PreferencesContainer::generateFiltersXMLDataWithFiltersInfo(const QVariantList &filtersInfo,
                                                                       const QString &selectedFilterUUID)
{
    xmlNodePtr filters = nullptr;
    xmlDocPtr doc = makeDocument("generateFiltersXMLData(filtersInfo:selectedFilterUUID:)", "Filters", &filters);
    const QString selected = selectedFilterUUID.toUpper();
    for (const QVariant &info : filtersInfo) {
        if (info.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap dictionary = info.toMap();
        // The selection travels so that a load on another device selects the same filter.
        const QString uuid = dictionary.value(FilterModel::uuidKey).toString();
        // Without the empty check, having no selection would match every dictionary that lacks a
        // uuid, since a missing value also reads as an empty string.
        const bool isSelected = !selected.isEmpty() && uuid.toUpper() == selected;
        const auto model = FilterModel::fromDictionary(dictionary, isSelected);
        if (!model)
            continue;
        // The node is released from its wrapper because the tree owns it once added; dump frees it
        // with the document, and a second owner would free it twice.
        if (auto element = model->toXMLElement())
            xmlAddChild(filters, element->release());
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
        // Both values are required. Testing them before the Group element is created keeps a
        // skipped configuration from leaving an incomplete element in the document.
        if (configuration->serviceName().isEmpty() || date.isEmpty())
            continue;
        xmlNodePtr group = xmlNewChild(groups, nullptr, xml("Group"), nullptr);
        addTextChild(group, "ServiceName", configuration->serviceName());
        addTextChild(group, "DataChanged", date);
        const auto customName = configuration->customName();
        // A missing custom name and an empty one look the same in the document: the element is
        // left out.
        if (customName && !customName->isEmpty())
            addTextChild(group, "CustomName", *customName);
        addTextChild(group, "Hidden", Toolbox::serviceStringWithBool(configuration->isHidden()));
    }
    return dump(doc);
}
