/*
 * Loads the bundled command table on first use and serves lookups from that one read-only copy.
 */
#include "service/APICommandTable.h"

#include "platform/foundation/PropertyList.h"

#include <QtGlobal>

const QVariantMap &APICommandTable::commands()
{
    static const QVariantMap table = [] {
        const auto read = platform::PropertyList::readResource(QStringLiteral("APICommands"));
        // The command table is a bundled resource.
        if (!read.ok() || read.value().typeId() != QMetaType::QVariantMap)
            qFatal("APICommands.plist not found");
        return read.value().toMap();
    }();
    return table;
}

// An unknown command gives no value, whereas an entry that is not a map gives an empty one. The
// result is a copy the caller may change.
std::optional<QVariantMap> APICommandTable::entry(const QString &command)
{
    const auto &table = commands();
    const auto it = table.constFind(command);
    if (it == table.constEnd())
        return std::nullopt;
    return it.value().toMap();
}

QStringList APICommandTable::commandNames()
{
    return commands().keys();
}
