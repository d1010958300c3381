#pragma once

#include "platform/views/View.h"

#include <initializer_list>

namespace platform {

// Deletes each of the views a screen made for slots of its cells that no cell holds at the end
// (a row never shown, or given back): a view in a slot goes with its cell.
inline void deleteUnplacedViews(std::initializer_list<View *> views)
{
    for (View *view : views)
        if (view && !view->parent())
            delete view;
}

} // namespace platform
