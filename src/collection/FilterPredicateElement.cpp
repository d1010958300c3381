/*
 * Wraps libxml2 nodes in a move-only handle so that each node has exactly one owner while a
 * document is being put together. New nodes come from create; copyOf builds on it recursively, and
 * fromMarkup parses text and then copies the root, so its result does not depend on the parsed
 * document. addChild moves ownership into the parent's tree, after which freeing the parent frees
 * the child too. A handle that has given up its node holds null, and name and markup then return
 * empty text.
 */
#include "collection/FilterPredicateElement.h"

#include "xml/XMLTree.h"

#include <libxml/tree.h>

namespace {

// The pointer borrows the array's buffer. Callers pass a temporary inside a single call, which
// suffices because libxml2 copies the strings it is given.
const xmlChar *xmlText(const QByteArray &bytes)
{
    return reinterpret_cast<const xmlChar *>(bytes.constData());
}

} // namespace

void FilterPredicateElement::FreeNode::operator()(_xmlNode *node) const
{
    xmlFreeNode(node);
}

std::optional<FilterPredicateElement> FilterPredicateElement::create(const QString &name, const QString &text)
{
    xmlNodePtr node = xmlNewNode(nullptr, xmlText(name.toUtf8()));
    if (!node)
        return std::nullopt;
    FilterPredicateElement element(node);
    // Raw text: the library escapes it on output.
    if (!text.isEmpty())
        xmlNodeAddContent(node, xmlText(text.toUtf8()));
    return element;
}

std::optional<FilterPredicateElement> FilterPredicateElement::copyOf(const XMLNode &source)
{
    if (!source.isElement())
        return std::nullopt;
    const QList<XMLNode> children = source.childElements();
    // Text is taken only when there are no child elements, so copying <a>x<b/></a> keeps b and
    // drops x.
    auto element = create(source.name(), children.isEmpty() ? source.stringValue() : QString());
    if (!element)
        return std::nullopt;
    const QVariantMap attributes = source.attributes();
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
        xmlNewProp(element->m_node.get(), xmlText(it.key().toUtf8()), xmlText(it.value().toString().toUtf8()));
    for (const XMLNode &child : children) {
        auto copy = copyOf(child);
        // One failed descendant gives up the whole copy; the handle frees what was built so far.
        if (!copy)
            return std::nullopt;
        element->addChild(std::move(*copy));
    }
    return element;
}

std::optional<FilterPredicateElement> FilterPredicateElement::fromMarkup(const QString &markup)
{
    auto document = XMLTree::fromData(markup.toUtf8());
    if (!document)
        return std::nullopt;
    return copyOf(document.value().rootElement());
}

QString FilterPredicateElement::name() const
{
    return m_node ? QString::fromUtf8(reinterpret_cast<const char *>(m_node->name)) : QString();
}

void FilterPredicateElement::addChild(FilterPredicateElement child)
{
    if (m_node && child.m_node)
        xmlAddChild(m_node.get(), child.release());
}

bool FilterPredicateElement::addTextChild(const QString &name, const QString &text)
{
    auto child = create(name, text);
    if (!child)
        return false;
    addChild(std::move(*child));
    return true;
}

QString FilterPredicateElement::markup() const
{
    if (!m_node)
        return {};
    xmlBufferPtr buffer = xmlBufferCreate();
    if (!buffer)
        return {};
    QString text;
    // Level 0 and format 0 add no indentation, so the text gains no whitespace that a later
    // fromMarkup would read as content. A negative result leaves the text empty.
    if (xmlNodeDump(buffer, nullptr, m_node.get(), 0, 0) >= 0)
        text = QString::fromUtf8(reinterpret_cast<const char *>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    return text;
}

_xmlNode *FilterPredicateElement::release()
{
    return m_node.release();
}
