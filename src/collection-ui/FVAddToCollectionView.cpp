/*
 * Draws a round add button and swings two side buttons out of it on an arc and back. Device
 * metrics set the button size, the radius and the swing; a height limit may shorten the radius,
 * and size, layout and animation follow from that. The frames of the side buttons stay under the
 * add button while transforms and opacity move and show them. Two flags, active and animating,
 * guard the show and hide calls, and the widget mask is rebuilt from the drawn buttons so that
 * clicks beside them pass through.
 */
#include "collection-ui/FVAddToCollectionView.h"

#include "platform/foundation/Device.h"
#include "platform/views/Image.h"
#include "settings/Toolbox.h"
#include "ui/controls/FVCircleButton.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QRegion>
#include <QTransform>
#include <QtMath>
#include <algorithm>
#include <utility>

namespace {

// Covers the same devices as the first two cases of metrics(), so the big icons go with the size
// factor 1.5; change both together.
bool isLargeDeviceClass()
{
    return platform::Device::isPad() || Toolbox::isIPhone6ModelOrHigher();
}

platform::Image templateIcon(const QString &name)
{
    return platform::Image::named(name).withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate);
}

// The limit of 0.01 leaves out side buttons folded to alpha 0, so they add nothing to the touch
// mask.
bool isDrawn(const platform::View *view)
{
    return !view->isHidden() && view->isUserInteractionEnabled() && view->presentationAlpha() >= 0.01;
}

} // namespace

// The values are size factor, radius and bounce. With factor 1.5 the add button is 72 wide and the
// side buttons 60; with factor 1 they are 48 and 40.
FVAddToCollectionView::Metrics FVAddToCollectionView::metrics()
{
    if (platform::Device::isPad())
        return {1.5, 195, 15};
    if (Toolbox::isIPhone6ModelOrHigher())
        return {1.5, 135, 7.5};
    return {1, 90, 5};
}

QPointF FVAddToCollectionView::openOffset(int index, double radius)
{
    // The angle runs clockwise from straight up, 15 degrees for index 0 and 75 for index 1. As y
    // grows downwards, the cosine is negated: radius 90 gives about (23.3, -86.9) and (86.9,
    // -23.3).
    const double theta = index * M_PI / 3 + M_PI / 12;
    return QPointF(radius * std::sin(theta), -radius * std::cos(theta));
}

FVAddToCollectionView::FVAddToCollectionView(QWidget *parent) : platform::View(parent), m_metrics(metrics())
{
    // The interface file's buttons: the side ones first, so they rest under the add button.
    m_addToCollectionByBarcodeButton = new FVCircleButton(QRectF(0, 0, baseSideButtonSize, baseSideButtonSize), this);
    m_addToCollectionByTitleButton = new FVCircleButton(QRectF(0, 0, baseSideButtonSize, baseSideButtonSize), this);
    m_addToCollectionButton = new FVCircleButton(QRectF(0, 0, baseAddButtonSize, baseAddButtonSize), this);
    m_addToCollectionButton->setImage(templateIcon(QStringLiteral("CollectionAddToCollectionIcon")));
    m_addToCollectionByTitleButton->setImage(templateIcon(QStringLiteral("CollectionAddToCollectionByTitleIcon")));
    m_addToCollectionByBarcodeButton->setImage(templateIcon(QStringLiteral("CollectionAddToCollectionByBarcodeIcon")));
    setBackgroundColor(Qt::transparent);
    // Comes last because it sizes and fades the buttons made above.
    awakeFromNib();
}

void FVAddToCollectionView::awakeFromNib()
{
    if (isLargeDeviceClass()) {
        m_addToCollectionButton->setImage(templateIcon(QStringLiteral("CollectionAddToCollectionIconBig")));
        m_addToCollectionByTitleButton->setImage(templateIcon(QStringLiteral("CollectionAddToCollectionByTitleIconBig")));
        m_addToCollectionByBarcodeButton->setImage(templateIcon(QStringLiteral("CollectionAddToCollectionByBarcodeIconBig")));
    }
    // Both sizes must be set before sizeThatFits, which works out the frame from them.
    m_addToCollectionButtonSize = baseAddButtonSize * m_metrics.sizeFactor;
    m_sideButtonSize = baseSideButtonSize * m_metrics.sizeFactor;
    setFrame(QRectF(frame().topLeft(), sizeThatFits({})));
    layoutIfNeeded();
    // Folded buttons rest at alpha 0; the opening animation brings them up from there.
    for (FVCircleButton *control : controls())
        control->setAlpha(0);
    // A mouse has one pointer, so each button already takes its touches alone.
    setupThemeColors();
}

QList<FVCircleButton *> FVAddToCollectionView::controls() const
{
    return {m_addToCollectionByBarcodeButton, m_addToCollectionByTitleButton};
}

