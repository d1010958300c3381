/*
 * Answers queries on libxml2 nodes by two routes: plain child and attribute paths are walked in
 * the tree, and other expressions are evaluated in the XPath context that all nodes of a document
 * share under a lock. nodeForXPath picks the last match, and the value readers convert its text,
 * several of them through static functions that also work on their own. A failed query reaches the
 * caller of a value reader as an invalid QVariant, not as an error.
 */
#include "xml/XMLNode.h"

#include "settings/Toolbox.h"
#include "xml/XMLDocumentHolder.h"

#include <libxml/tree.h>
#include <libxml/xmlversion.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <QByteArray>
#include <QStringView>
#include <vector>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

QString fromXmlChars(const xmlChar *text)
{
    return text ? QString::fromUtf8(reinterpret_cast<const char *>(text)) : QString();
}

// XPath errors reach the caller as an Error; libxml2 must not also print them.
#if LIBXML_VERSION >= 21200
void ignoreStructuredError(void *, const xmlError *) {}
#else
void ignoreStructuredError(void *, xmlErrorPtr) {}
#endif

} // namespace

bool XMLNode::isElement() const
{
    return m_node && m_node->type == XML_ELEMENT_NODE;
}

// A path of plain child steps ("Name", "A/B"), optionally ending in an attribute ("@Name",
// "A/@Name"), is answered from the tree directly: list replies and record fills ask such paths
// thousands of times, and an XPath evaluation per value dominated their parse time. Anything
// else goes to the XPath engine.
static bool isPlainName(QStringView name)
{
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        // Digits, hyphens and dots count only after the first character: "A1" is plain, while "1A"
        // and ".." are left to the XPath engine.
        const bool nameChar = (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                              || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c == QLatin1Char('_')
                              || (i > 0 && ((c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                                            || c == QLatin1Char('-') || c == QLatin1Char('.')));
        if (!nameChar)
            return false;
    }
    return true;
}

static bool isPlainPath(QStringView xpath)
{
    qsizetype from = 0;
    for (;;) {
        const qsizetype slash = xpath.indexOf(QLatin1Char('/'), from);
        const QStringView step = xpath.mid(from, slash < 0 ? -1 : slash - from);
        // An attribute has to be the last step: "A/@Name" is plain, "@Name/A" is not.
        if (step.startsWith(QLatin1Char('@')))
            return slash < 0 && isPlainName(step.mid(1));
        // An empty step fails here too, which sends "/A", "A//B", "A/" and the empty path to the
        // XPath engine.
        if (!isPlainName(step))
            return false;
        if (slash < 0)
            return true;
        from = slash + 1;
    }
}

// The name is plain ASCII, as isPlainName allows.
static bool hasName(const xmlChar *name, QStringView wanted)
{
    qsizetype i = 0;
    // A shorter node name differs at its terminating zero at the latest, so nothing behind it is
    // read.
    for (; i < wanted.size(); ++i)
        if (name[i] != xmlChar(wanted.at(i).unicode()))
            return false;
    // The node's name must end here as well, or "Name" would also match "NameList".
    return name[i] == 0;
}

// As the XPath name test without a prefix: elements and attributes without a namespace, in
// document order.
using PlainNodes = std::vector<xmlNodePtr>;

static PlainNodes plainPathNodes(xmlNodePtr context, QStringView xpath)
{
    PlainNodes nodes{context};
    // Each pass replaces the set with the matches of one step, and a step without matches ends the
    // loop. The end of the path counts as a slash: for "A/B", of size 3, from runs 0, 2, 4 and
    // stops the loop at 4.
    for (qsizetype from = 0; from <= xpath.size() && !nodes.empty();) {
        qsizetype slash = xpath.indexOf(QLatin1Char('/'), from);
        if (slash < 0)
            slash = xpath.size();
        const QStringView step = xpath.mid(from, slash - from);
        from = slash + 1;
        PlainNodes next;
        if (step.startsWith(QLatin1Char('@'))) {
            const QByteArray name = step.mid(1).toLatin1();
            for (xmlNodePtr node : nodes) {
                xmlAttrPtr attribute =
                    xmlHasNsProp(node, reinterpret_cast<const xmlChar *>(name.constData()), nullptr);
                // libxml2 may also return a default declared in the DTD, which is no attribute
                // node of the tree. The cast relies on xmlAttr beginning with the same common
                // fields as xmlNode.
                if (attribute && attribute->type == XML_ATTRIBUTE_NODE)
                    next.push_back(reinterpret_cast<xmlNodePtr>(attribute));
            }
        } else {
            // The nodes of one pass lie at the same depth in document order, so appending their
            // children parent by parent keeps that order without sorting.
            for (xmlNodePtr node : nodes)
                for (xmlNodePtr child = node->children; child; child = child->next)
                    if (child->type == XML_ELEMENT_NODE && !child->ns && hasName(child->name, step))
                        next.push_back(child);
        }
        nodes = std::move(next);
    }
    return nodes;
}

platform::Result<QList<XMLNode>> XMLNode::nodesForXPath(const QString &xpath) const
{
    if (!m_node || !m_document)
        return QList<XMLNode>();
    // Only elements take the short route; from the document, an attribute or a text node even a
    // plain path is evaluated as XPath.
    if (m_node->type == XML_ELEMENT_NODE && isPlainPath(xpath)) {
        const PlainNodes found = plainPathNodes(m_node, xpath);
        QList<XMLNode> nodes;
        nodes.reserve(found.size());
        for (xmlNodePtr node : found)
            nodes.append(XMLNode(m_document, node));
        return nodes;
    }
    xmlXPathObjectPtr object = nullptr;
    {
        // Held from setting the context node to the end of the evaluation, because another thread
        // could otherwise switch the node in between. The result object is read after the lock is
        // released.
        std::lock_guard lock(m_document->xpathLock);
        xmlXPathContextPtr &context = m_document->xpathContext;
        if (!context) {
            context = xmlXPathNewContext(m_document->doc);
            if (!context)
                return platform::Error(errorDomain, XPathNotEvaluable,
                                       QStringLiteral("Can't create an XPath context"));
            context->error = ignoreStructuredError;
        }
        // Set for each evaluation, since the shared context still points at the node of the
        // previous one.
        context->node = m_node;
        const QByteArray expression = xpath.toUtf8();
        object = xmlXPathEvalExpression(reinterpret_cast<const xmlChar *>(expression.constData()),
                                        context);
    }
    if (!object)
        return platform::Error(errorDomain, XPathNotEvaluable,
                               QStringLiteral("Invalid XPath expression: %1").arg(xpath));
    // An expression such as "count(A)" is valid but yields a number, and is reported as an error
    // rather than as an empty list.
    if (object->type != XPATH_NODESET) {
        xmlXPathFreeObject(object);
        return platform::Error(errorDomain, XPathNotEvaluable,
                               QStringLiteral("XPath expression selects no nodes: %1").arg(xpath));
    }
    QList<XMLNode> nodes;
    if (xmlNodeSetPtr set = object->nodesetval) {
        // An evaluated set is not guaranteed to be in document order, and nodeForXPath depends on
        // that order to find the last match.
        xmlXPathNodeSetSort(set);
        nodes.reserve(set->nodeNr);
        for (int i = 0; i < set->nodeNr; ++i) {
            xmlNodePtr node = set->nodeTab[i];
            // Namespace nodes are not tree nodes; nothing reads them.
            if (node && node->type != XML_NAMESPACE_DECL)
                nodes.append(XMLNode(m_document, node));
        }
    }
    xmlXPathFreeObject(object);
    return nodes;
}

platform::Result<XMLNode> XMLNode::nodeForXPath(const QString &xpath) const
{
    auto nodes = nodesForXPath(xpath);
    if (!nodes)
        return nodes.error();
    // No match is a success holding a null node; its text is null, which the value readers turn
    // into an invalid QVariant.
    return nodes.value().isEmpty() ? XMLNode() : nodes.value().constLast();
}

QString XMLNode::stringValue() const
{
    if (!m_node)
        return {};
    xmlChar *content = xmlNodeGetContent(m_node);
    const QString text = fromXmlChars(content);
    xmlFree(content);
    // Empty content becomes a null text, whereas attributeForName keeps an empty value apart from
    // a missing one.
    return text.isEmpty() ? QString() : text;
}

QString XMLNode::name() const
{
    if (!m_node || m_node->type == XML_DOCUMENT_NODE)
        return {};
    return fromXmlChars(m_node->name);
}

QVariantMap XMLNode::attributes() const
{
    QVariantMap map;
    if (!isElement())
        return map;
    for (xmlAttrPtr attribute = m_node->properties; attribute; attribute = attribute->next) {
        xmlChar *value = xmlNodeListGetString(m_node->doc, attribute->children, 1);
        // Keys are local names without prefix, so a later attribute of the same local name
        // replaces an earlier one. An attribute without content gives an empty text, not a null
        // one.
        map.insert(fromXmlChars(attribute->name), value ? fromXmlChars(value) : QString(""));
        xmlFree(value);
    }
    return map;
}

QString XMLNode::attributeForName(const QString &name) const
{
    if (!isElement())
        return {};
    const QByteArray key = name.toUtf8();
    // This lookup goes by name whatever the namespace, unlike the plain "@Name" step, which takes
    // only attributes without one.
    xmlChar *value = xmlGetProp(m_node, reinterpret_cast<const xmlChar *>(key.constData()));
    if (!value)
        return {};
    QString text = fromXmlChars(value);
    xmlFree(value);
    if (text.isNull())
        text = QStringLiteral("");
    return text;
}

QList<XMLNode> XMLNode::childElements() const
{
    QList<XMLNode> children;
    if (!m_node)
        return children;
    for (xmlNodePtr child = m_node->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE)
            children.append(XMLNode(m_document, child));
    }
    return children;
}

