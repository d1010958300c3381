#pragma once

#include "contribution/model/ContributionMainModel.h"

// The rows of a disc title's contribution table. A movie-only kind has no editor here: it
// answers empty values, and its segue stops the program.
class ContributionDiscItemMainModel : public ContributionMainModel {
public:
    using ContributionMainModel::ContributionMainModel;

    bool supportsSerieParentalRating() const override { return true; }
    bool supportsAdultParentalRating() const override { return true; }
    ContributionSelectRowModels selectionValues() const override;
    bool isMultiselection() const override;
    std::optional<QString> screenTitle() const override;
    bool isTopInputViewHidden() const override;
    std::optional<QString> checkboxTitle() const override;
    QList<InputTextDataType> inputTextDataTypes() const override;
    QList<std::optional<QString>> inputTextPlaceholders() const override;
    // The same text for every disc title.
    std::optional<QString> generateHelpTextForCollectionItem(const CollectionItem &collectionItem) const override;

protected:
    const ContributionEditors *editors() const override;
    QString className() const override { return QStringLiteral("ContributionDiscItemMainModel"); }
};
