#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <optional>

class CollectionItem;

// The section titles of one record of the collection list under a section mode of
// "items-sorting": "type", "value", "localized_value", "title", "collection_num", "rating",
// "time", "parental_rating", "date", "watched", "groups", "concat_values". A missing value or an
// unknown mode gives none.
class CollectionSections {
public:
    static std::optional<QStringList> sectionsFor(const CollectionItem &item, const QVariant &value,
                                                  const QString &mode, const QVariantList &groupsInfo);

    // The "watched" titles of a list of watch times (seconds since 1970, joined by ","),
    // relative to `now`.
    static QStringList watchedSections(const QString &times, bool extended, const QDateTime &now);
};
