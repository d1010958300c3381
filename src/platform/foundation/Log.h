#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <string>
#include <type_traits>

namespace platform {

// Plain console lines, no levels. Every line passes a scrubber that removes the credentials
// of any URL in it and the values of secret-looking "name=value" pairs.
using LogSink = std::function<void(const QString &line)>;

// Replaces where lines go (stderr by default); an empty sink restores stderr.
void setLogSink(LogSink sink);
void logLine(const QString &line);

// A URL fit for a log: no user name or password, and "***" as the value of every query
// parameter whose name looks secret.
QString redactUrl(const QUrl &url);
QString redactUrl(const QString &url);
// The names of the parameters only, never their values: "{password, username}".
QString redactParameters(const QVariantMap &parameters);
// True for names of credentials: passwords, tokens, secrets, keys, check codes, user names.
bool isSecretParameterName(const QString &name);
// What logLine does to each line before it is written.
QString scrubLogLine(const QString &line);

namespace logging {

// Substitutes each printf-like directive ("%@", "%d", "%lu", "%.1f", "%x", "%s", ...) in
// order with the next argument; "%%" is a percent sign. A directive without an argument is
// kept as it is.
QString format(const char *format, const QVariantList &arguments);

template <typename T>
QVariant argument(const T &value)
{
    if constexpr (std::is_convertible_v<const T &, const char *>) {
        const char *text = value;
        return text ? QString::fromUtf8(text) : QVariant();
    } else if constexpr (std::is_same_v<T, std::string>) {
        return QString::fromStdString(value);
    } else if constexpr (std::is_enum_v<T>) {
        return QVariant::fromValue(qint64(value));
    } else if constexpr (std::is_same_v<T, QVariant>) {
        return value;
    } else {
        return QVariant::fromValue(value);
    }
}

} // namespace logging

template <typename... Args>
QString logFormat(const char *format, const Args &...args)
{
    return logging::format(format, QVariantList{logging::argument(args)...});
}

// logf("Running req cmd=%@ params=%@ post data=%lu", cmd, redactParameters(params), size)
template <typename... Args>
void logf(const char *format, const Args &...args)
{
    logLine(logFormat(format, args...));
}

} // namespace platform
