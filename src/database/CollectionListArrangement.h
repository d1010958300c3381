#pragma once

#include "database/CollectionList.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class RecordRow;

// How the fetched records of the collection list are ordered and distributed into sections by
// a sorting entry of "items-sorting".
class CollectionListArrangement {
public:
    // Sorts by "sort-items-key" (with "sort-selector-key", "zero/negative-values-last" and
    // "secondary-sort-items-key"); without a sort key the order stays. Stable.
    // `rows`, when given, holds each record's row (as fetched) and is put in the records' new
    // order, so the records are not asked for them again.
    // `held`, when given, names the records the last list of the same heldKey() listed, in its
    // order: they keep it, and the others are put in among them. `sorted`, when given, gets the
    // records' new order (their indices before the sort).
    // `numbers`, when given, gets the numbers a sort by them read from the records' rows, in the
    // records' new order, when its sections read the same key (else it is emptied).
    using Rows = std::vector<std::shared_ptr<const RecordRow>>;
    using Order = std::vector<quint32>;
    struct RowNumber {
        enum Kind : quint8 { unread, none, integer, real };
        quint64 bits = 0;
        Kind kind = unread;
        QVariant value() const;
    };
    using Numbers = std::vector<RowNumber>;
    // `titlePlaces`, when given, holds what a list read of the title's places from its rows, by
    // the records' indices before the sort (the next list's for the titles it takes over); the
    // sort reads no row it knows, and adds those it reads or stores anew.
    struct TitlePlaces {
        static constexpr quint64 kUnread = 0;
        static constexpr quint64 kNone = 1; // the row keeps none
        quint32 context = 0;                // the places' RecordRow::Context id
        std::vector<quint64> kept;          // each row's kept number, as RecordRow keeps it
    };
    static void sortRecords(CollectionItemList &records, const QVariantMap &sorting, bool ascending, Rows *rows = nullptr,
                            const Order *held = nullptr, Order *sorted = nullptr, Numbers *numbers = nullptr,
                            TitlePlaces *titlePlaces = nullptr);
    // The columns the title's places read.
    static QStringList titleColumns();
    // What a list's order and sections depend on besides the rows, or empty when they read
    // more than the rows (then no order or sections can be carried to the next list).
    static QString heldKey(const QVariantMap &sorting, bool ascending);
    // The part of a held key that names its sections: two lists whose keys share it file an
    // unchanged row under the same section titles, in either order.
    static QString heldSections(const QString &heldKey);
    // The row columns that order and sections under such a key read: a row whose columns are
    // all as they were keeps its place and titles.
    static QStringList heldColumns(const QVariantMap &sorting);

    // Files the sorted records into sections by "sections-distribution-mode" and
    // "section-title-key", orders the sections ("sort-sections", "sort-order") and appends the
    // records without a section under `notSpecifiedTitle`, last in either direction. `titles`,
    // when given, holds each record's section titles as the last list of the same heldKey() made
    // them (null for the records it did not list) and gets every record's titles back; it is
    // emptied when the titles read more than the rows. `previous`, when given, is the last list:
    // a section that lists what its section of that title listed is that section, shared.
    // `numbers`, when given, are sortRecords' of these records, read instead of their rows.
    using Titles = std::shared_ptr<const std::optional<QStringList>>;
    using SectionTitles = std::vector<Titles>;
    static std::shared_ptr<CollectionItems> distribute(const CollectionItemList &records, const QVariantMap &sorting,
                                                       bool ascending, const QVariantList &groupsInfo,
                                                       const QString &notSpecifiedTitle, const Rows *rows = nullptr,
                                                       SectionTitles *titles = nullptr,
                                                       const CollectionItems *previous = nullptr,
                                                       const Numbers *numbers = nullptr);

    // Makes the section titles of a sorting that hang on the row alone and keeps them with the
    // rows, as distribute() does: rows read ahead of a switch to the sort then come to it titled.
    // One for the whole of a read, all its parts, so that the rows of one value share one list of
    // titles, as those of one list do.
    class RowTitlesAhead {
    public:
        explicit RowTitlesAhead(const QVariantMap &sorting);
        ~RowTitlesAhead();
        RowTitlesAhead(const RowTitlesAhead &) = delete;
        RowTitlesAhead &operator=(const RowTitlesAhead &) = delete;
        // `rows` are the list rows of `records`, as a list under the sorting would hold them.
        void keep(std::span<const CollectionItemPtr> records, std::span<const Rows::value_type> rows);

    private:
        struct Making;
        std::unique_ptr<Making> m_making; // none when its titles do not hang on the row alone
    };

    static void orderSections(QStringList &sequence, const QVariantMap &sorting, bool ascending);
};
