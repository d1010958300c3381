#pragma once

#include <QString>
#include <memory>
#include <optional>

struct _xmlNode;
class XMLNode;

// An element of the filters preference document being written (a <Predicate>, a <Filter> or
// one of their children). It owns its libxml2 node and subtree until a parent element or a
// document takes it over.
class FilterPredicateElement {
public:
    // An element with a name and, when the text is not empty, that text. None only when the
    // library cannot make a node.
    static std::optional<FilterPredicateElement> create(const QString &name, const QString &text = QString());
    // A copy of an element read from a service document: name, attributes, child elements and
    // the text of elements without child elements.
    static std::optional<FilterPredicateElement> copyOf(const XMLNode &element);
    // The element of a markup text kept from an earlier read; none when it is not one element.
    static std::optional<FilterPredicateElement> fromMarkup(const QString &markup);

    FilterPredicateElement(FilterPredicateElement &&) noexcept = default;
    FilterPredicateElement &operator=(FilterPredicateElement &&) noexcept = default;

    QString name() const;
    void addChild(FilterPredicateElement child);
    // Adds a child holding only text; false when it cannot be made.
    bool addTextChild(const QString &name, const QString &text);
    // The element as XML text, without a declaration.
    QString markup() const;
    // Hands the node to the caller, who links it into a tree (or frees it).
    _xmlNode *release();

private:
    struct FreeNode {
        void operator()(_xmlNode *node) const;
    };
    explicit FilterPredicateElement(_xmlNode *node) : m_node(node) {}
    std::unique_ptr<_xmlNode, FreeNode> m_node;
};
