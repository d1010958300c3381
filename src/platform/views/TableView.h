#pragma once

#include "platform/views/GestureRecognizer.h"
#include "platform/views/IndexPathUpdate.h"
#include "platform/views/ReuseSupport.h"
#include "platform/views/ScrollView.h"
#include "platform/views/TableViewBatchUpdates.h"
#include "platform/views/TableViewCell.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "platform/views/TableViewGeometry.h"
#include "platform/views/TableViewRowInteraction.h"
#include "platform/views/TableViewSupplementaryViews.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace platform {

// A list of rows in sections. Row heights live in a table of running sums, so a table of ten
// thousand rows lays out and finds rows quickly; only rows in and near the visible area have
// live cells, the others wait in reuse pools keyed by reuse identifier. Page Up/Down scroll.
//
// Its parts: what the user does with rows (TableViewRowInteraction), what it shows besides rows
// (TableViewSupplementaryViews) and the gathering of batch updates (TableViewBatchUpdates).
class TableView : public ScrollView {
    Q_OBJECT
public:
    enum class Style { Plain = 0, Grouped = 1 };
    enum class ScrollPosition { None = 0, Top = 1, Middle = 2, Bottom = 3 };
    // Every kind but None fades.
    enum class RowAnimation { Fade = 0, Right = 1, Left = 2, Top = 3, Bottom = 4, None = 5, Middle = 6,
                              Automatic = 100 };
    enum class SeparatorStyle { None = 0, SingleLine = 1 };
    // A row height of this value means: as high as the cell's sizeThatFits says.
    static constexpr double automaticDimension = -1;
    using CellFactory = std::function<TableViewCell *()>;

    explicit TableView(Style style = Style::Plain, QWidget *parent = nullptr);
    TableView(const QRectF &frame, Style style, QWidget *parent = nullptr);
    ~TableView() override;

    Style style() const { return m_style; }
    TableViewDataSource *dataSource() const { return m_dataSource; }
    void setDataSource(TableViewDataSource *dataSource);
    TableViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(TableViewDelegate *delegate);

    double rowHeight() const { return m_rowHeight; }
    void setRowHeight(double height);
    double estimatedRowHeight() const { return m_estimatedRowHeight; }
    void setEstimatedRowHeight(double height);
    // automaticDimension (the default) sizes them by style and text.
    double sectionHeaderHeight() const { return m_sectionHeaderHeight; }
    void setSectionHeaderHeight(double height);
    double sectionFooterHeight() const { return m_sectionFooterHeight; }
    void setSectionFooterHeight(double height);
    View *tableHeaderView() const { return m_supplementary->tableHeaderView(); }
    void setTableHeaderView(View *view);
    View *tableFooterView() const { return m_supplementary->tableFooterView(); }
    void setTableFooterView(View *view);

    SeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorStyle(SeparatorStyle style);
    QColor separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(const QColor &color);

    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool allows) { m_allowsSelection = allows; }
    // Rows drawn from the bottom of the visible area upwards: row 0 lowest, as a status list
    // whose newest line sits at the bottom. Rows only; headers and footers stay in place.
    bool drawsRowsBottomUp() const { return m_bottomUp; }
    void setDrawsRowsBottomUp(bool bottomUp);
    bool allowsMultipleSelection() const { return m_allowsMultipleSelection; }
    void setAllowsMultipleSelection(bool allows) { m_allowsMultipleSelection = allows; }
    bool allowsSelectionDuringEditing() const { return m_allowsSelectionDuringEditing; }
    void setAllowsSelectionDuringEditing(bool allows) { m_allowsSelectionDuringEditing = allows; }
    bool isEditing() const { return m_editing; }
    virtual void setEditing(bool editing, bool animated = false);

    void registerCell(const QString &identifier, CellFactory factory);
    // A pooled or newly made cell for the identifier, or none when nothing is pooled or
    // registered under it.
    TableViewCell *dequeueReusableCell(const QString &identifier);
    // As above, but a missing registration is a programming error and stops the program.
    TableViewCell *dequeueReusableCell(const QString &identifier, const IndexPath &indexPath);

    int numberOfSections();
    int numberOfRowsInSection(int section);
    void reloadData();
    void reloadSectionIndexTitles();
    SectionIndexStrip *sectionIndexStrip() const { return m_supplementary->indexStrip(); }

    // Changes made between these (or inside performBatchUpdates) are shown together; deletes
    // and reloads name rows as they were before, inserts as they are after. Counts that do not
    // agree with the changes are logged and lead to a full reload.
    void beginUpdates();
    void endUpdates();
    void performBatchUpdates(const std::function<void()> &updates, std::function<void(bool)> completion = {});
    void insertRowsAtIndexPaths(const QList<IndexPath> &paths, RowAnimation animation = RowAnimation::Automatic);
    void deleteRowsAtIndexPaths(const QList<IndexPath> &paths, RowAnimation animation = RowAnimation::Automatic);
    void reloadRowsAtIndexPaths(const QList<IndexPath> &paths, RowAnimation animation = RowAnimation::Automatic);
    void insertSections(const QList<int> &sections, RowAnimation animation = RowAnimation::Automatic);
    void deleteSections(const QList<int> &sections, RowAnimation animation = RowAnimation::Automatic);
    void reloadSections(const QList<int> &sections, RowAnimation animation = RowAnimation::Automatic);

    void scrollToRowAtIndexPath(const IndexPath &indexPath, ScrollPosition position, bool animated);
    // The row at a point in content coordinates; invalid on headers, footers and past the end.
    IndexPath indexPathForRowAtPoint(const QPointF &point);
    IndexPath indexPathForCell(const TableViewCell *cell) const;
    TableViewCell *cellForRowAtIndexPath(const IndexPath &indexPath) const;
    // Cells and rows that meet the visible area, in row order.
    QList<TableViewCell *> visibleCells() const;
    QList<IndexPath> indexPathsForVisibleRows() const;
    QRectF rectForRowAtIndexPath(const IndexPath &indexPath);
    QRectF rectForSection(int section);
    QRectF rectForHeaderInSection(int section);
    QRectF rectForFooterInSection(int section);
    View *headerViewForSection(int section) const { return m_supplementary->headerView(section); }
    View *footerViewForSection(int section) const { return m_supplementary->footerView(section); }

    IndexPath indexPathForSelectedRow() const { return m_interaction->selectedRow(); }
    QList<IndexPath> indexPathsForSelectedRows() const { return m_interaction->selectedRows(); }
    // Programmatic selection does not tell the delegate.
    void selectRowAtIndexPath(const IndexPath &indexPath, bool animated, ScrollPosition position);
    void deselectRowAtIndexPath(const IndexPath &indexPath, bool animated) { m_interaction->deselectRow(indexPath, animated); }

    TapGestureRecognizer *selectionGestureRecognizer() const { return m_interaction->selectionRecognizer(); }
    SwipeGestureRecognizer *swipeToDeleteGestureRecognizer() const { return m_interaction->swipeRecognizer(); }
    GestureRecognizer *reorderGestureRecognizer() const { return m_interaction->reorderRecognizer(); }
    // Hides the Delete a swipe showed on a row, as a tap beside it does; false when none showed.
    bool hideDeleteConfirmation() { return m_interaction->hideDeleteConfirmation(); }

