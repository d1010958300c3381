#pragma once

#include "ui/controls/EndlessStrip.h"

#include <QPointer>
#include <optional>

class FVInfinityScrollView;

// Every operation is optional: the defaults answer that it is not there.
class FVinfinityScrollViewDataSource {
public:
    virtual ~FVinfinityScrollViewDataSource() = default;
    virtual std::optional<int> numberOfViewsInScrollView(FVInfinityScrollView *) { return std::nullopt; }
    virtual platform::View *scrollViewViewForIndex(FVInfinityScrollView *, int) { return nullptr; }
    virtual std::optional<int> currentViewIndexInScrollView(FVInfinityScrollView *) { return std::nullopt; }
};

class FVinfinityScrollViewDelegate {
public:
    virtual ~FVinfinityScrollViewDelegate() = default;
    virtual void scrollViewDidSelectViewWithIndex(FVInfinityScrollView *, int) {}
};

// The endless category strip of the older screens: the item in the middle is the current one,
// items fade with their distance from the middle, and a scroll that comes to rest selects the
// item then in the middle.
class FVInfinityScrollView : public EndlessStrip {
    Q_OBJECT
public:
    static constexpr int notFound = -1;

    explicit FVInfinityScrollView(const QRectF &frame = {}, QWidget *parent = nullptr);

    FVinfinityScrollViewDataSource *infinityScrollViewDataSource() const { return m_dataSource; }
    void setInfinityScrollViewDataSource(FVinfinityScrollViewDataSource *dataSource);
    FVinfinityScrollViewDelegate *infinityScrollViewDelegate() const { return m_delegate; }
    void setInfinityScrollViewDelegate(FVinfinityScrollViewDelegate *delegate) { m_delegate = delegate; }
    // The view holding the item views; its width is the content width.
    platform::View *containerView() const override { return m_container; }
    void setContainerView(platform::View *container);
    // notFound when there is none.
    int currentViewIndex() const { return m_currentViewIndex; }
    QRectF currentRect() const { return m_currentRect; }

    void reloadData();
    void layoutSubviews() override;

protected:
    platform::View *makeItemView(int index) override;
    void contentOffsetDidChange() override;
    void scrollViewWillEndDragging(platform::ScrollView *, const QPointF &velocity, QPointF *targetContentOffset) override;
    void scrollViewDidEndDragging(platform::ScrollView *, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(platform::ScrollView *) override;

private:
    void layoutStrip();
    void centreAfterFrameChange();
    void fade();
    void finishScroll();
    void select(int index);
    void tapped(const QPointF &contentPoint);

    FVinfinityScrollViewDataSource *m_dataSource = nullptr;
    FVinfinityScrollViewDelegate *m_delegate = nullptr;
    QPointer<platform::View> m_container;
    int m_currentViewIndex = notFound;
    QRectF m_currentRect;
    bool m_inLayout = false;
};
