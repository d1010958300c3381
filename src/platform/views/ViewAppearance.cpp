/*
 * Stores the values behind a view's look and brings them to the screen. Alpha and background exist
 * twice: the model value, set at once, and the presentation value, which follows an animation.
 * Their setters store the model, offer the change to ViewAnimator and, when it declines, apply the
 * presentation value themselves. Tint is looked up through the superviews on each read, so a
 * change has to be announced down the tree.
 */
#include "platform/views/View.h"

#include "platform/views/ViewAnimator.h"
#include "platform/views/ViewPainter.h"

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <QtGlobal>
#include <optional>
#include <typeinfo>
#include <utility>

// What a view looks like: alpha, visibility, colours, tint, corners, border and shadow. How it
// is drawn from these is ViewPainter's.
namespace platform {

void View::setAlpha(double alpha)
{
    alpha = qBound(0.0, alpha, 1.0);
    m_alpha = alpha;
    // Starts from the alpha on screen: a fade from 1 to 0 turned back at 0.4 runs from 0.4 to 1
    // without a jump. The model is already stored, because ViewAnimator::run reads it back as the
    // end value.
    if (!ViewAnimator::animateChange(this, ViewAnimator::Property::Alpha, m_presentationAlpha, alpha))
        applyPresentationAlpha(alpha);
}

void View::applyPresentationAlpha(double alpha)
{
    m_presentationAlpha = alpha;
    ViewPainter::applyOpacity(*this, alpha);
    // A view that is practically transparent lets touches through, as does a disabled one.
    setAttribute(Qt::WA_TransparentForMouseEvents, !m_userInteractionEnabled || alpha < 0.01);
    if (View *superview = this->superview())
        superview->subviewDrawnStateDidChange(this);
}

// Showing a widget that has no parent would open it as a window of its own, so then only the flag
// changes.
void View::setHidden(bool hidden)
{
    m_hidden = hidden;
    if (hidden)
        ViewPainter::hide(*this);
    else if (parentWidget())
        QWidget::setVisible(true);
}

void View::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    // With no colour shown yet, the fade starts from the same colour at zero opacity: red comes in
    // from (255, 0, 0, 0), not through black.
    QColor from = m_presentationBackground.isValid() ? m_presentationBackground : QColor(color.red(), color.green(), color.blue(), 0);
    if (!ViewAnimator::animateChange(this, ViewAnimator::Property::Background, from, color))
        applyPresentationBackground(color);
}

void View::applyPresentationBackground(const QColor &color)
{
    m_presentationBackground = color;
    ViewPainter::updateOpaquePainting(*this);
    update();
}

bool View::isTintDimmed() const
{
    // The nearest mode that isn't Automatic decides, so a subview can opt out of a dimmed
    // superview.
    for (const View *view = this; view; view = view->superview()) {
        if (view->m_tintAdjustmentMode != TintAdjustmentMode::Automatic)
            return view->m_tintAdjustmentMode == TintAdjustmentMode::Dimmed;
    }
    return false;
}

void View::setTintAdjustmentMode(TintAdjustmentMode mode)
{
    if (m_tintAdjustmentMode == mode)
        return;
    m_tintAdjustmentMode = mode;
    notifyTintChanged();
}

QColor View::tintColor() const
{
    if (isTintDimmed())
        return QColor(128, 128, 128);
    for (const View *view = this; view; view = view->superview()) {
        if (view->m_tintColor)
            return *view->m_tintColor;
        // Asked at each level before going up, so an appearance colour here beats a tint set on a
        // superview.
        const QColor fromAppearance = view->appearanceTintColor();
        if (fromAppearance.isValid())
            return fromAppearance;
    }
    return QColor(0, 122, 255);
}

void View::setTintColor(const std::optional<QColor> &color)
{
    if (m_tintColor == color)
        return;
    m_tintColor = color;
    notifyTintChanged();
}

void View::notifyTintChanged()
{
    tintColorDidChange();
    Q_EMIT tintColorChanged();
    update();
    for (View *sub : std::as_const(m_subviews)) {
        if (!sub->m_tintColor)
            sub->notifyTintChanged();
    }
}

void View::setClipsToBounds(bool clips)
{
    m_clipsToBounds = clips;
    updateClipMask();
}

void View::setCornerRadius(double radius)
{
    m_cornerRadius = qMax(0.0, radius);
    updateClipMask();
    updateOpaquePainting();
    update();
}

void View::setShadow(const Shadow &shadow)
{
    if (shadow == m_shadow)
        return;
    m_shadow = shadow;
    // A widget can't paint outside its own rectangle, so the shadow around it needs the
    // superview's repaint.
    if (View *parent = superview())
        parent->update();
}

void View::setShadowOpacity(double opacity)
{
    Shadow changed = m_shadow;
    changed.opacity = opacity;
    setShadow(changed);
}

void View::setBorderWidth(double width)
{
    m_borderWidth = qMax(0.0, width);
    update();
}

void View::setBorderColor(const QColor &color)
{
    m_borderColor = color;
    update();
}

void View::setUserInteractionEnabled(bool enabled)
{
    m_userInteractionEnabled = enabled;
    // Same condition as in applyPresentationAlpha; keep both in step. Enabling a view faded to 0
    // still lets touches through.
    setAttribute(Qt::WA_TransparentForMouseEvents, !enabled || m_presentationAlpha < 0.01);
}

void View::updateOpaquePainting()
{
    ViewPainter::updateOpaquePainting(*this);
}

void View::updateClipMask()
{
    ViewPainter::updateClipMask(*this);
}

void View::draw(QPainter &, const QRectF &) {}

bool View::drawsContent() const
{
    // Compares the dynamic type, so a subclass counts even if it leaves draw empty.
    return typeid(*this) != typeid(View);
}

void View::paintEvent(QPaintEvent *)
{
    // Containers are the most numerous views: a painter for nothing costs more than a check.
    if (!ViewPainter::paintsNothing(*this))
        ViewPainter::paint(*this);
}

} // namespace platform
