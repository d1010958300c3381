#pragma once

#include "model/CollectionItem.h"

#include <QByteArrayView>
#include <QVariant>

class RecordRow;

// The display values of a record that combine several fields and settings: conclusive titles,
// ratings and groups, the watched and loan texts, dates and search-result lines.
class RecordDisplay {
public:
    static QString runningTimeString(const CollectionItem &item);
    static QString releaseDateString(const CollectionItem &item);
    static QString addedDateString(const CollectionItem &item);
    static QString genresLocalizedString(const CollectionItem &item);
    static QString watchedDescription(const CollectionItem &item);
    static qint64 lastWatchedDateInt(const CollectionItem &item);
    // The same of a "conc_watched_dates" text as UTF-8 (a row's own), read without making
    // strings when it holds whole seconds alone: a sort reads it for every title.
    static qint64 lastWatchedDateInt(QByteArrayView joined);
    // One watch time of a "conc_watched_dates" text as a number; whole seconds, the usual
    // case, are read without the general (and much slower) decimal conversion.
    static double watchedTime(const QString &part, bool *ok = nullptr);
    static QString lentToDescription(const CollectionItem &item);
    static QString conclusiveTitle(const CollectionItem &item);
    static QString conclusiveSortTitle(const CollectionItem &item);
    // The same of a record's row under the two title settings given (read once for many rows).
    static QString conclusiveSortTitle(const RecordRow &row, bool preferOriginal, bool dontUseSort);
    static QVariant conclusiveRating(const CollectionItem &item);
    // The same of the "_rating" and "rating" values (a row's own).
    static QVariant conclusiveRating(const QVariant &personal, const QVariant &service);
    static QString conclusiveGroups(const CollectionItem &item);
    // The same of a list's row, which adds the connected titles' groups to the title's own row.
    static QString conclusiveGroups(const RecordRow &row);
    // The group's custom name when the user gave one, else its name translated; empty without
    // a group.
    static QString groupNameLocalized(const CollectionItem &item);
    static QString searchDetailsLine(const CollectionItem &item);
    static QString alsoKnownAsText(const CollectionItem &item);
};
