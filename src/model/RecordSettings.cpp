/*
 * Reads the settings from two sources: flags and a number from the user defaults, language and
 * country from the title defaults. Nothing is cached here, so each call asks its source again.
 */
#include "model/RecordSettings.h"

#include "settings/TitleDefaultsSettings.h"
#include "settings/UserDefaultsManager.h"

namespace {

// A flag that has no value counts as off.
bool flag(const QString &key)
{
    return UserDefaultsManager::sharedManager().value<bool>(key).value_or(false);
}

} // namespace

bool RecordSettings::preferOriginalTitle()
{
    return flag(QStringLiteral("kPreferOriginalTitle"));
}

bool RecordSettings::dontUseSort()
{
    return flag(QStringLiteral("DontUseSort"));
}

qint64 RecordSettings::tvSeriesOnDisc()
{
    return UserDefaultsManager::sharedManager().value<qint64>(QStringLiteral("dTVSeriesOnDisc")).value_or(0);
}

bool RecordSettings::watchedOptionExtended()
{
    return flag(QStringLiteral("WatchedOptionExtended"));
}

QString RecordSettings::settingsLanguageCode()
{
    // Without a "code" entry the value is invalid and its string empty, so no test is needed.
    return TitleDefaultsSettings::shared().settingsLanguage().value(QStringLiteral("code")).toString();
}

QString RecordSettings::settingsCountryName()
{
    return TitleDefaultsSettings::shared().settingsCountry().value(QStringLiteral("name")).toString();
}
