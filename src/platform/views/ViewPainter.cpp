#include "platform/views/ViewPainter.h"

#include "platform/views/RoundedShape.h"
#include "platform/views/View.h"
#include "platform/views/ViewOpacityEffect.h"

#include <QColor>
#include <QGraphicsEffect>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QRectF>
#include <QRegion>
#include <QWidget>
#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {

namespace {
void paintSubviewShadows(QPainter &painter, const QList<View *> &subviews)
{
    for (const View *sub : subviews) {
        const View::Shadow &shadow = sub->shadow();
        if (sub->isHidden() || shadow.opacity <= 0 || shadow.color.alpha() == 0)
            continue;
        // Layers of growing, fading rounded rectangles stand in for a blur of the radius.
        const QRectF frame = QRectF(sub->geometry()).translated(shadow.offset);
        const int steps = qMax(1, int(std::ceil(shadow.radius)));
        QColor colour = shadow.color;
        const double alpha = shadow.color.alphaF() * qMin(1.0, shadow.opacity) * sub->alpha();
        painter.setPen(Qt::NoPen);
        for (int i = steps; i >= 1; --i) {
            // A one-step shadow would ask for twice the full alpha.
            colour.setAlphaF(qMin(1.0, alpha * (1.0 - double(i - 1) / steps) / steps * 2));
            painter.setBrush(colour);
            const double grow = shadow.radius * i / steps;
            const double corner = sub->cornerRadius() + grow;
            painter.drawRoundedRect(frame.adjusted(-grow, -grow, grow, grow), corner, corner);
        }
    }
}
} // namespace

bool ViewPainter::hasSubviewShadows(const View &view)
{
    return std::any_of(view.m_subviews.cbegin(), view.m_subviews.cend(), [](const View *sub) {
        return !sub->m_hidden && sub->m_shadow.opacity > 0 && sub->m_shadow.color.alpha() != 0;
    });
}

bool ViewPainter::paintsNothing(const View &view)
{
    if (view.drawsContent() || !view.m_snapshot.isNull() || view.m_borderWidth > 0)
        return false;
    if (view.m_presentationBackground.isValid() && view.m_presentationBackground.alpha() > 0)
        return false;
    return !hasSubviewShadows(view);
}

void ViewPainter::paint(View &view)
{
    QPainter painter(&view);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area(view.rect());
    if (!view.m_snapshot.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(area, view.m_snapshot, QRectF(view.m_snapshot.rect()));
        return;
    }
    const double ratio = view.devicePixelRatioF();
    const QColor &background = view.m_presentationBackground;
    if (background.isValid() && background.alpha() > 0) {
        if (view.m_cornerRadius > 0)
            paintRoundedShape(painter, area, ratio, view.m_cornerRadius, background, 0);
        else
            fillRectangle(painter, area, background);
    }
    if (hasSubviewShadows(view)) {
        painter.save();
        paintSubviewShadows(painter, view.m_subviews);
        painter.restore();
    }
    painter.save();
    view.draw(painter, area);
    painter.restore();
    if (view.m_borderWidth > 0)
        paintRoundedShape(painter, area, ratio, view.m_cornerRadius, view.m_borderColor, view.m_borderWidth);
}

void ViewPainter::updateOpaquePainting(View &view)
{
    // A view that covers its whole rectangle with an opaque colour lets Qt leave out what lies
    // beneath it: a full-screen background under the grid's own is then never filled. Qt leaves
    // it out even when an ancestor is drawn translucent: the hidden selection background's line
    // in a sheet's row made a hole through the sheet to what lay behind it.
    const bool opaque = view.m_snapshot.isNull() && view.m_presentationBackground.isValid()
                        && view.m_presentationBackground.alpha() == 255 && view.m_cornerRadius <= 0
                        && view.m_presentationAlpha >= 1.0 && view.paintsOpaqueBackground()
                        && !isUnderTranslucentAncestor(view) && !isThinnerThanAPixel(view);
    if (opaque != view.testAttribute(Qt::WA_OpaquePaintEvent))
        view.setAttribute(Qt::WA_OpaquePaintEvent, opaque);
}

