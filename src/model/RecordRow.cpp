/*
 * Holds the cells of one row and gives them back by column number or by name. A cell's position is
 * its column number, so the append methods must be called once for each column, in the layout's
 * order. Texts stay as UTF-8 in one buffer shared by the row, and become strings only when read.
 */
#include "model/RecordRow.h"

#include <algorithm>

RecordRow::Layout::Layout(const QStringList &columnNames) : m_columnCount(int(columnNames.size()))
{
    for (int c = 0; c < m_columnCount; ++c)
        m_index.insert(columnNames.at(c), c);
    m_sorted.reserve(m_index.size());
    for (auto it = m_index.cbegin(); it != m_index.cend(); ++it)
        m_sorted.emplace_back(it.key(), it.value());
    // Pairs sort by name first, the order that toMap relies on.
    std::sort(m_sorted.begin(), m_sorted.end());
}

RecordRow::RecordRow(std::shared_ptr<const Layout> layout) : m_layout(std::move(layout))
{
    m_cells.reserve(size_t(m_layout->columnCount()));
}

void RecordRow::appendNull()
{
    m_cells.emplace_back();
}

void RecordRow::appendInteger(qint64 value)
{
    Cell &cell = m_cells.emplace_back();
    cell.kind = Kind::Integer;
    cell.integer = value;
}

void RecordRow::appendReal(double value)
{
    Cell &cell = m_cells.emplace_back();
    cell.kind = Kind::Real;
    cell.real = value;
}

void RecordRow::appendText(const char *utf8, int size)
{
    Cell &cell = m_cells.emplace_back();
    cell.kind = Kind::Text;
    // Taken before the append, so it marks where this text starts: after "ab" the next text has
    // offset 2. Unlike a pointer, it stays right when the buffer grows and moves.
    cell.offset = m_texts.size();
    cell.size = size;
    m_texts.append(utf8, size);
}

QVariant RecordRow::cellValue(int column) const
{
    // Also covers a row with fewer cells than the layout has columns: the rest read as null.
    if (column < 0 || size_t(column) >= m_cells.size())
        return {};
    const Cell &cell = m_cells[size_t(column)];
    switch (cell.kind) {
    case Kind::Integer:
        return cell.integer;
    case Kind::Real:
        return cell.real;
    case Kind::Text:
        return QString::fromUtf8(m_texts.constData() + cell.offset, cell.size);
    case Kind::Null:
        break;
    }
    return {};
}

QVariant RecordRow::value(const QString &name) const
{
    return cellValue(m_layout->indexOf(name));
}

QVariantMap RecordRow::toMap() const
{
    QVariantMap map;
    // The names come in ascending order, so each belongs at the map's end and the hint spares a
    // search.
    for (const auto &[name, column] : m_layout->m_sorted) {
        QVariant value = cellValue(column);
        // Null cells are left out, so in the map a null column looks like a missing one.
        if (value.isValid())
            map.insert(map.cend(), name, std::move(value));
    }
    return map;
}
