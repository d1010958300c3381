#pragma once

// What the list's sorting and its sections share: where a row keeps what is made from it.

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace CollectionListArrangementParts {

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
