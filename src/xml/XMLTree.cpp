#include "xml/XMLTree.h"

#include "xml/XMLDocumentHolder.h"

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

struct ParseState {
    bool documentType = false;
    XMLStreamHandler *handler = nullptr;
    bool sawRoot = false;
};

ParseState &stateOf(void *context)
{
    return *static_cast<ParseState *>(static_cast<xmlParserCtxtPtr>(context)->_private);
}

// No reply of ours has a document type. One with a DOCTYPE stops the parser at the declaration,
// before an internal subset can declare an entity that would later be expanded.
void refuseDocumentType(void *context, const xmlChar *, const xmlChar *, const xmlChar *)
{
    auto *parser = static_cast<xmlParserCtxtPtr>(context);
    stateOf(context).documentType = true;
    parser->wellFormed = 0;
    xmlStopParser(parser);
}

platform::Error notParsable(const QString &reason)
{
    return platform::Error(XMLNode::errorDomain, XMLNode::ReplyNotParsable,
                           reason.isEmpty() ? QStringLiteral("The reply is not XML.")
                                            : QStringLiteral("The reply is not XML: %1").arg(reason));
}

void streamStart(void *context, const xmlChar *name, const xmlChar *, const xmlChar *uri, int,
                 const xmlChar **, int attributeCount, int, const xmlChar **attributes)
{
    ParseState &state = stateOf(context);
    state.sawRoot = true;
    state.handler->startElement(XMLStreamElement{reinterpret_cast<const char *>(name),
                                                 reinterpret_cast<const char *>(uri), attributeCount,
                                                 attributes});
}

void streamCharacters(void *context, const xmlChar *text, int length)
{
    stateOf(context).handler->characters(reinterpret_cast<const char *>(text), length);
}

void streamEnd(void *context, const xmlChar *, const xmlChar *, const xmlChar *)
{
    stateOf(context).handler->endElement();
}

// Reads data strictly; with a handler the elements go to it and the document stays empty.
platform::Result<xmlDocPtr> readStrictly(const QByteArray &data, XMLStreamHandler *handler)
{
    if (data.size() > XMLTree::maxReplySize)
        return platform::Error(XMLNode::errorDomain, XMLNode::ReplyTooLarge,
                               QStringLiteral("The reply is too large (%1 bytes; at most %2).")
                                   .arg(data.size())
                                   .arg(XMLTree::maxReplySize));
    initParserOnce();
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    if (!context)
        return platform::Error(XMLNode::errorDomain, XMLNode::ReplyNotParsable,
                               QStringLiteral("Can't create an XML parser."));
    ParseState state;
    state.handler = handler;
    context->_private = &state;
    context->sax->internalSubset = &refuseDocumentType;
    if (handler) {
        context->sax->startElementNs = &streamStart;
        context->sax->endElementNs = &streamEnd;
        context->sax->characters = &streamCharacters;
        context->sax->cdataBlock = &streamCharacters;
        context->sax->ignorableWhitespace = &streamCharacters;
        context->sax->comment = nullptr;
        context->sax->processingInstruction = nullptr;
    }
    // The encoding argument makes the parser read UTF-8 whatever the document declares.
    xmlDocPtr doc = xmlCtxtReadMemory(context, data.constData(), static_cast<int>(data.size()),
                                      nullptr, "UTF-8", kParseOptions);
    const bool wellFormed = context->wellFormed != 0;
    QString reason;
    if (const xmlError *error = xmlCtxtGetLastError(context); error && error->message)
        reason = QString::fromUtf8(error->message).trimmed();
    xmlFreeParserCtxt(context);
    bool documentType = state.documentType;
    const bool hasRoot = handler ? state.sawRoot : doc && xmlDocGetRootElement(doc);
    if (!doc || !wellFormed || documentType || doc->intSubset || !hasRoot) {
        documentType = documentType || (doc && doc->intSubset);
        if (doc)
            xmlFreeDoc(doc);
        if (documentType)
            return notParsable(QStringLiteral("a document type is not accepted"));
        return notParsable(reason);
    }
    return doc;
}

} // namespace

QString XMLStreamElement::attributeValue(const unsigned char *begin, const unsigned char *end)
{
    QString value = QString::fromUtf8(reinterpret_cast<const char *>(begin), end - begin);
    // Without entity substitution the parser hands an escaped "&" on as "&#38;" (the tree
    // builder reads it back); every other reference arrives already replaced.
    if (value.contains(QLatin1Char('&')))
        value.replace(QLatin1String("&#38;"), QLatin1String("&"));
    return value;
}

platform::Status XMLTree::streamData(const QByteArray &data, XMLStreamHandler &handler)
{
    auto doc = readStrictly(data, &handler);
    if (!doc)
        return doc.error();
    xmlFreeDoc(doc.value());
    return {};
}

platform::Result<XMLTree> XMLTree::fromData(const QByteArray &data)
{
    auto doc = readStrictly(data, nullptr);
    if (!doc)
        return doc.error();
    XMLTree document;
    document.m_document = std::make_shared<DocumentHolder>(doc.value());
    document.m_node = reinterpret_cast<xmlNodePtr>(doc.value());
    return document;
}

XMLNode XMLTree::rootElement() const
{
    if (!m_document)
        return {};
    xmlNodePtr root = xmlDocGetRootElement(m_document->doc);
    return root ? XMLNode(m_document, root) : XMLNode();
}

QString XMLTree::xmlString() const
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
