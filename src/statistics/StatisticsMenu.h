#pragma once

// The overlay header needs its handle view complete.
#include "ui/containers/DraggableDetailsOverlayHandleView.h"
#include "ui/containers/DraggableDetailsOverlayViewController.h"
#include "statistics/StatisticType.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <functional>
#include <memory>

class FVActionSheetViewController;
class StatisticViewController;

namespace platform {
class ViewController;
}

// The statistics flow of the main menu: the menu of kinds as the shared action sheet, which
// stays open while a chosen statistic is shown over it in the draggable panel. Dragging the
// panel off returns to the menu; cancelling the menu ends the flow.
class StatisticsMenu : public QObject, public DraggableDetailsOverlayViewControllerDelegate {
    Q_OBJECT
public:
    // `presenter` shows the menu; `updateSelectedIndexPath` selects the main menu's row again.
    StatisticsMenu(platform::ViewController *presenter, std::function<void()> updateSelectedIndexPath,
                   QObject *parent = nullptr);
    ~StatisticsMenu() override;

    // The menu's entries: every kind's title in raw-value order.
    static QStringList buttonTitles();

    // `sourceRect` (in the presenter's view) is what asked, the row the menu hangs from on a tablet;
    // empty: the middle of the view.
    void startStatisticFlow(const QRectF &sourceRect = QRectF());
    void statisticTypeMenuDidSelect(qint64 index);
    // Only while the menu is open.
    void openStatistic(StatisticType type);

    FVActionSheetViewController *currentActionSheet() const;
    StatisticViewController *statisticViewController() const;
    DraggableDetailsOverlayViewController *overlay() const { return m_overlay; }

    QList<DraggableDetailsOverlayAnchor> draggableDetailsOverlayAnchors(DraggableDetailsOverlayViewController *overlay) override;
    double draggableDetailsOverlayMinimumTopOffset(DraggableDetailsOverlayViewController *) override { return 0; }
    std::optional<double> draggableDetailsOverlayMaximumHeight(DraggableDetailsOverlayViewController *) override
    {
        return std::nullopt;
    }
    void draggableDetailsOverlayDidDrag(DraggableDetailsOverlayViewController *) override {}
    void draggableDetailsOverlayDidEndDragging(DraggableDetailsOverlayViewController *) override {}
    void draggableDetailsOverlayDidChangeVisibility(DraggableDetailsOverlayViewController *overlay) override;
    void draggableDetailsOverlayDidUpdateLayout(DraggableDetailsOverlayViewController *) override {}


private:
    QPointer<platform::ViewController> m_presenter;
    std::function<void()> m_updateSelectedIndexPath;
    QPointer<FVActionSheetViewController> m_currentActionSheet;
    QPointer<StatisticViewController> m_statisticViewController;
    QPointer<DraggableDetailsOverlayViewController> m_overlay;
};
