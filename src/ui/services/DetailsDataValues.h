#pragma once

#include "model/PersonalFieldValues.h"
#include "platform/foundation/Localization.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

// Reading a record's data the way every details row builder does: a value of another type than
// the one expected counts as missing.
namespace DetailsDataValues {

inline bool isNumber(const QVariant &value)
{
    return isNumberValue(value);
}

inline bool isInteger(const QVariant &value)
{
    return isIntegerValue(value);
}

inline std::optional<QString> text(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

// A text that is not empty, or none.
inline std::optional<QString> nonEmptyText(const QVariant &value)
{
    auto result = text(value);
    if (result && result->isEmpty())
        return std::nullopt;
    return result;
}

// The dictionaries of a list; entries of another type are skipped.
inline QList<QVariantMap> dictionaries(const QVariant &value)
{
    QList<QVariantMap> entries;
    if (value.typeId() != QMetaType::QVariantList)
        return entries;
    const QVariantList list = value.toList();
    entries.reserve(list.size());
    for (const QVariant &entry : list)
        if (entry.typeId() == QMetaType::QVariantMap)
            entries.append(entry.toMap());
    return entries;
}

// The text "name" of each dictionary of a list, in list order.
inline QStringList names(const QList<QVariantMap> &entries, const QString &key = QStringLiteral("name"))
{
    QStringList result;
    for (const QVariantMap &entry : entries)
        if (auto name = text(entry.value(key)))
            result.append(*name);
    return result;
}

// A fixed text of the default string table.
inline QString tr(const char *key)
{
    return platform::localized(QString::fromUtf8(key));
}

// A stored name (genre, country, audio format ...) through the "Database" table, the name
// itself being key and default.
inline QString lookupName(const QString &name)
{
    return platform::localized(name, QStringLiteral("Database"));
}

// "1 Disc Title", "3 Disc Titles".
inline QString countText(qint64 count, const char *singular, const char *plural)
{
    return QString::number(count) + QLatin1Char(' ') + tr(count == 1 ? singular : plural);
}

} // namespace DetailsDataValues
