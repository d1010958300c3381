#pragma once

#include "database/StoredCollectionArrangement.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

// The start of a collection list sorted and divided into letter sections by the sort title,
// worked out from the listed titles' sort titles alone: each title's section is found, but only
// the titles of the sections the start reaches are sorted, so the start is known long before
// the whole list is read, sorted and divided. It is what the whole list shows there, to the
// title: the same comparison, ties kept in the order the records come in, and the sections in
// the order their first titles give.
class TitleSortedHead {
public:
    // Whether a sorting's order and sections read the sort title alone.
    static bool covers(const QVariantMap &sorting);

    // `sortTitles` of every listed record, in the order the list's records come in, and the key
    // naming each; records with a null one go under `notSpecifiedTitle`. The arrangement of the
    // first `count` records the list shows: the whole list's count and section titles, and in
    // each section the head's records it holds. None when a letter section has that title.
    static std::optional<StoredCollectionArrangement::Arrangement>
    arrange(const std::vector<QString> &sortTitles, const std::vector<qint64> &keys, const QVariantMap &sorting,
            bool ascending, const QString &notSpecifiedTitle, qsizetype count);
};
