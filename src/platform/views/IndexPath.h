#pragma once

#include <QDebug>
#include <QHashFunctions>
#include <QString>
#include <compare>

namespace platform {

// A position in a sectioned list: section and row (a grid calls the row its item).
class IndexPath {
public:
    constexpr IndexPath() = default;
    constexpr IndexPath(int section, int row) : m_section(section), m_row(row) {}
    static constexpr IndexPath forItem(int item, int section) { return {section, item}; }
    static constexpr IndexPath forRow(int row, int section) { return {section, row}; }

    constexpr int section() const { return m_section; }
    constexpr int row() const { return m_row; }
    constexpr int item() const { return m_row; }
    // A default-made index path points nowhere.
    constexpr bool isValid() const { return m_section >= 0 && m_row >= 0; }

    constexpr auto operator<=>(const IndexPath &) const = default;

    QString toString() const;

private:
    int m_section = -1;
    int m_row = -1;
};

inline size_t qHash(const IndexPath &path, size_t seed = 0)
{
    return qHashMulti(seed, path.section(), path.row());
}

QDebug operator<<(QDebug debug, const IndexPath &path);

} // namespace platform
