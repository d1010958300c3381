#pragma once

#include "platform/views/View.h"

#include <QStringList>
#include <functional>

namespace platform {

// A column of short titles at a table's right edge. Pressing or dragging over it reports the
// title under the pointer.
class SectionIndexStrip : public View {
    Q_OBJECT
public:
    using TouchHandler = std::function<void(int index, const QString &title)>;

    explicit SectionIndexStrip(QWidget *parent = nullptr);

    QStringList titles() const { return m_titles; }
    void setTitles(const QStringList &titles);
    void setTouchHandler(TouchHandler handler) { m_handler = std::move(handler); }
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);
    // Painted behind the titles while a press or drag is tracked; none leaves the background.
    QColor trackingBackgroundColor() const { return m_trackingBackgroundColor; }
    void setTrackingBackgroundColor(const QColor &color);
    bool isTracking() const { return m_tracking; }

    // The title index at a height in the strip; -1 without titles.
    int indexAt(double y) const;
    QSizeF sizeThatFits(const QSizeF &size) const override;

    // The strip keeps its touches: no recogniser of the table takes them.
    bool gestureRecognizerShouldBegin(GestureRecognizer *) override { return false; }

protected:
    void draw(QPainter &painter, const QRectF &rect) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void touch(double y);
    QRectF titlesArea() const;

    QStringList m_titles;
    TouchHandler m_handler;
    QColor m_textColor;
    QColor m_trackingBackgroundColor;
    int m_lastIndex = -1;
    bool m_tracking = false;
};

} // namespace platform
