#pragma once

#include <QString>
#include <QStringList>

// How complete the service's data of a record is: a percentage and the labels of what is missing
// or could be improved, in the order the checks ran.
class CompletenessInfo {
public:
    qint64 completenessValue = 0;
    QStringList globalMissingFields;
    QStringList countrySpecificMissingFields;
    QStringList languageSpecificMissingFields;
    QStringList improvableFields;

    bool isImprovableFieldsExist() const { return !improvableFields.isEmpty(); }
    bool isDataCompleted() const { return completenessValue == 100; }
    QString completenessTitle() const;
    QString completenessDescription() const;
};
