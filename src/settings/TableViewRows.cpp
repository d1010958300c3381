/*
 * Finds the index path of a row identifier by scanning the sections in order; of several equal
 * identifiers the first wins.
 */
#include "settings/TableViewRows.h"

std::optional<platform::IndexPath> TableViewRows::indexPathForRowWithIdentifier(const QVariantList &sections,
                                                                               const QVariant &identifier)
{
    for (int section = 0; section < sections.size(); ++section) {
        const QVariant &rows = sections.at(section);
        // A QStringList is accepted too, since toList() below converts it.
        if (rows.typeId() != QMetaType::QVariantList && rows.typeId() != QMetaType::QStringList)
            return std::nullopt;
        const int row = int(rows.toList().indexOf(identifier));
        if (row >= 0)
            return platform::IndexPath::forRow(row, section);
    }
    return std::nullopt;
}
