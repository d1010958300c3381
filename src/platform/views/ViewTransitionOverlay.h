#pragma once

#include "platform/views/View.h"

#include <QPixmap>

namespace platform {

// Covers a view while a transition runs, drawing the before and after pictures of it.
class ViewTransitionOverlay : public QWidget {
    Q_OBJECT
public:
    ViewTransitionOverlay(View *view, QPixmap before, QPixmap after, View::Transition transition);

    // 0 shows the before picture, 1 the after picture.
    void setProgress(double progress);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_before;
    QPixmap m_after;
    View::Transition m_transition;
    QColor m_backdrop;
    double m_progress = 0;
};

} // namespace platform
