/*
 * Wraps StatisticsMenu in free functions that forward to it, so callers can create and start the
 * flow and query its sheet and statistic with forward declarations alone; the shown statistic
 * comes back as a plain platform::ViewController.
 */
#include "statistics/StatisticsScreens.h"

#include "statistics/StatisticViewController.h"
#include "statistics/StatisticsMenu.h"
#include "ui/containers/FVActionSheetViewController.h"

#include <utility>

StatisticsMenu *makeStatisticsMenu(platform::ViewController *presenter, std::function<void()> updateSelectedIndexPath,
                                   QObject *parent)
{
    return new StatisticsMenu(presenter, std::move(updateSelectedIndexPath), parent);
}

void startStatisticFlow(StatisticsMenu &menu, const QRectF &sourceRect)
{
    menu.startStatisticFlow(sourceRect);
}

FVActionSheetViewController *statisticsActionSheet(const StatisticsMenu &menu)
{
    return menu.currentActionSheet();
}

platform::ViewController *shownStatistic(const StatisticsMenu &menu)
{
    return menu.statisticViewController();
}
