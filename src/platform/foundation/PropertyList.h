#pragma once

#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QVariant>

namespace platform {

// XML property lists, read and written through libxml2, as QVariant trees:
// dict -> QVariantMap, array -> QVariantList, string -> QString, integer -> qint64,
// real -> double, true/false -> bool, date -> QDateTime (UTC), data -> QByteArray.
class PropertyList {
public:
    static inline const QString errorDomain = QStringLiteral("PropertyList");
    enum ErrorCode : qint64 {
        FileUnreadable = 1,   // missing file or resource, or an I/O error
        Malformed = 2,        // not XML, or XML that is not a property list
        UnsupportedValue = 3, // a value a property list cannot hold (writing)
        FileUnwritable = 4,
    };

    static Result<QVariant> fromData(const QByteArray &xml);
    static Result<QVariant> readFile(const QString &path);
    // Reads the bundle resource "name" with type "plist" (see Bundle::pathForResource).
    static Result<QVariant> readResource(const QString &name);

    static Result<QByteArray> toData(const QVariant &value);
    static Status writeFile(const QVariant &value, const QString &path); // atomic replace

    // The value as a property list holds it: integers of any width become qint64, float
    // becomes double, QDate becomes a UTC QDateTime, QStringList and QVariantHash become
    // QVariantList and QVariantMap, recursively. An error names a value no property list can
    // hold (a null, an invalid date, an unknown type, an unsigned integer past qint64).
    static Result<QVariant> normalized(const QVariant &value);
};

} // namespace platform
