/*
 * Builds the catalogue query for a set of fetch options: the template comes from the configuration
 * by table name, and the parental limits are filled in only when the options say they are active.
 */
#include "database/VOVovazuduZeridav.h"

#include "collection/DatabaseManagerFetchOptions.h"
#include "database/CatalogueQueryBuilder.h"

std::optional<CatalogueQuery> VOVovazuduZeridav::getQueryForOptions(const DatabaseManagerFetchOptions &options)
{
    ParentalRestriction parental;
    if (options.parentalActive()) {
        parental.maxAllowed = parentalMaxAllowed();
        parental.serieMaxAllowed = parentalSerieMaxAllowed();
        parental.allowUnrated = parentalAllowUnrated();
        const QVariantMap blocked = parentalBlockCategory();
        const QVariantMap allowed = parentalBlockOutsideCategory();
        // An empty map means no rule, so the field keeps its default.
        if (!blocked.isEmpty())
            parental.blockCategory = blocked;
        if (!allowed.isEmpty())
            parental.blockOutsideCategory = allowed;
    }
    // A table named movies looks up get-movies-query.
    const QVariant queryTemplate = configPlist().value(QStringLiteral("get-%1-query").arg(options.tableName()));
    return CatalogueQueryBuilder::build(queryTemplate, options, parental);
}
