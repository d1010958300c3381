#pragma once

#include "contribution/model/ContributionMainModel.h"

// The poster and backdrop rows of a TV series.
class ContributionSerieItemMainModel : public ContributionMainModel {
public:
    using ContributionMainModel::ContributionMainModel;
};
