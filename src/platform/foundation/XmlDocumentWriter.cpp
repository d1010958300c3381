/*
 * Runs a caller's function between the start and end of a libxml2 memory writer and returns the
 * result as bytes.
 */
#include "platform/foundation/XmlDocumentWriter.h"

#include <libxml/tree.h>

namespace platform {

QByteArray writeXmlDocument(const std::function<void(xmlTextWriterPtr writer)> &body)
{
    xmlBufferPtr buffer = xmlBufferCreate();
    if (!buffer)
        return {};
    xmlTextWriterPtr writer = xmlNewTextWriterMemory(buffer, 0);
    if (!writer) {
        xmlBufferFree(buffer);
        return {};
    }
    xmlTextWriterStartDocument(writer, "1.0", "UTF-8", nullptr);
    body(writer);
    xmlTextWriterEndDocument(writer);
    // Freeing the writer flushes it, so the buffer, which it does not own, is read and freed
    // afterwards.
    xmlFreeTextWriter(writer);
    const QByteArray bytes(reinterpret_cast<const char *>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    return bytes;
}

} // namespace platform
