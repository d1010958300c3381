#pragma once

#include <QString>

// Addresses of the help pages and the support mail: configuration values
// (resources/ServiceConfiguration.plist), each overridable by an environment variable.
namespace ShellConfiguration {
inline const char *helpAndSupportVariable = "FILVANO_HELP_URL";
inline const char *beginnersGuideVariable = "FILVANO_BEGINNERS_GUIDE_URL";
inline const char *supportEmailVariable = "FILVANO_SUPPORT_EMAIL";

// The value of the variable, else the configuration's value under `key`.
QString value(const char *variable, const QString &key);
// The address with the language's place ("%@") filled with the string table's "1033".
QString addressWithLanguage(const QString &address);
} // namespace ShellConfiguration
