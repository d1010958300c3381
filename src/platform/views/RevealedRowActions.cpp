#include "platform/views/RevealedRowActions.h"

#include "platform/views/SwipeCellController.h"
#include "platform/views/TableView.h"
#include "platform/views/View.h"

namespace platform {

bool RevealedRowActions::closeUnder(View *root)
{
    if (!root || !root->isVisible())
        return false;
    bool closed = false;
    // A cell in a reuse pool or on a screen under another is not shown: it stays as it is.
    for (SwipeCellController *swipe : root->findChildren<SwipeCellController *>()) {
        View *content = swipe->contentView();
        // Also a row a cancelled drag left half open.
        if (content && content->isVisible() && swipe->leadingConstant() != 0) {
            swipe->closeCellAnimated(true);
            closed = true;
        }
    }
    for (TableView *table : root->findChildren<TableView *>())
        if (table->isVisible() && table->hideDeleteConfirmation())
            closed = true;
    return closed;
}

} // namespace platform
