/*
 * Turns rows read from the database into the slices, series, colours and number texts that the
 * charts draw. Both pie builders end in pieChartData, where one threshold of 3% decides a slice's
 * label and, through the formatter captured in the data, its value text. The line builders sort
 * their own copy of the rows by date before they make points. Apart from constant colour lists
 * built on first use, nothing is kept between calls.
 */
#include "statistics/StatisticChartData.h"

#include "platform/foundation/Localization.h"
#include "platform/views/Label.h"
#include "ui/controls/ChartView.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace StatisticChartData {

namespace {

QColor rgb255(int r, int g, int b) { return QColor(r, g, b); }
QColor darkGray() { return QColor::fromRgbF(1.0 / 3, 1.0 / 3, 1.0 / 3); }
QColor lightGray() { return QColor::fromRgbF(2.0 / 3, 2.0 / 3, 2.0 / 3); }

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

QString numberText(double value)
{
    // Rounding comes first so that the whole-number test sees what will be printed: 2.96 becomes
    // 3.0 and is written "3", while 2.94 becomes 2.9.
    const double rounded = std::round(value * 10) / 10;
    const QLocale locale;
    // The 9e15 bound keeps the cast to qint64 in range. Larger values, infinities and NaN go to
    // the one-digit form instead.
    if (rounded == std::trunc(rounded) && std::abs(rounded) < 9e15)
        return locale.toString(qint64(rounded));
    return locale.toString(rounded, 'f', 1);
}

QString compactNumberText(double value)
{
    // The value is divided before numberText rounds it, so 1250000 becomes 1.25 and then "1.3m" in
    // an English locale. Negative values match neither limit and are written in full.
    if (value >= 1000000)
        return numberText(value / 1000000) + QLatin1Char('m');
    if (value >= 1000)
        return numberText(value / 1000) + QLatin1Char('k');
    return numberText(value);
}

const QList<QColor> &defaultSliceColors()
{
    static const QList<QColor> colors{
        rgb255(93, 156, 236),  rgb255(216, 51, 74),   rgb255(160, 212, 104), rgb255(255, 206, 84),
        rgb255(172, 146, 236), rgb255(252, 110, 81),  rgb255(204, 209, 217), rgb255(236, 135, 192),
        rgb255(60, 59, 61),    rgb255(79, 193, 233),  rgb255(160, 206, 203), rgb255(237, 85, 101),
        rgb255(232, 206, 77),  rgb255(72, 207, 173),  rgb255(128, 103, 183), rgb255(245, 247, 250),
        rgb255(101, 109, 120)};
    return colors;
}

const QList<QColor> &defaultValueTextColors()
{
    // Runs parallel to the default slice colours, 17 entries each, so both lists wrap at the same
    // slice. The light text sits at indexes 1, 8, 14 and 16, on the red, near-black, purple and
    // slate slices. A colour inserted in one list needs its partner here.
    static const QList<QColor> colors = [] {
        const QColor d = darkGray();
        const QColor l = lightGray();
        return QList<QColor>{d, l, d, d, d, d, d, d, l, d, d, d, d, d, l, d, l};
    }();
    return colors;
}

QColor discFormatBlack() { return QColor::fromRgbF(0, 0, 0); }
QColor discFormatBlue() { return QColor::fromRgbF(0, 0.443f, 0.737f); }
QColor discFormatGrey() { return QColor::fromRgbF(0.7f, 0.7f, 0.7f); }
QColor hdDvdRed() { return QColor::fromRgbF(0.588f, 0.047f, 0.047f); }

platform::PieChartData pieChartData(const QList<StatisticRow> &rows, const QList<QColor> &sliceColors,
                                    const QList<QColor> &valueTextColors)
{
    double sum = 0;
    for (const StatisticRow &row : rows)
        sum += double(row.value);
    // With rows of 60, 38 and 2 the sum is 100 and the threshold 3: the row of 2 gets " (2)" after
    // its label and no value text. No rows give a threshold of 0 and data without slices.
    const double threshold = sum * 0.03;

    platform::PieChartData data;
    data.sliceSpacing = 1;
    data.selectionShift = 8;
    data.entryLabelColor = Qt::black;
    data.valueFont = platform::Label::systemFont(14, true);
    // Past the end of the lists the colours repeat.
    for (int i = 0; i < rows.size(); ++i) {
        const StatisticRow &row = rows.at(i);
        platform::PieChartSlice slice;
        slice.label = row.label;
        slice.value = double(row.value);
        // The comparison is strict, as in the formatter, so a slice of exactly 3% keeps its number
        // inside the pie. A row without a label gets no number added.
        if (!slice.label.isEmpty() && slice.value < threshold)
            slice.label += QStringLiteral(" (") + numberText(slice.value) + QLatin1Char(')');
        // An empty colour list would make the modulo divide by zero, so gray and black stand in.
        slice.color = sliceColors.isEmpty() ? QColor(Qt::gray) : sliceColors.at(i % sliceColors.size());
        slice.valueTextColor = valueTextColors.isEmpty() ? QColor(Qt::black)
                                                         : valueTextColors.at(i % valueTextColors.size());
        data.slices << slice;
    }
    // The lambda holds its own copy of the formatter and stays usable after this function returns.
    const PieChartCommonValueFormatter formatter(threshold);
    data.valueFormatter = [formatter](double value) { return formatter.stringForValue(value); };
    return data;
}

platform::PieChartData discFormatsPieChartData(QList<StatisticRow> rows)
{
    // Colours go by position, not by label: once HD DVD is taken out, the first three rows get
    // black, blue and grey in the order they arrive.
    QList<QColor> slices{discFormatBlack(), discFormatBlue(), discFormatGrey()};
    QList<QColor> texts{Qt::white, Qt::white, Qt::black};
    const auto hdDvd = std::find_if(rows.begin(), rows.end(),
                                    [](const StatisticRow &row) { return row.label == QLatin1String("HD DVD"); });
    if (hdDvd != rows.end()) {
        // Copied before the erase, which ends the iterator's validity.
        const StatisticRow row = *hdDvd;
        rows.erase(hdDvd);
        if (row.value >= 1) {
            rows << row;
            // The HD DVD slice keeps its red wherever it ends up in a short list.
            while (slices.size() < rows.size() - 1) {
                // The red can only be inserted at an index up to the list's size. With four other
                // formats it belongs at index 4, so a fourth colour is added first.
                slices << defaultSliceColors().at(slices.size() % defaultSliceColors().size());
                texts << Qt::white;
            }
            // Inserted at the row's own index, which moves unused colours back: with one other
            // format the list becomes black, red, blue, grey.
            slices.insert(rows.size() - 1, hdDvdRed());
            texts.insert(rows.size() - 1, Qt::white);
        }
    }
    return pieChartData(rows, slices, texts);
}

platform::LineChartData discFormatsLineChartData(QList<MonthlyDiscFormatsRow> rows)
{
    // Points are added in row order, so this makes every series run forward in time.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const MonthlyDiscFormatsRow &a, const MonthlyDiscFormatsRow &b) { return a.date < b.date; });
    platform::LineChartSeries ultraHD{QStringLiteral("4K Ultra HD"), withAlpha(discFormatBlack(), 0.75), {}};
    platform::LineChartSeries bluray{QStringLiteral("Blu-ray"), withAlpha(discFormatBlue(), 0.75), {}};
    platform::LineChartSeries dvd{QStringLiteral("DVD"), withAlpha(discFormatGrey(), 0.75), {}};
    platform::LineChartSeries hdDvd{QStringLiteral("HD DVD"), hdDvdRed(), {}};
    bool anyHdDvd = false;
    for (const MonthlyDiscFormatsRow &row : rows) {
        ultraHD.points << QPointF(row.date, double(row.ultraHD));
        bluray.points << QPointF(row.date, double(row.bluray));
        dvd.points << QPointF(row.date, double(row.dvd));
        hdDvd.points << QPointF(row.date, double(row.hdDvd));
        // Each month adds an HD DVD point, zeros included, but the series joins the chart only if
        // some month has at least one.
        anyHdDvd = anyHdDvd || row.hdDvd >= 1;
    }
    platform::LineChartData data;
    data.series = {ultraHD, bluray, dvd};
    if (anyHdDvd)
        data.series << hdDvd;
    return data;
}

platform::LineChartData watchHoursLineChartData(QList<MonthlyWatchHoursRow> rows)
{
    std::stable_sort(rows.begin(), rows.end(),
                     [](const MonthlyWatchHoursRow &a, const MonthlyWatchHoursRow &b) { return a.date < b.date; });
    // This series name is translated, while the disc formats' names are used as written.
    platform::LineChartSeries hours{platform::localized(QStringLiteral("Monthly Watch Hours")),
                                    withAlpha(discFormatBlue(), 0.75), {}};
    for (const MonthlyWatchHoursRow &row : rows)
        hours.points << QPointF(row.date, double(row.hours));
    platform::LineChartData data;
    data.series = {hours};
    return data;
}

} // namespace StatisticChartData

QString PieChartCommonValueFormatter::stringForValue(double value) const
{
    // The small slice already has its number in its label, so an empty text here avoids showing it
    // twice.
    if (value < m_minValue)
        return QString();
    return StatisticChartData::numberText(value);
}

QString DayAxisValueFormatter::stringForValue(double value) const
{
    // Points are 00:00 UTC of a day: read in UTC so no zone moves them to the day before.
    const QDateTime date = QDateTime::fromSecsSinceEpoch(qint64(value), Qt::UTC);
    // The range is read on each call, so the labels follow the zoom. Once the chart view is gone
    // the pointer is null and the month-and-day form is used.
    const bool wide = m_chartView && m_chartView->visibleXRange() > 180;
    return QLocale().toString(date, wide ? QStringLiteral("MMM yyyy") : QStringLiteral("MMM dd"));
}
