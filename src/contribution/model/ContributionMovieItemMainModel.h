#pragma once

#include "contribution/model/ContributionMainModel.h"

// The rows of a movie's contribution table, and the movie's poster and backdrop rows, which are
// opened directly (no segue) and answer only their help text. The help texts name the record's
// country or language.
class ContributionMovieItemMainModel : public ContributionMainModel {
public:
    using ContributionMainModel::ContributionMainModel;

    ContributionSelectRowModels selectionValues() const override;
    bool isMultiselection() const override;
    bool isTopInputViewHidden() const override;
    QList<InputTextDataType> inputTextDataTypes() const override;
    QList<std::optional<QString>> inputTextPlaceholders() const override;
    // The record must be a movie.
    std::optional<QString> generateHelpTextForCollectionItem(const CollectionItem &collectionItem) const override;

    // The sources a movie description may name, in the order the description screen offers them.
    static ContributionSelectRowModels descriptionSourceRowModels();

    // The labels of a movie's country and language rows: the stored country name in the "Database"
    // table, else "Release Country"; the name of the service language, else its code.
    static QString countryLabel(const CollectionItem &collectionItem);
    static QString languageLabel(const CollectionItem &collectionItem);

protected:
    const ContributionEditors *editors() const override;
    QString className() const override { return QStringLiteral("ContributionMovieItemMainModel"); }
};
