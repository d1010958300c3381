#pragma once

#include <QByteArray>
#include <functional>
#include <libxml/xmlwriter.h>

namespace platform {

// A UTF-8 XML document written into memory: `body` writes its elements between the document's
// start and end. Empty when libxml2 cannot make the writer.
QByteArray writeXmlDocument(const std::function<void(xmlTextWriterPtr writer)> &body);

} // namespace platform
