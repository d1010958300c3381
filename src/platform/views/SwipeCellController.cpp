/*
 * Slides a cell's content sideways over the buttons behind it, by a drag or by call. Everything
 * moves through one offset, m_constant: setConstant stores it and placeContent turns it into a
 * frame within the bounds last given to layoutInBounds. The pan asks panMayBegin first, then feeds
 * panBegan, panChanged and panEnded, and the last hands over to openCellAnimated or
 * closeCellAnimated. The hooks let the owner permit opening and hear about both changes.
 */
#include "platform/views/SwipeCellController.h"

#include "platform/views/PanGestureRecognizer.h"
#include "platform/views/View.h"

#include <cmath>

namespace platform {

SwipeCellController::SwipeCellController(View *content, View *rightView, QObject *parent)
    : QObject(parent), m_content(content), m_rightView(rightView)
{
    m_pan = new PanGestureRecognizer([this](GestureRecognizer *recognizer) {
        auto *pan = static_cast<PanGestureRecognizer *>(recognizer);
        switch (pan->state()) {
        case GestureRecognizer::State::Began:
            panBegan(pan->translationInView(m_content));
            break;
        case GestureRecognizer::State::Changed:
            panChanged(pan->translationInView(m_content));
            break;
        case GestureRecognizer::State::Ended:
            panEnded();
            break;
        default:
            // A cancelled drag leaves the content where it is; the next touch closes it.
            break;
        }
    });
    // As delegate this object is asked through gestureRecognizerShouldBegin before the pan starts.
    m_pan->setDelegate(this);
    m_content->addGestureRecognizer(m_pan);
}

bool SwipeCellController::isCellOpened() const
{
    // The exact comparison holds because opening stores this very value. A half-dragged or
    // overpulled cell does not count as open, nor does one whose right view changed width since.
    return m_rightView && m_constant == -m_rightView->frame().width();
}

void SwipeCellController::setConstant(double constant)
{
    m_constant = constant;
    placeContent();
}

void SwipeCellController::placeContent()
{
    // Before the first layout there are no valid bounds, so the constant is just remembered and
    // takes effect in layoutInBounds.
    if (m_content && m_bounds.isValid())
        m_content->setFrame(QRectF(m_bounds.x() + m_constant, m_bounds.y(), m_bounds.width(), m_bounds.height()));
}

void SwipeCellController::layoutInBounds(const QRectF &bounds)
{
    m_bounds = bounds;
    if (m_rightView) {
        const double width = m_rightView->frame().width();
        m_rightView->setFrame(QRectF(bounds.right() - width, bounds.y(), width, bounds.height()));
    }
    placeContent();
}

void SwipeCellController::openCellAnimated(bool animated, std::function<void()> completion)
{
    if (m_hooks.willOpen)
        m_hooks.willOpen();
    // Read after willOpen has run, so a width that the hook gives the right view is used here.
    const double open = m_rightView ? -m_rightView->frame().width() : 0;
    if (!animated) {
        setConstant(open);
        if (completion)
            completion();
        return;
    }
    // The animation can finish after this controller is gone; the guarded pointer then drops the
    // completion.
    QPointer<SwipeCellController> self(this);
    View::animate(animationDuration, [this, open] { setConstant(open); }, [self, completion](bool) {
        if (self && completion)
            completion();
    });
}

void SwipeCellController::closeCellAnimated(bool animated, std::function<void()> completion)
{
    if (!animated) {
        setConstant(0);
        if (m_hooks.didClose)
            m_hooks.didClose();
        if (completion)
            completion();
        return;
    }
    QPointer<SwipeCellController> self(this);
    View::animate(animationDuration, [this] { setConstant(0); }, [self, completion](bool) {
        if (!self)
            return;
        if (self->m_hooks.didClose)
            self->m_hooks.didClose();
        if (completion)
            completion();
    });
}

void SwipeCellController::panBegan(const QPointF &translation)
{
    m_previousPoint = translation;
}

void SwipeCellController::panChanged(const QPointF &translation)
{
    // With a right view 100 wide, a move of 20 to the left from closed gives -30. The clamps below
    // keep the result between -120 and 0.
    double constant = m_constant + dragFactor * (translation.x() - m_previousPoint.x());
    constant = std::min(constant, 0.0);
    const double limit = -overPull * (m_rightView ? m_rightView->frame().width() : 0);
    if (constant <= limit)
        constant = limit;
    setConstant(constant);
    // Updated even when the constant was clamped, so a drag that turns back at the limit moves the
    // content at once.
    m_previousPoint = translation;
}

void SwipeCellController::panEnded()
{
    // For a width of 100, a release at -49 closes and one at -50 opens.
    const double middle = m_rightView ? m_rightView->bounds().width() / 2 : 0;
    if (std::abs(m_constant) < middle)
        closeCellAnimated(true);
    else
        openCellAnimated(true);
}

bool SwipeCellController::panMayBegin(const QPointF &velocity) const
{
    const bool mayOpen = m_hooks.canOpen && m_hooks.canOpen();
    // An exact diagonal counts as vertical and is refused, which leaves the stroke to a scrolling
    // parent.
    if (std::abs(velocity.x()) <= std::abs(velocity.y()))
        return false;
    if (velocity.x() < 0)
        return mayOpen;
    return velocity.x() > 0 && isCellOpened();
}

bool SwipeCellController::gestureRecognizerShouldBegin(GestureRecognizer *recognizer)
{
    auto *pan = dynamic_cast<PanGestureRecognizer *>(recognizer);
    if (!pan)
        return true;
    return panMayBegin(pan->velocityInView(m_content));
}

} // namespace platform
