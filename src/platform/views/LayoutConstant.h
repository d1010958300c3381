#pragma once

#include "platform/views/View.h"

#include <QPointer>

namespace platform {

// One number a view's layoutSubviews reads (an offset, a height): setting it asks the view for
// a new layout. Set inside View::animate together with layoutIfNeeded, the frames it moves
// animate.
class LayoutConstant {
public:
    explicit LayoutConstant(View *owner, double constant = 0) : m_owner(owner), m_constant(constant) {}

    double constant() const { return m_constant; }
    void setConstant(double constant)
    {
        m_constant = constant;
        if (m_owner)
            m_owner->setNeedsLayout();
    }

private:
    QPointer<View> m_owner;
    double m_constant;
};

} // namespace platform
