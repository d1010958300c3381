#pragma once

#include <QRectF>
#include <functional>

class FVActionSheetViewController;
class QObject;
class StatisticsMenu;

namespace platform {
class ViewController;
} // namespace platform

// The main menu's statistics flow: the menu of kinds over `presenter`, a chosen statistic shown
// over it. `updateSelectedIndexPath` selects the presenter's row again; `parent` owns the flow.
StatisticsMenu *makeStatisticsMenu(platform::ViewController *presenter, std::function<void()> updateSelectedIndexPath,
                                   QObject *parent);
// `sourceRect` (in the presenter's view) is what asked; empty: the middle of the view.
void startStatisticFlow(StatisticsMenu &menu, const QRectF &sourceRect);
// The menu of kinds while it is open, else null.
FVActionSheetViewController *statisticsActionSheet(const StatisticsMenu &menu);
// The statistic shown over the menu, else null.
platform::ViewController *shownStatistic(const StatisticsMenu &menu);
