/*
 * Collects a batch of section and row changes, checks them against the counts before and after,
 * and maps old positions to new ones. Changes are gathered first, then resolve() builds the
 * section and row maps, and the queries read those maps. Deletions and reloads use the old
 * numbering, insertions the new one. The order in which changes are added does not matter, and
 * naming the same one twice counts once.
 */
#include "platform/views/IndexPathUpdate.h"

namespace platform {

void IndexPathUpdate::insertSections(const QList<int> &sections)
{
    for (int s : sections)
        m_insertedSections.insert(s);
}

void IndexPathUpdate::deleteSections(const QList<int> &sections)
{
    for (int s : sections)
        m_deletedSections.insert(s);
}

void IndexPathUpdate::reloadSections(const QList<int> &sections)
{
    for (int s : sections)
        m_reloadedSections.insert(s);
}

void IndexPathUpdate::insertRows(const QList<IndexPath> &paths)
{
    for (const IndexPath &p : paths)
        m_insertedRows.insert(p);
}

void IndexPathUpdate::deleteRows(const QList<IndexPath> &paths)
{
    for (const IndexPath &p : paths)
        m_deletedRows.insert(p);
}

void IndexPathUpdate::reloadRows(const QList<IndexPath> &paths)
{
    for (const IndexPath &p : paths)
        m_reloadedRows.insert(p);
}

bool IndexPathUpdate::isEmpty() const
{
    return m_insertedSections.isEmpty() && m_deletedSections.isEmpty() && m_reloadedSections.isEmpty()
        && m_insertedRows.isEmpty() && m_deletedRows.isEmpty() && m_reloadedRows.isEmpty();
}

// Returns a description of the first mismatch, or nothing when the batch is consistent. The maps
// may be half built after a mismatch, so they are meant to be read only after success.
std::optional<QString> IndexPathUpdate::resolve(const QList<int> &oldCounts, const QList<int> &newCounts)
{
    const int oldSections = int(oldCounts.size());
    const int newSections = int(newCounts.size());
    for (int s : m_deletedSections) {
        if (s < 0 || s >= oldSections)
            return QStringLiteral("deleted section %1 does not exist").arg(s);
    }
    for (int s : m_reloadedSections) {
        if (s < 0 || s >= oldSections)
            return QStringLiteral("reloaded section %1 does not exist").arg(s);
    }
    for (int s : m_insertedSections) {
        if (s < 0 || s >= newSections)
            return QStringLiteral("inserted section %1 is beyond the new %2 sections").arg(s).arg(newSections);
    }
    // The range checks come first, so each deletion and insertion counted here refers to a real
    // section.
    if (newSections != oldSections - m_deletedSections.size() + m_insertedSections.size())
        return QStringLiteral("%1 sections after the update, expected %2")
            .arg(newSections)
            .arg(oldSections - m_deletedSections.size() + m_insertedSections.size());

    // Surviving old sections keep their order in the new numbering's free places.
    m_sectionMap.assign(size_t(oldSections), -1);
    // With 4 old sections, old 1 deleted and new 0 inserted, old 0 moves to 1 while old 2 and 3
    // keep their numbers; old 1 stays at -1, meaning gone.
    int next = 0;
    for (int s = 0; s < oldSections; ++s) {
        if (m_deletedSections.contains(s))
            continue;
        while (m_insertedSections.contains(next))
            ++next;
        m_sectionMap[size_t(s)] = next++;
    }
    // Starts with the inserted sections; the loop below adds the new places of reloaded ones,
    // whose rows all count as new.
    m_newSectionsWithoutOld = m_insertedSections;

    m_rowMap.assign(size_t(oldSections), {});
    for (int s = 0; s < oldSections; ++s) {
        const int target = m_sectionMap[size_t(s)];
        if (target < 0)
            continue;
        // A reloaded section may change its row count freely: its row changes are not checked and
        // its row map stays empty.
        if (m_reloadedSections.contains(s)) {
            m_newSectionsWithoutOld.insert(target);
            continue;
        }
        int deleted = 0, inserted = 0;
        // Deleted rows are matched by the old section number, inserted ones by the new number,
        // since the section itself may have moved.
        for (const IndexPath &p : std::as_const(m_deletedRows)) {
            if (p.section() != s)
                continue;
            if (p.row() >= oldCounts[s])
                return QStringLiteral("deleted row %1 does not exist").arg(p.toString());
            ++deleted;
        }
        for (const IndexPath &p : std::as_const(m_insertedRows)) {
            if (p.section() != target)
                continue;
            if (p.row() >= newCounts[target])
                return QStringLiteral("inserted row %1 is beyond the section").arg(p.toString());
            ++inserted;
        }
        if (newCounts[target] != oldCounts[s] - deleted + inserted)
            return QStringLiteral("section %1 has %2 rows after the update, expected %3")
                .arg(target)
                .arg(newCounts[target])
                .arg(oldCounts[s] - deleted + inserted);
        // Same scheme as for sections. With 4 rows, old row 1 deleted and new rows 0 and 2
        // inserted, the map is 1, -1, 3, 4 and the new count is 5.
        std::vector<int> &rows = m_rowMap[size_t(s)];
        rows.assign(size_t(oldCounts[s]), -1);
        int nextRow = 0;
        for (int r = 0; r < oldCounts[s]; ++r) {
            if (m_deletedRows.contains(IndexPath(s, r)))
                continue;
            while (m_insertedRows.contains(IndexPath(target, nextRow)))
                ++nextRow;
            rows[size_t(r)] = nextRow++;
        }
    }
    return std::nullopt;
}

std::optional<int> IndexPathUpdate::newSection(int oldSection) const
{
    // Nothing is returned for a deleted section, or for a number outside the old list.
    if (oldSection < 0 || size_t(oldSection) >= m_sectionMap.size() || m_sectionMap[size_t(oldSection)] < 0)
        return std::nullopt;
    return m_sectionMap[size_t(oldSection)];
}

std::optional<IndexPath> IndexPathUpdate::newIndexPath(const IndexPath &oldPath) const
{
    const std::optional<int> section = newSection(oldPath.section());
    if (!section)
        return std::nullopt;
    const std::vector<int> &rows = m_rowMap[size_t(oldPath.section())];
    // Rows of a reloaded section are shown anew, so none of them carries over.
    if (oldPath.row() < 0 || size_t(oldPath.row()) >= rows.size() || rows[size_t(oldPath.row())] < 0)
        return std::nullopt;
    return IndexPath(*section, rows[size_t(oldPath.row())]);
}

// Takes a path in the old numbering, unlike isNew().
bool IndexPathUpdate::isReloaded(const IndexPath &oldPath) const
{
    return m_reloadedSections.contains(oldPath.section()) || m_reloadedRows.contains(oldPath);
}

bool IndexPathUpdate::isNew(const IndexPath &newPath) const
{
    if (m_newSectionsWithoutOld.contains(newPath.section()) || m_insertedRows.contains(newPath))
        return true;
    // Reloads are recorded by old position, so each is mapped forward before comparing: with old
    // row 0 deleted and old row 2 reloaded, new row 1 is the new one. A reloaded row that was also
    // deleted maps to nothing and matches no path.
    for (const IndexPath &old : m_reloadedRows) {
        if (newIndexPath(old) == newPath)
            return true;
    }
    return false;
}

} // namespace platform
