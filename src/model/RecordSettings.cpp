#include "model/RecordSettings.h"

#include "platform/foundation/SettingsStore.h"

bool RecordSettings::preferOriginalTitle()
{
    return value(QStringLiteral("kPreferOriginalTitle")).toBool();
}

bool RecordSettings::dontUseSort()
{
    return value(QStringLiteral("DontUseSort")).toBool();
}

qint64 RecordSettings::tvSeriesOnDisc()
{
    return value(QStringLiteral("dTVSeriesOnDisc")).toLongLong();
}

bool RecordSettings::watchedOptionExtended()
{
    return value(QStringLiteral("WatchedOptionExtended")).toBool();
}

QVariant RecordSettings::value(const QString &key)
{
    return platform::SettingsStore::standard().value(key);
}
