// Pie and line charts on Qt Charts, built as a plugin the chart views load.

#include "platform/devices/ChartEngine.h"

#include <QAbstractSeries>
#include <QCategoryAxis>
#include <QFont>
#include <QChart>
#include <QChartView>
#include <QFontMetricsF>
#include <QMargins>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPen>
#include <QPointer>
#include <QPieSeries>
#include <QPieSlice>
#include <QResizeEvent>
#include <QSizeF>
#include <QWidget>
#include <algorithm>
#include <utility>
#include <cmath>

namespace {

using platform::ChartAppearance;

// The chart and the no-data text over it, both filling the widget.
class QtChartHost : public QWidget {
public:
    // The view takes ownership of the chart, and the widget owns view and label as children. The
    // label is made after the view so that it stacks above it.
    explicit QtChartHost(QWidget *parent) : QWidget(parent)
    {
        chart = new QChart();
        chart->setBackgroundVisible(false);
        chart->setBackgroundRoundness(0);
        view = new QChartView(chart, this);
        view->setRenderHint(QPainter::Antialiasing);
        view->setFrameShape(QFrame::NoFrame);
        view->setBackgroundBrush(Qt::NoBrush);
        view->setStyleSheet(QStringLiteral("background: transparent"));
        noData = new QLabel(this);
        noData->setAlignment(Qt::AlignCenter);
        noData->setWordWrap(true);
    }

    QChart *chart = nullptr;
    QChartView *view = nullptr;
    QLabel *noData = nullptr;

    // Qt's legend has one row and, when its names do not all fit, cuts every one of them down to
    // bare markers: such a legend is left out (the pie names its slices beside them anyway).
    // A marker reads as hidden while the legend is, so the markers left out are told by series.
    void showLegendIfItFits()
    {
        QLegend *legend = chart->legend();
        const QFontMetricsF metrics(legend->font());
        int shown = 0;
        qreal needed = 0;
        for (QLegendMarker *marker : legend->markers())
            if (marker->series() != unlisted) {
                ++shown;
                // A name counts as its text plus 28 pixels. Names 50 and 70 wide need 78 + 98 =
                // 176, which just fits a widget 200 wide with margins of 4: 200 - 8 - 16 = 176.
                needed += metrics.horizontalAdvance(marker->label()) + 12 + 16;
            }
        const QMargins margins = chart->margins();
        legend->setVisible(shown > 0 && needed <= width() - margins.left() - margins.right() - 16);
        // Comes after the visibility is set, because a visible legend takes height from the pie.
        fitPie();
    }

    // Qt cuts a slice name that reaches past the plot area: the pie shrinks, and then the names'
    // font, until the longest name fits beside it; past that the smallest pie worth reading stays.
    void fitPie()
    {
        QList<QPieSlice *> named;
        QList<QPieSeries *> pies;
        for (QAbstractSeries *series : chart->series())
            if (auto *pie = qobject_cast<QPieSeries *>(series)) {
                pies << pie;
                // Only names drawn outside need room beside the pie; the value texts inside do not
                // limit its size.
                for (QPieSlice *slice : pie->slices())
                    if (slice->isLabelVisible() && slice->labelPosition() == QPieSlice::LabelOutside)
                        named << slice;
            }
        const QMargins margins = chart->margins();
        const qreal plotWidth = width() - margins.left() - margins.right() - 16;
        qreal plotHeight = height() - margins.top() - margins.bottom() - 16;
        if (chart->legend()->isVisible())
            plotHeight -= chart->legend()->effectiveSizeHint(Qt::PreferredSize, QSizeF(plotWidth, -1)).height();
        // The pie's size is a fraction of the shorter side. Before the first layout there may be
        // no room at all; the next resize fits the pie again.
        const qreal side = std::min(plotWidth, plotHeight);
        if (pies.isEmpty() || side <= 0)
            return;
        // Starts from the unscaled font, not from what the slices have now, so repeated resizes do
        // not shrink the names further and a wider widget gets the full size back.
        QFont font = pieLabelFont;
        qreal size = kSmallestPie;
        for (const qreal scale : {1.0, 0.9, 0.8}) {
            // A font set in points has a pixel size of -1 and is scaled by its point size instead.
            if (pieLabelFont.pixelSize() > 0)
                font.setPixelSize(std::max(1, int(std::lround(pieLabelFont.pixelSize() * scale))));
            else
                font.setPointSizeF(pieLabelFont.pointSizeF() * scale);
            qreal longest = 0;
            for (QPieSlice *slice : std::as_const(named))
                longest = std::max(longest, QFontMetricsF(font).horizontalAdvance(slice->label()));
            // The arm and its level run take about a quarter of the radius; the name keeps a margin.
            const qreal radius = (plotWidth / 2 - longest - 12) / (1 + 2 * kArmLength + 0.05);
            // With a plot 300 wide, a side of 200 and a longest name of 60, the radius is (150 -
            // 60 - 12) / 1.29, about 60.5, and the size about 0.605: enough at full scale. A very
            // long name makes the radius negative, so the next smaller font is tried.
            size = std::min(2 * radius / side, kPieSize);
            if (size >= kSmallestPie)
                break;
        }
        for (QPieSlice *slice : std::as_const(named))
            slice->setLabelFont(font);
        // Both pies get the same size, or the value texts would no longer lie on their slices. The
        // lower bound also catches a negative size.
        for (QPieSeries *pie : std::as_const(pies))
            pie->setPieSize(std::max(size, kSmallestPie));
    }

