/*
 * Puts a nested controller into a bottom panel that two parties steer: the nested controller names
 * its scroll views and is told when to stop scrolling, and the delegate supplies anchors and
 * height limits and hears about drags, visibility and layout. Callers show, hide or lay out the
 * panel through the public methods, while touches come in through the pan handler and the gesture
 * delegate overrides. Both ways work on the same state: the top constraint fields, the anchor list
 * with its cached offsets, and the visibility flag. Views, recognizer and nested controller are
 * held by QPointer, so each can be null.
 */
#pragma once

#include "ui/containers/DraggableDetailsOverlayMath.h"
#include "platform/foundation/WeakDelegate.h"
#include "platform/views/GestureRecognizer.h"
#include "platform/views/PanGestureRecognizer.h"
#include "platform/views/ViewController.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QSizeF>
#include <optional>

class DraggableDetailsOverlayHandleView;
class DraggableDetailsOverlayViewController;

namespace platform {
class ScrollView;
class View;
} // namespace platform

// What the overlay needs of the controller it shows.
class DraggableDetailsOverlayNestedInterface {
public:
    virtual ~DraggableDetailsOverlayNestedInterface() = default;
    virtual void draggableDetailsOverlayPreventsContentScrolling(DraggableDetailsOverlayViewController *overlay, bool prevents) = 0;
    // The list is returned by value and may be empty, but it holds plain pointers: the scroll
    // views stay with the nested controller.
    virtual QList<platform::ScrollView *> draggableDetailsOverlayContentScrollViews(DraggableDetailsOverlayViewController *overlay) = 0;
};

class DraggableDetailsOverlayViewControllerDelegate {
public:
    virtual ~DraggableDetailsOverlayViewControllerDelegate() = default;
    virtual QList<DraggableDetailsOverlayAnchor> draggableDetailsOverlayAnchors(DraggableDetailsOverlayViewController *) = 0;
    virtual double draggableDetailsOverlayMinimumTopOffset(DraggableDetailsOverlayViewController *) = 0;
    virtual std::optional<double> draggableDetailsOverlayMaximumHeight(DraggableDetailsOverlayViewController *) = 0;
    virtual void draggableDetailsOverlayDidDrag(DraggableDetailsOverlayViewController *) = 0;
    virtual void draggableDetailsOverlayDidEndDragging(DraggableDetailsOverlayViewController *) = 0;
    virtual void draggableDetailsOverlayDidChangeVisibility(DraggableDetailsOverlayViewController *) = 0;
    virtual void draggableDetailsOverlayDidUpdateLayout(DraggableDetailsOverlayViewController *) = 0;
};

// A full-screen transparent screen showing a nested controller in a panel that rises from the
// bottom edge. The panel is dragged from any point on it and snaps to anchors on release; the
// nested controller's scroll views and the panel hand the finger over to each other. The
// overlay never closes itself: whoever presented it does, when told it became hidden.
class DraggableDetailsOverlayViewController : public platform::ViewController, public platform::GestureRecognizerDelegate {
    Q_OBJECT
public:
    using Anchor = DraggableDetailsOverlayAnchor;

    // The nested controller must adopt DraggableDetailsOverlayNestedInterface; the overlay owns it.
    DraggableDetailsOverlayViewController(platform::ViewController *nestedController,
                                          DraggableDetailsOverlayViewControllerDelegate *delegate, QObject *parent = nullptr);

    platform::ViewController *nestedController() const { return m_nestedController; }
    DraggableDetailsOverlayViewControllerDelegate *delegate() const { return m_delegate.get(); }

    void show(const Anchor &anchor, bool animated);
    void hide(bool animated);
    void setVisible(bool visible, bool animated, const Anchor &anchor);
    void updateLayout(bool animated);
    // Test for a value first: 0 can be a real offset, so an empty result must not be read as the
    // top of the screen.
    std::optional<double> currentTopOffset() const;
    // Both list getters hand out references to the live members. They last no longer than the
    // overlay and show later changes, so copy the list if you need a snapshot.
    const QList<Anchor> &anchors() const { return m_anchors; }
    const QList<double> &cachedAnchorOffsets() const { return m_cachedAnchorOffsets; }
    double screenBottomOffset() const { return m_screenBottomOffset; }

    bool isVisible() const { return m_isVisible; }
    void setIsVisible(bool visible);
    bool isShadowEnabled() const { return m_isShadowEnabled; }
    void setShadowEnabled(bool enabled);
    bool isContainerShadowEnabled() const { return m_isContainerShadowEnabled; }
    void setContainerShadowEnabled(bool enabled);
    QColor shadowBackgroundColor() const { return m_shadowBackgroundColor; }
    void setShadowBackgroundColor(const QColor &color);
    QColor draggableContainerBackgroundColor() const { return m_draggableContainerBackgroundColor; }
    void setDraggableContainerBackgroundColor(const QColor &color);
    double draggableContainerTopCornersRadius() const { return m_cornerRadius; }
    void setDraggableContainerTopCornersRadius(double radius);
    double handleContainerHeight() const { return m_handleContainerHeight; }
    void setHandleContainerHeight(double height);
    QColor handleColor() const { return m_handleColor; }
    void setHandleColor(const QColor &color);
    QSizeF handleSize() const { return m_handleSize; }
    void setHandleSize(const QSizeF &size);
    double handleCornerRadius() const { return m_handleCornerRadius; }
    void setHandleCornerRadius(double radius);

