#pragma once

#include "platform/views/View.h"

// Takes a touch only where a shown, interactive subview is; its empty area lets touches
// through to the views behind.
class TouchTransparentView : public platform::View {
    Q_OBJECT
public:
    using platform::View::View;

    bool pointInside(const QPointF &point) const override;
};
