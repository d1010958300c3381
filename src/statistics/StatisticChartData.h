#pragma once

#include "database/StatisticsQueries.h"
#include "platform/devices/ChartEngine.h"
#include "ui/controls/ChartView.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>

// The numbers, colours and formatters of the statistics' charts, apart from any chart library.
namespace StatisticChartData {

// The shared number format: grouping in threes, at most one fraction digit, current locale.
QString numberText(double value);
// The line chart's left axis: "999", "1.5k", "2m".
QString compactNumberText(double value);

const QList<QColor> &defaultSliceColors();
const QList<QColor> &defaultValueTextColors();
QColor discFormatBlack();
QColor discFormatBlue();
QColor discFormatGrey();
QColor hdDvdRed();

// A pie of the rows with the small-slice rule: a slice below 3% of the total has its number in
// its label and no value text.
platform::PieChartData pieChartData(const QList<StatisticRow> &rows, const QList<QColor> &sliceColors,
                                    const QList<QColor> &valueTextColors);
// The disc formats with their own colours; HD DVD goes last in red, or away with no discs.
platform::PieChartData discFormatsPieChartData(QList<StatisticRow> rows);
// "4K Ultra HD", "Blu-ray", "DVD", and "HD DVD" when any month has one.
platform::LineChartData discFormatsLineChartData(QList<MonthlyDiscFormatsRow> rows);
platform::LineChartData watchHoursLineChartData(QList<MonthlyWatchHoursRow> rows);

} // namespace StatisticChartData

// Writes a pie's values, hiding those below the small-slice threshold.
class PieChartCommonValueFormatter {
public:
    explicit PieChartCommonValueFormatter(double minValue) : m_minValue(minValue) {}
    double minValue() const { return m_minValue; }
    QString stringForValue(double value) const;

private:
    double m_minValue;
};

// Dates of the line chart's x axis: months and years over a wide range, else months and days.
class DayAxisValueFormatter {
public:
    explicit DayAxisValueFormatter(ChartView *chartView) : m_chartView(chartView) {}
    QString stringForValue(double value) const;

private:
    QPointer<ChartView> m_chartView;
};
