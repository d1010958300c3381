#pragma once

#include "platform/foundation/Error.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <limits>
#include <memory>

struct _xmlDoc;
struct _xmlNode;

// One node of a parsed reply: an element, an attribute, a text node or the document itself.
// A node keeps its document alive, so nodes may outlive the XMLTree they came from.
// A default-made node is null and answers nothing.
class XMLNode {
public:
    static inline const QString errorDomain = QStringLiteral("XMLDocument");
    enum ErrorCode : qint64 {
        ReplyTooLarge = 1,
        ReplyNotParsable = 2,
        XPathNotEvaluable = 3,
        // A load reply without the section the caller asked for.
        ReplySectionMissing = 4,
    };
    // A bound equal to this leaves that side of a number reader open.
    static constexpr qint64 openBound = std::numeric_limits<qint64>::max();

    XMLNode() = default;

    bool isNull() const { return m_node == nullptr; }
    bool isElement() const;

    // Every node the XPath 1.0 expression selects, in document order, with this node as the
    // context node; an empty list when nothing matches, an error when it cannot be evaluated.
    platform::Result<QList<XMLNode>> nodesForXPath(const QString &xpath) const;
    // The last of those nodes; a null node when nothing matches.
    platform::Result<XMLNode> nodeForXPath(const QString &xpath) const;

    // Text content (an attribute's value for an attribute node); a null text when there is none.
    QString stringValue() const;
    QString name() const;
    // Attributes of an element by name, each a text.
    QVariantMap attributes() const;
    // A null text when the element has no such attribute.
    QString attributeForName(const QString &name) const;
    // The element children, in document order.
    QList<XMLNode> childElements() const;

    // Value readers. Each takes the last matching node; anything missing, empty, out of bounds
    // or unparsable gives an invalid QVariant.
    // Text unchanged unless it equals nilVal exactly.
    QVariant stringForXPath(const QString &xpath, const QString &nilVal = QString()) const;
    // A qint64 or a double (isDouble wins). A bound other than openBound must be passed
    // strictly.
    QVariant numberForXPath(const QString &xpath, qint64 min, qint64 max, bool isDouble,
                            bool isLongLong = false) const;
    // Service time (UTC): seconds since 1970 as a double.
    QVariant dateForXPath(const QString &xpath, bool shortForm) const;
    // Device time zone: whole seconds since 1970 as a qint64.
    QVariant localDateForXPath(const QString &xpath, bool shortForm) const;
    // Exactly "True" or "False"; anything else is missing.
    QVariant boolNumForXPath(const QString &xpath) const;

    // The readers above applied to a text already found (a null or empty text is missing), for
    // callers that read replies without a tree.
    static QVariant stringFromText(const QString &text, const QString &nilVal = QString());
    static QVariant numberFromText(const QString &text, qint64 min, qint64 max, bool isDouble);
    static QVariant dateFromText(const QString &text, bool shortForm);
    static QVariant boolNumFromText(const QString &text);

    // The leading-number parse the number reader uses: leading white space, an optional sign,
    // digits (and for doubles a fraction and an exponent); 0 when no number begins the text.
    static qint64 leadingInteger(const QString &text);
    static double leadingDouble(const QString &text);

protected:
    friend class XMLTree;
    struct DocumentHolder;
    XMLNode(std::shared_ptr<DocumentHolder> document, _xmlNode *node)
        : m_document(std::move(document)), m_node(node) {}

    std::shared_ptr<DocumentHolder> m_document;
    _xmlNode *m_node = nullptr;
};

// The nodes an XPath finds, or none when it finds nothing or fails: for readers where an absent
// list and a broken one mean the same.
QList<XMLNode> nodesOrNone(const XMLNode &context, const QString &xpath);
