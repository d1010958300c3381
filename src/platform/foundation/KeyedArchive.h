#pragma once

#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QVariant>

namespace platform {

// Archives value trees as bytes, for settings that hold archived objects. The tree may hold
// bool, integers (read back as qint64), double, QString, QDateTime (read back in UTC),
// QByteArray, lists, maps, the null marker QVariant::fromValue(nullptr) and invalid QVariants.
class KeyedArchive {
public:
    static inline const QString errorDomain = QStringLiteral("KeyedArchive");
    enum ErrorCode : qint64 { Unreadable = 1 };

    // Empty bytes (and a log line) for a tree holding any other type.
    static QByteArray archive(const QVariant &tree);
    // An error for anything archive() did not make: wrong header, truncated or garbled bytes.
    static Result<QVariant> unarchive(const QByteArray &data);
};

} // namespace platform
