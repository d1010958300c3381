#pragma once

#include "model/CollectionItem.h"

#include <QString>
#include <QStringList>

// Titles whose personal-data upload has not been confirmed by the service: marked before the
// upload goes out and cleared only by its success, so a lost or damaged reply (or a program
// killed on the way) leaves the mark. A synchronisation sends such a title's personal data
// again before it reads the service's, so an edit saved here is never overwritten unsent. Kept
// in the settings store, by kind and service id; safe from any thread.
class PendingPersonalUploads {
public:
    static void mark(const CollectionItem &item);
    static void clear(const CollectionItem &item);
    static bool isMarked(const CollectionItem &item);
    static void forget(const QString &key);
    // The marks as "kind/id" keys.
    static QStringList keys();
    static QString keyOf(CollectionItemType type, const QString &serviceId);
};
