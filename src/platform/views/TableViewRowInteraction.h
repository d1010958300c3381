#pragma once

#include "platform/views/GestureRecognizer.h"
#include "platform/views/IndexPath.h"
#include "platform/views/ReuseSupport.h"
#include "platform/views/TableViewCell.h"

#include <QList>
#include <QPointF>
#include <QPointer>
#include <functional>
#include <optional>

class QContextMenuEvent;
class QKeyEvent;

namespace platform {

class SwipeGestureRecognizer;
class TableView;
class TableViewGeometry;
class TapGestureRecognizer;

// What the user does with a table's rows, from recognisers of the table next to the scroll
// view's pan and from its keys: a tap selects a row or presses its accessory or editing control,
// a swipe to the left (a right click, the Delete key) offers Delete, and while editing a press on
// a row's grip drags the row. Arrow keys move the selection, Return and Space act on it. It
// keeps which rows are selected, also for the table's own selection calls.
class TableViewRowInteraction : public GestureRecognizerDelegate {
public:
    struct Host {
        // The live cell of a row, also one in the margin outside the visible area.
        std::function<TableViewCell *(const IndexPath &)> liveCell;
        std::function<const TableViewGeometry &()> geometry;
        // A dragged row let go over `target` (its own place when it stays): the table's rows follow.
        std::function<void(const IndexPath &source, const IndexPath &target)> dropRow;
    };

    // The recognisers go onto the table.
    TableViewRowInteraction(TableView &table, Host host);

    TapGestureRecognizer *selectionRecognizer() const { return m_selectionRecognizer; }
    SwipeGestureRecognizer *swipeRecognizer() const { return m_swipeRecognizer; }
    GestureRecognizer *reorderRecognizer() const { return m_reorderRecognizer; }

    bool isSelected(const IndexPath &path) const { return m_selected.contains(path); }
    IndexPath selectedRow() const;
    QList<IndexPath> selectedRows() const { return m_selected.sorted(); }
    // Programmatic: the delegate is not told. False for a row the table does not have.
    bool selectRow(const IndexPath &path, bool animated);
    void deselectRow(const IndexPath &path, bool animated);
    // The selection follows its rows through a batch update; rows that went leave it.
    void remapSelection(const std::function<std::optional<IndexPath>(const IndexPath &)> &map);
    // All rows reloaded: none is selected or shows Delete.
    void forgetRows()
    {
        m_selected.clear();
        m_confirmingDelete = IndexPath();
    }

    // Rows are swiped outside editing and dragged by their grips inside it.
    void setEditing(bool editing);
    // False when no row showed Delete.
    bool hideDeleteConfirmation();
    // The cell being dragged, which stays where the pointer holds it; null when none.
    TableViewCell *reorderCell() const { return m_reorderCell; }
    void cellEnqueued(const TableViewCell *cell);

    // False when the key or the menu is not about the rows.
    bool keyPressed(QKeyEvent *event);
    bool contextMenuRequested(QContextMenuEvent *event);

    bool gestureRecognizerShouldReceiveTouch(GestureRecognizer *recognizer, const QPointF &point) override;

private:
    void handleTap(const QPointF &contentPoint);
    // Selection as a tap makes it: the delegate may redirect it and hears of every change.
    void selectRowByUser(const IndexPath &path);
    // The row the arrow moves the selection to; invalid past the ends.
    IndexPath nextSelectableRow(bool up) const;
    void showDeleteConfirmation(const IndexPath &path);
    void reorderChanged();
    void finishReorder(const QPointF &contentPoint);

    TableView &m_table;
    Host m_host;
    IndexPathSelection m_selected;
    IndexPath m_confirmingDelete;
    IndexPath m_reorderSource;
    QPointer<TableViewCell> m_reorderCell;
    double m_reorderGrab = 0;
    TapGestureRecognizer *m_selectionRecognizer = nullptr;
    SwipeGestureRecognizer *m_swipeRecognizer = nullptr;
    GestureRecognizer *m_reorderRecognizer = nullptr;
};

} // namespace platform
