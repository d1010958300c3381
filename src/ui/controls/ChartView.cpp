/*
 * Keeps its own copy of the appearance and data and forwards each change to the engine's chart
 * widget if there is one. The stored copies answer the getters and hasData() even when no widget
 * could be created.
 */
#include "ui/controls/ChartView.h"

#include <QRect>

ChartView::ChartView(QWidget *parent) : platform::View(parent)
{
    if (platform::ChartEngine *engine = platform::chartEngine())
        m_chart = engine->createChart(this);
}

ChartView::~ChartView() = default;

void ChartView::setAppearance(const platform::ChartAppearance &appearance)
{
    m_appearance = appearance;
    if (m_chart)
        m_chart->setAppearance(appearance);
}

// Pie and line data exclude each other, so the other kind is dropped first. The widget gets a
// pointer to the stored copy, or null for none.
void ChartView::setPieData(std::optional<platform::PieChartData> data)
{
    m_lineData.reset();
    m_pieData = std::move(data);
    if (m_chart)
        m_chart->setPieData(m_pieData ? &*m_pieData : nullptr);
}

void ChartView::setLineData(std::optional<platform::LineChartData> data)
{
    m_pieData.reset();
    m_lineData = std::move(data);
    if (m_chart)
        m_chart->setLineData(m_lineData ? &*m_lineData : nullptr);
}

// Series without points do not count: two line series that are both empty give false.
bool ChartView::hasData() const
{
    if (m_pieData)
        return !m_pieData->slices.isEmpty();
    if (m_lineData) {
        for (const platform::LineChartSeries &series : m_lineData->series) {
            if (!series.points.isEmpty())
                return true;
        }
    }
    return false;
}

double ChartView::visibleXRange() const
{
    return m_chart ? m_chart->visibleXRange() : 0;
}

void ChartView::layoutSubviews()
{
    if (m_chart)
        m_chart->widget()->setGeometry(QRect(QPoint(), bounds().size().toSize()));
}
