#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <vector>

struct CatalogueQuery;
class RecordRow;

// A list query's search condition tested on held rows, for the template's plain form alone: some
// column's text (null as '') contains the text, compared as like compares.
class HeldRowSearch {
public:
    // None unless the condition is that form, binds the text at each place and each column reads
    // under its own name from the rows.
    static std::optional<HeldRowSearch> of(const QVariantMap &queryTemplate, const CatalogueQuery &query);

    // Whether the row matches; none for a value like would see otherwise than as held (a real).
    // Not for two threads at once: it keeps the columns of the last row's layout.
    std::optional<bool> matches(const RecordRow &row) const;

private:
    QString m_needle;
    QByteArray m_needleUtf8;
    QStringList m_columns;
    // The rows of a list share a few layouts: their columns are looked up once per layout.
    mutable const void *m_layout = nullptr;
    mutable std::vector<int> m_indexes;
};
