#pragma once

#include "platform/views/IndexPath.h"

#include <QList>
#include <QSet>
#include <QString>
#include <optional>
#include <vector>

namespace platform {

// The changes of one batch update of a sectioned list, and where each old row or item ends up.
// Deletes and reloads name old positions, inserts name new ones, as the data source sees them
// before and after the batch.
class IndexPathUpdate {
public:
    void insertSections(const QList<int> &sections);
    void deleteSections(const QList<int> &sections);
    void reloadSections(const QList<int> &sections);
    void insertRows(const QList<IndexPath> &paths);
    void deleteRows(const QList<IndexPath> &paths);
    void reloadRows(const QList<IndexPath> &paths);
    bool isEmpty() const;

    // Works out the mapping from the row counts per section before and after. Fails, naming
    // the section, when the counts do not agree with the changes.
    std::optional<QString> resolve(const QList<int> &oldCounts, const QList<int> &newCounts);

    std::optional<int> newSection(int oldSection) const;
    // Where an old row went; none when it or its section was deleted or its section reloaded.
    std::optional<IndexPath> newIndexPath(const IndexPath &oldPath) const;
    // The old row is shown anew: reloaded itself, or in a reloaded section.
    bool isReloaded(const IndexPath &oldPath) const;
    // The new row has no old counterpart: inserted, in an inserted section, or reloaded.
    bool isNew(const IndexPath &newPath) const;
    // The new section has no old counterpart: inserted or reloaded. Reloaded rows leave their
    // section, and its header, as they were.
    bool isNewSection(int newSection) const { return m_newSectionsWithoutOld.contains(newSection); }

private:
    QSet<int> m_insertedSections, m_deletedSections, m_reloadedSections;
    QSet<IndexPath> m_insertedRows, m_deletedRows, m_reloadedRows;
    std::vector<int> m_sectionMap;             // old section -> new section or -1
    std::vector<std::vector<int>> m_rowMap;    // old section, old row -> new row or -1
    QSet<int> m_newSectionsWithoutOld;         // inserted or reloaded, in new numbering
};

} // namespace platform
