/*
 * Gathers what one kind's query depends on, its template from the configuration list and, when the
 * options ask for it, the parental settings of the moment, and leaves all the assembling to
 * CatalogueQueryBuilder::build.
 */
#include "database/CatalogueQueries.h"

#include "collection/DatabaseManagerFetchOptions.h"
#include "database/CatalogueQueryBuilder.h"
#include "database/VOVovazuduZeridav.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

std::optional<CatalogueQuery> CatalogueQueries::getQueryForOptions(const DatabaseManagerFetchOptions &options)
{
    ParentalRestriction parental;
    if (options.parentalActive()) {
        ParentalControl &control = m_catalogue.parental();
        parental.maxAllowed = control.parentalMaxAllowed();
        parental.serieMaxAllowed = control.parentalSerieMaxAllowed();
        parental.allowUnrated = control.parentalAllowUnrated();
        const QVariantMap blocked = control.parentalBlockCategory();
        const QVariantMap allowed = control.parentalBlockOutsideCategory();
        // An empty map is left out so that the field stays invalid: the builder adds a category
        // filter for a value that is present, even an empty one.
        if (!blocked.isEmpty())
            parental.blockCategory = blocked;
        if (!allowed.isEmpty())
            parental.blockOutsideCategory = allowed;
    }
    const QVariant queryTemplate =
        m_catalogue.configPlist().value(QStringLiteral("get-%1-query").arg(options.tableName()));
    return CatalogueQueryBuilder::build(queryTemplate, options, parental);
}
