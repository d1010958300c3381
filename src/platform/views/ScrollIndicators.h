#pragma once

#include <QColor>
#include <QMarginsF>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <Qt>
#include <functional>

class QVariantAnimation;
class QWidget;

namespace platform {

class ClockTimer;
class ScrollIndicatorBar;
class View;

// Where a scroll view stands, as its indicators need it.
struct ScrollMetrics {
    QSizeF size;        // of the bounds
    QMarginsF inset;    // the content inset; the bars keep inside it
    QSizeF contentSize;
    QPointF offset;
    QPointF minimumOffset;
    QPointF maximumOffset;
};

// The thin bars of a scroll view that show where the visible part lies in the content: shown
// while it scrolls, faded out a moment after it comes to rest. The bars are plain widgets,
// not views: they take no input (clicks reach the content under them), and the table and grid
// code, which walk subviews, never count, lay out or reuse them.
class ScrollIndicators : public QObject {
    Q_OBJECT
public:
    // `stillScrolling` says whether the host is still being dragged or animated; the bars do
    // not fade while it is true, and the host calls scrollingEnded() once it is false again.
    ScrollIndicators(View *host, std::function<bool()> stillScrolling);
    ~ScrollIndicators() override;

    bool shows(Qt::Orientation orientation) const;
    // Off hides that bar at once.
    void setShows(Qt::Orientation orientation, bool shows);

    // The content moved: each bar whose axis can scroll shows at its place, and the fade waits
    // for hideDelayMs after the last move.
    void reveal(const ScrollMetrics &metrics);
    // The drag, wheel or animation ended: the delay before the fade starts from here.
    void scrollingEnded();
    // The geometry changed without a scroll: bars on screen follow it.
    void place(const ScrollMetrics &metrics);
    // Where a bar is drawn now (host widget coordinates); empty while it is not on screen.
    QRectF frame(Qt::Orientation orientation) const;
    double opacity() const { return m_opacity; }

    static constexpr int hideDelayMs = 500;
    static constexpr int fadeMs = 250;
    static constexpr double thickness = 3;
    // The bar's rectangle for the metrics, empty when the content fits along that axis.
    // `otherShown` leaves the corner to the other bar.
    static QRectF barRect(Qt::Orientation orientation, const ScrollMetrics &metrics, bool otherShown);

private:
    void fadeOut();
    void stopFade();
    void setOpacity(double opacity);
    void hideBars();
    QColor barColor() const;
    ScrollIndicatorBar *&bar(Qt::Orientation orientation);
    ScrollIndicatorBar *bar(Qt::Orientation orientation) const;

    View *m_host;
    std::function<bool()> m_stillScrolling;
    ScrollIndicatorBar *m_vertical = nullptr;
    ScrollIndicatorBar *m_horizontal = nullptr;
    bool m_showsVertical = true;
    bool m_showsHorizontal = true;
    ClockTimer *m_hideTimer = nullptr;
    QVariantAnimation *m_fade = nullptr;
    double m_opacity = 0;
};

} // namespace platform
