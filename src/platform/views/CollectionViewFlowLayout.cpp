/*
 * Computes the frames of a sectioned grid once and answers queries from them. prepare() walks the
 * sections with a running position along the scroll direction, and layoutSection() advances it
 * past header, insets, lines and footer while storing frames in m_sections. The attribute queries
 * only read that result, so they reflect the last prepare(). The arithmetic is done in main (along
 * the scroll) and cross (across it) axes and turned into x and y by rectFromAxes(), which lets one
 * algorithm serve both directions.
 */
#include "platform/views/CollectionViewFlowLayout.h"

#include "platform/views/CollectionView.h"

#include <algorithm>

namespace platform {

QString CollectionViewFlowLayout::elementKindSectionHeader()
{
    return QStringLiteral("CollectionElementKindSectionHeader");
}

QString CollectionViewFlowLayout::elementKindSectionFooter()
{
    return QStringLiteral("CollectionElementKindSectionFooter");
}

// Like the other setters here, it invalidates even when the value stays the same, because nothing
// is compared.
void CollectionViewFlowLayout::setScrollDirection(ScrollDirection direction)
{
    m_scrollDirection = direction;
    invalidateLayout();
}

void CollectionViewFlowLayout::setItemSize(const QSizeF &size)
{
    m_itemSize = size;
    invalidateLayout();
}

void CollectionViewFlowLayout::setMinimumLineSpacing(double spacing)
{
    m_minimumLineSpacing = spacing;
    invalidateLayout();
}

void CollectionViewFlowLayout::setMinimumInteritemSpacing(double spacing)
{
    m_minimumInteritemSpacing = spacing;
    invalidateLayout();
}

void CollectionViewFlowLayout::setSectionInset(const QMarginsF &inset)
{
    m_sectionInset = inset;
    invalidateLayout();
}

void CollectionViewFlowLayout::setHeaderReferenceSize(const QSizeF &size)
{
    m_headerReferenceSize = size;
    invalidateLayout();
}

void CollectionViewFlowLayout::setFooterReferenceSize(const QSizeF &size)
{
    m_footerReferenceSize = size;
    invalidateLayout();
}

// With main 100, cross 10, mainSize 50 and crossSize 80, vertical scrolling gives x 10, y 100, 80
// wide and 50 high; horizontal scrolling gives x 100, y 10, 50 wide and 80 high.
QRectF CollectionViewFlowLayout::rectFromAxes(double main, double cross, double mainSize, double crossSize) const
{
    return vertical() ? QRectF(cross, main, crossSize, mainSize) : QRectF(main, cross, mainSize, crossSize);
}

CollectionViewFlowLayout::SectionMetrics
CollectionViewFlowLayout::metricsForSection(int section, CollectionViewDelegateFlowLayout *delegate) const
{
    CollectionView *view = collectionView();
    // The delegate takes a non-const layout pointer, while this method is const.
    auto *self = const_cast<CollectionViewFlowLayout *>(this);
    SectionMetrics m;
    // The layout's properties are filled in first, so each value the delegate declines keeps its
    // default.
    m.inset = m_sectionInset;
    m.lineSpacing = m_minimumLineSpacing;
    m.interitemSpacing = m_minimumInteritemSpacing;
    m.header = m_headerReferenceSize;
    m.footer = m_footerReferenceSize;
    if (!delegate)
        return m;
    if (auto v = delegate->insetForSectionAtIndex(view, self, section))
        m.inset = *v;
    if (auto v = delegate->minimumLineSpacingForSectionAtIndex(view, self, section))
        m.lineSpacing = *v;
    if (auto v = delegate->minimumInteritemSpacingForSectionAtIndex(view, self, section))
        m.interitemSpacing = *v;
    if (auto v = delegate->referenceSizeForHeaderInSection(view, self, section))
        m.header = *v;
    if (auto v = delegate->referenceSizeForFooterInSection(view, self, section))
        m.footer = *v;
    return m;
}

void CollectionViewFlowLayout::prepare()
{
    // layoutSection() appends lines and leaves an absent header or footer untouched, so it must
    // start from fresh Section objects or old lines and frames would survive.
    m_sections.clear();
    m_contentSize = QSizeF();
    CollectionView *view = collectionView();
    if (!view)
        return;
    // Null when there is no delegate or it is of another type; the properties then decide
    // everything.
    auto *delegate = dynamic_cast<CollectionViewDelegateFlowLayout *>(view->delegate());
    const QSizeF visible = view->bounds().size();
    const QMarginsF insets = view->contentInset();
    // The room across the scroll direction excludes the content insets: a width of 320 with 10 on
    // each side leaves 300. Insets larger than the view give 0 rather than a negative extent.
    const double crossExtent = qMax(0.0, vertical() ? visible.width() - insets.left() - insets.right()
                                                    : visible.height() - insets.top() - insets.bottom());
    const int sections = view->numberOfSections();
    m_sections.resize(size_t(sections));
    double position = 0;
    // The position is passed by reference, so each section starts exactly where the previous one
    // ended.
    for (int s = 0; s < sections; ++s)
        layoutSection(m_sections[size_t(s)], s, position, crossExtent, delegate);
    m_contentSize = vertical() ? QSizeF(crossExtent, position) : QSizeF(position, crossExtent);
}

// Lays out one section from position onwards and leaves position at its end. The delegate may be
// null, but the collection view may not; prepare() has checked it.
void CollectionViewFlowLayout::layoutSection(Section &section, int index, double &position, double crossExtent,
                                             CollectionViewDelegateFlowLayout *delegate)
{
    CollectionView *view = collectionView();
    const SectionMetrics m = metricsForSection(index, delegate);
    const int count = view->numberOfItemsInSection(index);
    section.start = position;

    const double headerMain = vertical() ? m.header.height() : m.header.width();
    // Without a header the rectangle stays empty, which the queries take to mean that there is
    // none.
    if (headerMain > 0) {
        section.header = rectFromAxes(position, 0, headerMain, crossExtent);
        position += headerMain;
    }

    const double insetMainStart = vertical() ? m.inset.top() : m.inset.left();
    const double insetMainEnd = vertical() ? m.inset.bottom() : m.inset.right();
    const double insetCrossStart = vertical() ? m.inset.left() : m.inset.top();
    const double insetCrossEnd = vertical() ? m.inset.right() : m.inset.bottom();
    const double available = qMax(0.0, crossExtent - insetCrossStart - insetCrossEnd);

    // The section insets count only when there are items; an empty section takes up just its
    // header and footer.
    if (count > 0) {
        position += insetMainStart;
        // All sizes are collected before any line is built, because filling a line looks ahead at
        // the items that follow.
        std::vector<QSizeF> sizes(size_t(count), m_itemSize);
        if (delegate) {
            auto *self = this;
            for (int i = 0; i < count; ++i) {
                if (auto v = delegate->sizeForItemAtIndexPath(view, self, IndexPath(index, i)))
                    sizes[size_t(i)] = *v;
            }
        }
        auto crossOf = [this](const QSizeF &s) { return vertical() ? s.width() : s.height(); };
        auto mainOf = [this](const QSizeF &s) { return vertical() ? s.height() : s.width(); };

        section.items.resize(size_t(count));
        // A negative value means that no earlier line of this section has set a justified spacing
        // yet.
        double previousSpacing = -1;
        int i = 0;
        while (i < count) {
            Line line;
            line.first = i;
            // The first item is taken without a width check, so an item wider than the available
            // room gets a line of its own and the loop still advances.
            double used = crossOf(sizes[size_t(i)]);
            double lineMain = mainOf(sizes[size_t(i)]);
            int j = i + 1;
            // With 300 available, items 50 wide and a spacing of 10, five items use 290 and a
            // sixth would need 350, so the line ends at five. The small tolerance keeps rounding
            // errors from pushing out an item that fits exactly.
            while (j < count && used + m.interitemSpacing + crossOf(sizes[size_t(j)]) <= available + 1e-9) {
                used += m.interitemSpacing + crossOf(sizes[size_t(j)]);
                lineMain = qMax(lineMain, mainOf(sizes[size_t(j)]));
                ++j;
            }
            line.count = j - i;
            const bool last = j >= count;
            double sum = 0;
            for (int k = i; k < j; ++k)
                sum += crossOf(sizes[size_t(k)]);
            double spacing = m.interitemSpacing;
            if (line.count > 1) {
                // Shares the leftover room among the gaps: five items of 50 in 300 leave 50 for
                // four gaps, so each is 12.5 instead of 10.
                const double justified = (available - sum) / (line.count - 1);
                if (!last)
                    spacing = justified;
                else if (previousSpacing >= 0 && previousSpacing <= justified)
                    spacing = previousSpacing;
            }
            // Lines with a single item have no gap, so they leave the remembered spacing alone.
            if (!last && line.count > 1)
                previousSpacing = spacing;
            double cross = insetCrossStart;
            for (int k = i; k < j; ++k) {
                const QSizeF s = sizes[size_t(k)];
                // Items lower than the line are centred in it along the scroll direction: an item
                // of 50 in a line of 60 starts 5 further on.
                section.items[size_t(k)] =
                    rectFromAxes(position + (lineMain - mainOf(s)) / 2, cross, mainOf(s), crossOf(s));
                cross += crossOf(s) + spacing;
            }
            line.start = position;
            line.end = position + lineMain;
            section.lines.push_back(line);
            position += lineMain;
            // Line spacing goes between lines only; after the last one the section's end inset
            // follows directly.
            if (!last)
                position += m.lineSpacing;
            i = j;
        }
        position += insetMainEnd;
    }

    const double footerMain = vertical() ? m.footer.height() : m.footer.width();
    if (footerMain > 0) {
        section.footer = rectFromAxes(position, 0, footerMain, crossExtent);
        position += footerMain;
    }
    section.end = position;
}

QList<LayoutAttributes> CollectionViewFlowLayout::layoutAttributesForElementsInRect(const QRectF &rect) const
{
    QList<LayoutAttributes> result;
    const double low = mainStart(rect);
    const double high = mainEnd(rect);
    // Sections and lines are ordered along the scroll direction: skip to the first that reaches
    // the rectangle instead of walking every item.
    auto firstSection = std::lower_bound(m_sections.begin(), m_sections.end(), low,
                                         [](const Section &s, double value) { return s.end < value; });
    // If sections end at 400, 900 and 1500 and the rectangle starts at 900, the search begins at
    // the second. A section or line that merely touches the rectangle is visited, and the
    // intersects() tests below then drop its frames.
    for (auto it = firstSection; it != m_sections.end() && it->start <= high; ++it) {
        const int s = int(it - m_sections.begin());
        if (!it->header.isEmpty() && it->header.intersects(rect)) {
            LayoutAttributes a = LayoutAttributes::forSupplementaryView(elementKindSectionHeader(), IndexPath(s, 0));
            a.setFrame(it->header);
            a.setZIndex(10);
            result.append(a);
        }
        // Lines are stored in order with growing positions, which this binary search depends on.
        auto line = std::lower_bound(it->lines.begin(), it->lines.end(), low,
                                     [](const Line &l, double value) { return l.end < value; });
        for (; line != it->lines.end() && line->start <= high; ++line) {
            for (int k = line->first; k < line->first + line->count; ++k) {
                const QRectF &frame = it->items[size_t(k)];
                // A line can reach the rectangle while some of its items do not, since they may be
                // shorter than the line or lie outside it across the scroll direction.
                if (!frame.intersects(rect))
                    continue;
                LayoutAttributes a = LayoutAttributes::forCell(IndexPath(s, k));
                a.setFrame(frame);
                result.append(a);
            }
        }
        if (!it->footer.isEmpty() && it->footer.intersects(rect)) {
            LayoutAttributes a = LayoutAttributes::forSupplementaryView(elementKindSectionFooter(), IndexPath(s, 0));
            a.setFrame(it->footer);
            a.setZIndex(10);
            result.append(a);
        }
    }
    return result;
}

std::optional<LayoutAttributes> CollectionViewFlowLayout::layoutAttributesForItem(const IndexPath &indexPath) const
{
    // The sign is tested before the cast, as a negative index would turn into a huge unsigned one.
    if (indexPath.section() < 0 || size_t(indexPath.section()) >= m_sections.size())
        return std::nullopt;
    const Section &section = m_sections[size_t(indexPath.section())];
    if (indexPath.item() < 0 || size_t(indexPath.item()) >= section.items.size())
        return std::nullopt;
    LayoutAttributes a = LayoutAttributes::forCell(indexPath);
    a.setFrame(section.items[size_t(indexPath.item())]);
    return a;
}

// Looks up the header or footer of a section. The item number is ignored and comes back as 0,
// matching what layoutAttributesForElementsInRect() produces; an unknown kind or an empty frame
// gives none.
std::optional<LayoutAttributes>
CollectionViewFlowLayout::layoutAttributesForSupplementaryView(const QString &kind, const IndexPath &indexPath) const
{
    if (indexPath.section() < 0 || size_t(indexPath.section()) >= m_sections.size())
        return std::nullopt;
    const Section &section = m_sections[size_t(indexPath.section())];
    const bool header = kind == elementKindSectionHeader();
    if (!header && kind != elementKindSectionFooter())
        return std::nullopt;
    const QRectF frame = header ? section.header : section.footer;
    if (frame.isEmpty())
        return std::nullopt;
    LayoutAttributes a = LayoutAttributes::forSupplementaryView(kind, IndexPath(indexPath.section(), 0));
    a.setFrame(frame);
    a.setZIndex(10);
    return a;
}

} // namespace platform
