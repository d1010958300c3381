#pragma once

#include "platform/devices/ChartEngine.h"
#include "platform/views/View.h"

#include <memory>
#include <optional>

// A pie or line chart of the chart library, sized to the view. Without the library it stays
// empty (the reason is logged once by the loader).
class ChartView : public platform::View {
    Q_OBJECT
public:
    explicit ChartView(QWidget *parent = nullptr);
    ~ChartView() override;

    void setAppearance(const platform::ChartAppearance &appearance);
    const platform::ChartAppearance &appearance() const { return m_appearance; }
    // Each replaces what the chart shows; none shows the no-data text.
    void setPieData(std::optional<platform::PieChartData> data);
    void setLineData(std::optional<platform::LineChartData> data);
    const std::optional<platform::PieChartData> &pieData() const { return m_pieData; }
    const std::optional<platform::LineChartData> &lineData() const { return m_lineData; }
    bool hasData() const;
    // The span of x values shown; 0 without a line chart.
    double visibleXRange() const;

    void layoutSubviews() override;

private:
    std::unique_ptr<platform::ChartWidget> m_chart;
    platform::ChartAppearance m_appearance;
    std::optional<platform::PieChartData> m_pieData;
    std::optional<platform::LineChartData> m_lineData;
};
