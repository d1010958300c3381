#pragma once

#include "service/XMLDocument.h"

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <functional>

// A reply document travels in a QVariant when a command has no parser.
Q_DECLARE_METATYPE(XMLDocument)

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
};
