#pragma once

#include "platform/devices/ChartEngine.h"
#include "statistics/StatisticType.h"

#include <QPointer>
#include <optional>

class VOVovazuduZeridav;

// What the interactor tells its screen; the statistics send nothing so far.
class StatisticInteractorOutput {
public:
    virtual ~StatisticInteractorOutput() = default;
};

// Computes one statistic for its screen: runs the kind's queries through the catalogue and
// turns the rows into chart data and texts. Nothing is cached: each call queries afresh.
class StatisticInteractor {
public:
    StatisticInteractor(VOVovazuduZeridav &database, StatisticType statisticType);

    StatisticInteractorOutput *output() const { return m_output; }
    void setOutput(StatisticInteractorOutput *output) { m_output = output; }
    VOVovazuduZeridav &database() const { return m_database; }
    StatisticType statisticType() const { return m_statisticType; }

    // None for the watch hours.
    std::optional<platform::PieChartData> pieChartData() const;
    // The disc formats' and the watch hours' months; none for the other kinds.
    std::optional<platform::LineChartData> lineChartData() const;
    StatisticTexts statisticTexts() const;

    static QString compactNumberText(double value);

private:
    template <typename Result, typename Run>
    Result query(Run run) const;

    StatisticInteractorOutput *m_output = nullptr;
    VOVovazuduZeridav &m_database;
    StatisticType m_statisticType;
};
