#pragma once

#include "service/XMLDocument.h"

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

// A reply document travels in a QVariant when a command has no parser.
Q_DECLARE_METATYPE(XMLDocument)

// A parser that reads the reply bytes in one pass and builds no tree, for the large replies.
class ReplyStreamParser : public XMLStreamHandler {
public:
    virtual QVariant result() = 0;
};

// The reply parsers the command table names ("parseCollectionItems:"), each turning a checked
// reply document into the command's result. Parsers register under their table names; the
// small common parsers are registered from the start.
class ReplyParserRegistry {
public:
    using Parser = std::function<QVariant(const XMLDocument &)>;

    static void registerParser(const QString &name, Parser parser);
    static bool contains(const QString &name);
    // A null function for an unknown name.
    static Parser parser(const QString &name);
    static QStringList names();

    // A parser may also have a stream form, which requests then use in its place; the two give
    // the same results.
    using StreamParser = std::function<std::unique_ptr<ReplyStreamParser>()>;
    static void registerStreamParser(const QString &name, StreamParser parser);
    // A null function when the name has no stream form.
    static StreamParser streamParser(const QString &name);
};
