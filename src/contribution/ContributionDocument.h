#pragma once

#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QStringList>
#include <optional>

class CollectionItem;

// The contribution document of a record: the service's data type and value of up to two field
// keys, the user's message and the client, under the root "Contribution". The record's hooks
// name each key's data type, list entry key and value kind.
class ContributionDocument {
public:
    // Every key's data type is looked up (a key without one is an error); the first two keys
    // that make a pair are written. The other error is a skeleton the XML layer refuses.
    static platform::Result<QByteArray> build(const CollectionItem &item, const QStringList &keys,
                                              const std::optional<QString> &userMessage);

    // The standard decimal text of a stored number (integers without a decimal point); empty
    // for anything that is not a number.
    static QString numberText(const QVariant &value);
    static bool isNumber(const QVariant &value);
};
