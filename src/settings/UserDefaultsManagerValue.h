/*
 * Picks a conversion at compile time from T and answers none instead of converting a mismatched
 * value.
 */
#pragma once

// Implementation of UserDefaultsManager::value<T>(); included by UserDefaultsManager.h.

#include "platform/foundation/SettingsStore.h"

#include <QMetaType>
#include <type_traits>

template <typename T>
std::optional<T> UserDefaultsManager::value(const QString &key) const
{
    const QVariant stored = defs().value(key);
    if (!stored.isValid())
        return std::nullopt;
    if constexpr (std::is_same_v<T, QVariant>) {
        return stored;
    } else if constexpr (std::is_same_v<T, QStringList>) {
        if (stored.typeId() != QMetaType::QVariantList)
            return std::nullopt;
        QStringList texts;
        for (const QVariant &element : stored.toList()) {
            // One element that is not text rejects the whole list.
            if (element.typeId() != QMetaType::QString)
                return std::nullopt;
            texts << element.toString();
        }
        return texts;
    } else {
        // Types must match exactly: a stored int asked for as qint64 gives none.
        if (stored.metaType() != QMetaType::fromType<T>())
            return std::nullopt;
        return stored.value<T>();
    }
}
