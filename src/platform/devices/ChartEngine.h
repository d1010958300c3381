#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>

class QWidget;

namespace platform {

// One slice: its label drawn outside, its value text drawn inside in its own colour.
struct PieChartSlice {
    QString label;
    double value = 0;
    QColor color;
    QColor valueTextColor;
};

struct PieChartData {
    QList<PieChartSlice> slices;
    double sliceSpacing = 1;
    double selectionShift = 8;
    QColor entryLabelColor = Qt::black;
    QFont valueFont;
    // The text inside a slice; empty hides it. Without one the value is written plainly.
    std::function<QString(double value)> valueFormatter;
};

struct LineChartSeries {
    QString label;
    QColor color;
    QList<QPointF> points;
};

struct LineChartData {
    QList<LineChartSeries> series;
};

// How a chart draws what is around its data.
struct ChartAppearance {
    QString noDataText;
    QFont noDataFont;
    // Behind the chart; also the gaps between slices.
    QColor backgroundColor = Qt::white;
    QColor noDataColor = Qt::gray;
    QColor legendTextColor = Qt::gray;
    QFont legendFont;
    double legendFormSize = 12;
    QColor gridColor = QColor(211, 211, 211, 128);
    QVector<qreal> gridDashPattern{3, 3};
    QColor axisLabelColor = Qt::gray;
    QFont axisFont;
    // Texts of the line chart's axis labels; the second argument is the visible x range.
    std::function<QString(double value)> leftAxisText;
    std::function<QString(double value, double visibleXRange)> xAxisText;
    bool rightAxisEnabled = false;
};

// A pie or line chart in one widget. Only Qt types cross this line.
class ChartWidget {
public:
    virtual ~ChartWidget() = default;
    // The chart, a child of the parent it was made with.
    virtual QWidget *widget() const = 0;
    virtual void setAppearance(const ChartAppearance &appearance) = 0;
    // Null data, or data without entries, shows the no-data text.
    virtual void setPieData(const PieChartData *data) = 0;
    virtual void setLineData(const LineChartData *data) = 0;
    virtual double visibleXRange() const = 0;
};

// The chart library (Qt Charts), in a plugin loaded when the first chart is made, so nothing of
// it is loaded before that.
class ChartEngine {
public:
    virtual ~ChartEngine() = default;
    virtual std::unique_ptr<ChartWidget> createChart(QWidget *parent) = 0;
};

// The chart library, loaded on first use; null (with the reason logged) when it cannot be loaded.
ChartEngine *chartEngine();

} // namespace platform
