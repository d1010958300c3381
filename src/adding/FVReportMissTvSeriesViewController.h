#pragma once

#include "adding/FVReportMissElementViewController.h"

// The report of a TV series the service lacks.
class FVReportMissTvSeriesViewController : public FVReportMissElementViewController {
    Q_OBJECT
public:
    explicit FVReportMissTvSeriesViewController(QObject *parent = nullptr);

protected:
    bool yearIsAcceptable(const QString &year) const override { return !year.isEmpty(); }
};
