#pragma once

#include "platform/foundation/Error.h"
#include "service/XMLDocument.h"

#include <QVariantList>
#include <QVariantMap>

// The small reply parsers: each reads one reply into plain values and leaves out what is
// missing.
class CommonReplyParsers {
public:
    static inline const QString duneErrorDomain = QStringLiteral("kFVDuneErrorDomain");
    static inline const QString fullResponseKey = QStringLiteral("FVXMLParserFullResponce");

    // The root's own text, its non-empty attributes and the lists "TitleList", "TVSeriesList"
    // and "MoviesList"; an invalid QVariant when there is no Response element.
    static QVariant parseResponseAtributes(const XMLDocument &document);
    // The player's parameters; a failed command also sets *error (the map is returned anyway).
    static QVariantMap parseDuneResponse(const XMLDocument &document, bool withResponse,
                                         platform::Error *error);
    static QVariantMap parseCollectionSettings(const XMLDocument &document);
    static QVariantMap parseTVSeriesLastEpisodeChangeTimestamps(const XMLDocument &document);
    static QVariantMap parseNewsletterSettings(const XMLDocument &document);
    static QVariantMap parseTrailer(const XMLDocument &document);
    static QVariantMap parsePerson(const XMLDocument &document);
    static QVariantList parseSearchBackdrop(const XMLDocument &document);
    static QVariantList parseMessages(const XMLDocument &document);
};
