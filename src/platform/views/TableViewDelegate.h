#pragma once

#include "platform/views/IndexPath.h"
#include "platform/views/ScrollView.h"
#include "platform/views/TableViewCell.h"

#include <optional>

namespace platform {

class TableView;

// What a table asks and tells about heights, display, selection and editing. It is also the
// scroll view's delegate. Heights left unanswered come from the table's properties.
class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual std::optional<double> heightForRowAtIndexPath(TableView *, const IndexPath &) { return std::nullopt; }
    virtual std::optional<double> heightForHeaderInSection(TableView *, int) { return std::nullopt; }
    virtual std::optional<double> heightForFooterInSection(TableView *, int) { return std::nullopt; }
    // Custom header and footer views; the table owns what it is given and asks again after a
    // reload.
    virtual View *viewForHeaderInSection(TableView *, int) { return nullptr; }
    virtual View *viewForFooterInSection(TableView *, int) { return nullptr; }

    virtual void willDisplayCell(TableView *, TableViewCell *, const IndexPath &) {}
    virtual void didEndDisplayingCell(TableView *, TableViewCell *, const IndexPath &) {}

    virtual bool shouldHighlightRowAtIndexPath(TableView *, const IndexPath &) { return true; }
    // The row to select instead, or an invalid path to select none.
    virtual IndexPath willSelectRowAtIndexPath(TableView *, const IndexPath &indexPath) { return indexPath; }
    virtual void didSelectRowAtIndexPath(TableView *, const IndexPath &) {}
    virtual void didDeselectRowAtIndexPath(TableView *, const IndexPath &) {}
    virtual void accessoryButtonTappedForRowWithIndexPath(TableView *, const IndexPath &) {}

    virtual TableViewCell::EditingStyle editingStyleForRowAtIndexPath(TableView *, const IndexPath &)
    {
        return TableViewCell::EditingStyle::Delete;
    }
    virtual QString titleForDeleteConfirmationButtonForRowAtIndexPath(TableView *, const IndexPath &)
    {
        return QStringLiteral("Delete");
    }
    // Where a dragged row may go; return another path to redirect it.
    virtual IndexPath targetIndexPathForMoveFromRowAtIndexPath(TableView *, const IndexPath & /*source*/,
                                                               const IndexPath &proposed)
    {
        return proposed;
    }
};

} // namespace platform
