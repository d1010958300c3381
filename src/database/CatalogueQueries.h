#pragma once

#include <optional>

class DatabaseManagerFetchOptions;
class VOVovazuduZeridav;
struct CatalogueQuery;

// The collection query of fetch options: the kind's template from the catalogue's resource and
// the parental restriction of the moment, handed to the query builder.
class CatalogueQueries {
public:
    explicit CatalogueQueries(VOVovazuduZeridav &catalogue) : m_catalogue(catalogue) {}
    CatalogueQueries(const CatalogueQueries &) = delete;
    CatalogueQueries &operator=(const CatalogueQueries &) = delete;

    std::optional<CatalogueQuery> getQueryForOptions(const DatabaseManagerFetchOptions &options);

private:
    VOVovazuduZeridav &m_catalogue;
};
