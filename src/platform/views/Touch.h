#pragma once

#include <QPointF>
#include <QPointer>
#include <QtGlobal>

namespace platform {

class View;

// The one touch of a mouse sequence, as the raw touch handlers of views and view
// controllers see it.
struct Touch {
    QPointF globalPosition;
    qint64 timestamp = 0;
    // The deepest view under the press; the touch stays with it for the whole sequence.
    QPointer<View> view;

    // In `view`'s bounds.
    QPointF locationInView(const View *view) const;
};

} // namespace platform
