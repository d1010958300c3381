#pragma once

#include "platform/views/ViewController.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace platform {

class BarButtonItem;
class PopoverPresentation;
class View;

class PopoverPresentationDelegate {
public:
    virtual ~PopoverPresentationDelegate() = default;
    // How the popover shows on this device: a phone shows it full screen unless this says Popover.
    virtual ViewController::ModalPresentationStyle adaptivePresentationStyle(PopoverPresentation *popover);
    // Asked when a tap outside the popover would dismiss it.
    virtual bool popoverShouldDismiss(PopoverPresentation *) { return true; }
    // After a tap outside dismissed it (not after dismissals made in code).
    virtual void popoverDidDismiss(PopoverPresentation *) {}
};

// Where and how a popover shows: anchored at a bar item or a rectangle in a view, its arrow
// in one of the permitted directions, its size from the content's preferredContentSize.
class PopoverPresentation : public QObject {
    Q_OBJECT
public:
    enum ArrowDirection { ArrowUp = 1 << 0, ArrowDown = 1 << 1, ArrowLeft = 1 << 2, ArrowRight = 1 << 3,
                          ArrowAny = ArrowUp | ArrowDown | ArrowLeft | ArrowRight, ArrowUnknown = 0 };
    Q_DECLARE_FLAGS(ArrowDirections, ArrowDirection)

    static constexpr double arrowHeight = 13;
    static constexpr double screenMargin = 10;
    static constexpr QSizeF defaultContentSize{320, 480};

    explicit PopoverPresentation(ViewController *presented);

    View *sourceView() const { return m_sourceView; }
    void setSourceView(View *view) { m_sourceView = view; }
    QRectF sourceRect() const { return m_sourceRect; }
    void setSourceRect(const QRectF &rect) { m_sourceRect = rect; }
    BarButtonItem *barButtonItem() const { return m_barItem; }
    void setBarButtonItem(BarButtonItem *item) { m_barItem = item; }
    ArrowDirections permittedArrowDirections() const { return m_permitted; }
    void setPermittedArrowDirections(ArrowDirections directions) { m_permitted = directions; }
    // The bubble's colour, arrow included; invalid for the light default. A change while the
    // popover shows repaints it.
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);
    PopoverPresentationDelegate *delegate() const { return m_delegate; }
    void setDelegate(PopoverPresentationDelegate *delegate) { m_delegate = delegate; }
    ViewController *presentedViewController() const;

    // Known once shown.
    ArrowDirection arrowDirection() const { return m_arrow; }
    QRectF frameInWindow() const { return m_frame; }

    struct Placement {
        QRectF frame;      // the bubble, arrow included
        QRectF content;    // where the content goes
        ArrowDirection arrow = ArrowUnknown;
        double arrowPosition = 0; // along the arrow's edge, from the bubble's left or top
    };
    // Places content of `size` next to `anchor` inside `area`: the first permitted side with
    // room (below, above, right, left), else the roomiest, shrinking the content to fit. When
    // even the roomiest side has less than minimumRoom (the anchor is most of the area), and
    // when no arrow is permitted at all, the bubble has no arrow: centred in the area, or over
    // the anchor's middle.
    static Placement place(const QRectF &area, const QRectF &anchor, const QSizeF &size, ArrowDirections permitted);
    static constexpr double minimumRoom = 120;

    // The anchor in `in`'s coordinates.
    QRectF anchorRect(const View *in) const;
    void setPlacement(const Placement &placement);

Q_SIGNALS:
    void backgroundColorChanged();

private:
    static Placement placeWithoutArrow(const QRectF &inner, const QPointF &middle, const QSizeF &size);

    QPointer<View> m_sourceView;
    QRectF m_sourceRect;
    QPointer<BarButtonItem> m_barItem;
    ArrowDirections m_permitted = ArrowAny;
    QColor m_backgroundColor;
    PopoverPresentationDelegate *m_delegate = nullptr;
    ArrowDirection m_arrow = ArrowUnknown;
    QRectF m_frame;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(PopoverPresentation::ArrowDirections)

} // namespace platform
