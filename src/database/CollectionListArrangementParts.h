#pragma once

// What the list's sorting and its sections share: where a row keeps what is made from it.

#include "database/RecordRow.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace CollectionListArrangementParts {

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

// Group sections hang on the row, the groups' localised names and the series-on-disc setting.
// Only the names go in: the groups' counts change with most edits, which the titles never read.
// Kept with the row only, not carried by the list (its held key does not name the groups).
QString groupsRowContext(const QString &mode, const QString &key, const QVariantList &groupsInfo);

// The columns a kept key reads: conclusiveSortTitle's and conclusiveGroups' (RecordDisplay), a
// property's, or the row field itself.
QStringList columnsRead(const QString &key);

} // namespace CollectionListArrangementParts
