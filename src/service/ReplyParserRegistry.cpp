/*
 * Keeps two process-wide tables behind one read-write lock, one from a name to a document parser,
 * the other from a name to a maker of stream parsers. Registration writes straight to the tables,
 * while a lookup first makes sure, once, that the title parsers have been added. Parser lookups
 * return a copy of the stored function, so the caller runs it after the lock is released.
 */
#include "service/ReplyParserRegistry.h"

#include "service/CommonReplyParsers.h"
#include "service/MainXMLParser.h"

#include <QHash>
#include <QReadWriteLock>
#include <mutex>

namespace {

struct Registry {
    QReadWriteLock lock;
    QHash<QString, ReplyParserRegistry::Parser> parsers;
    QHash<QString, ReplyParserRegistry::StreamParser> streamParsers;

    // Runs while the static in registry() is being initialised, so it fills the table directly;
    // calling registerParser() here would enter that initialisation again. The trailing colon is
    // part of each key: "parseTrailer" does not match "parseTrailer:".
    Registry()
    {
        using P = CommonReplyParsers;
        parsers.insert(QStringLiteral("parseResponseAtributes:"),
                       [](const XMLDocument &d) { return P::parseResponseAtributes(d); });
        parsers.insert(QStringLiteral("parseCollectionSettings:"),
                       [](const XMLDocument &d) { return QVariant(P::parseCollectionSettings(d)); });
        parsers.insert(QStringLiteral("parseNewsletterSettings:"),
                       [](const XMLDocument &d) { return QVariant(P::parseNewsletterSettings(d)); });
        parsers.insert(QStringLiteral("parseMessages:"),
                       [](const XMLDocument &d) { return QVariant(P::parseMessages(d)); });
        parsers.insert(QStringLiteral("parseTVSeriesLastEpisodeChangeTimestamps:"),
                       [](const XMLDocument &d) { return QVariant(P::parseTVSeriesLastEpisodeChangeTimestamps(d)); });
        parsers.insert(QStringLiteral("parseTrailer:"),
                       [](const XMLDocument &d) { return QVariant(P::parseTrailer(d)); });
        parsers.insert(QStringLiteral("parsePerson:"),
                       [](const XMLDocument &d) { return QVariant(P::parsePerson(d)); });
        parsers.insert(QStringLiteral("parseSearchBackdrop:"),
                       [](const XMLDocument &d) { return QVariant(P::parseSearchBackdrop(d)); });
    }
};

Registry &registry()
{
    static Registry instance;
    return instance;
}

// The title parsers register themselves through registerParser, so they join after the
// registry exists.
Registry &completeRegistry()
{
    Registry &r = registry();
    static std::once_flag once;
    // Callers must not hold the lock yet, because the title parsers take it for writing in
    // registerParser(). Other threads wait here until that registration has ended.
    std::call_once(once, [] { MainXMLParser::registerReplyParsers(); });
    return r;
}

} // namespace

// Uses registry() because completeRegistry() would enter its own call_once again from here. A name
// already present gets the new parser.
void ReplyParserRegistry::registerParser(const QString &name, Parser parser)
{
    Registry &r = registry();
    QWriteLocker lock(&r.lock);
    r.parsers.insert(name, std::move(parser));
}

bool ReplyParserRegistry::contains(const QString &name)
{
    Registry &r = completeRegistry();
    QReadLocker lock(&r.lock);
    return r.parsers.contains(name);
}

ReplyParserRegistry::Parser ReplyParserRegistry::parser(const QString &name)
{
    Registry &r = completeRegistry();
    QReadLocker lock(&r.lock);
    return r.parsers.value(name);
}

QStringList ReplyParserRegistry::names()
{
    Registry &r = completeRegistry();
    QReadLocker lock(&r.lock);
    return r.parsers.keys();
}

// Names held only in this table are not reported by contains() or names().
void ReplyParserRegistry::registerStreamParser(const QString &name, StreamParser parser)
{
    Registry &r = registry();
    QWriteLocker lock(&r.lock);
    r.streamParsers.insert(name, std::move(parser));
}

ReplyParserRegistry::StreamParser ReplyParserRegistry::streamParser(const QString &name)
{
    Registry &r = completeRegistry();
    QReadLocker lock(&r.lock);
    return r.streamParsers.value(name);
}