    // The names' font at full scale, set by setPieData() before the pie is fitted.
    QFont pieLabelFont;
    // The series whose markers the legend leaves out (the pie's value texts).
    QPointer<QAbstractSeries> unlisted;
    // The two pie sizes are fractions of the plot's shorter side, the arm length a fraction of the
    // pie's radius.
    static constexpr qreal kSmallestPie = 0.3;
    static constexpr qreal kPieSize = 0.62;
    static constexpr qreal kArmLength = 0.12;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        view->setGeometry(QRect(QPoint(), event->size()));
        noData->setGeometry(QRect(QPoint(), event->size()));
        // Both the legend's fit and the pie's size depend on the widget's size, so they are worked
        // out again on each resize.
        showLegendIfItFits();
        QWidget::resizeEvent(event);
    }
};

// About `count` evenly spaced round values from 0 (or the lowest value) to past the highest.
QList<double> roundAxisTicks(double low, double high, int count)
{
    // A flat range would give a step of 0, whose logarithm is not finite.
    if (high <= low)
        high = low + 1;
    const double rough = (high - low) / std::max(1, count - 1);
    // For 0 to 87 and a count of 5, rough is 21.75 and magnitude 10; the factors give 10, 20, then
    // 25, the first step not below rough. The ticks are 0, 25, 50, 75 and 100.
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    double step = magnitude;
    for (double factor : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        step = factor * magnitude;
        if (step >= rough)
            break;
    }
    QList<double> values;
    // Starts on a multiple of the step at or below low. The bound of one step past high makes the
    // last tick reach high or pass it.
    for (double value = std::floor(low / step) * step; value < high + step; value += step)
        values << value;
    return values;
}

// Fills the host from the application's chart data. Call setAppearance() before the data setters:
// they read the stored appearance while building slices and axes, so a later change restyles only
// the legend and the no-data text of a chart already shown. Each data setter clears the chart
// first.
class QtChartWidget : public platform::ChartWidget {
public:
    explicit QtChartWidget(QWidget *parent) : m_host(new QtChartHost(parent)) {}

    QWidget *widget() const override { return m_host; }

    void setAppearance(const ChartAppearance &appearance) override
    {
        // The parent may delete the host while this object lives on; the pointer then reads null
        // and the call does nothing.
        if (!m_host)
            return;
        m_appearance = appearance;
        m_host->noData->setText(appearance.noDataText);
        m_host->noData->setFont(appearance.noDataFont);
        QPalette palette = m_host->noData->palette();
        palette.setColor(QPalette::WindowText, appearance.noDataColor);
        m_host->noData->setPalette(palette);
        QLegend *legend = m_host->chart->legend();
        legend->setLabelColor(appearance.legendTextColor);
        legend->setFont(appearance.legendFont);
        legend->setMarkerShape(QLegend::MarkerShapeCircle);
        legend->setAlignment(Qt::AlignBottom);
    }

