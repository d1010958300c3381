/*
 * Declares the strip together with the two interfaces it talks to: it pulls its item count and
 * views from a data source and pushes taps to a delegate. The strip fills the base's hooks for
 * making views, following the offset and ending a drag.
 */
#pragma once

#include "ui/controls/EndlessStrip.h"

class InfinityScrollView;

// Asked during layout, so an implementation should answer quickly and not lay the strip out again
// itself.
class InfinityScrollViewDataSource {
public:
    virtual ~InfinityScrollViewDataSource() = default;
    // Zero or less leaves the strip untiled, and it asks again on the next pass.
    virtual int numberOfViewsInScrollView(InfinityScrollView *scrollView) = 0;
    virtual platform::View *scrollViewViewForIndex(InfinityScrollView *scrollView, int index) = 0;
};

// Told about taps on items; coming to rest on an item after a fling is not reported here.
class InfinityScrollViewDelegate {
public:
    virtual ~InfinityScrollViewDelegate() = default;
    virtual void scrollViewDidSelectViewWithIndex(InfinityScrollView *scrollView, int index) = 0;
};

// The endless strip built in code: 5000 points of content, a single item shown once, and a
// spring snap to the item nearest to where a fling would end.
class InfinityScrollView : public EndlessStrip {
    Q_OBJECT
public:
    static constexpr double containerWidth = 5000;
    // Adding and removing the spring must use the same key, or a new drag could not stop it.
    static inline const QString springAnimationKey = QStringLiteral("123");

    explicit InfinityScrollView(const QRectF &frame = {}, QWidget *parent = nullptr);

    platform::View *containerView() const override { return m_container; }
    double springBounciness() const { return m_springBounciness; }
    void setSpringBounciness(double bounciness) { m_springBounciness = bounciness; }
    double springSpeed() const { return m_springSpeed; }
    void setSpringSpeed(double speed) { m_springSpeed = speed; }
    InfinityScrollViewDataSource *infinityScrollViewDataSource() const { return m_dataSource; }
    void setInfinityScrollViewDataSource(InfinityScrollViewDataSource *dataSource);
    InfinityScrollViewDelegate *infinityScrollViewDelegate() const { return m_delegate; }
    void setInfinityScrollViewDelegate(InfinityScrollViewDelegate *delegate) { m_delegate = delegate; }
    bool isRecenterAllowed() const { return m_recenterAllowed; }

    void layoutSubviews() override;

protected:
    platform::View *makeItemView(int index) override;
    void contentOffsetDidChange() override;
    void scrollViewWillBeginDragging(platform::ScrollView *) override;
    void scrollViewWillEndDragging(platform::ScrollView *, const QPointF &velocity, QPointF *targetContentOffset) override;

private:
    void layoutStrip();
    void tapped(const QPointF &contentPoint);

    platform::View *m_container;
    double m_springBounciness = 4;
    double m_springSpeed = 12;
    // Neither this nor the delegate is owned; whoever sets them must reset them to null before
    // destroying them.
    InfinityScrollViewDataSource *m_dataSource = nullptr;
    InfinityScrollViewDelegate *m_delegate = nullptr;
    // False from the start of a snap until its spring completes.
    bool m_recenterAllowed = true;
    // True while layoutStrip runs, to turn nested calls away.
    bool m_inLayout = false;
};
