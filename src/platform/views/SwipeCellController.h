#pragma once

#include "platform/views/GestureRecognizer.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <functional>

namespace platform {

class PanGestureRecognizer;
class View;

// A swipe cell's moving part: the content view slides left over the buttons of the right view
// behind it. The slide is the leading constant: 0 closed, minus the right view's width open.
// A pan on the content begins only by its velocity (leftward when the owner lets it open,
// rightward only while open, never mostly vertical); a drag moves the content one and a half
// times as fast as the pointer, never right of closed and at most 20 % beyond open, and a release
// opens or closes it at the middle of the right view. Opening and closing animate over 0.2 s.
class SwipeCellController : public QObject, public GestureRecognizerDelegate {
    Q_OBJECT
public:
    static constexpr double animationDuration = 0.2;
    static constexpr double dragFactor = 1.5;
    static constexpr double overPull = 1.2;

    struct Hooks {
        std::function<void()> willOpen;
        std::function<void()> didClose;
        // Without it the cell never opens.
        std::function<bool()> canOpen;
    };

    SwipeCellController(View *content, View *rightView, QObject *parent = nullptr);

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    PanGestureRecognizer *panRecognizer() const { return m_pan; }
    View *contentView() const { return m_content; }
    View *rightView() const { return m_rightView; }

    double leadingConstant() const { return m_constant; }
    bool isCellOpened() const;
    void openCellAnimated(bool animated, std::function<void()> completion = {});
    // Always tells didClose, also when the cell was closed already.
    void closeCellAnimated(bool animated, std::function<void()> completion = {});

    // Places the right view at the right edge of `bounds` (its width kept) and the content at
    // the leading constant.
    void layoutInBounds(const QRectF &bounds);

    // The pan's steps, by translation in the content view (the recogniser's action calls them).
    void panBegan(const QPointF &translation);
    void panChanged(const QPointF &translation);
    void panEnded();
    // Whether a pan with this velocity may begin.
    bool panMayBegin(const QPointF &velocity) const;

    bool gestureRecognizerShouldBegin(GestureRecognizer *recognizer) override;

private:
    void setConstant(double constant);
    void placeContent();

    QPointer<View> m_content;
    QPointer<View> m_rightView;
    PanGestureRecognizer *m_pan = nullptr;
    Hooks m_hooks;
    QRectF m_bounds;
    double m_constant = 0;
    QPointF m_previousPoint;
};

} // namespace platform
