/*
 * Writes the form values of a user-made title as XML in two steps. xmlTagsDict() selects the
 * values that are set and fixes their order; xmlData() walks that list and writes each entry.
 * Discs, ParentalRating and Inherited get a structure of their own, while the rest become simple
 * text elements. Texts pass through xmlChar(), whose buffers come from libxml2's allocator and are
 * released through XmlFree.
 */
#include "contribution/CreateTitleDocument.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/XmlDocumentWriter.h"
#include "settings/Toolbox.h"

#include <QDateTime>
#include <libxml/encoding.h>
#include <libxml/xmlmemory.h>
#include <libxml/xmlwriter.h>

#include <algorithm>

namespace CreateTitleDocument {

namespace {

using Tag = QPair<QString, QVariant>;

QString entryName(const QVariant &entry)
{
    // A value that is not a map reads as an empty one, so the result is an empty text and the
    // caller leaves the tag out.
    return entry.toMap().value(QStringLiteral("name")).toString();
}

const ::xmlChar *raw(const char *text)
{
    // Only the pointer type changes: the bytes must already be UTF-8, and the caller's buffer must
    // outlive the use.
    return reinterpret_cast<const ::xmlChar *>(text);
}

// The converted text, or the empty text when the conversion failed (already logged): the
// element is then written empty rather than left out.
const ::xmlChar *orEmpty(const XmlText &text)
{
    return text ? text.get() : raw("");
}

} // namespace

void XmlFree::operator()(::xmlChar *buffer) const
{
    // Memory from xmlMalloc and xmlRealloc has to go back through xmlFree; the default deleter
    // would use the wrong allocator.
    xmlFree(buffer);
}

QList<QPair<QString, QVariant>> xmlTagsDict(const QVariantMap &dataToSend)
{
    QList<Tag> tags;
    // For values stored directly under the tag. toString() also turns numbers into text, so a year
    // stored as 1999 is written as "1999".
    const auto text = [&](const QString &element, const char *tag) {
        const QString value = dataToSend.value(QLatin1String(tag)).toString();
        if (!value.isEmpty())
            tags.append({element, value});
    };
    // For values stored as a map, of which only the "name" entry is sent.
    const auto name = [&](const QString &element, const char *tag) {
        const QString value = entryName(dataToSend.value(QLatin1String(tag)));
        if (!value.isEmpty())
            tags.append({element, value});
    };

    const QString barcode = dataToSend.value(QStringLiteral("barcode")).toString();
    // The one element that does not depend on its value being set.
    tags.append({QStringLiteral("Barcode"), barcode.isEmpty() ? QStringLiteral("000000000000") : barcode});
    name(QStringLiteral("Type"), "type");
    name(QStringLiteral("Country"), "country");
    text(QStringLiteral("LocalTitle"), "title");
    text(QStringLiteral("OriginalTitle"), "ortitle");
    text(QStringLiteral("SortTitle"), "sorttitle");
    text(QStringLiteral("Edition"), "edition");
    text(QStringLiteral("AspectRatio"), "asprat");
    text(QStringLiteral("VideoStandard"), "vidstd");
    text(QStringLiteral("ProductionYear"), "year");
    const QDateTime releaseDate = dataToSend.value(QStringLiteral("reldate")).toDateTime();
    if (releaseDate.isValid())
        tags.append({QStringLiteral("ReleaseDate"), Toolbox::serviceStringWithDate(releaseDate)});
    text(QStringLiteral("RunningTime"), "runtime");
    text(QStringLiteral("Description"), "desc");
    text(QStringLiteral("ExtraFeatures"), "extra");
    // Presence of "from" decides, not its value, so a rating of 0 is still sent.
    const QVariantMap rating = dataToSend.value(QStringLiteral("parrate")).toMap();
    if (rating.contains(QStringLiteral("from")))
        tags.append({QStringLiteral("ParentalRating"), rating.value(QStringLiteral("from"))});
    const QString number = dataToSend.value(QStringLiteral("colnum")).toString();
    // Text that is not a number converts to 0, so "abc", "0" and "-3" are all left out. The
    // original text is what gets stored, not the converted number.
    if (number.toLongLong() > 0)
        tags.append({QStringLiteral("CollectionNumber"), number});
    name(QStringLiteral("Group"), "group");
    text(QStringLiteral("IMDB"), "imdb");
    // A stored false is sent too; only a missing "value" leaves the tag out.
    const QVariantMap inheritance = dataToSend.value(QStringLiteral("isPersonsInherited")).toMap();
    if (inheritance.contains(QStringLiteral("value")))
        tags.append({QStringLiteral("Inherited"), inheritance.value(QStringLiteral("value")).toBool()});
    // Just the count at this point; xmlData() expands it into one element per disc.
    text(QStringLiteral("Discs"), "discs");
    return tags;
}

XmlText xmlChar(const QString &text)
{
    // Null and empty differ here: an empty text passes and yields a buffer holding only the
    // terminator.
    if (text.isNull())
        qFatal("No string provided");
    const QByteArray input = text.toUtf8();
    xmlCharEncodingHandlerPtr handler = xmlFindCharEncodingHandler("UTF-8");
    if (!handler) {
        platform::logLine(QStringLiteral("convertInput: no encoding handler found for '%1'\n").arg(QStringLiteral("UTF-8")));
        return nullptr;
    }
    const int size = int(input.size());
    // Room for twice the input plus the terminator. "Film" has 4 bytes, so 9 are reserved and, if
    // 4 come out, the buffer later shrinks to 5.
    XmlText out(static_cast<::xmlChar *>(xmlMalloc(size_t(size) * 2 + 1)));
    if (!out) {
        platform::logLine(QStringLiteral("convertInput: no memory\n"));
        return nullptr;
    }
    // Both lengths work in two directions: they go in as the space available and the bytes
    // offered, and come back as the bytes written and the bytes read.
    int outLength = size * 2;
    int consumed = size;
    // The UTF-8 handler may have no input function: the bytes are then already what the
    // writer takes.
    int result = 0;
    if (handler->input) {
        result = handler->input(out.get(), &outLength, raw(input.constData()), &consumed);
    } else {
        std::copy(input.cbegin(), input.cend(), out.get());
        outLength = size;
    }
    if (result < 0) {
        platform::logLine(QStringLiteral("convertInput: conversion wasn't successful.\n"));
        return nullptr;
    }
    // The handler can stop early without a negative result, so the bytes read are compared as
    // well; a partly converted text is refused.
    if (consumed < size) {
        platform::logLine(QStringLiteral("convertInput: conversion wasn't successful. Converted: %1 octets.\n").arg(consumed));
        return nullptr;
    }
    // On success the old block no longer belongs to out, so release() must come before reset(), or
    // it would be freed twice. On failure the old block is still valid and large enough, and is
    // kept.
    auto *shrunk = static_cast<::xmlChar *>(xmlRealloc(out.get(), size_t(outLength) + 1));
    if (shrunk) {
        out.release();
        out.reset(shrunk);
    }
    // Set after the resize; both block sizes leave a byte for it.
    out.get()[outLength] = 0;
    return out;
}

QByteArray xmlData(const QVariantMap &dataToSend)
{
    return platform::writeXmlDocument([&dataToSend](xmlTextWriterPtr writer) {
        xmlTextWriterStartElement(writer, raw("Title"));
        for (const auto &[element, value] : xmlTagsDict(dataToSend)) {
            if (element == QLatin1String("Discs")) {
                // A count that is zero, negative or not a number writes no Discs element at all. A
                // count of 2 writes two Disc elements with the names "Disc 1" and "Disc 2".
                const int discs = value.toString().toInt();
                if (discs <= 0)
                    continue;
                xmlTextWriterStartElement(writer, raw("Discs"));
                for (int disc = 1; disc <= discs; ++disc) {
                    xmlTextWriterStartElement(writer, raw("Disc"));
                    xmlTextWriterWriteFormatElement(writer, raw("Name"), "Disc %d", disc);
                    xmlTextWriterEndElement(writer);
                }
                xmlTextWriterEndElement(writer);
            } else if (element == QLatin1String("ParentalRating")) {
                xmlTextWriterStartElement(writer, raw("ParentalRating"));
                xmlTextWriterWriteFormatElement(writer, raw("Value"), "%d", value.toInt());
                xmlTextWriterEndElement(writer);
            } else if (element == QLatin1String("Inherited")) {
                // The tag's name becomes an attribute here: true gives a Persons element with
                // Inherited="1", false one with "0".
                xmlTextWriterStartElement(writer, raw("Persons"));
                const XmlText name = xmlChar(element);
                const XmlText flag = xmlChar(QString::number(int(value.toBool())));
                if (name)
                    xmlTextWriterWriteAttribute(writer, name.get(), orEmpty(flag));
                xmlTextWriterEndElement(writer);
            } else {
                // An element cannot be written without a name, so a failed conversion skips it,
                // whereas a failed value only leaves it empty.
                const XmlText name = xmlChar(element);
                if (!name)
                    continue;
                // The converted value is a temporary that lives until the end of this statement,
                // long enough for the writer to read it.
                xmlTextWriterWriteElement(writer, name.get(), orEmpty(xmlChar(value.toString())));
            }
        }
        xmlTextWriterEndElement(writer);
    });
}

} // namespace CreateTitleDocument