void ViewPainter::updateOpaquePaintingOfSubviews(View &view)
{
    for (View *sub : view.findChildren<View *>())
        updateOpaquePainting(*sub);
}

// A hairline is filled smoothed and covers its pixels only in part: claimed opaque, it showed
// a line of what lay behind a window scaled to fit the screen through each separator.
bool ViewPainter::isThinnerThanAPixel(const View &view)
{
    return view.width() < 2 || view.height() < 2;
}

bool ViewPainter::isUnderTranslucentAncestor(const View &view)
{
    for (const QWidget *ancestor = view.parentWidget(); ancestor && !ancestor->isWindow();
         ancestor = ancestor->parentWidget())
        if (ancestor->graphicsEffect())
            return true;
    return false;
}

void ViewPainter::updateClipMask(View &view)
{
    // Qt already clips children to the rectangle; only rounded corners need a mask, and only
    // for subviews or painting that would spill into the corners.
    if (view.m_clipsToBounds && view.m_cornerRadius > 0 && view.width() > 0 && view.height() > 0
        && (!view.m_subviews.isEmpty() || view.ownPaintingNeedsCornerMask())) {
        QPainterPath path;
        path.addRoundedRect(QRectF(view.rect()), view.m_cornerRadius, view.m_cornerRadius);
        view.setMask(QRegion(path.toFillPolygon().toPolygon()));
        view.m_hasCornerMask = true;
    } else if (view.m_hasCornerMask) {
        // Only the mask set here goes: a subclass may keep one of its own.
        view.clearMask();
        view.m_hasCornerMask = false;
    }
}

void ViewPainter::applyOpacity(View &view, double alpha)
{
    const bool wasTranslucent = view.graphicsEffect() != nullptr;
    if (alpha >= 1.0) {
        if (view.graphicsEffect())
            view.setGraphicsEffect(nullptr);
    } else {
        auto *effect = dynamic_cast<ViewOpacityEffect *>(view.graphicsEffect());
        if (!effect) {
            effect = new ViewOpacityEffect(&view);
            view.setGraphicsEffect(effect);
        }
        effect->setOpacity(alpha);
    }
    updateOpaquePainting(view);
    if (wasTranslucent != (view.graphicsEffect() != nullptr))
        updateOpaquePaintingOfSubviews(view);
    // A fully transparent view and its subviews show nothing: Qt then leaves them out of
    // painting instead of opening a painter for the opacity effect of each.
    const bool shown = alpha > 0;
    if (!view.isWindow() && view.testAttribute(Qt::WA_ForceUpdatesDisabled) == shown)
        view.setUpdatesEnabled(shown);
}

void ViewPainter::hide(View &view)
{
    // A transparent view has its updates off, and Qt then leaves the place it was drawn at
    // unpainted when it hides it: a view turned transparent at once and hidden before the next
    // paint (a cell faded out inside an instant update, back in its pool) stayed on screen.
    const bool updatesOff = !view.isWindow() && view.testAttribute(Qt::WA_ForceUpdatesDisabled);
    if (updatesOff)
        view.setUpdatesEnabled(true);
    view.QWidget::setVisible(false);
    if (updatesOff)
        view.setUpdatesEnabled(false);
}

void ViewPainter::beginSnapshot(View &view)
{
    view.m_snapshot = view.grab();
    for (QWidget *child : view.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisibleTo(&view)) {
            view.m_hiddenForSnapshot.append(child);
            child->setVisible(false);
        }
    }
    updateOpaquePainting(view);
    view.update();
}

void ViewPainter::endSnapshot(View &view)
{
    if (view.m_snapshot.isNull())
        return;
    view.m_snapshot = QPixmap();
    for (const QPointer<QWidget> &child : std::as_const(view.m_hiddenForSnapshot)) {
        if (child)
            child->setVisible(true);
    }
    view.m_hiddenForSnapshot.clear();
    updateOpaquePainting(view);
    view.update();
}

} // namespace platform
