#pragma once

#include <QList>

// What a regeneration changed, for one batch of collection-view updates: positions of deleted
// and kept sections in the old list, of inserted sections in the new one, each ascending.
class SectionsGeneratorResult {
public:
    SectionsGeneratorResult(QList<int> deletedSections, QList<int> insertedSections, QList<int> updatedSections)
        : m_deletedSections(std::move(deletedSections)), m_insertedSections(std::move(insertedSections)),
          m_updatedSections(std::move(updatedSections))
    {
    }

    const QList<int> &deletedSections() const { return m_deletedSections; }
    void setDeletedSections(QList<int> sections) { m_deletedSections = std::move(sections); }
    const QList<int> &insertedSections() const { return m_insertedSections; }
    void setInsertedSections(QList<int> sections) { m_insertedSections = std::move(sections); }
    const QList<int> &updatedSections() const { return m_updatedSections; }
    void setUpdatedSections(QList<int> sections) { m_updatedSections = std::move(sections); }

private:
    QList<int> m_deletedSections;
    QList<int> m_insertedSections;
    QList<int> m_updatedSections;
};
