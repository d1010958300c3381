/*
 * Looks up configured addresses, the environment before the property list, and fills in the
 * language.
 */
#include "settings/ShellConfiguration.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/PropertyList.h"

#include <QUrl>
#include <QVariantMap>

QString ShellConfiguration::value(const char *variable, const QString &key)
{
    const QByteArray fromEnvironment = qgetenv(variable);
    // A variable set to nothing counts as unset.
    if (!fromEnvironment.isEmpty())
        return QString::fromUtf8(fromEnvironment);
    const auto configuration = platform::PropertyList::readResource(QStringLiteral("ServiceConfiguration"));
    // An unreadable list or a missing key gives an empty text, not an error.
    return configuration.ok() ? configuration.value().toMap().value(key).toString() : QString();
}

QString ShellConfiguration::addressWithLanguage(const QString &address)
{
    // The language goes in as one path segment or query value; it can never change more.
    const QString language = QString::fromLatin1(QUrl::toPercentEncoding(platform::localized(QStringLiteral("1033"))));
    QString filled = address;
    // Every "%@" is replaced; an address without one comes back unchanged.
    return filled.replace(QStringLiteral("%@"), language);
}
