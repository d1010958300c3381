#pragma once

#include "contribution/model/ContributionMainModel.h"

// The rows of a movie's contribution table.
class ContributionMovieItemMainModel : public ContributionMainModel {
public:
    using ContributionMainModel::ContributionMainModel;
};
