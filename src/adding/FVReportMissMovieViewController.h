#pragma once

#include "adding/FVReportMissElementViewController.h"

// The report of a movie the service lacks.
class FVReportMissMovieViewController : public FVReportMissElementViewController {
    Q_OBJECT
public:
    explicit FVReportMissMovieViewController(QObject *parent = nullptr);

protected:
    // A year of three characters or fewer is refused.
    bool yearIsAcceptable(const QString &year) const override { return year.size() > 3; }
};
