#pragma once

#include "platform/views/Control.h"

#include <QPointer>

namespace platform {

class ActivityIndicator;
class ScrollView;

// Pull-to-refresh at the top of a scroll view: a drag released at least triggerDistance points
// beyond the top starts refreshing (ValueChanged is sent) and keeps a spinner in view above the
// content until endRefreshing().
class RefreshControl : public Control {
    Q_OBJECT
public:
    static constexpr double triggerDistance = 60;
    static constexpr double height = 60;

    explicit RefreshControl(QWidget *parent = nullptr);

    bool isRefreshing() const { return m_refreshing; }
    // Shows the spinner without sending ValueChanged.
    void beginRefreshing();
    void endRefreshing();
    void setTintColor(const QColor &color);

    // Called by the scroll view it is installed in.
    void attachTo(ScrollView *scrollView);
    void scrollViewDidEndDragging(const QPointF &offset);

private:
    void place();

    QPointer<ScrollView> m_scrollView;
    ActivityIndicator *m_indicator = nullptr;
    bool m_refreshing = false;
};

} // namespace platform
