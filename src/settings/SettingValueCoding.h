#pragma once

#include "settings/RawCodable.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QVariant>
#include <optional>
#include <type_traits>

// How a typed settings item turns its value into a stored object and back. The rules are tried
// in order: texts, bytes and dates are stored unchanged; numbers and Booleans as number
// objects; raw-value types through their raw value; anything else with toJson() / fromJson()
// as the bytes of compact JSON. An empty optional stores nothing (the key is removed).
namespace settingcoding {

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {
    using Wrapped = T;
};

template <typename T>
constexpr bool isPlainObject = std::is_same_v<T, QString> || std::is_same_v<T, QByteArray>
    || std::is_same_v<T, QDateTime>;

// Values held as a number object.
template <typename T>
constexpr bool isNumberRepresentable = std::is_arithmetic_v<T>;

template <typename T, typename = void>
struct IsJsonCodable : std::false_type {};
template <typename T>
struct IsJsonCodable<T, std::void_t<decltype(std::declval<const T &>().toJson()),
                                    decltype(T::fromJson(std::declval<QJsonObject>()))>>
    : std::true_type {};

inline bool isNumberObject(const QVariant &stored)
{
    switch (stored.typeId()) {
    case QMetaType::Bool: case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
    case QMetaType::ULongLong: case QMetaType::Double: case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

template <typename T>
QVariant numberObject(T value)
{
    if constexpr (std::is_same_v<T, bool>)
        return QVariant(value);
    else if constexpr (std::is_floating_point_v<T>)
        return QVariant(double(value));
    else
        return QVariant(qint64(value));
}

template <typename T>
T numberValue(const QVariant &stored)
{
    if constexpr (std::is_same_v<T, bool>)
        return stored.typeId() == QMetaType::Double ? stored.toDouble() != 0 : stored.toLongLong() != 0;
    else if constexpr (std::is_floating_point_v<T>)
        return T(stored.toDouble());
    else if constexpr (std::is_unsigned_v<T>)
        return T(stored.toULongLong());
    else
        return T(stored.toLongLong());
}

// Encodes a value of any supported type; an invalid QVariant means "store nothing".
template <typename T>
QVariant defaultEncode(const T &value)
{
    if constexpr (IsOptional<T>::value) {
        if (!value)
            return {};
        return defaultEncode(*value);
    } else if constexpr (isPlainObject<T>) {
        return QVariant::fromValue(value);
    } else if constexpr (isNumberRepresentable<T>) {
        return numberObject(value);
    } else if constexpr (RawCodable<T>::enabled) {
        const auto raw = RawCodable<T>::rawStorageValue(value);
        return raw ? defaultEncode(*raw) : QVariant();
    } else {
        static_assert(IsJsonCodable<T>::value, "a settings value type must be storable");
        const QJsonObject json = value.toJson();
        return QJsonDocument(json).toJson(QJsonDocument::Compact);
    }
}

// Decodes by the declared type T, not by the stored object; none when the object is unusable.
template <typename T>
std::optional<T> defaultDecode(const QVariant &stored)
{
    if constexpr (IsOptional<T>::value) {
        using W = typename IsOptional<T>::Wrapped;
        if constexpr (RawCodable<W>::enabled) {
            return RawCodable<T>::fromRawStorage(stored);
        } else {
            auto wrapped = defaultDecode<W>(stored);
            if (!wrapped)
                return std::nullopt;
            return T(std::move(*wrapped));
        }
    } else if constexpr (isPlainObject<T>) {
        if (stored.metaType() != QMetaType::fromType<T>())
            return std::nullopt;
        return stored.value<T>();
    } else if constexpr (isNumberRepresentable<T>) {
        if (!isNumberObject(stored))
            return std::nullopt;
        return numberValue<T>(stored);
    } else if constexpr (RawCodable<T>::enabled) {
        using Raw = typename RawCodable<T>::RawType;
        const auto raw = defaultDecode<Raw>(stored);
        if (!raw)
            return std::nullopt;
        return RawCodable<T>::fromRawStorage(QVariant::fromValue(*raw));
    } else {
        static_assert(IsJsonCodable<T>::value, "a settings value type must be storable");
        if (stored.typeId() != QMetaType::QByteArray)
            return std::nullopt;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(stored.toByteArray(), &error);
        if (error.error != QJsonParseError::NoError || !document.isObject())
            return std::nullopt;
        return T::fromJson(document.object());
    }
}

} // namespace settingcoding
