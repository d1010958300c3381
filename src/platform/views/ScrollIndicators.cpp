/*
 * Places, colours and fades the two thin widgets that mark the visible part of a scroll view's
 * content. A scroll enters through reveal(), which makes the bars opaque, lays them out with
 * place() and starts the hide timer; the timer calls fadeOut(), whose animation takes the opacity
 * down to 0 before the bars are hidden. m_opacity is the state these steps share: at 0, place()
 * does nothing, so a mere change of geometry cannot bring the bars back. m_fade is set while a
 * fade runs, and reveal() cancels it before raising the opacity.
 */
#include "platform/views/ScrollIndicators.h"

#include "platform/views/EventClock.h"
#include "platform/views/View.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QVariantAnimation>
#include <QWidget>

namespace platform {

namespace {

constexpr double kEdgeGap = 3;        // from the view's edge to the bar
constexpr double kEndGap = 3;         // from the ends of the track to the bar
constexpr double kMinimumLength = 36; // a bar of a very long content stays easy to see

// A dark bar on a light background, a light one on a dark background.
const QColor kDarkBar(0, 0, 0, 90);
const QColor kLightBar(255, 255, 255, 120);

} // namespace

// Keeps the exact rectangle, in the parent's coordinates, beside the widget's geometry, which
// holds whole numbers. The bar is painted at its fractional place inside the rounded-out widget,
// so it glides instead of jumping from pixel to pixel.
class ScrollIndicatorBar : public QWidget {
public:
    explicit ScrollIndicatorBar(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        // Hidden explicitly, so that showing the parent does not also show a bar that has not been
        // placed yet.
        hide();
    }

