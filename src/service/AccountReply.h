#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

// Reading the attribute dictionaries of account replies.
class AccountReply {
public:
    // The value as a decimal integer; 0 when missing or not a decimal integer.
    static qint64 integerValue(const QVariantMap &reply, const QString &key);
    // The same, but none when missing or not a decimal integer.
    static std::optional<qint64> optionalIntegerValue(const QVariantMap &reply, const QString &key);
    // The value when it is a text, else a null text.
    static QString textValue(const QVariantMap &reply, const QString &key);
    // TitleCount + SeriesCount + MovieCount of a "CheckCollection" reply.
    static qint64 collectionItemsCount(const QVariantMap &reply);
    // What a log line may tell of a reply: its kind and keys, never its values (user names,
    // counts and e-mail addresses stay out of the log).
    static QString describeForLog(const QVariant &reply);
};