    // Plain settings, read when next needed.
    double showHideAnimationDuration = 0.25;
    bool isSnapToAnchorsEnabled = true;
    bool isDragOffScreenToHideEnabled = false;
    bool isBounceEnabled = false;
    double bounceDragDumpening = 0.5;
    bool snapCalculationUsesDeceleration = true;
    bool snapCalculationDecelerationCanSkipNextAnchor = true;
    double snapCalculationDecelerationRate = 0.998;
    double snapAnimationNormalDuration = 0.2;
    bool snapAnimationUseSpring = true;
    bool snapAnimationTopAnchorUseSpring = false;
    double snapAnimationSpringDuration = 0.4;
    double snapAnimationSpringDamping = 0.7;
    double snapAnimationSpringInitialVelocity = 1.5;
    bool allowHorizontalContentScrolling = false;

    platform::View *shadowBackgroundView() const { return m_shadowBackgroundView; }
    platform::View *draggableContainerView() const { return m_draggableContainerView; }
    platform::View *contentContainerView() const { return m_contentContainerView; }
    DraggableDetailsOverlayHandleView *handleView() const { return m_handleView; }
    platform::PanGestureRecognizer *dragGestureRecognizer() const { return m_dragGestureRecognizer; }

    void handleDragGesture(platform::GestureRecognizer *recognizer);
    bool gestureRecognizerShouldBegin(platform::GestureRecognizer *recognizer) override;
    bool gestureRecognizerShouldReceiveTouch(platform::GestureRecognizer *recognizer, const QPointF &location) override;
    bool gestureRecognizerShouldRecognizeSimultaneously(platform::GestureRecognizer *a, platform::GestureRecognizer *b) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    // A true result tells the caller that the key was used.
    // FVActionSheetViewController::cancelByKey(), for one, stops asking its other children at the
    // first true.
    bool cancelByKey() override;

private:
    void calculateAnchorOffsets();
    double currentTopLimit() const;
    DraggableDetailsOverlayMath::Frame frame() const;
    // The force argument has no default, so a call with animated alone picks the public overload,
    // and only the class itself can force a layout.
    void updateLayout(bool animated, bool force);
    void layoutPanel();
    void updateTouchArea();
    void setShadowAlpha(double alpha);
    void animateSnap(double offset);
    bool contentScrolled() const;
    DraggableDetailsOverlayNestedInterface *nested() const;
    void dragEnded(double velocity);

    QPointer<platform::ViewController> m_nestedController;
    WeakDelegate<DraggableDetailsOverlayViewControllerDelegate> m_delegate;

    bool m_isVisible = false;
    bool m_isShadowEnabled = true;
    bool m_isContainerShadowEnabled = false;
    // Black at alpha 128 of 255, so about half of what lies behind it still comes through.
    QColor m_shadowBackgroundColor = QColor(0, 0, 0, 128);
    QColor m_draggableContainerBackgroundColor = Qt::white;
    double m_cornerRadius = 5;
    double m_handleContainerHeight = 16;
    QColor m_handleColor = Qt::lightGray;
    QSizeF m_handleSize = QSizeF(36, 4);
    // Half of the default handle height, 4 / 2 = 2, which makes the short ends full half circles.
    // A new height in m_handleSize needs a matching radius to keep that shape.
    double m_handleCornerRadius = 2;

    // Null until the views are made, and null again if a view is destroyed, so the getters above
    // can return null.
    QPointer<platform::View> m_shadowBackgroundView;
    QPointer<platform::View> m_draggableContainerView;
    QPointer<platform::View> m_contentContainerView;
    QPointer<DraggableDetailsOverlayHandleView> m_handleView;
    QPointer<platform::PanGestureRecognizer> m_dragGestureRecognizer;
    // Which top constraint holds the panel: the shown one at an offset, or the hidden one
    // 10 points below the screen.
    bool m_shownTopActive = false;
    // Matters only while m_shownTopActive is true. With the flag false the panel sits 10 points
    // below the screen, whatever number is left here.
    double m_shownTopConstant = 0;

    QList<Anchor> m_anchors;
    // Starts as a list of one element, 0, not as an empty list, so reading the first offset is
    // valid before any anchors are calculated.
    QList<double> m_cachedAnchorOffsets{0};
    double m_screenBottomOffset = 0;
    double m_layoutCalculatedForHeight = 0;
    // The scroll view is part of the nested content and may be destroyed in the middle of a drag;
    // the pointer then becomes null instead of dangling.
    QPointer<platform::ScrollView> m_currentPanStartingContentScrollView;
};
