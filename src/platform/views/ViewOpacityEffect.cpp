#include "platform/views/ViewOpacityEffect.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QRect>
#include <QRectF>
#include <QRegion>
#include <QTransform>
#include <QWidget>

namespace platform {

ViewOpacityEffect::ViewOpacityEffect(QWidget *view) : QGraphicsOpacityEffect(view), m_view(view) {}

void ViewOpacityEffect::draw(QPainter *painter)
{
    if (painter->worldTransform().type() <= QTransform::TxTranslate)
        QGraphicsOpacityEffect::draw(painter);
    else if (opacity() > 0)
        drawScaled(painter);
}

void ViewOpacityEffect::drawScaled(QPainter *painter)
{
    const QTransform world = painter->worldTransform();
    // Qt clips the picture to the view's part in device pixels as if the painter only
    // translated, which cut off its left and top. The view's visible part mapped through the
    // painter is the clip meant; the engine still keeps to the part being repainted.
    const qreal dpr = painter->device()->devicePixelRatio();
    QPaintEngine *engine = painter->paintEngine();
    const bool clipped = engine && !engine->systemClip().isEmpty();
    const QRegion visible = m_view->isVisible() ? m_view->visibleRegion() : QRegion(m_view->rect());
    QRegion clip;
    for (const QRect &part : visible)
        clip += world.mapRect(QRectF(part)).toAlignedRect();
    const QRect drawn = world.mapRect(QRectF(m_view->rect())).toAlignedRect();
    const QRect target = drawn & clip.boundingRect();
    if (target.isEmpty())
        return;

    // The view drawn at the painter's scale, so text stays as sharp as beside it.
    QPixmap picture(target.size() * dpr);
    picture.setDevicePixelRatio(dpr);
    picture.fill(Qt::transparent);
    {
        QPainter into(&picture);
        into.setRenderHints(painter->renderHints());
        into.setWorldTransform(world * QTransform::fromTranslate(-target.left(), -target.top()));
        const QRect source = world.inverted().mapRect(QRectF(target)).toAlignedRect() & m_view->rect();
        // With a clip Qt gives the engine a system viewport, without which the engine would not
        // take the clip a translucent subview puts right.
        into.setClipRect(source);
        m_view->render(&into, source.topLeft(), QRegion(source), QWidget::DrawChildren);
    }
    const QRegion given = clipped ? engine->systemClip() : QRegion();
    if (clipped)
        engine->setSystemClip(QTransform::fromScale(dpr, dpr).map(clip));
    painter->save();
    painter->setOpacity(painter->opacity() * opacity());
    painter->setWorldTransform(QTransform());
    painter->drawPixmap(target.topLeft(), picture);
    painter->restore();
    if (clipped)
        engine->setSystemClip(given);
}

} // namespace platform
