/*
 * Answers what a button tag stands for, from a key table read on first use and shared by all
 * callers. The name, selector and repeat lookups all end in entryForTag(), which works on a copy
 * of the table, so the mutex is held just while loading, replacing or copying it.
 */
#include "remote/KeySender.h"

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Log.h"
#include "remote/FVRemoteDevicesTracker.h"

#include <QMutex>
#include <QMutexLocker>
#include <QVariantList>
#include <optional>

namespace {

QMutex &tableMutex()
{
    static QMutex mutex;
    return mutex;
}

std::optional<QVariantMap> &table()
{
    static std::optional<QVariantMap> keys;
    return keys;
}

QVariantMap entryForTag(const QString &array, int tag)
{
    QVariantMap found;
    for (const QVariant &entry : KeySender::remoteKeys().value(array).toList()) {
        const QVariantMap map = entry.toMap();
        // The contains() test matters for tag 0: an entry without a tag would convert to 0 and
        // match it.
        if (map.contains(QStringLiteral("tag")) && map.value(QStringLiteral("tag")).toLongLong() == tag)
            found = map;
    }
    return found;
}

} // namespace

QVariantMap KeySender::remoteKeys()
{
    // The lock spans the load and the copy, so two threads cannot both load. The mutex is not
    // recursive: nothing called below may come back to remoteKeys().
    QMutexLocker lock(&tableMutex());
    if (!table()) {
        const auto read = platform::PropertyList::readResource(QStringLiteral("KeySender"));
        if (!read.ok())
            platform::logLine(QStringLiteral("KeySender.plist not readable: ") + read.error().toString());
        // A failed read is stored as an empty table and not tried again until setRemoteKeys()
        // resets it.
        table() = read.ok() ? read.value().toMap() : QVariantMap();
    }
    return *table();
}

void KeySender::setRemoteKeys(const QVariant &keys)
{
    QMutexLocker lock(&tableMutex());
    if (keys.isValid())
        table() = keys.toMap();
    else
        table().reset();
}

QVariantMap KeySender::wmcKeyInfoForTag(int tag)
{
    return entryForTag(QStringLiteral("wmcKeys"), tag);
}

QVariantMap KeySender::duneKeyInfoForTag(int tag)
{
    return entryForTag(QStringLiteral("duneKeys"), tag);
}

QString KeySender::wmcKeyNameForTag(int tag)
{
    return wmcKeyInfoForTag(tag).value(QStringLiteral("name")).toString();
}

QString KeySender::duneIrCodeForTag(int tag)
{
    return duneKeyInfoForTag(tag).value(QStringLiteral("name")).toString();
}

QString KeySender::customButtonNameForTag(int tag)
{
    if (tag < customButtonTagBase)
        return {};
    const std::optional<RemoteModel> current = FVRemoteDevicesTracker::sharedTracker().currentServer();
    if (!current || !current->customButtons())
        return {};
    const QVariantList buttons = *current->customButtons();
    // Tag 100002 gives index 2, the third button.
    const int index = tag % customButtonTagBase;
    if (index >= buttons.size())
        return {};
    return buttons.at(index).toMap().value(QStringLiteral("Name")).toString();
}

QString KeySender::selectorNameForTag(int tag)
{
    // The media-center entry wins when both tables have the tag, even if it names no selector and
    // the default is used.
    for (const QVariantMap &entry : {wmcKeyInfoForTag(tag), duneKeyInfoForTag(tag)}) {
        if (!entry.isEmpty())
            return entry.value(QStringLiteral("selector"), QStringLiteral("keyPressed:")).toString();
    }
    return QStringLiteral("keyPressed:");
}

bool KeySender::keyShouldBeRepeated(int tag)
{
    const QVariantMap wmc = wmcKeyInfoForTag(tag);
    if (!wmc.isEmpty())
        return wmc.value(QStringLiteral("repeat")).toBool();
    return duneKeyInfoForTag(tag).value(QStringLiteral("repeat")).toBool();
}
