#pragma once

#include "service/XMLNode.h"

#include <QByteArray>
#include <QString>

class DiscItem;
class MovieItem;
class SerieItem;
class EpisodeItem;

// One element met while a reply is read without a tree; valid only during the call.
struct XMLStreamElement {
    const char *name = nullptr;
    // The element's namespace; null when it has none (the only elements a path step without a
    // prefix matches).
    const char *uri = nullptr;
    int attributeCount = 0;
    // libxml2's form: five pointers per attribute (name, prefix, URI, value, value end).
    const unsigned char **attributes = nullptr;

    // Every attribute without a namespace, in document order, with its value as the tree gives it.
    template <class Visit> void forEachAttribute(Visit visit) const
    {
        for (int i = 0; i < attributeCount; ++i) {
            const unsigned char **a = attributes + 5 * i;
            if (!a[2])
                visit(reinterpret_cast<const char *>(a[0]), attributeValue(a[3], a[4]));
        }
    }
    static QString attributeValue(const unsigned char *begin, const unsigned char *end);
};

// Receives a reply's elements in document order.
class XMLStreamHandler {
public:
    virtual ~XMLStreamHandler() = default;
    virtual void startElement(const XMLStreamElement &element) = 0;
    virtual void endElement() = 0;
    // Text and CDATA directly inside the element last started, in pieces.
    virtual void characters(const char *, int) {}
};

// A parsed reply of the title service or of the home equipment. The document is itself a node,
// so the readers take absolute paths on it.
//
// Replies come from outside: they are read as UTF-8 whatever they declare, strictly (a reply
// that is not well-formed or has a document type is refused whole), without network access,
// entity substitution or DTD loading, and anything larger than maxReplySize is refused.
class XMLDocument : public XMLNode {
public:
    static constexpr qsizetype maxReplySize = 64 * 1024 * 1024;

    XMLDocument() = default;
    static platform::Result<XMLDocument> fromData(const QByteArray &data);
    // The same reading, under the same rules and with the same errors, in one pass that hands
    // the elements to the handler and builds no tree: for large replies read once.
    static platform::Status streamData(const QByteArray &data, XMLStreamHandler &handler);

    // The root element; null when the document has none.
    XMLNode rootElement() const;
    // The document's text form, for log lines.
    QString xmlString() const;

    // Fills copy a load reply into a record's data. The flags pick the sections read; every
    // field a section knows is replaced or removed. On an error (an XPath that cannot be
    // evaluated, or a requested section missing from the reply) the record keeps its data.
    platform::Status fillDiscTitle(DiscItem &item, bool withTitleData, bool personalData,
                                   bool coversURLs) const;
    platform::Status fillMovieItem(MovieItem &item, bool withTitleData, bool personalData,
                                   bool coversURLs) const;
    platform::Status fillSerie(SerieItem &item, bool withTitleData, bool personalData,
                               bool coversURLs) const;
    platform::Status fillEpisode(EpisodeItem &item, bool withTitleData, bool personalData,
                                 bool coversURLs) const;

    static QString discTitleXPath() { return QStringLiteral("/Response/Title"); }
    static QString discTitlePersonalXPath() { return QStringLiteral("/Response/PersonalData"); }
    static QString discTitleCoversXPath() { return QStringLiteral("/Response/Title/Covers"); }
    static QString movieItemXPath() { return QStringLiteral("/Response/Movie"); }
    static QString movieItemPersonalXPath() { return QStringLiteral("/Response/Personal"); }
    static QString movieItemPostersXPath() { return QStringLiteral("/Response/Movie/Posters"); }
    static QString serieXPath() { return QStringLiteral("/Response/Serie"); }
    static QString seriePersonalXPath() { return QStringLiteral("/Response/SeriesPersonal"); }
    static QString serieCommonPersonalXPath() { return QStringLiteral("/Response/Personal"); }
    static QString seriePostersXPath() { return QStringLiteral("/Response/Serie/Posters"); }
    static QString lastEpisodeChangeTimestampsXPath()
    {
        return QStringLiteral("/Response/LatestEpisodeChanges");
    }
    static QString episodeXPath() { return QStringLiteral("/Response/Episode"); }
    static QString episodePersonalXPath() { return QStringLiteral("/Response/EpisodePersonal"); }
    static QString episodeImagesXPath() { return QStringLiteral("/Response/Episode/Images"); }
};
