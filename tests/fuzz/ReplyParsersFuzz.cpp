/*
 * Feeds one fuzzer input through the code that reads service replies. Bytes that do not parse end
 * the run early; a document that does goes to four error checkers, then to each registered reply
 * parser, and last into the fill methods of four model types. The values read are dropped, as a
 * crash is what is looked for. Stream parsers have to meet one more condition: their reading must
 * succeed and agree with the tree reader on the head.
 */
#include "FuzzEnvironment.h"

#include "model/DiscItem.h"
#include "model/EpisodeItem.h"
#include "model/MovieItem.h"
#include "model/SerieItem.h"
#include "service/ReplyParserRegistry.h"
#include "service/ReplyValidator.h"
#include "service/XMLDocument.h"

#include <QByteArray>
#include <cstdlib>

// Any reply bytes: the document reader refuses them or every checker, reply parser and fill
// reads the document without crashing.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    filvano::fuzz::prepareEnvironment();
    const QByteArray bytes = filvano::fuzz::bytes(data, size);
    const auto document = XMLDocument::fromData(bytes);
    if (!document.ok())
        return 0;
    const XMLDocument &reply = document.value();
    ReplyValidator::parseResponseError(reply);
    ReplyValidator::parseResponseErrorWithEmptyStatus(reply);
    ReplyValidator::parseUserValidationError(reply);
    ReplyValidator::parseDetailedServerError(reply);
    for (const QString &name : ReplyParserRegistry::names()) {
        ReplyParserRegistry::parser(name)(reply);
        // A stream form reads what the tree reader read, with the same head.
        if (const auto makeStreamParser = ReplyParserRegistry::streamParser(name)) {
            const auto parser = makeStreamParser();
            ReplyHeadReader reader(*parser);
            // Aborting makes the fuzzer keep the input. The heads are compared, but the result
            // taken below is not.
            if (!XMLDocument::streamData(bytes, reader).ok() || !(reader.head() == ReplyValidator::headOf(reply)))
                std::abort();
            parser->result();
        }
    }

    const QString id = QStringLiteral("1001");
    // Two passes with new items, so the fills run with two of their flags on and then off; the
    // flag between them stays true.
    for (const bool all : {true, false}) {
        auto disc = DiscItem::discTitleWithServiceId(id);
        reply.fillDiscTitle(*disc, all, true, all);
        auto movie = MovieItem::movieItemWithServiceId(id);
        reply.fillMovieItem(*movie, all, true, all);
        auto serie = SerieItem::serieWithServiceId(id);
        reply.fillSerie(*serie, all, true, all);
        auto episode = EpisodeItem::episodeWithServiceId(id);
        reply.fillEpisode(*episode, all, true, all);
    }
    return 0;
}
