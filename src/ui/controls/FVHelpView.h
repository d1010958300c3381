#pragma once

#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/View.h"

#include <QPointer>

// A speech bubble with one sentence of help and a triangle pointing at a control. The caller
// adds it to a view, sets the direction and the message, then the origin: the bubble is placed
// from its laid-out size when the origin is set.
class FVHelpView : public platform::View {
    Q_OBJECT
public:
    static constexpr double bubbleWidth = 200;
    static constexpr QSizeF leftTriangleSize{10, 20};
    static constexpr QSizeF bottomTriangleSize{20, 10};

    explicit FVHelpView(QWidget *parent = nullptr);

    platform::View *containerView() const { return m_containerView; }
    platform::Label *helpLabel() const { return m_helpLabel; }
    platform::ImageView *leftTriangleImageView() const { return m_leftTriangleImageView; }
    platform::ImageView *bottomTriangleImageView() const { return m_bottomTriangleImageView; }

    QString message() const { return m_helpLabel->text(); }
    void setMessage(const QString &message);
    // 0: the bubble stands right of the origin, the left triangle shows; 1: it stands above,
    // the bottom triangle shows; other values are only stored.
    unsigned triangleDirection() const { return m_triangleDirection; }
    void setTriangleDirection(unsigned direction);
    QPointF origin() const { return m_origin; }
    void setOrigin(const QPointF &origin);
    // Offsets of the triangles inside the bubble and of the bubble inside its superview.
    double bottomTriangleLeftOffset() const { return m_bottomTriangleLeftOffset; }
    double leftTriangleTopOffset() const { return m_leftTriangleTopOffset; }
    double leftOffset() const { return m_leftOffset; }
    double topOffset() const { return m_topOffset; }

    platform::Image leftTriangleImage() const;
    platform::Image bottomTriangleImage() const;

    void layoutSubviews() override;

private:
    QSizeF fittingSize() const;

    QPointer<platform::View> m_containerView;
    QPointer<platform::Label> m_helpLabel;
    QPointer<platform::ImageView> m_leftTriangleImageView;
    QPointer<platform::ImageView> m_bottomTriangleImageView;
    QPointF m_origin;
    unsigned m_triangleDirection = 1;
    double m_bottomTriangleLeftOffset = 0;
    double m_leftTriangleTopOffset = 0;
    double m_leftOffset = 0;
    double m_topOffset = 0;
};
