#pragma once

#include "contribution/model/PlistValuesModel.h"

#include <QList>
#include <QStringList>

// The fixed choice lists shipped in "DefaultValues.plist": aspect ratios, conditions, editions,
// movie types and ways of watching, each entry with its shown text. A missing or malformed
// resource is a packaging fault and stops the program.
class PlistValues {
public:
    // Reads the resource again; most callers want the shared instance.
    PlistValues();
    // Made once, on first use, even when several threads ask at the same moment.
    static const PlistValues &defaultValues();

    const QList<PlistValuesModel> &aspectRatiosModels() const { return m_aspectRatiosModels; }
    const QList<PlistValuesModel> &conditionsModels() const { return m_conditionsModels; }
    const QList<PlistValuesModel> &editionsModels() const { return m_editionsModels; }
    const QList<PlistValuesModel> &movieTypesModels() const { return m_movieTypesModels; }
    const QList<PlistValuesModel> &howWatchedValuesModels() const { return m_howWatchedValuesModels; }

    // The shown texts, in resource order; movie types sorted by their shown text.
    QStringList aspectRatios() const;
    QStringList localizedConditions() const;
    QStringList localizedEditions() const;
    QStringList localizedMovieTypes() const;
    QStringList localizedHowWatchedValues() const;

private:
    QList<PlistValuesModel> m_aspectRatiosModels;
    QList<PlistValuesModel> m_conditionsModels;
    QList<PlistValuesModel> m_editionsModels;
    QList<PlistValuesModel> m_movieTypesModels;
    QList<PlistValuesModel> m_howWatchedValuesModels;
};