protected:
    void layoutSubviews() override;
    void contentOffsetDidChange() override;
    void keyPressEvent(QKeyEvent *event) override;
    // A right click on a row that a swipe deletes offers the same Delete in a menu.
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void ensureCounts();
    void ensureGeometry();
    double heightForRow(const IndexPath &path);
    bool automaticRowHeights() const { return m_rowHeight < 0; }
    void invalidateGeometry();
    void updateVisibleViews();
    bool layoutCells(double top, double bottom);
    void prepareCell(TableViewCell *cell, const IndexPath &path, bool animated);
    void enqueue(TableViewCell *cell);
    void endDisplaying(TableViewCell *cell, const IndexPath &path, bool fadeOut);
    void removeAllLiveViews();
    TableViewBatchUpdates::Host batchHost();
    TableViewRowInteraction::Host interactionHost();
    // Shows a batch whose changes agree with the counts.
    void applyUpdate(const IndexPathUpdate &update, bool animatedUpdate, std::function<void(bool)> completion);
    // Cells, selection and measured heights go to their rows' new places; `fadeOut` fades the
    // cells of rows that went.
    void remapRows(const std::function<std::optional<IndexPath>(const IndexPath &)> &map,
                   const std::function<bool(const IndexPath &)> &reloaded, bool fadeOut);
    void dropRow(const IndexPath &source, const IndexPath &target);
    QRectF sectionRect(std::pair<double, double> (TableViewGeometry::*span)(int) const, int section);

    Style m_style;
    TableViewDataSource *m_dataSource = nullptr;
    TableViewDelegate *m_delegate = nullptr;
    double m_rowHeight = 44;
    double m_estimatedRowHeight = 44;
    double m_sectionHeaderHeight = automaticDimension;
    double m_sectionFooterHeight = automaticDimension;
    SeparatorStyle m_separatorStyle = SeparatorStyle::SingleLine;
    QColor m_separatorColor{200, 199, 204};
    bool m_allowsSelection = true;
    bool m_bottomUp = false;
    // A row's place as drawn: mirrored within the visible area when rows go bottom-up.
    QRectF drawnRow(double top, double bottom, double width) const;
    double drawnY(double y) const;
    bool m_allowsMultipleSelection = false;
    bool m_allowsSelectionDuringEditing = false;
    bool m_editing = false;

    QHash<QString, CellFactory> m_factories;
    ReusePool<TableViewCell> m_pool;
    QHash<IndexPath, TableViewCell *> m_cells;

    SectionCounts m_counts;
    TableViewGeometry m_geometry;
    bool m_geometryValid = false;
    double m_geometryWidth = -1;
    // Heights measured from cells when rows size themselves; NaN until measured.
    std::vector<std::vector<double>> m_measuredHeights;
    bool m_updating = false;

    const IndexPathUpdate *m_appliedUpdate = nullptr;

    std::unique_ptr<TableViewSupplementaryViews> m_supplementary;
    std::unique_ptr<TableViewRowInteraction> m_interaction;
    std::unique_ptr<TableViewBatchUpdates> m_batch;
};

} // namespace platform
