#pragma once

#include <QMetaType>
#include <QVariant>
#include <array>
#include <optional>
#include <type_traits>

// Values stored in the settings through a raw value.
//
// An enumeration opts in by specialising RawCodableCases with its cases:
//     template <> struct RawCodableCases<Kind> {
//         static constexpr std::array all{Kind::a, Kind::b};
//     };
// and is then stored as the integer of its case. A type with another raw value (a text, say)
// specialises RawCodable itself with the same three members. An optional of a RawCodable type
// is RawCodable: an empty optional stores nothing, and reading back always gives an optional.
template <typename E>
struct RawCodableCases;

template <typename T, typename = void>
struct RawCodable {
    static constexpr bool enabled = false;
};

template <typename E>
struct RawCodable<E, std::void_t<decltype(RawCodableCases<E>::all)>> {
    static constexpr bool enabled = true;
    using RawType = qint64;

    // The raw value to store.
    static std::optional<RawType> rawStorageValue(E value) { return static_cast<RawType>(value); }
    // The case whose raw value equals the stored one; none for another type or no such case.
    static std::optional<E> fromRawStorage(const QVariant &stored)
    {
        if (stored.typeId() != QMetaType::LongLong && stored.typeId() != QMetaType::Int)
            return std::nullopt;
        const RawType raw = stored.toLongLong();
        for (E candidate : RawCodableCases<E>::all) {
            if (static_cast<RawType>(candidate) == raw)
                return candidate;
        }
        return std::nullopt;
    }
};

template <typename T>
struct RawCodable<std::optional<T>, std::enable_if_t<RawCodable<T>::enabled>> {
    static constexpr bool enabled = true;
    using RawType = typename RawCodable<T>::RawType;

    static std::optional<RawType> rawStorageValue(const std::optional<T> &value)
    {
        return value ? RawCodable<T>::rawStorageValue(*value) : std::nullopt;
    }
    // Always succeeds: the optional is empty when the wrapped type cannot be made.
    static std::optional<std::optional<T>> fromRawStorage(const QVariant &stored)
    {
        return std::optional<std::optional<T>>(RawCodable<T>::fromRawStorage(stored));
    }
};
