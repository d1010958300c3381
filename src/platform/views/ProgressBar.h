#pragma once

#include "platform/views/View.h"

#include <optional>

class QVariantAnimation;

namespace platform {

// A thin bar filled to a share in [0, 1]. The animated setter slides the drawn fill to the new
// share; progress() always answers the share set last.
class ProgressBar : public View {
    Q_OBJECT
public:
    explicit ProgressBar(QWidget *parent = nullptr);

    double progress() const { return m_progress; }
    // Clamped to [0, 1]; NaN counts as 0.
    void setProgress(double progress, bool animated = false);
    // The share drawn right now, which trails progress() while animating.
    double presentationProgress() const { return m_shown; }

    // The filled part; the tint colour unless set.
    QColor progressTintColor() const { return m_progressTint.value_or(tintColor()); }
    void setProgressTintColor(const std::optional<QColor> &color);
    QColor trackTintColor() const { return m_trackTint; }
    void setTrackTintColor(const QColor &color);

    QSizeF intrinsicContentSize() const override { return {-1, 4}; }

protected:
    void draw(QPainter &painter, const QRectF &rect) override;
    void tintColorDidChange() override { update(); }

private:
    double m_progress = 0;
    double m_shown = 0;
    std::optional<QColor> m_progressTint;
    QColor m_trackTint = QColor(229, 229, 234);
    QVariantAnimation *m_animation;
};

} // namespace platform
