#pragma once

#include "platform/views/IndexPath.h"

#include <QRectF>
#include <utility>
#include <vector>

namespace platform {

// The vertical layout of a table: per section a header, rows and a footer, stacked. Row tops
// are kept as running sums so finding the row at a height is a binary search and changing one
// row's height redoes only its section and the tops of the sections after it.
class TableViewGeometry {
public:
    struct SectionHeights {
        double header = 0;
        double footer = 0;
        std::vector<double> rows;
    };

    void reset(std::vector<SectionHeights> sections, double tableHeaderHeight = 0, double tableFooterHeight = 0);
    void setRowHeight(const IndexPath &path, double height);
    void setTableHeaderHeight(double height);
    void setTableFooterHeight(double height);

    int numberOfSections() const { return int(m_sections.size()); }
    int numberOfRows(int section) const;
    double rowHeight(const IndexPath &path) const;
    double contentHeight() const;
    double tableHeaderHeight() const { return m_tableHeader; }

    // Vertical extents (top, bottom); the width is the table's.
    std::pair<double, double> rowSpan(const IndexPath &path) const;
    std::pair<double, double> headerSpan(int section) const;
    std::pair<double, double> footerSpan(int section) const;
    std::pair<double, double> sectionSpan(int section) const;

    // The row whose span holds y; invalid between rows (on a header or footer) or outside.
    IndexPath rowAt(double y) const;
    // Rows that meet [top, bottom), in order.
    std::vector<IndexPath> rowsBetween(double top, double bottom) const;
    // Sections that meet [top, bottom), in order.
    std::vector<int> sectionsBetween(double top, double bottom) const;

private:
    struct Section {
        double top = 0;
        double header = 0;
        double footer = 0;
        std::vector<double> rowTops; // size rows + 1; relative to the end of the header
        double height() const { return header + rowTops.back() + footer; }
    };
    void recomputeTops(size_t fromSection);
    static void fillRowTops(Section &section, const std::vector<double> &heights);
    int sectionAt(double y) const;

    std::vector<Section> m_sections;
    double m_tableHeader = 0;
    double m_tableFooter = 0;
};

} // namespace platform
