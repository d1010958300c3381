#pragma once

#include "contribution/model/ContributionMainModel.h"

// The poster and backdrop rows of a TV series: they answer no screen title and their help text;
// everything else is left to the base.
class ContributionSerieItemMainModel : public ContributionMainModel {
public:
    using ContributionMainModel::ContributionMainModel;

    std::optional<QString> screenTitle() const override { return std::nullopt; }
    std::optional<QString> generateHelpTextForCollectionItem(const CollectionItem &collectionItem) const override;

protected:
    QString className() const override { return QStringLiteral("ContributionSerieItemMainModel"); }
};