// On the smaller phone with radius 90 this is 16 + 24 + 90 + 5 + 20 + 16 = 171.
double FVAddToCollectionView::heightForRadius(double radius) const
{
    // Room for the open fan with its swing past the open places.
    return m_addToCollectionButtonBottomOffset + m_addToCollectionButtonSize / 2 + radius + m_metrics.bounce
           + m_sideButtonSize / 2 + buttonMargin;
}

double FVAddToCollectionView::fanRadius() const
{
    // A limit of zero or less means no limit, which is the state until setMaximumHeight is called.
    if (m_maximumHeight <= 0)
        return m_metrics.radius;
    // Closer in than this, the side buttons would cover the add button.
    const double closest = (m_addToCollectionButtonSize + m_sideButtonSize) / 2 + buttonMargin / 2;
    // Height grows one for one with the radius, so the excess height comes straight off it. On the
    // smaller phone a limit of 150 is 21 short of 171 and gives radius 69; a limit of 120 would
    // give 39 and is held at the closest radius, 52.
    const double fits = m_metrics.radius - (heightForRadius(m_metrics.radius) - m_maximumHeight);
    // The inner minimum keeps the lower bound from passing the upper one, which std::clamp
    // requires.
    return std::clamp(fits, std::min(closest, m_metrics.radius), m_metrics.radius);
}

void FVAddToCollectionView::setMaximumHeight(double height)
{
    // Taken before the limit changes, to tell whether the reach changes at all. A folded fan needs
    // no move, since its next opening reads the new radius.
    const double radius = fanRadius();
    m_maximumHeight = height;
    if (fanRadius() == radius || m_isAnimating || !m_isActive)
        return;
    // An open fan moves its buttons to the new reach at once.
    const QList<FVCircleButton *> buttons = controls();
    for (int i = 0; i < buttons.size(); ++i) {
        const QPointF open = openOffset(i, fanRadius());
        buttons.at(i)->setTransform(QTransform::fromTranslate(open.x(), open.y()));
    }
    updateTouchArea();
}

// The proposed size is ignored. The width is counted from the left margin as the height is from
// the bottom, so the smaller phone's full fan takes 171 by 171.
QSizeF FVAddToCollectionView::sizeThatFits(const QSizeF &) const
{
    const double radius = fanRadius();
    const double reach = radius + m_metrics.bounce + m_sideButtonSize / 2 + buttonMargin;
    const double toCentre = buttonMargin + m_addToCollectionButtonSize / 2;
    return QSizeF(toCentre + reach, heightForRadius(radius));
}

void FVAddToCollectionView::layoutSubviews()
{
    const QRectF area = bounds();
    const QRectF add(area.left() + buttonMargin,
                     area.bottom() - m_addToCollectionButtonBottomOffset - m_addToCollectionButtonSize,
                     m_addToCollectionButtonSize, m_addToCollectionButtonSize);
    m_addToCollectionButton->setFrame(add);
    // Both side buttons get the same frame, centred on the add button. The open places are offsets
    // from this centre, so a layout pass leaves the transforms of an open fan valid.
    QRectF side(0, 0, m_sideButtonSize, m_sideButtonSize);
    side.moveCenter(add.center());
    for (FVCircleButton *control : controls())
        control->setFrame(side);
    // Must follow the frames, because the circle radius is worked out from each button's width.
    setupThemeColors();
    updateTouchArea();
}

void FVAddToCollectionView::setupThemeColors()
{
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    const QColor fill = themes.colorForKey(ThemeKey::MainTintColor);
    const QColor icon = themes.colorForKey(QStringLiteral("kFVAddToCollectionButtonTintColor"));
    for (FVCircleButton *button : {m_addToCollectionButton.data(), m_addToCollectionByTitleButton.data(),
                                   m_addToCollectionByBarcodeButton.data()}) {
        // Leaves 5 free on each side of the circle: a button 48 wide gets radius 19, one 72 wide
        // gets 31.
        button->setRadius((button->frame().width() - 10) / 2);
        button->setFillColor(fill);
        button->setTintColor(icon);
        button->setNeedsDisplay();
    }
}

void FVAddToCollectionView::toggleAddToCollectionViewWithCompletion(std::function<void()> completion)
{
    // A call during an animation is dropped, and its completion is never run.
    if (m_isAnimating)
        return;
    if (m_isActive)
        hideAddToCollectionViewWithCompletion(std::move(completion));
    else
        showAddToCollectionViewWithCompletion(std::move(completion));
}

void FVAddToCollectionView::showAddToCollectionViewWithCompletion(std::function<void()> completion)
{
    if (m_isAnimating || m_isActive)
        return;
    // Both flags change before the animation starts, so isActive already tells the state being
    // moved to and a second call is turned away until the end.
    m_isAnimating = true;
    m_isActive = true;
    runFanAnimation(true, std::move(completion));
}

