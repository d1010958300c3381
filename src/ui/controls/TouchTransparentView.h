#pragma once

#include "platform/views/View.h"

// Takes a touch only where a shown, interactive subview is; its empty area lets touches
// through to the views behind.
class TouchTransparentView : public platform::View {
    Q_OBJECT
public:
    using platform::View::View;

    bool pointInside(const QPointF &point) const override;
    // Narrows where mouse events land to the shown, interactive subviews, so a click on the
    // empty area goes to the widget behind. Owners call it after moving or showing subviews.
    void updateTouchArea();

protected:
    void layoutSubviews() override;
};
