#pragma once

#include "database/RecordRow.h"

#include <QStringList>
#include <utility>
#include <vector>

// The row that keeps what is made from some columns: a row that joins a sort's extra fields to
// a held row leaves it to the held row when the columns are the held row's own, so a sort switch
// finds what the last sort made, and two rows with one keeper read those columns alike. Decided
// once per layout (a statement's rows share theirs).
class RowKeeper {
public:
    explicit RowKeeper(QStringList columns) : m_columns(std::move(columns)) {}

    const RecordRow *of(const RecordRow *row)
    {
        while (row && row->base() && baseAnswers(*row))
            row = row->base().get();
        return row;
    }

private:
    bool baseAnswers(const RecordRow &row)
    {
        for (const auto &[layout, answers] : m_known)
            if (layout == row.layout().get())
                return answers;
        const bool answers = row.baseAnswers(m_columns);
        m_known.emplace_back(row.layout().get(), answers);
        return answers;
    }

    QStringList m_columns;
    std::vector<std::pair<const RecordRow::Layout *, bool>> m_known;
};
