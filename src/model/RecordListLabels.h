#pragma once

#include "model/CollectionItem.h"

#include <QString>
#include <QtGlobal>
#include <optional>

// The two small label lines of a record's list row. Slots 0, 1, 2 are the upper line's first
// value, second value and separator; 3, 4, 5 the lower line's. Each value is a property name
// chosen per kind in the settings, or the kind's built-in default.
class RecordListLabels {
public:
    // The settings key of a slot (a number outside 1 to 5 gives slot 0); empty for the base
    // record and episodes.
    static QString customizationKey(CollectionItemType type, qint64 slot);
    // "discItem", "movieItem", "serieItem"; empty for the base record and episodes.
    static QString defaultsValuesKey(CollectionItemType type);
    // The built-in property name of a slot key; empty for none.
    static QString defaultValue(CollectionItemType type, const QString &key);
    // The line whose first value is `firstSlot`: the two values joined by the user's separator
    // (a space when none is set), or the one that is not empty. A name given replaces the slot's
    // choice; force takes the built-in choices.
    static QString text(const CollectionItem &item, qint64 firstSlot, std::optional<QString> first,
                        std::optional<QString> second, bool force);
};
