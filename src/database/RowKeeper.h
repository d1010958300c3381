#pragma once

#include "database/RecordRow.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <algorithm>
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

    // Whether two rows hold the same values in the columns: at once when one row keeps them for
    // both (a row read again in part through the one it replaces), else by comparing: texts byte
    // for byte, as making strings of them for thousands of rows is the costly part.
    bool sameColumns(const RecordRow &a, const RecordRow &b)
    {
        if (of(&a) == of(&b))
            return true;
        return std::all_of(m_columns.cbegin(), m_columns.cend(), [&a, &b](const QString &name) {
            const QByteArrayView textA = a.text(name);
            const QByteArrayView textB = b.text(name);
            if (!textA.isNull() || !textB.isNull())
                return !textA.isNull() && !textB.isNull() && textA == textB;
            return a.value(name) == b.value(name);
        });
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
