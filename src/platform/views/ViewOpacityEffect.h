#pragma once

#include <QGraphicsOpacityEffect>

class QWidget;

namespace platform {

// A view's alpha: the view and its subviews drawn as one picture at that opacity. Unlike Qt's
// own opacity effect it draws in place under a scaled painter (a window scaled to fit its
// screen), where Qt clips the picture to where the view would be unscaled and fills it with
// the view drawn unscaled.
class ViewOpacityEffect : public QGraphicsOpacityEffect {
public:
    explicit ViewOpacityEffect(QWidget *view);

protected:
    void draw(QPainter *painter) override;

private:
    void drawScaled(QPainter *painter);

    QWidget *m_view;
};

} // namespace platform
