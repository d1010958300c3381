#pragma once

#include "platform/foundation/Error.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace platform {

// Texts shown to the user come from string tables in the resource tree:
// strings/<language>/<Table>.strings, each line `"key" = "value";`. English is the base
// language. A key that no table translates is returned as it is.
QString localized(const QString &key, const QString &table = QStringLiteral("Localizable"));
// The same for a key written in the code (UTF-8).
inline QString localized(const char *key)
{
    return localized(QString::fromUtf8(key));
}

// The language whose tables are searched first ("de", "pt-BR", ...). An empty text restores
// the system's language.
void setPreferredLanguage(const QString &language);
QString preferredLanguage();

// Fills the "%@" places of a localized format in order; an argument's own "%@" stays as it is.
QString withArguments(QString format, const QStringList &arguments);

// Forgets loaded tables, so the next lookup reads the files again.
void resetLocalizationCache();

// Parses the text of one string table; an error names the line that is malformed.
Result<QHash<QString, QString>> parseStringsTable(const QString &text);

} // namespace platform
