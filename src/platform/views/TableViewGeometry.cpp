/*
 * Keeps the vertical positions of a table's sections and rows as sorted running sums and answers
 * position queries from them. A reset builds the row sums of each section first and then stacks
 * the sections below the table header; later height changes shift only the sums they affect.
 * Queries by index read the sums directly, while queries by y binary-search the section tops and
 * then that section's row tops. The searches rely on tops that never decrease, which is why
 * incoming heights are clamped to zero or more.
 */
#include "platform/views/TableViewGeometry.h"

#include <algorithm>

namespace platform {

// Entry i is the top of row i and entry i + 1 its bottom, so heights 44 and 60 give 0, 44, 104. A
// section without rows still gets the single entry 0, which keeps rowTops.back() valid.
void TableViewGeometry::fillRowTops(Section &section, const std::vector<double> &heights)
{
    section.rowTops.assign(heights.size() + 1, 0.0);
    for (size_t i = 0; i < heights.size(); ++i)
        section.rowTops[i + 1] = section.rowTops[i] + std::max(0.0, heights[i]);
}

void TableViewGeometry::reset(std::vector<SectionHeights> sections, double tableHeaderHeight,
                              double tableFooterHeight)
{
    m_tableHeader = std::max(0.0, tableHeaderHeight);
    m_tableFooter = std::max(0.0, tableFooterHeight);
    m_sections.assign(sections.size(), Section());
    for (size_t s = 0; s < sections.size(); ++s) {
        m_sections[s].header = std::max(0.0, sections[s].header);
        m_sections[s].footer = std::max(0.0, sections[s].footer);
        fillRowTops(m_sections[s], sections[s].rows);
    }
    // Must come after the loop, because stacking calls height(), which reads the last entry of
    // each section's rowTops.
    recomputeTops(0);
}

// Expects the section before fromSection to have a correct top already. Passing the section count
// is allowed and changes nothing, as happens after a row of the last section is resized.
void TableViewGeometry::recomputeTops(size_t fromSection)
{
    double top = fromSection == 0 ? m_tableHeader
                                  : m_sections[fromSection - 1].top + m_sections[fromSection - 1].height();
    for (size_t s = fromSection; s < m_sections.size(); ++s) {
        m_sections[s].top = top;
        top += m_sections[s].height();
    }
}

void TableViewGeometry::setRowHeight(const IndexPath &path, double height)
{
    if (path.section() < 0 || path.section() >= numberOfSections() || path.row() < 0
        || path.row() >= numberOfRows(path.section()))
        return;
    Section &section = m_sections[size_t(path.section())];
    const double delta = std::max(0.0, height) - rowHeight(path);
    if (delta == 0)
        return;
    // The row's own top stays and everything from its bottom down moves. With tops 0, 44, 104,
    // growing row 0 to 50 gives a delta of 6 and tops 0, 50, 110.
    for (size_t i = size_t(path.row()) + 1; i < section.rowTops.size(); ++i)
        section.rowTops[i] += delta;
    recomputeTops(size_t(path.section()) + 1);
}

void TableViewGeometry::setTableHeaderHeight(double height)
{
    m_tableHeader = std::max(0.0, height);
    recomputeTops(0);
}

void TableViewGeometry::setTableFooterHeight(double height)
{
    // No tops to redo: this footer lies below the last section and counts only in contentHeight().
    m_tableFooter = std::max(0.0, height);
}

int TableViewGeometry::numberOfRows(int section) const
{
    if (section < 0 || section >= numberOfSections())
        return 0;
    return int(m_sections[size_t(section)].rowTops.size()) - 1;
}

double TableViewGeometry::rowHeight(const IndexPath &path) const
{
    // An invalid section is caught here too, since numberOfRows() returns 0 for it.
    if (path.row() < 0 || path.row() >= numberOfRows(path.section()))
        return 0;
    const Section &section = m_sections[size_t(path.section())];
    return section.rowTops[size_t(path.row()) + 1] - section.rowTops[size_t(path.row())];
}

double TableViewGeometry::contentHeight() const
{
    if (m_sections.empty())
        return m_tableHeader + m_tableFooter;
    // The last section's top already includes the table header.
    return m_sections.back().top + m_sections.back().height() + m_tableFooter;
}

std::pair<double, double> TableViewGeometry::rowSpan(const IndexPath &path) const
{
    if (path.row() < 0 || path.row() >= numberOfRows(path.section()))
        return {0, 0};
    const Section &section = m_sections[size_t(path.section())];
    const double base = section.top + section.header;
    return {base + section.rowTops[size_t(path.row())], base + section.rowTops[size_t(path.row()) + 1]};
}

std::pair<double, double> TableViewGeometry::headerSpan(int section) const
{
    if (section < 0 || section >= numberOfSections())
        return {0, 0};
    const Section &s = m_sections[size_t(section)];
    return {s.top, s.top + s.header};
}

std::pair<double, double> TableViewGeometry::footerSpan(int section) const
{
    if (section < 0 || section >= numberOfSections())
        return {0, 0};
    const Section &s = m_sections[size_t(section)];
    const double bottom = s.top + s.height();
    return {bottom - s.footer, bottom};
}

std::pair<double, double> TableViewGeometry::sectionSpan(int section) const
{
    if (section < 0 || section >= numberOfSections())
        return {0, 0};
    const Section &s = m_sections[size_t(section)];
    return {s.top, s.top + s.height()};
}

// Gives -1 when y is above the first section or there are none. A y below the last section still
// yields that section, so callers must check its end themselves.
int TableViewGeometry::sectionAt(double y) const
{
    // The last section starting at or above y.
    auto it = std::upper_bound(m_sections.begin(), m_sections.end(), y,
                               [](double value, const Section &s) { return value < s.top; });
    if (it == m_sections.begin())
        return -1;
    return int(it - m_sections.begin()) - 1;
}

IndexPath TableViewGeometry::rowAt(double y) const
{
    const int s = sectionAt(y);
    if (s < 0)
        return {};
    const Section &section = m_sections[size_t(s)];
    const double local = y - section.top - section.header;
    if (local < 0 || local >= section.rowTops.back())
        return {};
    // Finds the first top greater than local; the row before it holds the point. With tops 0, 44,
    // 104, local 44 finds entry 2 and so row 1: a shared edge belongs to the lower row, and a
    // zero-height row is never hit.
    auto it = std::upper_bound(section.rowTops.begin(), section.rowTops.end(), local);
    return IndexPath(s, int(it - section.rowTops.begin()) - 1);
}

std::vector<int> TableViewGeometry::sectionsBetween(double top, double bottom) const
{
    std::vector<int> result;
    for (int s = std::max(0, sectionAt(top)); s < numberOfSections(); ++s) {
        const auto [start, end] = sectionSpan(s);
        if (start >= bottom)
            break;
        // A zero-height section lying exactly at top fails the first test and is let in by the
        // second.
        if (end > top || (start == end && start >= top))
            result.push_back(s);
    }
    return result;
}

std::vector<IndexPath> TableViewGeometry::rowsBetween(double top, double bottom) const
{
    std::vector<IndexPath> result;
    for (int s : sectionsBetween(top, bottom)) {
        const Section &section = m_sections[size_t(s)];
        const double base = section.top + section.header;
        auto first = std::upper_bound(section.rowTops.begin(), section.rowTops.end(), top - base);
        // When the range starts above the rows, the search returns the first entry and the walk
        // begins at row 0. When it starts below them, row becomes the last entry and the loop does
        // not run.
        size_t row = first == section.rowTops.begin() ? 0 : size_t(first - section.rowTops.begin()) - 1;
        for (; row + 1 < section.rowTops.size() && base + section.rowTops[row] < bottom; ++row) {
            if (base + section.rowTops[row + 1] > top)
                result.emplace_back(s, int(row));
        }
    }
    return result;
}

} // namespace platform
