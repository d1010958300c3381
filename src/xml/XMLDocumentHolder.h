#pragma once

#include "xml/XMLNode.h"

#include <libxml/tree.h>
#include <libxml/xpath.h>

#include <mutex>

// Owns one libxml2 document; every node of it shares the holder.
struct XMLNode::DocumentHolder {
    explicit DocumentHolder(xmlDocPtr document) : doc(document) {}
    ~DocumentHolder()
    {
        if (xpathContext)
            xmlXPathFreeContext(xpathContext);
        xmlFreeDoc(doc);
    }
    DocumentHolder(const DocumentHolder &) = delete;
    DocumentHolder &operator=(const DocumentHolder &) = delete;

    xmlDocPtr doc;
    // Made on first use and kept: a new context registers every XPath function again, which cost
    // more than the evaluation itself on list replies. Evaluations take turns on it.
    xmlXPathContextPtr xpathContext = nullptr;
    std::mutex xpathLock;
};
