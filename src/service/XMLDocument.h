#pragma once

#include "xml/XMLTree.h"

#include <QByteArray>
#include <QString>
#include <utility>

class DiscItem;
class MovieItem;
class SerieItem;
class EpisodeItem;

// A reply of the title service as the record fills read it: the parsed tree with the readers
// that copy a load reply into a record.
class XMLDocument : public XMLTree {
public:
    XMLDocument() = default;
    explicit XMLDocument(XMLTree tree) : XMLTree(std::move(tree)) {}
    // XMLTree::fromData, as a reply.
    static platform::Result<XMLDocument> fromData(const QByteArray &data);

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
