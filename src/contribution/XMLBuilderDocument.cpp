/*
 * Wraps a libxml2 tree: a skeleton is parsed, built elements are copied under its root, and the
 * tree is dumped to bytes. Copies of a document share one tree, which is freed with the last of
 * them.
 */
#include "contribution/XMLBuilderDocument.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

namespace {

// The pointer lives only as long as the bytes; callers pass temporaries, which last until the
// libxml2 call has made its copy.
const xmlChar *utf8(const QByteArray &bytes)
{
    return reinterpret_cast<const xmlChar *>(bytes.constData());
}

// Recurses depth first; text comes before the children.
void appendElement(xmlDocPtr document, xmlNodePtr parent, const XMLBuilderElement &element)
{
    xmlNodePtr node = xmlNewDocNode(document, nullptr, utf8(element.name().toUtf8()), nullptr);
    for (const auto &[name, value] : element.attributes())
        xmlNewProp(node, utf8(name.toUtf8()), utf8(value.toUtf8()));
    // Added as a text node, so markup characters are escaped on output.
    if (!element.text().isEmpty())
        xmlNodeAddContent(node, utf8(element.text().toUtf8()));
    for (const XMLBuilderElement &child : element.children())
        appendElement(document, node, child);
    xmlAddChild(parent, node);
}

} // namespace

platform::Result<XMLBuilderDocument> XMLBuilderDocument::fromSkeleton(const QByteArray &skeleton)
{
    xmlDocPtr parsed = xmlReadMemory(skeleton.constData(), int(skeleton.size()), nullptr, "UTF-8",
                                     XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!parsed || !xmlDocGetRootElement(parsed)) {
        // A tree without a root still has to be freed.
        if (parsed)
            xmlFreeDoc(parsed);
        return platform::Error(errorDomain, 1, QStringLiteral("The document skeleton could not be read."));
    }
    return XMLBuilderDocument(std::shared_ptr<_xmlDoc>(parsed, &xmlFreeDoc));
}

void XMLBuilderDocument::appendToRoot(const XMLBuilderElement &element)
{
    appendElement(m_document.get(), xmlDocGetRootElement(m_document.get()), element);
}

QByteArray XMLBuilderDocument::data() const
{
    xmlChar *buffer = nullptr;
    int size = 0;
    // Format 0 adds no indentation. libxml2 allocates the buffer, so it is copied and then
    // released with xmlFree.
    xmlDocDumpFormatMemoryEnc(m_document.get(), &buffer, &size, "UTF-8", 0);
    QByteArray bytes(reinterpret_cast<const char *>(buffer), size);
    xmlFree(buffer);
    return bytes;
}
