/*
 * Builds an element by moving its name, text and attributes in.
 */
#include "contribution/XMLBuilderElement.h"

XMLBuilderElement::XMLBuilderElement(QString name, QString text, Attributes attributes)
    : m_name(std::move(name)), m_text(std::move(text)), m_attributes(std::move(attributes))
{
}
