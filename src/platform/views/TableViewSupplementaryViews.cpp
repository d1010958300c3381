/*
 * Measures, makes and places what stands around a table's rows. A layout pass takes the sections
 * in range from the geometry, drops the section views outside it, and moves or makes those inside,
 * keeping them by section number in two hashes. A view in a hash is only moved, so changed titles
 * or delegate views show after removeSectionViews and another layout. The index strip lives as
 * long as the table shows it or not: reloadIndexTitles decides whether it is hidden,
 * layoutIndexStrip places it, and its touches come back to scroll the table.
 */
#include "platform/views/TableViewSupplementaryViews.h"

#include "platform/views/SectionIndexStrip.h"
#include "platform/views/TableView.h"
#include "platform/views/TableViewGeometry.h"
#include "platform/views/TableViewHeaderFooterView.h"

#include <QMarginsF>
#include <QSet>
#include <utility>
#include <vector>

namespace platform {

TableViewSupplementaryViews::TableViewSupplementaryViews(TableView &table) : m_table(table)
{
    m_indexStrip = new SectionIndexStrip;
    m_indexStrip->setHidden(true);
    m_indexStrip->setTouchHandler([this](int index, const QString &title) { indexTouched(index, title); });
    m_table.addSubview(m_indexStrip);
}

void TableViewSupplementaryViews::setTableHeaderView(View *view)
{
    replaceTableView(m_tableHeaderView, view);
}

void TableViewSupplementaryViews::setTableFooterView(View *view)
{
    replaceTableView(m_tableFooterView, view);
}

void TableViewSupplementaryViews::replaceTableView(QPointer<View> &slot, View *view)
{
    // Setting the same view again must not delete it. The old view goes through deleteLater, so it
    // can be replaced from within one of its own handlers.
    if (slot && slot != view)
        slot->deleteLater();
    slot = view;
    if (view)
        m_table.addSubview(view);
}

double TableViewSupplementaryViews::headerHeight(int section) const
{
    // An empty or negative answer from the delegate falls through to the table's own rules, while
    // 0 counts as an answer and leaves the section without a header.
    if (TableViewDelegate *delegate = m_table.delegate()) {
        if (const auto h = delegate->heightForHeaderInSection(&m_table, section); h && *h >= 0)
            return *h;
    }
    const bool grouped = m_table.style() == TableView::Style::Grouped;
    const bool hasTitle = !m_table.dataSource()->titleForHeaderInSection(&m_table, section).isEmpty();
    // A height set on the table does not open a gap for nothing in the plain style: with 40 set,
    // an untitled plain section gets 0, an untitled grouped one 40.
    if (m_table.sectionHeaderHeight() >= 0)
        return (grouped || hasTitle) ? m_table.sectionHeaderHeight() : 0;
    // Grouped sections are kept apart even without titles, the first one by 35 and later ones by
    // 18.
    if (grouped)
        return hasTitle ? 38 : (section == 0 ? 35 : 18);
    return hasTitle ? 28 : 0;
}

double TableViewSupplementaryViews::footerHeight(int section) const
{
    if (TableViewDelegate *delegate = m_table.delegate()) {
        if (const auto h = delegate->heightForFooterInSection(&m_table, section); h && *h >= 0)
            return *h;
    }
    const bool grouped = m_table.style() == TableView::Style::Grouped;
    const QString title = m_table.dataSource()->titleForFooterInSection(&m_table, section);
    const bool hasTitle = !title.isEmpty();
    if (m_table.sectionFooterHeight() >= 0)
        return (grouped || hasTitle) ? m_table.sectionFooterHeight() : 0;
    // This height depends on the title and on the table's width, so it has to be asked again when
    // the width changes.
    if (grouped)
        return hasTitle ? TableViewHeaderFooterView::groupedFooterHeight(title, m_table.bounds().width()) : 18;
    return hasTitle ? 28 : 0;
}

View *TableViewSupplementaryViews::makeSectionView(int section, bool header)
{
    TableViewDelegate *delegate = m_table.delegate();
    View *view = nullptr;
    // The delegate's view wins over the title; a null from it falls back to a label with the data
    // source's title, and without a title there is no view at all.
    if (delegate)
        view = header ? delegate->viewForHeaderInSection(&m_table, section) : delegate->viewForFooterInSection(&m_table, section);
    if (!view) {
        TableViewDataSource *dataSource = m_table.dataSource();
        const QString text = header ? dataSource->titleForHeaderInSection(&m_table, section)
                                    : dataSource->titleForFooterInSection(&m_table, section);
        if (text.isEmpty())
            return nullptr;
        using Placement = TableViewHeaderFooterView::Placement;
        auto *label = new TableViewHeaderFooterView(
            !header ? Placement::Footer
                    : (m_table.style() == TableView::Style::Plain ? Placement::PlainHeader : Placement::GroupedHeader));
        label->setText(text);
        view = label;
    }
    m_table.addSubview(view);
    return view;
}

View *TableViewSupplementaryViews::placeSectionView(int section, bool header, const QRectF &frame)
{
    // A reference, so that the insert below reaches the member hash and not a copy.
    QHash<int, View *> &views = header ? m_headers : m_footers;
    if (View *view = views.value(section)) {
        view->setFrame(frame);
        return view;
    }
    // A section view made during an animated update appears at its place rather than flying
    // in from its construction frame.
    View *view = nullptr;
    View::performWithoutAnimation([&] {
        view = makeSectionView(section, header);
        if (view)
            view->setFrame(frame);
    });
    // A null is not stored, so a section without a view is asked again at the next layout.
    if (view)
        views.insert(section, view);
    return view;
}

void TableViewSupplementaryViews::layout(const TableViewGeometry &geometry, double top, double bottom)
{
    const std::vector<int> sections = geometry.sectionsBetween(top, bottom);
    const QSet<int> wanted(sections.begin(), sections.end());
    // Views of sections out of range go first. They are hidden at once because deleteLater leaves
    // them alive until the event loop runs, and erase gives the next iterator, so that branch must
    // not advance it.
    for (QHash<int, View *> *views : {&m_headers, &m_footers}) {
        for (auto it = views->begin(); it != views->end();) {
            if (wanted.contains(it.key())) {
                ++it;
                continue;
            }
            it.value()->setHidden(true);
            it.value()->deleteLater();
            it = views->erase(it);
        }
    }
    const QRectF visible = m_table.bounds();
    const double width = visible.width();
    // The content position just below the top inset, where a plain header is held.
    const double pinTop = m_table.contentOffset().y() + m_table.contentInset().top();
    for (int s : sections) {
        const auto [headerTop, headerBottom] = geometry.headerSpan(s);
        if (headerBottom > headerTop) {
            double y = headerTop;
            if (m_table.style() == TableView::Style::Plain) {
                // Plain headers stay at the top while their section scrolls under them.
                const double sectionBottom = geometry.sectionSpan(s).second;
                // A header spanning 100 to 128 in a section ending at 400 may lie between 100 and
                // 372. With pinTop at 50 it stays at 100, at 250 it is held at 250, and at 390 it
                // stops at 372, pushed out by the section's end. The inner qMax keeps the upper
                // limit from falling below the lower one, which qBound requires.
                y = qBound(headerTop, pinTop, qMax(headerTop, sectionBottom - (headerBottom - headerTop)));
            }
            // Raised at each pass, so that a held header covers the rows passing under it.
            if (View *view = placeSectionView(s, true, QRectF(0, y, width, headerBottom - headerTop)))
                view->raise();
        }
        const auto [footerTop, footerBottom] = geometry.footerSpan(s);
        if (footerBottom > footerTop)
            placeSectionView(s, false, QRectF(0, footerTop, width, footerBottom - footerTop));
    }

    // A table not sized yet leaves its header and footer as wide as they were made: taken down
    // to no width and back, their subviews' flexible margins would not come back to where they were.
    const auto widthOf = [&visible](const View *view) { return visible.width() > 0 ? visible.width() : view->frame().width(); };
    if (m_tableHeaderView)
        m_tableHeaderView->setFrame(QRectF(0, 0, widthOf(m_tableHeaderView), m_tableHeaderView->frame().height()));
    if (m_tableFooterView) {
        const double h = m_tableFooterView->frame().height();
        // The footer keeps its own height and ends exactly where the content ends.
        m_tableFooterView->setFrame(QRectF(0, geometry.contentHeight() - h, widthOf(m_tableFooterView), h));
    }
}

// The frame comes from the table's bounds and insets, so this has to run again when either
// changes. The strip's width is then kept free at the right for the scroll indicators, or given
// back when the strip is hidden.
void TableViewSupplementaryViews::layoutIndexStrip()
{
    if (!m_indexStrip->isHidden()) {
        const QRectF visible = m_table.bounds();
        const QMarginsF inset = m_table.contentInset();
        const double w = m_indexStrip->sizeThatFits(visible.size()).width();
        m_indexStrip->setFrame(QRectF(visible.right() - w, visible.top() + inset.top(), w,
                                      qMax(0.0, visible.height() - inset.top() - inset.bottom())));
        m_indexStrip->raise();
    }
    m_table.setScrollIndicatorInsets(QMarginsF(0, 0, m_indexStrip->isHidden() ? 0.0 : m_indexStrip->frame().width(), 0));
}

void TableViewSupplementaryViews::removeSectionViews()
{
    for (QHash<int, View *> *views : {&m_headers, &m_footers}) {
        // The hash is emptied before its views are let go, so no lookup finds a view that is
        // waiting for deletion.
        for (View *view : std::exchange(*views, {}))
            view->setHidden(true), view->deleteLater();
    }
}

void TableViewSupplementaryViews::reloadIndexTitles()
{
    TableViewDataSource *dataSource = m_table.dataSource();
    // Without a data source there are no titles, which hides the strip.
    const QStringList titles = dataSource ? dataSource->sectionIndexTitles(&m_table) : QStringList();
    m_indexStrip->setTitles(titles);
    m_indexStrip->setHidden(titles.isEmpty());
}

void TableViewSupplementaryViews::indexTouched(int index, const QString &title)
{
    TableViewDataSource *dataSource = m_table.dataSource();
    if (!dataSource)
        return;
    // With no sections the upper limit below would be -1, under the lower one, so this case leaves
    // first.
    const int sections = m_table.numberOfSections();
    if (sections == 0)
        return;
    // The data source's answer is held to existing sections: of 5 sections, 7 becomes 4 and -1
    // becomes 0.
    const int section = qBound(0, dataSource->sectionForSectionIndexTitle(&m_table, title, index), sections - 1);
    // The section's top should appear just under the inset: a top of 500 with an inset of 64 asks
    // for offset 436, which is then clamped to what the table can scroll to.
    const double top = m_table.rectForSection(section).top();
    m_table.setContentOffset(
        m_table.clampedContentOffset(QPointF(m_table.contentOffset().x(), top - m_table.contentInset().top())));
}

} // namespace platform
