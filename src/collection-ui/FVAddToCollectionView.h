#pragma once

#include "platform/views/LayerAnimation.h"
#include "platform/views/View.h"
#include "ui/controls/FVCircleButton.h"

#include <QList>
#include <QPointF>
#include <QPointer>
#include <functional>


// The floating add button of the collection screen. Pressed, it fans out two smaller buttons,
// add by barcode and add by title, which rest under it, transparent, and reach their places
// through layer animations of their drawn state; their frames never move. The view is as large
// as the open fan, but takes touches only where a button is drawn, so a click elsewhere goes
// to what lies below.
class FVAddToCollectionView : public platform::View {
    Q_OBJECT
public:
    // Sizes of the buttons and their margin before the device's size factor.
    static constexpr double baseAddButtonSize = 48;
    static constexpr double baseSideButtonSize = 40;
    static constexpr double buttonMargin = 16;
    static constexpr double openDuration = 0.3;
    static constexpr double foldDuration = 0.15;
    static constexpr double staggerDelay = 0.1;
    static inline const QString animationKey = QStringLiteral("transform");

    struct Metrics {
        double sizeFactor;
        double radius;
        double bounce;
    };
    // By device class: tablet, phone with the larger screen, other phone.
    static Metrics metrics();
    // Where side button `index` stands when open, relative to its resting place.
    static QPointF openOffset(int index, double radius);

    explicit FVAddToCollectionView(QWidget *parent = nullptr);

    FVCircleButton *addToCollectionButton() const { return m_addToCollectionButton; }
    FVCircleButton *addToCollectionByTitleButton() const { return m_addToCollectionByTitleButton; }
    FVCircleButton *addToCollectionByBarcodeButton() const { return m_addToCollectionByBarcodeButton; }
    // The side buttons: add by barcode, then add by title.
    QList<FVCircleButton *> controls() const;
    bool isActive() const { return m_isActive; }
    bool isAnimating() const { return m_isAnimating; }

    void toggleAddToCollectionViewWithCompletion(std::function<void()> completion);
    // Both drop the request, completion included, while an animation runs or when the fan is
    // already in the asked state.
    void showAddToCollectionViewWithCompletion(std::function<void()> completion);
    void hideAddToCollectionViewWithCompletion(std::function<void()> completion);
    void setupThemeColors();
    // Distance of the add button from the view's bottom.
    double addToCollectionButtonBottomOffset() const { return m_addToCollectionButtonBottomOffset; }
    // The height the view may take, up from its bottom: where the design's fan would reach past
    // it (the tablet's cover band under the navigation bar), the side buttons open closer in.
    void setMaximumHeight(double height);
    // The distance of the open side buttons from the add button's centre.
    double fanRadius() const;
    platform::LayerAnimationGroup animationForControlWithIndex(int index, bool show) const;

    QSizeF sizeThatFits(const QSizeF &size) const override;
    View *hitTest(const QPointF &point) override;
    void layoutSubviews() override;

protected:
    void subviewDrawnStateDidChange(View *subview) override;

private:
    void awakeFromNib();
    void runFanAnimation(bool show, std::function<void()> completion);
    void updateTouchArea();
    double heightForRadius(double radius) const;

    QPointer<FVCircleButton> m_addToCollectionButton;
    QPointer<FVCircleButton> m_addToCollectionByTitleButton;
    QPointer<FVCircleButton> m_addToCollectionByBarcodeButton;
    // The constants of the design's size constraints.
    double m_addToCollectionButtonSize = baseAddButtonSize;
    double m_sideButtonSize = baseSideButtonSize;
    double m_addToCollectionButtonBottomOffset = buttonMargin;
    Metrics m_metrics;
    double m_maximumHeight = 0;
    bool m_isActive = false;
    bool m_isAnimating = false;
};