QVariant XMLNode::stringFromText(const QString &text, const QString &nilVal)
{
    // A null nilVal switches the marker test off; empty text is missing either way.
    if (text.isEmpty() || (!nilVal.isNull() && text == nilVal))
        return {};
    return text;
}

QVariant XMLNode::stringForXPath(const QString &xpath, const QString &nilVal) const
{
    auto node = nodeForXPath(xpath);
    if (!node)
        return {};
    return stringFromText(node.value().stringValue(), nilVal);
}

qint64 XMLNode::leadingInteger(const QString &text)
{
    // strtoll skips leading white space, takes a sign and stops at the first non-digit.
    const QByteArray bytes = text.toUtf8();
    // "12abc" gives 12 and "abc" gives 0; a number out of range comes back as the nearest limit of
    // qint64.
    return std::strtoll(bytes.constData(), nullptr, 10);
}

double XMLNode::leadingDouble(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // strtod would also take "inf", "nan" and hexadecimal forms, which the service never sends
    // as numbers; only a decimal beginning counts.
    const char *p = bytes.constData();
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f')
        ++p;
    const char *q = p;
    if (*q == '+' || *q == '-')
        ++q;
    // Asks for a digit, or a dot with a digit behind it: "-.5" passes, "." and "inf" give 0.
    // Reading q[1] stays in bounds because the bytes end in a zero.
    if (!(std::isdigit(static_cast<unsigned char>(*q))
          || (*q == '.' && std::isdigit(static_cast<unsigned char>(q[1])))))
        return 0;
    // "0x1F" gives 0, where strtod could read it as 31.
    if (q[0] == '0' && (q[1] == 'x' || q[1] == 'X'))
        return 0;
    // Parses from p, not q, so that the sign counts and "-2.5" stays negative.
    return std::strtod(p, nullptr);
}

