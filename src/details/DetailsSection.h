#pragma once

#include "details/DetailsSectionType.h"
#include "model/DetailsRow.h"

#include <QList>
#include <QString>
#include <memory>

using DetailsSectionRowPtr = std::shared_ptr<DetailsSectionRow>;

// One section of the details screen: its type, its title and its rows in display order.
class DetailsSection {
public:
    DetailsSection(DetailsSectionType sectionType, QString title, QList<DetailsSectionRowPtr> rows)
        : m_sectionType(sectionType), m_title(std::move(title)), m_rows(std::move(rows))
    {
    }

    DetailsSectionType sectionType() const { return m_sectionType; }
    QString title() const { return m_title; }
    const QList<DetailsSectionRowPtr> &rows() const { return m_rows; }
    QList<DetailsSectionRowPtr> &rows() { return m_rows; }
    void setRows(QList<DetailsSectionRowPtr> rows) { m_rows = std::move(rows); }

    // Sections are the same section when their types are; title and rows take no part.
    bool isEqual(const DetailsSection &other) const { return m_sectionType == other.m_sectionType; }

private:
    DetailsSectionType m_sectionType;
    QString m_title;
    QList<DetailsSectionRowPtr> m_rows;
};

using DetailsSectionPtr = std::shared_ptr<DetailsSection>;
