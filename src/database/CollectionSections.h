#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <optional>
#include <utility>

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

    // The same for many lists: keeps the localised titles and the year of each day it has seen
    // (a list's watch times are nearly all distinct, their titles few).
    class WatchedTitler {
    public:
        QStringList titles(const QString &times, bool extended, const QDateTime &now);

    private:
        const QString &text(const QString &key);
        QString yearOf(qint64 time);
        QHash<QString, QString> m_texts;
        QHash<qint64, QString> m_dayYears; // day since 1970 (UTC) -> local year, or null when it turns that day
    };

    // Titles many records under one mode, the way sectionsFor does. A list has far fewer
    // distinct values than records, so each distinct value is titled once: localising, date
    // formatting and parental names are the costly part of a rebuild otherwise.
    class Titler {
    public:
        Titler(const QString &mode, const QVariantList &groupsInfo, const QDateTime &now);
        std::optional<QStringList> titlesFor(const CollectionItem &item, const QVariant &value)
        {
            return *sharedTitlesFor(item, value);
        }
        // The same, shared: the records of one value get one list, which rows can keep without
        // a copy of their own.
        using Titles = std::shared_ptr<const std::optional<QStringList>>;
        Titles sharedTitlesFor(const CollectionItem &item, const QVariant &value);
        // Whether numbers are titled by their tens alone (tensOf), as collection numbers are: the
        // numbers of one tens then share one list of titles.
        bool titlesNumbersByTens() const { return m_mode == Mode::collectionNum; }
        static qint64 tensOf(double value);
        // The same for a record whose value, read from a text column, changed from one that had
        // the titles `before` to the text `now` (`value` reads it): the records of one list that
        // all hold one text now (a genre renamed in each) are titled once, without reading their
        // values. For the modes whose titles hang on the value alone.
        template <typename Value>
        Titles sharedTitlesAfter(const Titles &before, QByteArrayView now, const CollectionItem &item, Value value)
        {
            if (!before || now.isNull())
                return sharedTitlesFor(item, value());
            const auto known = m_after.constFind(before.get());
            if (known != m_after.constEnd() && QByteArrayView(known->first) == now)
                return known->second;
            Titles titles = sharedTitlesFor(item, value());
            if (known == m_after.constEnd())
                m_after.insert(before.get(), {QByteArray(now.data(), now.size()), titles});
            return titles;
        }

    private:
        enum class Mode { none, value, localizedValue, title, collectionNum, rating, time, parentalRating, date,
                          watched, groups, concatValues };
        using Memo = QHash<QString, Titles>;
        // A value by its kind and bits (a text under a parental name by itself), and a parental
        // name's rating country and series flag beside it: made without allocating, as text keys
        // cost several allocations a record in sorts whose first rebuild is short.
        struct ValueKey {
            ValueKey(int kind, quint64 bits, quint64 more = 0) : kind(kind), bits(bits), more(more) {}
            int kind;
            quint64 bits;
            quint64 more; // a date's time spec and offset
            QString text;
            QString country;
            bool serie = false;
            bool operator==(const ValueKey &other) const = default;
            friend size_t qHash(const ValueKey &key, size_t seed = 0) noexcept
            {
                return qHashMulti(seed, key.kind, key.bits, key.more, key.text, key.country, key.serie);
            }
        };
        std::optional<QStringList> compute(const CollectionItem &item, const QVariant &value) const;
        template <typename Key>
        const Titles &memoized(QHash<Key, Titles> &memo, const Key &key, const CollectionItem &item, const QVariant &value);

        Mode m_mode = Mode::none;
        QVariantList m_groupsInfo;
        QDateTime m_now;
        bool m_watchedExtended = false;
        mutable WatchedTitler m_watched;
        // Localised names of list entries (directors, genres, groups): few, each in many titles.
        const QString &localizedName(const QString &name) const;
        mutable QHash<QString, QString> m_localizedNames;
        Memo m_textMemo; // texts as they are
        // By the titles a record had: the text its value became and its titles. The text alone
        // decides; the earlier titles only find it without hashing the text.
        QHash<const void *, std::pair<QByteArray, Titles>> m_after;
        QHash<ValueKey, Titles> m_valueMemo; // numbers, dates, parental names
    };
};
