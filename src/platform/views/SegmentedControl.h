#pragma once

#include "platform/views/Control.h"
#include "platform/views/Image.h"

#include <QFont>
#include <QHash>
#include <QStringList>
#include <optional>

namespace platform {

// A row of segments of which one (or none, -1) is selected; a tap selects and reports
// ValueChanged. Title colours and the selected segment's fill the owner does not set come from
// the appearance registry, else from the tint.
class SegmentedControl : public Control {
    Q_OBJECT
public:
    explicit SegmentedControl(const QStringList &titles = {}, QWidget *parent = nullptr);

    int numberOfSegments() const { return int(m_titles.size()); }
    QString titleForSegment(int index) const { return m_titles.value(index); }
    void setTitleForSegment(const QString &title, int index);
    void insertSegment(const QString &title, int index);
    void removeAllSegments();
    // A momentary control reports the tapped segment and keeps none selected.
    bool isMomentary() const { return m_momentary; }
    void setMomentary(bool momentary) { m_momentary = momentary; }
    int selectedSegmentIndex() const { return m_selected; }
    void setSelectedSegmentIndex(int index);
    // An image shown in place of the segment's title, drawn in the title's colour when it is a
    // template; a null image brings the title back.
    Image imageForSegment(int index) const { return m_images.value(index); }
    void setImageForSegment(const Image &image, int index);
    void setEnabledForSegment(bool enabled, int index);
    bool isEnabledForSegment(int index) const;
    // The segment under a point of the bounds, or -1.
    int segmentAt(const QPointF &point) const;

    // Normal, Selected (the selected segment) and Highlighted (the segment being pressed).
    void setTitleColor(const QColor &color, States state);
    QColor titleColorForState(States state) const;
    QColor selectedSegmentTintColor() const;
    void setSelectedSegmentTintColor(const std::optional<QColor> &color);
    // The titles' font; a title too wide for its segment is drawn smaller, down to
    // minimumScaleFactor of this size, and only then cut short with "…".
    QFont titleFont() const { return m_titleFont; }
    void setTitleFont(const QFont &font);
    static constexpr double minimumScaleFactor = 0.5;
    // Room left of and right of a title inside its segment.
    static constexpr double titleInset = 4;
    // The font segment `index` is drawn with at the current width.
    QFont effectiveTitleFont(int index) const;

    QSizeF intrinsicContentSize() const override;

protected:
    void draw(QPainter &painter, const QRectF &rect) override;
    void tintColorDidChange() override { update(); }
    void mousePressEvent(QMouseEvent *event) override;

private:
    QStringList m_titles;
    QList<bool> m_enabled;
    bool m_momentary = false;
    int m_selected = -1;
    QPointF m_pressPoint;
    QHash<int, QColor> m_titleColors;
    QHash<int, Image> m_images;
    std::optional<QColor> m_selectedTint;
    QFont m_titleFont;
};

} // namespace platform