QVariant XMLNode::numberFromText(const QString &text, qint64 min, qint64 max, bool isDouble)
{
    if (text.isEmpty())
        return {};
    if (isDouble) {
        const double value = leadingDouble(text);
        // A text such as "1e999" overflows to infinity in strtod and is dropped here.
        if (!std::isfinite(value))
            return {};
        if (min != openBound && !(value > static_cast<double>(min)))
            return {};
        if (max != openBound && !(value < static_cast<double>(max)))
            return {};
        return value;
    }
    const qint64 value = leadingInteger(text);
    // Both bounds are exclusive: with min 0, "0" is rejected and "1" accepted, so a caller that
    // wants zero passes -1. Text without a leading number has become 0 by now and meets the same
    // test.
    if (min != openBound && !(value > min))
        return {};
    if (max != openBound && !(value < max))
        return {};
    return value;
}

QVariant XMLNode::numberForXPath(const QString &xpath, qint64 min, qint64 max, bool isDouble,
                                 bool isLongLong) const
{
    Q_UNUSED(isLongLong) // qint64 is already the widest integer form
    auto node = nodeForXPath(xpath);
    if (!node)
        return {};
    return numberFromText(node.value().stringValue(), min, max, isDouble);
}

QVariant XMLNode::dateFromText(const QString &text, bool shortForm)
{
    if (text.isEmpty())
        return {};
    const QDateTime date = shortForm ? Toolbox::dateWithServiceShortString(text)
                                     : Toolbox::dateWithServiceString(text);
    if (!date.isValid())
        return {};
    // Dividing as a double keeps the milliseconds: 1500 ms becomes 1.5.
    return static_cast<double>(date.toMSecsSinceEpoch()) / 1000.0;
}

QVariant XMLNode::dateForXPath(const QString &xpath, bool shortForm) const
{
    // A failed or empty query arrives as an empty text, which dateFromText answers with an invalid
    // QVariant.
    return dateFromText(stringForXPath(xpath).toString(), shortForm);
}

QVariant XMLNode::localDateForXPath(const QString &xpath, bool shortForm) const
{
    const QString text = stringForXPath(xpath).toString();
    if (text.isEmpty())
        return {};
    const QDateTime date = shortForm ? Toolbox::dateLocalWithServiceStringShort(text)
                                     : Toolbox::dateLocalWithServiceString(text);
    if (!date.isValid())
        return {};
    // Truncated toward zero, also before 1970.
    return static_cast<qint64>(static_cast<double>(date.toMSecsSinceEpoch()) / 1000.0);
}

QVariant XMLNode::boolNumFromText(const QString &text)
{
    if (text == QLatin1String("True"))
        return true;
    if (text == QLatin1String("False"))
        return false;
    // Invalid rather than false, but toBool() would return false for both, so callers that care
    // must check isValid() first.
    return {};
}

QVariant XMLNode::boolNumForXPath(const QString &xpath) const
{
    return boolNumFromText(stringForXPath(xpath).toString());
}

QList<XMLNode> nodesOrNone(const XMLNode &context, const QString &xpath)
{
    auto nodes = context.nodesForXPath(xpath);
    return nodes.ok() ? nodes.value() : QList<XMLNode>();
}
