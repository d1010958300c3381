#include "database/RecordRow.h"

#include <QSet>
#include <algorithm>
#include <cstring>
#include <mutex>

RecordRow::Layout::Layout(const QStringList &columnNames) : m_columnCount(int(columnNames.size())), m_names(columnNames)
{
    for (int c = 0; c < m_columnCount; ++c)
        m_index.insert(columnNames.at(c), c);
    m_sorted.reserve(m_index.size());
    for (auto it = m_index.cbegin(); it != m_index.cend(); ++it)
        m_sorted.emplace_back(it.key(), it.value());
    std::sort(m_sorted.begin(), m_sorted.end());
}

bool RecordRow::sameValues(const RecordRow &other) const
{
    if (m_baseColumns != other.m_baseColumns || m_cells.size() != other.m_cells.size() || m_texts != other.m_texts)
        return false;
    if (m_base != other.m_base && !(m_base && other.m_base && m_base->sameValues(*other.m_base)))
        return false;
    for (size_t i = 0; i < m_cells.size(); ++i) {
        const Cell &a = m_cells[i];
        const Cell &b = other.m_cells[i];
        if (a.kind != b.kind || a.size != b.size)
            return false;
        switch (a.kind) {
        case Kind::Null:
            break;
        case Kind::Integer:
            if (a.integer != b.integer)
                return false;
            break;
        case Kind::Real:
            if (std::memcmp(&a.real, &b.real, sizeof a.real) != 0)
                return false;
            break;
        case Kind::Text:
            if (a.offset != b.offset)
                return false;
            break;
        }
    }
    return true;
}

RecordRow::RecordRow(std::shared_ptr<const Layout> layout) : m_layout(std::move(layout))
{
    m_cells.reserve(size_t(m_layout->columnCount()));
}

RecordRow::RecordRow(std::shared_ptr<const Layout> layout, std::shared_ptr<const RecordRow> base)
    : m_layout(std::move(layout)), m_base(std::move(base)), m_baseColumns(m_base ? m_base->m_layout->columnCount() : 0)
{
    m_cells.reserve(size_t(std::max(m_layout->columnCount() - m_baseColumns, 0)));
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
    cell.offset = m_texts.size();
    cell.size = size;
    m_texts.append(utf8, size);
}

void RecordRow::appendColumnsOf(const RecordRow &other, int first)
{
    for (size_t i = size_t(std::max(first, 0)); i < other.m_cells.size(); ++i) {
        const Cell &cell = other.m_cells[i];
        if (cell.kind == Kind::Text)
            appendText(other.m_texts.constData() + cell.offset, cell.size);
        else
            m_cells.push_back(cell);
    }
}

QVariant RecordRow::cellValue(int column) const
{
    if (column < m_baseColumns)
        return column < 0 ? QVariant() : m_base->cellValue(column);
    column -= m_baseColumns;
    if (size_t(column) >= m_cells.size())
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
    for (const auto &[name, column] : m_layout->m_sorted) {
        QVariant value = cellValue(column);
        if (value.isValid())
            map.insert(map.cend(), name, std::move(value));
    }
    return map;
}

RecordRow::Context::Context(const QString &text)
{
    static std::mutex mutex;
    static auto *const known = new QSet<QString>; // a few texts per sort and setting, kept until exit
    std::lock_guard lock(mutex);
    auto found = known->constFind(text);
    if (found == known->constEnd())
        found = known->insert(text);
    m_text = *found;
}

std::shared_ptr<const void> RecordRow::derived(const Context &context) const
{
    std::lock_guard lock(m_derivedMutex);
    for (Kept &kept : m_derived) {
        if (kept.context == context) {
            // Marked as used rather than moved: a list asks every row for a few values on each
            // rebuild, and moving entries cost more than the look-up.
            kept.used = ++m_uses;
            return kept.value;
        }
    }
    return nullptr;
}

void RecordRow::keepDerived(const Context &context, std::shared_ptr<const void> value) const
{
    // A few contexts at a time (sort values, a section title, places in both directions); the
    // least recently used goes. The title's sort value, which most sorts use second, so stays
    // while sort types come and go.
    constexpr size_t kKept = 8;
    std::lock_guard lock(m_derivedMutex);
    Kept *oldest = nullptr;
    for (Kept &kept : m_derived) {
        if (kept.context == context) {
            kept.value = std::move(value);
            kept.used = ++m_uses;
            return;
        }
        if (!oldest || kept.used < oldest->used)
            oldest = &kept;
    }
    if (m_derived.size() < kKept) {
        m_derived.push_back({context, std::move(value), ++m_uses});
        return;
    }
    *oldest = {context, std::move(value), ++m_uses};
}

bool RecordRow::baseAnswers(const QStringList &names) const
{
    if (!m_base)
        return false;
    return std::none_of(names.begin(), names.end(),
                        [this](const QString &name) { return m_layout->indexOf(name) >= m_baseColumns; });
}