    QRectF barRect() const { return m_rect; }
    void place(const QRectF &rect)
    {
        m_rect = rect;
        setGeometry(rect.toAlignedRect());
        update();
    }
    void setLook(const QColor &color, double opacity)
    {
        if (color == m_color && qFuzzyCompare(opacity, m_opacity))
            return;
        m_color = color;
        m_opacity = opacity;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QColor color = m_color;
        color.setAlphaF(color.alphaF() * float(m_opacity));
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        // With a top of 150.75 the widget sits at 150 and the bar is drawn 0.75 below the widget's
        // own top.
        const QRectF drawn = m_rect.translated(-QPointF(pos()));
        const double radius = qMin(drawn.width(), drawn.height()) / 2;
        painter.drawRoundedRect(drawn, radius, radius);
    }

private:
    QRectF m_rect;
    QColor m_color = kDarkBar;
    double m_opacity = 1;
};

ScrollIndicators::ScrollIndicators(View *host, std::function<bool()> stillScrolling)
    : QObject(host), m_host(host), m_stillScrolling(std::move(stillScrolling)),
      m_hideTimer(new ClockTimer([this] { fadeOut(); }, this))
{
}

ScrollIndicators::~ScrollIndicators()
{
    stopFade();
}

// Gives the member by reference, so that place() can store a newly created bar through it.
ScrollIndicatorBar *&ScrollIndicators::bar(Qt::Orientation orientation)
{
    return orientation == Qt::Vertical ? m_vertical : m_horizontal;
}

ScrollIndicatorBar *ScrollIndicators::bar(Qt::Orientation orientation) const
{
    return orientation == Qt::Vertical ? m_vertical : m_horizontal;
}

bool ScrollIndicators::shows(Qt::Orientation orientation) const
{
    return orientation == Qt::Vertical ? m_showsVertical : m_showsHorizontal;
}

void ScrollIndicators::setShows(Qt::Orientation orientation, bool shows)
{
    (orientation == Qt::Vertical ? m_showsVertical : m_showsHorizontal) = shows;
    if (!shows && bar(orientation))
        bar(orientation)->hide();
}

QRectF ScrollIndicators::frame(Qt::Orientation orientation) const
{
    const ScrollIndicatorBar *shown = bar(orientation);
    // isHidden() asks about the bar itself, so a bar counts as shown even while the host's window
    // is not on screen.
    return shown && !shown->isHidden() && m_opacity > 0 ? shown->barRect() : QRectF();
}

// The bar is to its track as the visible part is to the content. For a vertical bar in a view 400
// high without insets and content 1600 high, the track is 400 - 3 - 3 = 394 and the length 394 *
// 400 / 1600 = 98.5; at offset 600 in a range of 1200 it begins at 3 + 0.5 * (394 - 98.5) =
// 150.75.
QRectF ScrollIndicators::barRect(Qt::Orientation orientation, const ScrollMetrics &metrics, bool otherShown)
{
    const bool vertical = orientation == Qt::Vertical;
    auto along = [vertical](const QPointF &point) { return vertical ? point.y() : point.x(); };
    const double range = along(metrics.maximumOffset) - along(metrics.minimumOffset);
    const double contentLength = vertical ? metrics.contentSize.height() : metrics.contentSize.width();
    if (range < 1 || contentLength <= 0)
        return {};
    // A negative inset lets the content run further; it never moves the bar past the edge.
    const QMarginsF &inset = metrics.inset;
    const QRectF visible = QRectF(QPointF(), metrics.size)
                               .marginsRemoved(QMarginsF(qMax(0.0, inset.left()), qMax(0.0, inset.top()),
                                                         qMax(0.0, inset.right()), qMax(0.0, inset.bottom())));
    if (visible.isEmpty())
        return {};
    // The other bar's thickness and edge gap, 6 together, come off the end of the track so that
    // the two do not cross.
    const double corner = otherShown ? thickness + kEdgeGap : 0;
    const double start = (vertical ? visible.top() : visible.left()) + kEndGap;
    const double track = (vertical ? visible.bottom() : visible.right()) - kEndGap - corner - start;
    if (track < 2 * thickness)
        return {};
    const double visibleLength = vertical ? visible.height() : visible.width();
    // The lower bound is itself limited to the track, because qBound() needs a minimum no greater
    // than its maximum and a track may be shorter than 36.
    double length = qBound(qMin(kMinimumLength, track), track * visibleLength / contentLength, track);
    // Pulled past an end, the bar shrinks against that end.
    const double progress = (along(metrics.offset) - along(metrics.minimumOffset)) / range;
    // This is the distance past the end in content points: an offset 50 before the start shortens
    // a bar of 98.5 to 48.5.
    const double beyond = progress < 0 ? -progress * range : (progress > 1 ? (progress - 1) * range : 0);
    length = qMax(2 * thickness, length - beyond);
    const double position = start + qBound(0.0, progress, 1.0) * (track - length);
    if (vertical)
        return QRectF(visible.right() - kEdgeGap - thickness, position, thickness, length);
    return QRectF(position, visible.bottom() - kEdgeGap - thickness, length, thickness);
}

void ScrollIndicators::reveal(const ScrollMetrics &metrics)
{
    if (!m_showsVertical && !m_showsHorizontal)
        return;
    stopFade();
    m_opacity = 1;
    place(metrics);
    m_hideTimer->start(hideDelayMs);
}

void ScrollIndicators::scrollingEnded()
{
    // A fade already running is left to finish; otherwise the delay is counted from now.
    if (m_opacity > 0 && !m_fade)
        m_hideTimer->start(hideDelayMs);
}

void ScrollIndicators::place(const ScrollMetrics &metrics)
{
    if (m_opacity <= 0)
        return;
    // Each bar's track depends on whether the other one shows, so the vertical bar is first tried
    // at full length and measured again once the horizontal one is known to show.
    QRectF vertical = m_showsVertical ? barRect(Qt::Vertical, metrics, false) : QRectF();
    const QRectF horizontal = m_showsHorizontal ? barRect(Qt::Horizontal, metrics, !vertical.isEmpty()) : QRectF();
    if (!vertical.isEmpty() && !horizontal.isEmpty())
        vertical = barRect(Qt::Vertical, metrics, true);
    const QRectF rects[] = {vertical, horizontal};
    const QColor color = barColor();
    const Qt::Orientation orientations[] = {Qt::Vertical, Qt::Horizontal};
    for (int i = 0; i < 2; ++i) {
        ScrollIndicatorBar *&shown = bar(orientations[i]);
        if (rects[i].isEmpty()) {
            if (shown)
                shown->hide();
            continue;
        }
        // Created at first need and owned by the host as its child, not by this object.
        if (!shown)
            shown = new ScrollIndicatorBar(m_host);
        shown->setLook(color, m_opacity);
        shown->place(rects[i]);
        shown->show();
        // Above the content, which restacks its own subviews as it tiles.
        shown->raise();
    }
}

// Widgets that are not views, and views whose background is at most half opaque, are passed over;
// if the walk finds nothing, the host's window colour decides. A lightness under 0.5 gives the
// light bar.
QColor ScrollIndicators::barColor() const
{
    // The background the bar is drawn on: the nearest one painted under it.
    for (const QWidget *widget = m_host; widget; widget = widget->parentWidget()) {
        const auto *view = qobject_cast<const View *>(widget);
        const QColor background = view ? view->backgroundColor() : QColor();
        if (background.isValid() && background.alphaF() > 0.5f)
            return background.lightnessF() < 0.5f ? kLightBar : kDarkBar;
    }
    return m_host->palette().color(QPalette::Window).lightnessF() < 0.5f ? kLightBar : kDarkBar;
}

void ScrollIndicators::setOpacity(double opacity)
{
    m_opacity = opacity;
    // Worked out again at each step, so a background that changes during the fade is followed.
    const QColor color = barColor();
    for (ScrollIndicatorBar *shown : {m_vertical, m_horizontal})
        if (shown)
            shown->setLook(color, opacity);
}

void ScrollIndicators::fadeOut()
{
    // The host tells scrollingEnded() when it comes to rest; a timer kept going meanwhile would
    // keep a settling clock from ever being idle.
    if (m_stillScrolling && m_stillScrolling())
        return;
    if (!View::areAnimationsEnabled()) {
        hideBars();
        return;
    }
    m_fade = new QVariantAnimation(this);
    m_fade->setStartValue(m_opacity);
    m_fade->setEndValue(0.0);
    m_fade->setDuration(fadeMs);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) { setOpacity(value.toDouble()); });
    connect(m_fade, &QVariantAnimation::finished, this, [this] {
        // The animation is still emitting finished() at this point, which is why stopFade() uses
        // deleteLater() and not delete.
        stopFade();
        hideBars();
    });
    m_fade->start();
}

void ScrollIndicators::stopFade()
{
    if (!m_fade)
        return;
    // Disconnected first, so that no further value or finished() from the old fade can dim or hide
    // bars that reveal() is bringing back.
    m_fade->disconnect(this);
    m_fade->stop();
    m_fade->deleteLater();
    m_fade = nullptr;
}

void ScrollIndicators::hideBars()
{
    // Drawn clear as well: a snapshot of the scroll view may show its children again.
    setOpacity(0);
    for (ScrollIndicatorBar *shown : {m_vertical, m_horizontal})
        if (shown)
            shown->hide();
}

} // namespace platform
