#pragma once

#include "platform/views/View.h"

#include <QHash>
#include <QPointer>
#include <QRectF>
#include <QString>

namespace platform {

class SectionIndexStrip;
class TableView;
class TableViewGeometry;

// What a table shows besides its rows: its own header and footer views, the sections' headers
// and footers, and the section index strip, whose touch scrolls to its section. Section views
// exist only for the sections in and near the visible area; a plain table's header stays at the
// top while its section scrolls under it.
class TableViewSupplementaryViews {
public:
    explicit TableViewSupplementaryViews(TableView &table);

    View *tableHeaderView() const { return m_tableHeaderView; }
    View *tableFooterView() const { return m_tableFooterView; }
    // The view before goes.
    void setTableHeaderView(View *view);
    void setTableFooterView(View *view);
    View *headerView(int section) const { return m_headers.value(section); }
    View *footerView(int section) const { return m_footers.value(section); }
    SectionIndexStrip *indexStrip() const { return m_indexStrip; }

    // From the delegate, else the table's section heights, else the style and the titles.
    double headerHeight(int section) const;
    double footerHeight(int section) const;
    // Section views for [top, bottom) of the content, and the table's header and footer views.
    void layout(const TableViewGeometry &geometry, double top, double bottom);
    // The strip along the right edge of the visible area, above everything else.
    void layoutIndexStrip();
    // The section views go; the next layout makes those it needs.
    void removeSectionViews();
    void reloadIndexTitles();

private:
    void replaceTableView(QPointer<View> &slot, View *view);
    View *makeSectionView(int section, bool header);
    // The section's header or footer at `frame`, made when it has none; null when it shows none.
    View *placeSectionView(int section, bool header, const QRectF &frame);
    void indexTouched(int index, const QString &title);

    TableView &m_table;
    QPointer<View> m_tableHeaderView;
    QPointer<View> m_tableFooterView;
    QHash<int, View *> m_headers;
    QHash<int, View *> m_footers;
    SectionIndexStrip *m_indexStrip = nullptr;
};

} // namespace platform
