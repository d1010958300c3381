/*
 * Parses reply bytes into a tree and wraps it, passing on any parse error.
 */
#include "service/XMLDocument.h"

platform::Result<XMLDocument> XMLDocument::fromData(const QByteArray &data)
{
    auto tree = XMLTree::fromData(data);
    if (!tree)
        return tree.error();
    return XMLDocument(std::move(tree.value()));
}
