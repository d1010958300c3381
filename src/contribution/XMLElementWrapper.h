#pragma once

#include "contribution/XMLBuilderElement.h"

// Carries one built element in the lists the record hooks return; it adds no behaviour.
class XMLElementWrapper {
public:
    explicit XMLElementWrapper(XMLBuilderElement element) : m_xmlElement(std::move(element)) {}
    XMLElementWrapper() = delete;

    const XMLBuilderElement &xmlElement() const { return m_xmlElement; }

private:
    XMLBuilderElement m_xmlElement;
};