void FVAddToCollectionView::hideAddToCollectionViewWithCompletion(std::function<void()> completion)
{
    if (m_isAnimating || !m_isActive)
        return;
    m_isAnimating = true;
    m_isActive = false;
    runFanAnimation(false, std::move(completion));
}

// Adds one animation group per side button in a single transaction, whose end handler makes the
// final drawn state permanent and frees the fan for the next call.
void FVAddToCollectionView::runFanAnimation(bool show, std::function<void()> completion)
{
    QPointer<FVAddToCollectionView> self(this);
    const QList<FVCircleButton *> buttons = controls();
    platform::LayerAnimations::transaction(
        AnimationCurve::EaseOut,
        [&] {
            for (int i = 0; i < buttons.size(); ++i)
                platform::LayerAnimations::add(buttons.at(i), animationKey, animationForControlWithIndex(i, show));
        },
        [self, completion = std::move(completion)] {
            // The view may be destroyed before the animation ends; the guarded pointer is then
            // null and the completion is dropped.
            if (!self)
                return;
            self->m_isAnimating = false;
            // Keep the buttons where the animations left them.
            for (FVCircleButton *control : self->controls()) {
                // The drawn values are read and written to the button before its animations are
                // removed. Removed first, the button would jump back to the values it had before
                // the animation.
                const double opacity = control->presentationAlpha();
                const QTransform transform = control->presentationTransform();
                control->setAlpha(opacity);
                control->setTransform(transform);
                platform::LayerAnimations::removeAll(control);
            }
            // Runs last, with the animating flag clear and the buttons settled, so it may itself
            // start the opposite animation.
            if (completion)
                completion();
        });
}

// Opening goes to the open place by half time, swings past it by the bounce along one diagonal,
// back past it the other way, and settles. Folding goes straight to the resting place and keeps
// the button opaque for the first 0.9 of the time. Key times are fractions of the duration, so
// opacity is full after 0.03 of the 0.3 opening.
platform::LayerAnimationGroup FVAddToCollectionView::animationForControlWithIndex(int index, bool show) const
{
    using platform::KeyframeTrack;
    const QPointF d = openOffset(index, fanRadius());
    const double b = m_metrics.bounce;
    const QTransform open = QTransform::fromTranslate(d.x(), d.y());
    platform::LayerAnimationGroup group;
    if (show) {
        group.duration = openDuration;
        group.tracks = {
            KeyframeTrack{KeyframeTrack::Property::Opacity, {0.0, 1.0, 1.0}, {0, 0.1, 1}},
            KeyframeTrack{KeyframeTrack::Property::Transform,
                          {QVariant::fromValue(QTransform()), QVariant::fromValue(open),
                           QVariant::fromValue(QTransform::fromTranslate(d.x() + b, d.y() - b)),
                           QVariant::fromValue(QTransform::fromTranslate(d.x() - b, d.y() + b)), QVariant::fromValue(open)},
                          {0, 0.5, 0.7, 0.9, 1}},
        };
    } else {
        group.duration = foldDuration;
        group.tracks = {
            KeyframeTrack{KeyframeTrack::Property::Opacity, {1.0, 1.0, 0.0}, {0, 0.9, 1}},
            KeyframeTrack{KeyframeTrack::Property::Transform,
                          {QVariant::fromValue(open), QVariant::fromValue(QTransform())},
                          {}},
        };
    }
    // The last frame is held after the end until the handler in runFanAnimation has copied it.
    // Filling backwards shows the first frame while a button waits for its delayed start.
    group.removedOnCompletion = false;
    group.fillsBackwards = true;
    group.fillsForwards = true;
    // The second button starts 0.1 after the first, so the whole opening takes 0.4 and the folding
    // 0.25.
    group.beginOffset = index * staggerDelay;
    return group;
}

// The add button is asked first because it lies on top of the others. The view never returns
// itself, so a point beside the buttons hits nothing here.
platform::View *FVAddToCollectionView::hitTest(const QPointF &point)
{
    FVCircleButton *add = m_addToCollectionButton;
    if (View *hit = add->hitTest(add->convertPointFromSuperviewAsDrawn(point)))
        return hit;
    // Side buttons where they are drawn now, so one can be pressed while it moves.
    for (FVCircleButton *control : controls()) {
        if (View *hit = control->hitTest(control->convertPointFromSuperviewAsDrawn(point)))
            return hit;
    }
    return nullptr;
}

void FVAddToCollectionView::subviewDrawnStateDidChange(View *)
{
    updateTouchArea();
}

void FVAddToCollectionView::updateTouchArea()
{
    // Mouse events land where the mask lets them, so the empty area passes clicks on.
    QRegion area;
    for (const View *sub : subviews())
        if (isDrawn(sub))
            area += sub->geometry();
    // Qt treats an empty mask as no mask, which would make the whole view take clicks. One pixel
    // outside the view keeps the mask in force with nothing to hit.
    if (area.isEmpty())
        area = QRegion(-2, -2, 1, 1);
    setMask(area);
}