    void setPieData(const platform::PieChartData *data) override
    {
        if (!m_host)
            return;
        clear();
        // The old chart is already cleared here, so null or empty data leaves only the no-data
        // text.
        if (!data || data->slices.isEmpty()) {
            showNoData(true);
            return;
        }
        showNoData(false);
        m_host->chart->setMargins(QMargins(4, 4, 4, 4));
        m_host->pieLabelFont = m_appearance.legendFont;
        // Qt Charts gives a slice one label: the names sit outside on one series, the values
        // inside on a second, unfilled one drawn over it.
        auto *labels = new QPieSeries();
        auto *values = new QPieSeries();
        for (const platform::PieChartSlice &slice : data->slices) {
            // Both series get the same numbers in the same order, so their angles match and each
            // value text falls on its own slice.
            labels->append(slice.label, slice.value);
            values->append(data->valueFormatter ? data->valueFormatter(slice.value) : QString::number(slice.value),
                           slice.value);
        }
        for (QPieSeries *series : {labels, values}) {
            series->setPieSize(QtChartHost::kPieSize);
            m_host->chart->addSeries(series);
        }
        // Styled once in the chart: adding a series gives its slices the chart theme's colours.
        const QList<QPieSlice *> shapes = labels->slices();
        const QList<QPieSlice *> texts = values->slices();
        // The three lists are matched by position, so the loop ends with the shortest.
        for (int i = 0; i < int(data->slices.size()) && i < shapes.size() && i < texts.size(); ++i) {
            const platform::PieChartSlice &slice = data->slices.at(i);
            QPieSlice *shape = shapes.at(i);
            shape->setBrush(slice.color);
            // An outline in the background colour reads as a gap between slices.
            shape->setPen(QPen(m_appearance.backgroundColor, data->sliceSpacing));
            shape->setLabelVisible(!slice.label.isEmpty());
            shape->setLabelPosition(QPieSlice::LabelOutside);
            shape->setLabelColor(data->entryLabelColor);
            shape->setLabelArmLengthFactor(QtChartHost::kArmLength);
            shape->setLabelFont(m_appearance.legendFont);
            QPieSlice *value = texts.at(i);
            value->setBrush(Qt::NoBrush);
            value->setPen(Qt::NoPen);
            value->setLabelVisible(!value->label().isEmpty());
            value->setLabelPosition(QPieSlice::LabelInsideHorizontal);
            value->setLabelFont(data->valueFont);
            value->setLabelColor(slice.valueTextColor);
            // Copied for the click handler, which must not reach into data after this call has
            // returned.
            const double shift = data->selectionShift;
            // The value's slice lies on top and takes the click. The state is read from the
            // coloured slice and given to both, so the text moves with its slice; a second click
            // moves them back.
            QObject::connect(value, &QPieSlice::clicked, shape, [shape, value, shift] {
                const bool exploded = !shape->isExploded();
                // The factor is relative to the pie's size, read at the click because a resize may
                // have changed it. A shift of 6 gives 6 / 93, about 0.065, at size 0.62, and 6 /
                // 45, about 0.13, at size 0.3.
                const double factor = shift / std::max(1.0, shape->series()->pieSize() * 150);
                for (QPieSlice *s : {shape, value}) {
                    s->setExplodeDistanceFactor(factor);
                    s->setExploded(exploded);
                }
            });
        }
        // Must be set before the legend is measured, or the value texts would count as names.
        // Clearing the chart deletes the series and so resets this pointer.
        m_host->unlisted = values;
        for (QLegendMarker *marker : m_host->chart->legend()->markers(values))
            marker->setVisible(false);
        m_host->showLegendIfItFits();
    }

