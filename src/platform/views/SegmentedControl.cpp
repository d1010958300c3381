/*
 * Lays out equal-width segments, paints them and turns a tap into a selection. A press stores its
 * point, and the TouchUpInside action set up in the constructor maps that point to a segment,
 * selects it and sends ValueChanged. Titles and enabled flags are parallel lists indexed by
 * segment, while images sit in a hash that holds only the segments that have one. Colours are
 * looked up at paint time, so a change of the appearance registry needs just a repaint.
 */
#include "platform/views/SegmentedControl.h"

#include "platform/views/Appearance.h"
#include "platform/views/Label.h"
#include "platform/views/TextMeasure.h"

#include <QMouseEvent>
#include <QPainter>

namespace platform {

SegmentedControl::SegmentedControl(const QStringList &titles, QWidget *parent)
    : Control(parent), m_titles(titles), m_enabled(titles.size(), true), m_titleFont(Label::systemFont(13))
{
    // The segment is taken from where the press began, not from where it was released. Tapping the
    // selected segment again reports nothing unless the control is momentary.
    addAction(TouchUpInside, [this](Control *) {
        const int index = segmentAt(m_pressPoint);
        if (index >= 0 && isEnabledForSegment(index) && (m_momentary || index != m_selected)) {
            setSelectedSegmentIndex(index);
            sendActions(ValueChanged);
            // The selection is dropped only after ValueChanged went out, so handlers can still
            // read the tapped index.
            if (m_momentary)
                setSelectedSegmentIndex(-1);
        }
    });
    connect(&Appearance::shared(), &Appearance::changed, this, [this] { update(); });
}

void SegmentedControl::setTitleColor(const QColor &color, States state)
{
    m_titleColors.insert(int(state), color);
    update();
}

// Looks for the owner's colour for exactly this state, then the appearance registry, then a
// built-in fallback. An invalid colour counts as not set at each step. Highlighted falls back to
// the whole lookup for Normal, which ends in the tint and so recurses only once.
QColor SegmentedControl::titleColorForState(States state) const
{
    const QColor own = m_titleColors.value(int(state));
    if (own.isValid())
        return own;
    const AppearanceValues &look = Appearance::shared().values();
    const int which = int(state);
    const QColor fromAppearance = which == Selected      ? look.segmentedSelectedTitleColor
                                  : which == Highlighted ? look.segmentedHighlightedTitleColor
                                                         : look.segmentedTitleColor;
    if (fromAppearance.isValid())
        return fromAppearance;
    if (which == Selected)
        return Qt::white;
    return which == Highlighted ? titleColorForState(Normal) : tintColor();
}

QColor SegmentedControl::selectedSegmentTintColor() const
{
    if (m_selectedTint && m_selectedTint->isValid())
        return *m_selectedTint;
    const QColor fromAppearance = Appearance::shared().values().segmentedSelectedSegmentTintColor;
    return fromAppearance.isValid() ? fromAppearance : tintColor();
}

void SegmentedControl::setSelectedSegmentTintColor(const std::optional<QColor> &color)
{
    m_selectedTint = color;
    update();
}

void SegmentedControl::setTitleFont(const QFont &font)
{
    m_titleFont = font;
    updateGeometry();
    update();
}

QFont SegmentedControl::effectiveTitleFont(int index) const
{
    if (m_titles.isEmpty())
        return m_titleFont;
    // A control 300 wide with three segments leaves 100 - 2 * 4 = 92 for each title.
    const double room = bounds().width() / m_titles.size() - 2 * titleInset;
    return TextMeasure::fontFittingWidth(m_titles.value(index), m_titleFont, room, minimumScaleFactor);
}

void SegmentedControl::mousePressEvent(QMouseEvent *event)
{
    // Stored before the base class handles the press, so whatever that sets off already sees the
    // new point. The bounds' origin is added because segmentAt works in bounds coordinates.
    m_pressPoint = event->position() + bounds().topLeft();
    Control::mousePressEvent(event);
}

void SegmentedControl::setTitleForSegment(const QString &title, int index)
{
    if (index >= 0 && index < m_titles.size()) {
        m_titles[index] = title;
        update();
    }
}

void SegmentedControl::insertSegment(const QString &title, int index)
{
    // An index out of range inserts at the nearer end.
    index = qBound(0, index, int(m_titles.size()));
    m_titles.insert(index, title);
    m_enabled.insert(index, true);
    // Keeps the same segment selected. With 2 selected, inserting at 1 or 2 moves the selection to
    // 3 and inserting at 3 leaves it; -1 is never moved.
    if (m_selected >= index)
        ++m_selected;
    update();
}

void SegmentedControl::removeAllSegments()
{
    m_images.clear();
    m_titles.clear();
    m_enabled.clear();
    m_selected = -1;
    update();
}

// An index out of range selects nothing. No ValueChanged is sent from here; the tap action sends
// it itself, so changes made by code stay silent.
void SegmentedControl::setSelectedSegmentIndex(int index)
{
    m_selected = index >= 0 && index < m_titles.size() ? index : -1;
    update();
}

void SegmentedControl::setImageForSegment(const Image &image, int index)
{
    if (index < 0 || index >= m_titles.size())
        return;
    if (image.isNull())
        m_images.remove(index);
    else
        m_images.insert(index, image);
    update();
}

void SegmentedControl::setEnabledForSegment(bool enabled, int index)
{
    if (index >= 0 && index < m_enabled.size()) {
        m_enabled[index] = enabled;
        update();
    }
}

bool SegmentedControl::isEnabledForSegment(int index) const
{
    // Indexes out of range, such as -1, count as disabled.
    return m_enabled.value(index, false);
}

int SegmentedControl::segmentAt(const QPointF &point) const
{
    if (m_titles.isEmpty() || !bounds().contains(point))
        return -1;
    const double width = bounds().width() / m_titles.size();
    // With three segments across 300, x = 250 gives 2. The right edge itself still lies in the
    // bounds and would give 3, so the result is clamped to the last segment.
    return qBound(0, int((point.x() - bounds().left()) / width), int(m_titles.size()) - 1);
}

QSizeF SegmentedControl::intrinsicContentSize() const
{
    double widest = 0;
    for (const QString &title : m_titles)
        widest = qMax(widest, TextMeasure::size(title, m_titleFont, 0, 1).width());
    // Segments share one width, so the widest title sets it: titles 30, 50 and 40 wide ask for (50
    // + 20) * 3 = 210. The full-size font is measured, not the shrunken one.
    return QSizeF((widest + 20) * m_titles.size(), 29);
}

void SegmentedControl::draw(QPainter &painter, const QRectF &rect)
{
    const QColor tint = isEnabled() ? tintColor() : QColor(150, 150, 150);
    // Half a unit in on each side, so that the one unit wide outline is not cut off at the edge.
    const QRectF frame = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(tint, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(frame, 4, 4);
    if (m_titles.isEmpty())
        return;
    const double width = frame.width() / m_titles.size();
    // The press point outlives the press, so it counts only while the control is highlighted.
    const int pressed = isHighlighted() ? segmentAt(m_pressPoint) : -1;
    for (int i = 0; i < m_titles.size(); ++i) {
        const QRectF segment(frame.left() + i * width, frame.top(), width, frame.height());
        if (i == m_selected) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(isEnabled() ? selectedSegmentTintColor() : tint);
            painter.drawRect(segment);
        }
        if (i > 0) {
            painter.setPen(QPen(tint, 1));
            painter.drawLine(segment.topLeft(), segment.bottomLeft());
        }
        // Selected wins over pressed. A disabled control draws its unselected titles in the same
        // grey as its outline.
        QColor color = i == m_selected ? titleColorForState(Selected)
                       : i == pressed  ? titleColorForState(Highlighted)
                                       : (isEnabled() ? titleColorForState(Normal) : tint);
        if (!m_enabled.value(i))
            color.setAlpha(90);
        // As on the phone, a segment's image is a template unless it asks to keep its colours.
        if (const Image image = m_images.value(i); !image.isNull()) {
            // Images shrink to fit but never grow. A 100 by 28 segment leaves 96 by 24, so a 40 by
            // 40 image is drawn 24 by 24 and a 10 by 10 one keeps its size.
            const QSizeF size = image.size().scaled(segment.size() - QSizeF(4, 4), Qt::KeepAspectRatio)
                                    .boundedTo(image.size());
            const QRectF place(segment.center() - QPointF(size.width() / 2, size.height() / 2), size);
            const bool keepColours = image.renderingMode() == Image::RenderingMode::AlwaysOriginal;
            (keepColours ? image : image.withRenderingMode(Image::RenderingMode::AlwaysTemplate))
                .draw(painter, place, color);
            continue;
        }
        const QRectF room = segment.adjusted(titleInset, 0, -titleInset, 0);
        TextMeasure::draw(painter, room, m_titles[i], effectiveTitleFont(i), color, Qt::AlignHCenter, 1);
    }
}

} // namespace platform
