#pragma once

#include "platform/views/View.h"

#include <QList>
#include <QMarginsF>

namespace platform {

// Arranged subviews one below the other, each as wide as the stack and as high as it fits at
// that width. Hidden ones collapse: they take neither height nor spacing. Horizontally, the
// views stand side by side at their own size, from the left, centred in the stack's height.
class StackView : public View {
    Q_OBJECT
public:
    enum class Axis { Vertical, Horizontal };

    explicit StackView(QWidget *parent = nullptr);

    Axis axis() const { return m_axis; }
    void setAxis(Axis axis);

    const QList<View *> &arrangedSubviews() const { return m_arranged; }
    void addArrangedSubview(View *view);
    void removeArrangedSubview(View *view);
    double spacing() const { return m_spacing; }
    void setSpacing(double spacing);
    QMarginsF layoutMargins() const { return m_margins; }
    void setLayoutMargins(const QMarginsF &margins);

    // The given width and the height the visible arranged views need at it.
    QSizeF sizeThatFits(const QSizeF &size) const override;
    void layoutSubviews() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static double fittingHeight(const View *view, double width);
    static QSizeF ownSize(const View *view, double height);
    void layoutHorizontally();

    Axis m_axis = Axis::Vertical;

    QList<View *> m_arranged;
    double m_spacing = 0;
    QMarginsF m_margins;
};

} // namespace platform
