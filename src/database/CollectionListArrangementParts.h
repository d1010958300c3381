#pragma once

// What the list's sorting and its sections share: where a row keeps what is made from it.

#include "collection/FVCustomSortDescriptor.h"
#include "database/RecordRow.h"
#include "database/RowKeeper.h"

#include <QCollator>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace CollectionListArrangementParts {

// The sort title, "data." keys (the row's own fields) and the properties below read nothing but
// the row and the settings its context names, so what is made from them (a sort value, a letter
// section, a place in a sort; of the properties only the place) is kept with the row; a list of
// unchanged rows then does not make them again. Other keys may read more and are made each time.
inline const QString keptKey = QStringLiteral("conclusiveSortTitle");

// The context a sort value or section of `key` is kept under, or empty when it reads more than
// the row.
QString rowContext(const char *what, const QString &key, const QString &selector);

// The name of the places one sort gives, or empty when its values read more than the row.
QString placeText(const QVariantMap &sorting, bool ascending);

using SortValue = FVCustomSortDescriptor::SortValue;

// What a row keeps of a sort value, in no more room than comparing needs: a list keeps one per
// title and sort, so a text with a collation key keeps the key alone.
struct KeptSortValue {
    virtual ~KeptSortValue() = default;
    virtual SortValue sortValue() const = 0;
};

struct KeptCollationKey final : KeptSortValue {
    KeptCollationKey(const QCollatorSortKey &key, int rank) : key(key), rank(rank) {}
    SortValue sortValue() const override { return SortValue{QVariant(QString()), key, rank, false, 0, 0, 0}; }
    QCollatorSortKey key;
    int rank;
};

struct KeptWhole final : KeptSortValue {
    explicit KeptWhole(const SortValue &value) : value(value) {}
    SortValue sortValue() const override { return value; }
    SortValue value;
};

std::shared_ptr<const KeptSortValue> keptForm(const SortValue &value);

// The sort value kept with a record's row under `context`, made by `make` when there is none
// (or no context, or no row: a record whose data changed).
template <typename Make>
SortValue keptWithRow(const RecordRow *row, const RecordRow::Context &context, RowKeeper &keeper, Make make)
{
    if (context.isEmpty() || !row)
        return make();
    const RecordRow *kept = keeper.of(row);
    if (const auto value = kept->derived(context))
        return static_cast<const KeptSortValue *>(value.get())->sortValue();
    SortValue value = make();
    // Nothing or a number is read again from the row as quickly as it is looked up, and keeping
    // one would cost a block per title and sort.
    if (value.rank > 1)
        kept->keepDerived(context, keptForm(value));
    return value;
}

// Reads a sort or section key from a title's row as its record answers it, without the record
// and its lock: the row's own fields ("data.") and the properties made of them alone, their
// columns found once per row layout. Other keys are not read from rows.
class RowKeyReader {
public:
    explicit RowKeyReader(const QString &key);
    bool readsRows() const { return m_kind != Kind::none; }
    QVariant operator()(const RecordRow &row);
    // The value when it is not a text (a number, or none).
    std::optional<QVariant> number(const RecordRow &row);

private:
    enum class Kind { none, field, rating, watched };
    const std::array<int, 2> &columnsOf(const RecordRow &row);
    Kind m_kind = Kind::none;
    QStringList m_names;
    std::vector<std::pair<const RecordRow::Layout *, std::array<int, 2>>> m_columns;
};

// Letter sections of the sort title hang on the row alone; sections of these modes on a row field
// (or a property made of the row's own fields) and the language names are localised in.
QString sectionRowContext(const QString &mode, const QString &key);

// Whether a row keeps the titles of such sections too: those of a title's type, media type or
// month are few and as quickly made again, so only the list carries them (a row would keep a
// block per title and sort).
bool sectionKeptWithRow(const QString &mode, const QString &key);

// Group sections hang on the row, the groups' localised names and the series-on-disc setting.
// Only the names go in: the groups' counts change with most edits, which the titles never read.
// Kept with the row only, not carried by the list (its held key does not name the groups).
QString groupsRowContext(const QString &mode, const QString &key, const QVariantList &groupsInfo);

// The columns a kept key reads: conclusiveSortTitle's and conclusiveGroups' (RecordDisplay), a
// property's, or the row field itself.
QStringList columnsRead(const QString &key);

} // namespace CollectionListArrangementParts
