#include "service/XMLDocument.h"

#include "service/XMLDocumentHolder.h"

#include <libxml/parser.h>

#include <mutex>

namespace {

// Strict: a reply that is not well-formed is refused whole, never read in part. No NOENT,
// DTDLOAD or HUGE: a reply must not pull in entities, DTDs or unbounded trees. Parse errors are
// not printed; the caller gets them as an Error.
constexpr int kParseOptions = XML_PARSE_NOWARNING | XML_PARSE_NONET | XML_PARSE_NOERROR;

void initParserOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

// No reply of ours has a document type. One with a DOCTYPE stops the parser at the declaration,
// before an internal subset can declare an entity that would later be expanded.
void refuseDocumentType(void *context, const xmlChar *, const xmlChar *, const xmlChar *)
{
    auto *parser = static_cast<xmlParserCtxtPtr>(context);
    *static_cast<bool *>(parser->_private) = true;
    parser->wellFormed = 0;
    xmlStopParser(parser);
}

platform::Error notParsable(const QString &reason)
{
    return platform::Error(XMLNode::errorDomain, XMLNode::ReplyNotParsable,
                           reason.isEmpty() ? QStringLiteral("The reply is not XML.")
                                            : QStringLiteral("The reply is not XML: %1").arg(reason));
}

} // namespace

platform::Result<XMLDocument> XMLDocument::fromData(const QByteArray &data)
{
    if (data.size() > maxReplySize)
        return platform::Error(errorDomain, ReplyTooLarge,
                               QStringLiteral("The reply is too large (%1 bytes; at most %2).")
                                   .arg(data.size())
                                   .arg(maxReplySize));
    initParserOnce();
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    if (!context)
        return platform::Error(errorDomain, ReplyNotParsable,
                               QStringLiteral("Can't create an XML parser."));
    bool documentType = false;
    context->_private = &documentType;
    context->sax->internalSubset = &refuseDocumentType;
    // The encoding argument makes the parser read UTF-8 whatever the document declares.
    xmlDocPtr doc = xmlCtxtReadMemory(context, data.constData(), static_cast<int>(data.size()),
                                      nullptr, "UTF-8", kParseOptions);
    const bool wellFormed = context->wellFormed != 0;
    QString reason;
    if (const xmlError *error = xmlCtxtGetLastError(context); error && error->message)
        reason = QString::fromUtf8(error->message).trimmed();
    xmlFreeParserCtxt(context);
    if (!doc || !wellFormed || documentType || doc->intSubset || !xmlDocGetRootElement(doc)) {
        documentType = documentType || (doc && doc->intSubset);
        if (doc)
            xmlFreeDoc(doc);
        if (documentType)
            return notParsable(QStringLiteral("a document type is not accepted"));
        return notParsable(reason);
    }
    XMLDocument document;
    document.m_document = std::make_shared<DocumentHolder>(doc);
    document.m_node = reinterpret_cast<xmlNodePtr>(doc);
    return document;
}

XMLNode XMLDocument::rootElement() const
{
    if (!m_document)
        return {};
    xmlNodePtr root = xmlDocGetRootElement(m_document->doc);
    return root ? XMLNode(m_document, root) : XMLNode();
}

QString XMLDocument::xmlString() const
{
    if (!m_document)
        return {};
    xmlChar *buffer = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(m_document->doc, &buffer, &size, "UTF-8");
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(buffer), size);
    xmlFree(buffer);
    return text;
}
