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

    // The statement of one kind's collection query over its template "get-<table>-query", with
    // the parameter values in marker order; none when a filter has no definition or a value is
    // missing (that kind then shows no titles). Reads the parental settings.
    std::optional<CatalogueQuery> getQueryForOptions(const DatabaseManagerFetchOptions &options);

private:
    VOVovazuduZeridav &m_catalogue;
};
