/*
 * Sizes a help bubble from its wrapped message, places it against a point in its superview and
 * draws the triangle that points there. The direction decides which side gives up room for the
 * triangle, and fittingSize and layoutSubviews must agree on that room. setOrigin does the
 * placing: it measures, works out the offsets of bubble and triangle, then lays out again with
 * them. Message and direction therefore have to be set before the origin.
 */
#include "ui/controls/FVHelpView.h"

#include "platform/foundation/Device.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtGlobal>
#include <cmath>

namespace {

constexpr double helpPadding = 10;

// A closed triangle through the three points, filled and outlined in `color`.
platform::Image triangle(const QSizeF &points, const QColor &color, const QPolygonF &corners)
{
    // The canvas is measured in pixels while `points` is in points, so callers pass corners
    // already multiplied by the same scale. At scale 2 a triangle of 10 by 20 points gets a canvas
    // of 20 by 40 pixels.
    const double scale = platform::Device::scale();
    QImage canvas(QSize(qRound(points.width() * scale), qRound(points.height() * scale)),
                  QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addPolygon(corners);
    path.closeSubpath();
    painter.setPen(QPen(color, 1));
    painter.setBrush(color);
    painter.drawPath(path);
    // Painting has to be finished before the canvas is handed on to the returned image.
    painter.end();
    return platform::Image(canvas, 1.0);
}

} // namespace

FVHelpView::FVHelpView(QWidget *parent) : platform::View(parent)
{
    auto *container = new platform::View;
    container->setCornerRadius(5);
    addSubview(container);
    m_containerView = container;
    auto *label = new platform::Label;
    label->setNumberOfLines(0);
    label->setFont(NamedFonts::labelSmallFont());
    label->setTextColor(Qt::white);
    container->addSubview(label);
    m_helpLabel = label;
    auto *left = new platform::ImageView;
    addSubview(left);
    m_leftTriangleImageView = left;
    auto *bottom = new platform::ImageView;
    addSubview(bottom);
    m_bottomTriangleImageView = bottom;
    // Needs both image views to exist, since it shows one and hides the other.
    setTriangleDirection(1);

    // The order matters from here on: the triangle images take their colour from the container's
    // background and their size from the image views' frames, so both are set before the images
    // are made.
    container->setBackgroundColor(FVThemeManager::sharedManager().colorForKey(ThemeKey::HelpViewBackgroundColor));
    left->setFrame(QRectF(QPointF(), leftTriangleSize));
    bottom->setFrame(QRectF(QPointF(), bottomTriangleSize));
    left->setImage(leftTriangleImage());
    bottom->setImage(bottomTriangleImage());
    setFrame(QRectF(QPointF(), fittingSize()));
}

void FVHelpView::setMessage(const QString &message)
{
    m_helpLabel->setText(message);
    setNeedsLayout();
}

// Values above 1 are stored but leave the visible triangle and the layout as they were.
void FVHelpView::setTriangleDirection(unsigned direction)
{
    m_triangleDirection = direction;
    if (direction > 1)
        return;
    m_leftTriangleImageView->setHidden(direction != 0);
    m_bottomTriangleImageView->setHidden(direction != 1);
    setNeedsLayout();
}

// The width is fixed and the height follows the text. With direction 1 the text wraps at 200 - 20
// = 180, and a text 30 high gives 30 + 20 + 10 = 60. With direction 0 the left triangle takes 10
// of the width, so the text wraps at 170 and nothing is added below.
QSizeF FVHelpView::fittingSize() const
{
    const double side = m_triangleDirection == 0 ? leftTriangleSize.width() : 0;
    const double textWidth = bubbleWidth - side - 2 * helpPadding;
    const double text = std::ceil(m_helpLabel->sizeThatFits(QSizeF(textWidth, 0)).height());
    const double below = m_triangleDirection == 0 ? 0 : bottomTriangleSize.height();
    return QSizeF(bubbleWidth, text + 2 * helpPadding + below);
}

// The container fills what the triangle's side leaves over, and the label sits inside it by the
// padding. Both triangles are positioned on each pass, though a valid direction shows just one.
void FVHelpView::layoutSubviews()
{
    const QSizeF size = bounds().size();
    const bool pointsLeft = m_triangleDirection == 0;
    const double side = pointsLeft ? leftTriangleSize.width() : 0;
    const double below = pointsLeft ? 0 : bottomTriangleSize.height();
    m_containerView->setFrame(QRectF(side, 0, size.width() - side, size.height() - below));
    m_helpLabel->setFrame(m_containerView->bounds().adjusted(helpPadding, helpPadding, -helpPadding, -helpPadding));
    m_leftTriangleImageView->setFrame(QRectF(QPointF(0, m_leftTriangleTopOffset), leftTriangleSize));
    m_bottomTriangleImageView->setFrame(
        QRectF(QPointF(m_bottomTriangleLeftOffset, size.height() - below), bottomTriangleSize));
}

void FVHelpView::setOrigin(const QPointF &origin)
{
    // An unchanged origin returns before any measuring, so a later message or direction alone does
    // not move the bubble.
    if (origin == m_origin)
        return;
    m_origin = origin;
    // Lay out now so that the size is known.
    setFrame(QRectF(frame().topLeft(), fittingSize()));
    layoutIfNeeded();
    const double w = frame().width();
    const double h = frame().height();
    if (m_triangleDirection == 1) {
        // The left edge the bubble would have if centred on the origin; negative when it would
        // stick out of the superview. With x = 60 and width 200 it is -40: the bubble is held at 0
        // and the triangle starts at 90 - 40 = 50, which puts its tip at 60.
        const double c = origin.x() - w / 2;
        m_leftOffset = qMax(0.0, c);
        m_topOffset = origin.y() - h;
        // Held at the left edge, the triangle moves so its tip still points at the origin.
        m_bottomTriangleLeftOffset = (w / 2 - bottomTriangleSize.width() / 2) + qMin(c, 0.0);
    } else if (m_triangleDirection == 0) {
        // The bubble is centred vertically on the origin. With y = 100 and height 50 its top is at
        // 75 and the triangle starts at 15, so the tip, 10 further down, is at 100.
        m_leftOffset = origin.x();
        m_topOffset = origin.y() - h / 2;
        m_leftTriangleTopOffset = h / 2 - leftTriangleSize.height() / 2;
    } else {
        return;
    }
    setFrame(QRectF(m_leftOffset, m_topOffset, w, h));
    // The size is often unchanged here while the triangle offsets are new, so a layout pass is
    // asked for explicitly.
    setNeedsLayout();
    layoutIfNeeded();
}

platform::Image FVHelpView::leftTriangleImage() const
{
    const double scale = platform::Device::scale();
    const QSizeF size = m_leftTriangleImageView->frame().size();
    const double w = size.width() * scale;
    const double h = size.height() * scale;
    platform::Image image =
        triangle(size, m_containerView->backgroundColor(), QPolygonF{QPointF(w, 0), QPointF(w, h), QPointF(0, h / 2)});
    // The pixels are wrapped again with the device scale, so that the image measures the view's
    // size in points.
    return platform::Image(image.image(), scale);
}

platform::Image FVHelpView::bottomTriangleImage() const
{
    const double scale = platform::Device::scale();
    const QSizeF size = m_bottomTriangleImageView->frame().size();
    const double w = size.width() * scale;
    const double h = size.height() * scale;
    platform::Image image =
        triangle(size, m_containerView->backgroundColor(), QPolygonF{QPointF(0, 0), QPointF(w, 0), QPointF(w / 2, h)});
    return platform::Image(image.image(), scale);
}
