#pragma once

#include "database/RecordRow.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <deque>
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
        const std::vector<int> &columnsA = columnsOf(a);
        const std::vector<int> &columnsB = columnsOf(b);
        for (size_t c = 0; c < columnsA.size(); ++c) {
            const QByteArrayView textA = a.text(columnsA[c]);
            const QByteArrayView textB = b.text(columnsB[c]);
            if (!textA.isNull() || !textB.isNull()) {
                if (textA.isNull() || textB.isNull() || textA != textB)
                    return false;
            } else if (a.value(m_columns.at(qsizetype(c))) != b.value(m_columns.at(qsizetype(c)))) {
                return false;
            }
        }
        return true;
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

    // The columns' places in a row's layout, found once per layout: a rename compares tens of
    // thousands of rows, and a look-up by name hashes the name each time.
    const std::vector<int> &columnsOf(const RecordRow &row)
    {
        for (const auto &[layout, columns] : m_places)
            if (layout == row.layout().get())
                return columns;
        std::vector<int> columns;
        for (const QString &name : std::as_const(m_columns))
            columns.push_back(row.layout()->indexOf(name));
        return m_places.emplace_back(row.layout().get(), std::move(columns)).second;
    }

    QStringList m_columns;
    std::vector<std::pair<const RecordRow::Layout *, bool>> m_known;
    std::deque<std::pair<const RecordRow::Layout *, std::vector<int>>> m_places; // its places stay put
};
