#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

// The Apple ID data kept for a later sign-in attempt of the same user. Stored as the JSON
// object {"userID", "fullName", "email"}; all three members are required.
struct AppleIDItem {
    QString userID;
    QString fullName;
    QString email;

    bool operator==(const AppleIDItem &other) const = default;

    QJsonObject toJson() const;
    static std::optional<AppleIDItem> fromJson(const QJsonObject &json);
};
