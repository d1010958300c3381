/*
 * Converts the item to and from a JSON object; both directions must use the same three key names.
 */
#include "settings/AppleIDItem.h"

QJsonObject AppleIDItem::toJson() const
{
    return QJsonObject{{QStringLiteral("userID"), userID},
                       {QStringLiteral("fullName"), fullName},
                       {QStringLiteral("email"), email}};
}

std::optional<AppleIDItem> AppleIDItem::fromJson(const QJsonObject &json)
{
    const QJsonValue userID = json.value(QStringLiteral("userID"));
    const QJsonValue fullName = json.value(QStringLiteral("fullName"));
    const QJsonValue email = json.value(QStringLiteral("email"));
    // A missing key, a null or a number is not a string and rejects the whole item, while an empty
    // string is accepted.
    if (!userID.isString() || !fullName.isString() || !email.isString())
        return std::nullopt;
    return AppleIDItem{userID.toString(), fullName.toString(), email.toString()};
}
