#include "platform/views/View.h"

#include "platform/views/RoundedShape.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <utility>

// How a view draws itself: its shadows, border and clip, and whether Qt may leave out what lies
// beneath it.
namespace platform {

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

void View::updateOpaquePainting()
{
    // A view that covers its whole rectangle with an opaque colour lets Qt leave out what lies
    // beneath it: a full-screen background under the grid's own is then never filled. Qt leaves
    // it out even when an ancestor is drawn translucent: the hidden selection background's line
    // in a sheet's row made a hole through the sheet to what lay behind it.
    const bool opaque = m_snapshot.isNull() && m_presentationBackground.isValid()
                        && m_presentationBackground.alpha() == 255 && m_cornerRadius <= 0
                        && m_presentationAlpha >= 1.0 && paintsOpaqueBackground() && !isUnderTranslucentAncestor()
                        && !isThinnerThanAPixel();
    if (opaque != testAttribute(Qt::WA_OpaquePaintEvent))
        setAttribute(Qt::WA_OpaquePaintEvent, opaque);
}

// A hairline is filled smoothed and covers its pixels only in part: claimed opaque, it showed
// a line of what lay behind a window scaled to fit the screen through each separator.
bool View::isThinnerThanAPixel() const
{
    return width() < 2 || height() < 2;
}

bool View::isUnderTranslucentAncestor() const
{
    for (const QWidget *ancestor = parentWidget(); ancestor && !ancestor->isWindow(); ancestor = ancestor->parentWidget())
        if (ancestor->graphicsEffect())
            return true;
    return false;
}

void View::updateOpaquePaintingOfSubviews()
{
    for (View *sub : findChildren<View *>())
        sub->updateOpaquePainting();
}

void View::setShadow(const Shadow &shadow)
{
    if (shadow == m_shadow)
        return;
    m_shadow = shadow;
    if (View *parent = superview())
        parent->update();
}

void View::setShadowOpacity(double opacity)
{
    Shadow changed = m_shadow;
    changed.opacity = opacity;
    setShadow(changed);
}

void View::paintSubviewShadows(QPainter &painter)
{
    for (const View *sub : std::as_const(m_subviews)) {
        const Shadow &shadow = sub->m_shadow;
        if (sub->m_hidden || shadow.opacity <= 0 || shadow.color.alpha() == 0)
            continue;
        // Layers of growing, fading rounded rectangles stand in for a blur of the radius.
        const QRectF frame = QRectF(sub->geometry()).translated(shadow.offset);
        const int steps = qMax(1, int(std::ceil(shadow.radius)));
        QColor colour = shadow.color;
        const double alpha = shadow.color.alphaF() * qMin(1.0, shadow.opacity) * sub->m_alpha;
        painter.setPen(Qt::NoPen);
        for (int i = steps; i >= 1; --i) {
            // A one-step shadow would ask for twice the full alpha.
            colour.setAlphaF(qMin(1.0, alpha * (1.0 - double(i - 1) / steps) / steps * 2));
            painter.setBrush(colour);
            const double grow = shadow.radius * i / steps;
            const double corner = sub->m_cornerRadius + grow;
            painter.drawRoundedRect(frame.adjusted(-grow, -grow, grow, grow), corner, corner);
        }
    }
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

void View::updateClipMask()
{
    // Qt already clips children to the rectangle; only rounded corners need a mask, and only
    // for subviews or painting that would spill into the corners.
    if (m_clipsToBounds && m_cornerRadius > 0 && width() > 0 && height() > 0
        && (!m_subviews.isEmpty() || ownPaintingNeedsCornerMask())) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
        setMask(QRegion(path.toFillPolygon().toPolygon()));
        m_hasCornerMask = true;
    } else if (m_hasCornerMask) {
        // Only the mask set here goes: a subclass may keep one of its own.
        clearMask();
        m_hasCornerMask = false;
    }
}

void View::setUserInteractionEnabled(bool enabled)
{
    m_userInteractionEnabled = enabled;
    setAttribute(Qt::WA_TransparentForMouseEvents, !enabled || m_presentationAlpha < 0.01);
}

View *View::viewWithTag(int tag)
{
    if (m_tag == tag)
        return this;
    for (View *sub : std::as_const(m_subviews)) {
        if (View *found = sub->viewWithTag(tag))
            return found;
    }
    return nullptr;
}

void View::draw(QPainter &, const QRectF &) {}

bool View::drawsContent() const
{
    return typeid(*this) != typeid(View);
}

bool View::hasSubviewShadows() const
{
    return std::any_of(m_subviews.cbegin(), m_subviews.cend(), [](const View *sub) {
        return !sub->m_hidden && sub->m_shadow.opacity > 0 && sub->m_shadow.color.alpha() != 0;
    });
}

bool View::paintsNothing() const
{
    if (drawsContent() || !m_snapshot.isNull() || m_borderWidth > 0)
        return false;
    if (m_presentationBackground.isValid() && m_presentationBackground.alpha() > 0)
        return false;
    return !hasSubviewShadows();
}

void View::paintEvent(QPaintEvent *)
{
    // Containers are the most numerous views: a painter for nothing costs more than a check.
    if (paintsNothing())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area(rect());
    if (!m_snapshot.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(area, m_snapshot, QRectF(m_snapshot.rect()));
        return;
    }
    const double ratio = devicePixelRatioF();
    if (m_presentationBackground.isValid() && m_presentationBackground.alpha() > 0) {
        if (m_cornerRadius > 0) {
            paintRoundedShape(painter, area, ratio, m_cornerRadius, m_presentationBackground, 0);
        } else {
            fillRectangle(painter, area, m_presentationBackground);
        }
    }
    if (hasSubviewShadows()) {
        painter.save();
        paintSubviewShadows(painter);
        painter.restore();
    }
    painter.save();
    draw(painter, area);
    painter.restore();
    if (m_borderWidth > 0)
        paintRoundedShape(painter, area, ratio, m_cornerRadius, m_borderColor, m_borderWidth);
}

} // namespace platform
