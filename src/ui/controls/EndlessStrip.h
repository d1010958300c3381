#pragma once

#include "platform/views/ScrollView.h"

#include <QList>

// What both endless strips share: a row of item views in a container far wider than the
// visible area, tiled around the visible range and re-centred before an edge comes near.
// Every item view carries its item index in its tag.
class EndlessStrip : public platform::ScrollView, protected platform::ScrollViewDelegate {
    Q_OBJECT
public:
    explicit EndlessStrip(const QRectF &frame = {}, QWidget *parent = nullptr);

    const QList<platform::View *> &visibleViews() const { return m_visibleViews; }
    int numberOfViews() const { return m_numberOfViews; }
    virtual platform::View *containerView() const = 0;

    // The offset that puts the view's middle in the middle of the strip.
    double centredOffsetX(const platform::View *view) const;

protected:
    // A new view for an item index, or null when the data source is gone.
    virtual platform::View *makeItemView(int index) = 0;
    double contentWidth() const;
    // Moves the offset back to the middle of the content, and every item view with it, when it
    // drifted more than a fifth of the content width away.
    void recenterIfNecessary();
    // Places views from `min` to `max` (content x), starting with `firstIndex` in the middle when
    // none is placed, and drops those outside.
    void tileViews(double minimumVisibleX, double maximumVisibleX, int firstIndex, bool repeats);
    void removeAllItemViews();
    platform::View *itemViewAt(const QPointF &contentPoint) const;

    QList<platform::View *> m_visibleViews;
    int m_numberOfViews = 0;

private:
    platform::View *placeNewView(int index, double edge, bool onRight);
};