    void setLineData(const platform::LineChartData *data) override
    {
        if (!m_host)
            return;
        clear();
        bool any = false;
        double minX = 0, maxX = 0, maxY = 0;
        if (data) {
            for (const platform::LineChartSeries &series : data->series) {
                for (const QPointF &point : series.points) {
                    // The first point seeds the x range, since starting from 0 would stretch the
                    // axis to 0 for values far from it. Series without points leave `any` false
                    // and count as no data.
                    if (!any) {
                        minX = maxX = point.x();
                        any = true;
                    }
                    minX = std::min(minX, point.x());
                    maxX = std::max(maxX, point.x());
                    maxY = std::max(maxY, point.y());
                }
            }
        }
        if (!any) {
            showNoData(true);
            return;
        }
        showNoData(false);
        // Room on the right for the last date label, which is centred on its value.
        m_host->chart->setMargins(QMargins(4, 4, 40, 4));
        // A single x value would make the tick step below 0, and its loop would never end.
        if (maxX <= minX)
            maxX = minX + 1;
        // Set before the labels are made, because the x formatter receives it.
        m_visibleXRange = maxX - minX;

        // Axis labels come from the formatters: category axes with labels on their values.
        auto *xAxis = new QCategoryAxis();
        auto *yAxis = new QCategoryAxis();
        xAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        yAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        QStringList used;
        // Four steps give five ticks: 0, 2.5, 5, 7.5 and 10 for a range of 0 to 10. The small
        // allowance keeps the last one when the repeated addition lands just above maxX.
        for (double value = minX; value <= maxX + 1e-6; value += (maxX - minX) / 4) {
            QString text = m_appearance.xAxisText ? m_appearance.xAxisText(value, m_visibleXRange) : QString::number(value);
            // The mark is a zero-width space, so equal texts still look equal: the second carries
            // one, the third two.
            while (used.contains(text))
                text += QChar(0x200B); // a category axis needs distinct labels
            used << text;
            xAxis->append(text, value);
        }
        xAxis->setRange(minX, maxX);
        const QList<double> yTicks = roundAxisTicks(0, maxY, 5);
        for (double value : yTicks) {
            QString text = m_appearance.leftAxisText ? m_appearance.leftAxisText(value) : QString::number(value);
            // The list goes on from the x axis, so a text already used there is marked here too.
            while (used.contains(text))
                text += QChar(0x200B);
            used << text;
            yAxis->append(text, value);
        }
        // The axis ends on its top tick, not on the highest value: data up to 87 gets an axis up
        // to 100.
        yAxis->setRange(0, yTicks.isEmpty() ? 1 : yTicks.last());
        QPen grid(m_appearance.gridColor, 1, Qt::CustomDashLine);
        // Dash lengths count in pen widths, which at a width of 1 are pixels.
        grid.setDashPattern(m_appearance.gridDashPattern);
        for (QCategoryAxis *axis : {xAxis, yAxis}) {
            axis->setGridLinePen(grid);
            axis->setLabelsColor(m_appearance.axisLabelColor);
            axis->setLabelsFont(m_appearance.axisFont);
            axis->setLinePen(QPen(m_appearance.gridColor));
            axis->setTruncateLabels(false);
        }
        // The axes must be in the chart before a series can be attached to them.
        m_host->chart->addAxis(xAxis, Qt::AlignBottom);
        m_host->chart->addAxis(yAxis, Qt::AlignLeft);
        for (const platform::LineChartSeries &series : data->series) {
            auto *line = new QLineSeries();
            line->setName(series.label);
            for (const QPointF &point : series.points)
                line->append(point);
            m_host->chart->addSeries(line);
            // The pen is set after the series is added, since adding it applies the chart theme's
            // colours.
            line->setPen(QPen(series.color, 2));
            line->attachAxis(xAxis);
            line->attachAxis(yAxis);
        }
        m_host->showLegendIfItFits();
    }

    double visibleXRange() const override { return m_visibleXRange; }

private:
    // Removing the series deletes them, but removeAxis() hands the axis back to the caller, hence
    // the delete. Without it each new line chart would add another pair of axes.
    void clear()
    {
        m_host->chart->removeAllSeries();
        for (QAbstractAxis *axis : m_host->chart->axes()) {
            m_host->chart->removeAxis(axis);
            delete axis;
        }
        m_visibleXRange = 0;
    }

    void showNoData(bool shown)
    {
        // Exactly one of the two is shown, so the text never lies over a chart.
        m_host->noData->setVisible(shown);
        m_host->view->setVisible(!shown);
    }

    // The parent owns the widget.
    QPointer<QtChartHost> m_host;
    ChartAppearance m_appearance;
    // The width of the x axis in data units; 0 while a pie or no data is shown.
    double m_visibleXRange = 0;
};

class QtChartsEngine : public platform::ChartEngine {
public:
    // The caller owns the returned object, while the widget inside belongs to `parent`; destroying
    // the former leaves the widget in place.
    std::unique_ptr<platform::ChartWidget> createChart(QWidget *parent) override { return std::make_unique<QtChartWidget>(parent); }
};

} // namespace

// C linkage keeps the symbol's name unmangled, so it can be looked up by name in the loaded
// library.
extern "C" Q_DECL_EXPORT platform::ChartEngine *filvanoChartEngine()
{
    // Made on the first call and shared by later ones. The library owns it, so callers must not
    // delete it.
    static QtChartsEngine engine;
    return &engine;
}
